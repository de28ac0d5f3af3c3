#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the real program under Xvfb, side by side with two yardsticks, and prints medians with
# the machine's load average:
#   start-up: from the start of the process to its first content on the screen, for the game,
#             LTris (a small SDL game from Debian) and a bare Qt 6 window with sixteen widgets,
#             in interleaved rounds; each is seen the same way, by the first pixel it changes on
#             a screen cleared before each run (scripts/measure/first_content.c)
#   libraries: the shared libraries each has mapped at that moment
#   peak memory: the largest resident set (VmHWM) of the game after a game with music
#   CPU: the share of one core the game uses while the computer plays, music on, without and
#        with the no-delay mode ("Swiftfall")
# The game plays its music from the rendered file: the script waits for it before each game
# (unless the program has no renderer, as before it had one).
# Usage: scripts/measure.sh [ROUNDS] [GAMES] [SECONDS_PER_GAME] [PROGRAM] [EARLIER_PROGRAM]
#        (defaults 20, 3, 20 and build/bin/kubrano); an earlier build of the game, when given,
#        joins the start-up rounds, so that a change is measured against what it changes

set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-20}
games=${2:-3}
seconds=${3:-20}
program=$(realpath -m "${4:-$root/build/bin/kubrano}")
[[ -x "$program" ]] || { echo "build first: scripts/build.sh" >&2; exit 1; }
earlier=${5:+$(realpath -m "$5")}
[[ -z "$earlier" || -x "$earlier" ]] || { echo "no program at $5" >&2; exit 1; }

as_root() { if ((EUID == 0)); then "$@"; else sudo "$@"; fi; }
need_package() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return 0
  echo "installing $1 for the measurement" >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1" >&2 ||
    { as_root apt-get update -qq >&2 && as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "$1" >&2; }
}
need_package ltris
need_package libx11-dev
ltris=$(command -v ltris || echo /usr/games/ltris)

tools=$root/build/measure
cmake -S scripts/measure -B "$tools" >/dev/null
cmake --build "$tools" >/dev/null

source tests/e2e/xvfb_session.sh
start_xvfb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# LTris keeps its settings in the home folder: a private one, the same for every run.
ltris_home=$session_dir/ltris-home
mkdir -p "$ltris_home"
ticks=$(getconf CLK_TCK)

median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print v[m] }'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# The game needs a folder with its theme and a nickname to start a game from.
seed_game_dir assets
write_settings Bench on off

# Each command replaces itself with the program (env execs it), so that the process that
# first-content watches is the program's own.
start_command() {
  case $1 in
    kubrano) echo env -C "$game_dir" "$program" ;;
    earlier) echo env -C "$game_dir" "$earlier" ;;
    ltris) echo env HOME="$ltris_home" "$ltris" ;;
    qt) echo "$tools/bare-qt-window" ;;
  esac
}
measure_start() { "$tools/first-content" $(start_command "$1"); }

declare -A shown libraries
contenders=(kubrano ltris qt)
[[ -z "$earlier" ]] || contenders+=(earlier)
count=${#contenders[@]}
load_before=$(load)
# The first start renders the music and warms the file caches for every program.
for who in "${contenders[@]}"; do measure_start "$who" >/dev/null; done
for round in $(seq "$rounds"); do
  # An order that turns every round, so that none always runs right after the same neighbour.
  for ((i = 0; i < count; i++)); do
    who=${contenders[$(((round + i) % count))]}
    read -r ms libs <<<"$(measure_start "$who")"
    shown[$who]+="$ms "
    libraries[$who]+="$libs "
  done
done

# One game with music: start, wait for the rendered tune, play for $seconds, read CPU and memory.
cache=$XDG_CACHE_HOME/kubrano/music
# A program without the renderer beside it synthesises its music live: nothing to wait for.
tune_rendered() {
  [[ ! -x $(dirname "$program")/kubrano-render-music ]] || compgen -G "$cache/*.wav" >/dev/null
}
play_once() {
  write_settings Bench on "$1"
  start_game "$program"
  local window before after peak_kb
  window=$(main_window_id)
  wait_until 60 "the tune is rendered" tune_rendered
  click "$window" 158 440 # Gameline
  sleep 0.3
  click "$window" 577 382 # Start game
  sleep 1
  before=$(cpu_ticks "$game_pid")
  sleep "$seconds"
  after=$(cpu_ticks "$game_pid")
  peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$game_pid/status")
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  echo "$peak_kb $(awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "%.2f", 100 * d / t / s }')"
}
declare -a memory cpu cpu_fast
for g in $(seq "$games"); do
  read -r m c <<<"$(play_once off)"
  memory+=("$m"); cpu+=("$c")
  read -r m c <<<"$(play_once on)"
  memory+=("$m"); cpu_fast+=("$c")
  echo "game $g: peak ${memory[-2]} and $m kB, CPU ${cpu[-1]}% and $c%" >&2
done
load_after=$(load)

median_of() { tr ' ' '\n' <<<"$1" | grep -v '^$' | median; }
game=$(median_of "${shown[kubrano]}")
ltris_ms=$(median_of "${shown[ltris]}")
qt=$(median_of "${shown[qt]}")
echo "load average: $load_before before, $load_after after"
echo "start-up to first content, median of $rounds interleaved rounds:"
printf '  kubrano %s ms, LTris %s ms, bare Qt window %s ms\n' "$game" "$ltris_ms" "$qt"
awk -v g="$game" -v l="$ltris_ms" -v q="$qt" \
  'BEGIN { printf "  kubrano / LTris %.2f (goal at most 1), kubrano / bare Qt %.2f (goal at most 1.1)\n", g / l, g / q }'
printf 'shared libraries mapped at the first content: kubrano %s, LTris %s, bare Qt window %s\n' \
  "$(median_of "${libraries[kubrano]}")" "$(median_of "${libraries[ltris]}")" \
  "$(median_of "${libraries[qt]}")"
if [[ -n "$earlier" ]]; then
  before_ms=$(median_of "${shown[earlier]}")
  awk -v g="$game" -v b="$before_ms" -v l="$(median_of "${libraries[earlier]}")" \
    'BEGIN { printf "  the earlier build: %s ms to first content (now %.2f of it), %s libraries\n", b, g / b, l }'
fi
echo "a game with music, median of $games:"
echo "  peak memory $(($(printf '%s\n' "${memory[@]}" | median) / 1024)) MB (goal at most 50)"
echo "  CPU $(printf '%s\n' "${cpu[@]}" | median)% of one core (goal at most 1)," \
  "no-delay mode $(printf '%s\n' "${cpu_fast[@]}" | median)% (goal at most 2)"
