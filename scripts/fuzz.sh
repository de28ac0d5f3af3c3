#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a bounded time,
# starting from the corpus kept in tests/fuzz/corpus/<target>. New inputs that reach new code
# go to build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/crashes/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default: 15 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-15}
input_seconds=3
shift || true
targets=("$@")
((${#targets[@]})) || targets=(settings_fuzzer theme_fuzzer name_list_fuzzer key_code_fuzzer replay_fuzzer
  rendered_tune_fuzzer)

build_dir=build-fuzz
scripts/build.sh --fuzz "${targets[@]}"

export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build_dir/crashes"
for target in "${targets[@]}"; do
  mkdir -p "$build_dir/corpus/$target"
  echo "== $target: ${seconds} s"
  # No input may take longer than a few seconds: one that does is a fault (a hang, or time spent
  # in a library that the target should leave out) and is kept as a crash.
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout="$input_seconds" -rss_limit_mb=4096 \
    -artifact_prefix="$build_dir/crashes/$target-" -print_final_stats=1 \
    "$build_dir/corpus/$target" "tests/fuzz/corpus/$target" 2>"$build_dir/$target.log" ||
    { tail -60 "$build_dir/$target.log" >&2; echo "FAIL: $target found a fault" >&2; exit 1; }
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build_dir/$target.log" || true
done
