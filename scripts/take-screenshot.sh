#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshot that software centres show: the real program under a private X server,
# a game in progress in its game window.
#   scripts/take-screenshot.sh [OUTPUT]   (default packaging/screenshots/game-in-progress.png)
# Build first (scripts/build.sh). The game is random, so every run shows another game.
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-packaging/screenshots/game-in-progress.png}
program=$PWD/build/bin/kubrano
[[ -x "$program" ]] || { echo "build first: scripts/build.sh" >&2; exit 1; }

# keys: the script plays the player's side with the keys; demo: the program's own demo mode
# plays both sides and the script only waits.
play_mode=demo

source tests/e2e/xvfb_session.sh
start_xvfb
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
seed_game_dir assets
write_settings Ada off off

program_args=()
[[ "$play_mode" == demo ]] && program_args=(--demo)
start_game "$program" "${program_args[@]}"
if [[ "$play_mode" == keys ]]; then
  main=$(main_window_id)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 158)) $((Y + 440)) click 1   # Gameline
  sleep 0.3
  xdotool mousemove $((X + 577)) $((Y + 382)) click 1   # Start game
fi

fields=""
for _ in $(seq 50); do
  fields=$(xdotool search --onlyvisible --name '^Playing fields$' 2>/dev/null | head -1 || true)
  [[ -n "$fields" ]] && break
  sleep 0.1
done
[[ -n "$fields" ]] || fail "the game window did not open"

# Spreads the player's pieces over the field: each piece turns, goes to its column and drops.
# The block delay is under a second, so one piece every 1.2 s never presses into a gap.
play_with_keys() {
  local shifts=(-5 3 -2 5 0 -4 2 -1 4 -3 1 -5 3 0 -2 5 -4 2)
  xdotool windowfocus --sync "$fields"
  local shift key
  for shift in "${shifts[@]}"; do
    sleep 1.2
    ((shift % 2 == 0)) && xdotool key Up
    key=Right
    ((shift < 0)) && key=Left
    for _ in $(seq "${shift#-}"); do xdotool key "$key"; done
    xdotool key space
  done
  sleep 2
}

if [[ "$play_mode" == demo ]]; then
  # Long enough for rows to clear and attacks to fly both ways; a click would end the demo.
  sleep 45
else
  play_with_keys
fi
xdotool search --onlyvisible --name '^Playing fields$' >/dev/null ||
  fail "the game ended before the picture was taken; run the script again"
mkdir -p "$(dirname "$output")"
# Without the time stamps that ImageMagick writes, the file changes only with the picture.
import -window "$fields" png:- | convert - -strip "png:$output"
echo "wrote $output ($(identify -format '%wx%h' "$output"))"
