#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game played with real keys in the real windows is kept as a replay beside kubrano.ini, the
# simulator confirms it plays headless to the recorded end, and "--replay" shows it again in the
# game window: the fields move, stand still while paused, run on at four times the pace and end
# with the statistics under them. Watching adds no replay and leaves the winlist as it was.
#   replay_test.sh PROGRAM ASSETS SIMULATOR
set -euo pipefail
program=$1
assets=$2
simulator=$3
source "$(dirname "$0")/xvfb_session.sh"

main_title='Kubrano v0\.3 beta'
game_title='Playing fields'
gameline_button=(158 440)
start_button=(577 382)
free_area=(580 30)
shot="$session_dir/shot.png"
# The two fields and the strip under them, in the game window.
fields_area=632x352+0+33
last_status_lines=624x24+4+425

start_xvfb
seed_game_dir "$assets"
write_settings Ann off on
started=$SECONDS

# ---- A game with real keys, stopped from the main window ----
start_game "$program" --scale 1
main=$(wait_for_window "$main_title")
click "$main" "${gameline_button[@]}"
click "$main" "${start_button[@]}"
game=$(wait_for_window "$game_title")
for _ in 1 2 3 4; do
  window_visible "$game_title" || break
  press "$game" Left Left Left Up space
  sleep 0.7
  window_visible "$game_title" || break
  press "$game" Right Right Control space
  sleep 0.7
done
# Stopped, unless it has ended by itself.
if window_visible "$game_title"; then click "$main" "${start_button[@]}"; fi
replays() { find "$game_dir/replays" -name '*.replay' 2>/dev/null | sort; }
one_replay() { [[ $(replays | wc -l) -eq 1 ]]; }
wait_until 10 "the game is written as a replay" one_replay
replay=$(replays)
click "$main" "${free_area[@]}"
press "$main" Escape
wait_for_exit

# ---- Headless, it plays to the recorded end ----
"$simulator" replay --check "$replay" >"$session_dir/check.txt" ||
  fail "kubrano-sim replay --check: status $?: $(cat "$session_dir/check.txt")"
grep -q 'digest: matches' "$session_dir/check.txt" || fail "$(cat "$session_dir/check.txt")"
winlist=$(grep -E '^(Winlist|Points|Totalg)=' "$game_dir/kubrano.ini" || true)

# ---- Watched again in the game window ----
start_game "$program" --scale 1 --replay "$replay"
fields=$(wait_for_window "$game_title")
wait_for_window "$main_title" >/dev/null
fields_picture() {
  screenshot "$fields" "$shot"
  convert "$shot" -crop "$fields_area" +repage "$session_dir/$1.png"
}
differs() {
  local pixels
  pixels=$(compare -metric AE "$session_dir/$1.png" "$session_dir/$2.png" null: 2>&1 || true)
  [[ "$pixels" =~ ^[0-9]+$ ]] && ((pixels > 0))
}
fields_picture first
sleep 2.5
fields_picture second
differs first second || fail "the replay did not move in 2.5 s"

press "$fields" space
sleep 0.3
fields_picture paused
sleep 1.5
fields_picture still
differs paused still && fail "the fields moved while the replay was paused"

# Four times the pace, to the end: the statistics fill the strip's last lines.
press "$fields" 4 space
statistics_shown() {
  screenshot "$fields" "$shot"
  local dark
  dark=$(convert "$shot" -crop "$last_status_lines" +repage -colorspace Gray -threshold 50% \
    -negate -format '%[fx:round(mean*w*h)]' info:)
  ((dark > 40))
}
wait_until 60 "the replay ends with its statistics" statistics_shown
[[ -n "${KUBRANO_REPLAY_SHOT:-}" ]] && cp "$shot" "$KUBRANO_REPLAY_SHOT"
press "$fields" Escape
watch_closed() { ! window_visible "$game_title"; }
wait_until 5 "Escape ends the watch" watch_closed
main=$(wait_for_window "$main_title")
click "$main" "${free_area[@]}"
press "$main" Escape
wait_for_exit

[[ $(replays) == "$replay" ]] || fail "watching changed the replays: $(replays)"
[[ "$(grep -E '^(Winlist|Points|Totalg)=' "$game_dir/kubrano.ini" || true)" == "$winlist" ]] ||
  fail "watching changed the winlist: $(cat "$game_dir/kubrano.ini")"
echo "replay test passed in $((SECONDS - started)) s"
