#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real game again and again under a private X server, starts a game with sound and
# music on, and sends SIGTERM at a random moment: as its window shows, or in mid-game. Every trial must end cleanly, status 0, with the settings saved; any other end is
# printed with the program's own output. Best run on a sanitizer build, where a fault in the
# closing path shows as a report instead of a rare crash.
#   scripts/stop-signal-trials.sh [ROUNDS] [PROGRAM]
# ROUNDS defaults to 100, PROGRAM to build-sanitize/bin/kubrano (else build/bin/kubrano).
set -uo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-100}
program=${2:-}
if [[ -z "$program" ]]; then
  program=build/bin/kubrano
  [[ -x build-sanitize/bin/kubrano ]] && program=build-sanitize/bin/kubrano
fi
program=$(realpath "$program")
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
source tests/e2e/xvfb_session.sh
start_xvfb
seed_game_dir assets

clean=0
failed=0
for round in $(seq "$rounds"); do
  write_settings "Trial" on off
  start_game "$program"
  main=$(main_window_id)
  # One trial in five stops it as soon as its window shows, the rest in a running game.
  if ((round % 5 != 0)); then
    click "$main" "${start_button[@]}"
    sleep "$((RANDOM % 5)).$((RANDOM % 10))"
  fi
  kill -TERM "$game_pid" 2>/dev/null
  status=0
  for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid"
    status=hung
  fi
  wait "$game_pid" 2>/dev/null || status=${status/#0/$?}
  game_pid=""
  saved=no
  grep -q '^Nickname=Trial$' "$game_dir/kubrano.ini" && saved=yes
  if [[ "$status" == 0 && "$saved" == yes ]]; then
    clean=$((clean + 1))

  else
    failed=$((failed + 1))
    echo "round $round: status $status"
    sed 's/^/  | /' "$session_dir/game.log"
  fi
done
echo "$rounds rounds: $clean clean, $failed not"
((failed == 0))
