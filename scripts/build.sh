#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds one build directory with Ninja: build/ by default, build-sanitize/ with
# --sanitize, build-fuzz/ (clang with libFuzzer) with --fuzz. Without targets everything is
# built; ./run.sh asks for the game alone.
#   scripts/build.sh [--sanitize | --fuzz] [TARGET...]
# A folder that is already configured is not configured again (Ninja reruns CMake by itself when
# a CMakeLists.txt changes), so an up-to-date build costs one look by Ninja.
set -euo pipefail
here=${BASH_SOURCE[0]%/*}
[[ "$here" == "${BASH_SOURCE[0]}" ]] && here=.
cd "$here/.."

build_dir=build
cmake_args=()
case "${1:-}" in
  --sanitize)
    build_dir=build-sanitize
    cmake_args+=(-DKUBRANO_SANITIZE=ON -DKUBRANO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
    shift
    ;;
  --fuzz)
    build_dir=build-fuzz
    cmake_args+=(-DCMAKE_CXX_COMPILER=clang++ -DKUBRANO_FUZZ=ON -DKUBRANO_BENCHMARKS=OFF
      -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    shift
    ;;
esac
targets=("$@")
# KUBRANO_WERROR=ON in the environment (CI sets it) turns our code's warnings into errors; a
# folder set up earlier with another value is set up again.
werror=${KUBRANO_WERROR:-}
[[ -n "$werror" ]] && cmake_args+=("-DKUBRANO_WERROR=$werror")

# Measured: one step of the game's first build took this long on one core of a two-core machine
# without a compiler cache.
seconds_per_step=3

configured_werror() { sed -n 's/^KUBRANO_WERROR:BOOL=//p' "$build_dir/CMakeCache.txt" 2>/dev/null; }
if [[ -f "$build_dir/build.ninja" && -n "$werror" && "$(configured_werror)" != "$werror" ]]; then
  echo "Setting up $build_dir/ again with KUBRANO_WERROR=$werror..."
  cmake -S . -B "$build_dir" "${cmake_args[@]}" >"$build_dir/configure.log" 2>&1 || {
    cat "$build_dir/configure.log" >&2
    exit 1
  }
fi

if [[ ! -f "$build_dir/build.ninja" ]]; then
  # A folder made earlier with another generator cannot change generator in place: CMake would
  # stop with an error about the mismatch. Its cache goes, and it is configured afresh.
  cache=$build_dir/CMakeCache.txt
  if [[ -f "$cache" ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    old=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
    echo "$build_dir/ was set up for ${old:-another generator}; setting it up again for Ninja."
    rm -rf "$cache" "$build_dir/CMakeFiles"
  fi
  echo "Setting up $build_dir/ for its first build..."
  mkdir -p "$build_dir"
  cmake -S . -B "$build_dir" -G Ninja "${cmake_args[@]}" >"$build_dir/configure.log" 2>&1 || {
    cat "$build_dir/configure.log" >&2
    exit 1
  }
fi

# The first build of a folder is a long one, and says so first: what it builds, in how many
# steps, and about how long.
if [[ ! -f "$build_dir/.ninja_log" ]]; then
  jobs=$(nproc)
  steps=$(ninja -C "$build_dir" -n "${targets[@]}" | grep -c '^\[' || true)
  minutes=$(((steps * seconds_per_step / jobs + 59) / 60))
  what="the game"
  ((${#targets[@]})) || what="the game, its tools and its tests"
  echo "Building $what for the first time: $steps steps, about $minutes minutes on $jobs cores;" \
    "later runs rebuild only what changed."
fi
# Ninja shows its progress, and runs as many steps at once as there are cores (and two more).
exec ninja -C "$build_dir" "${targets[@]}"
