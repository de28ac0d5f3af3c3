#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A new player's first minutes under a real window manager, kept as a series of screenshots of
# the whole screen: a fresh folder and the About view, the Settings view with the empty nickname
# box, the Gameline waiting for a nickname, a nickname given, the first game, and its end with
# the result in the gameline. The pictures go to ARTIFACTS (by default a folder of the session).
#   first_minutes_test.sh PROGRAM ASSETS [ARTIFACTS]
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"
artifacts=${3:-$session_dir/first-minutes}
rm -rf "$artifacts"
mkdir -p "$artifacts"


shots=0
shoot() {
  shots=$((shots + 1))
  sleep 0.5 # the window manager and the program finish drawing
  import -window root "$artifacts/$(printf '%02d' "$shots")-$1.png"
}

gameline_colours() {
  import -window "$main" "$session_dir/main.png"
  echo "$(colour_count "$session_dir/main.png" 489x415+13+11 FF0000)" \
    "$(colour_count "$session_dir/main.png" 489x415+13+11 008000)"
}

start_xvfb
[[ -n "$wm_pid" ]] || start_window_manager
seed_game_dir "$assets"
[[ ! -e "$game_dir/kubrano.ini" ]] || fail "the folder is not fresh"
start_game "$program"
main=$(main_window_id)
shoot about

click "$main" "${settings_button[@]}"
shoot settings-with-an-empty-nickname

click "$main" "${gameline_button[@]}"
shoot gameline-waiting-for-a-nickname

click "$main" "${settings_button[@]}"
click "$main" "${nickname_box[@]}"
xdotool type --delay 40 Ada
click "$main" "${swiftfall_box[@]}" # quicker pieces, so that the first game ends soon
click "$main" "${gameline_button[@]}"
shoot gameline-ready-to-start

click "$main" "${start_button[@]}"
game=$(wait_for_window 'Playing fields')
sleep 2
press "$game" Left Left Left space
sleep 1.5
press "$game" Up Right Right Right space
sleep 1.5
shoot the-first-game

# Every piece dropped at once, until the field is full.
drop_until_lost() {
  window_visible 'Playing fields' && press "$game" space space space 2>/dev/null
  ! window_visible 'Playing fields'
}
wait_until 60 "the first game ends" drop_until_lost
result_written() {
  read -r red green <<<"$(gameline_colours)"
  ((red > 0 && green > 0))
}
wait_until 5 "the gameline shows the game's end and its result" result_written
shoot the-end

click "$main" 370 440 # Winlist
sleep 2               # its rows drop in
shoot the-winlist

click "$main" 580 30
press "$main" Escape
wait_for_exit
grep -q '^Nickname=Ada$' "$game_dir/kubrano.ini" || fail "the nickname was not kept"
echo "first minutes: $shots pictures in $artifacts"
