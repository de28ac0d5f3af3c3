#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the real program under Xvfb and prints the medians of several runs:
#   start-up: from the start of the process to the main window's first paint
#   peak memory: the largest resident set (VmHWM) after a game has run
#   CPU: the share of one core used while the computer plays a game, without and with the
#        no-delay mode ("Swiftfall")
# Usage: scripts/measure.sh [RUNS] [SECONDS_PER_GAME]   (defaults 5 and 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
seconds=${2:-20}
program=$PWD/build/bin/kubrano
[[ -x "$program" ]] || { echo "build first: scripts/build.sh" >&2; exit 1; }
source tests/e2e/xvfb_session.sh
start_xvfb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ticks=$(getconf CLK_TCK)

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print v[m] }'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: start, time the first paint, play a game for $seconds, read CPU and memory, quit.
run_once() {
  local qfall=$1
  seed_game_dir assets
  write_settings Bench on "$qfall"
  local t0
  t0=$(date +%s%3N)
  KUBRANO_REPORT_SHOWN=1 start_game "$program"
  local window shown
  window=$(main_window_id)
  for _ in $(seq 100); do
    shown=$(sed -n 's/^kubrano: shown //p' "$session_dir/game.log")
    [[ -n "$shown" ]] && break
    sleep 0.05
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 158)) $((Y + 440)) click 1   # Gameline
  sleep 0.3
  xdotool mousemove $((X + 577)) $((Y + 382)) click 1   # Start game
  sleep 1
  local before after
  before=$(cpu_ticks "$game_pid")
  sleep "$seconds"
  after=$(cpu_ticks "$game_pid")
  local peak_kb
  peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$game_pid/status")
  kill "$game_pid"
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  rm -rf "$game_dir"
  echo "$((shown - t0)) $peak_kb $(awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }')"
}

declare -a startup memory cpu cpu_fast
for i in $(seq "$runs"); do
  read -r s m c <<<"$(run_once off)"
  startup+=("$s"); memory+=("$m"); cpu+=("$c")
  read -r s m c <<<"$(run_once on)"
  startup+=("$s"); memory+=("$m"); cpu_fast+=("$c")
  echo "run $i: start-up ${startup[-2]} and $s ms, peak ${memory[-2]} and $m kB, CPU ${cpu[-1]}% and $c%" >&2
done
echo "start-up median: $(printf '%s\n' "${startup[@]}" | median) ms (goal under 60)"
echo "peak memory median: $(($(printf '%s\n' "${memory[@]}" | median) / 1024)) MB (goal under 50)"
echo "CPU during a game, median: $(printf '%s\n' "${cpu[@]}" | median)% of one core (goal under 1)"
echo "CPU during a game in the no-delay mode, median: $(printf '%s\n' "${cpu_fast[@]}" | median)% (goal under 2)"
