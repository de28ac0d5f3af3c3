#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game loads SDL and SDL_mixer itself once its first window shows. When they cannot be loaded
# (here a damaged SDL_mixer is found first: a text file, a copy cut short, which the loader would
# map and die on, a named pipe, which it would wait on for ever), it says what is wrong in one
# line, plays without sound and closes as always, its settings saved.
#   no_sound_libraries_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
mixer=libSDL2_mixer-2.0.so.0
system_mixer=$(ldconfig -p | awk -v name="$mixer" '$1 == name { print $NF; exit }')
[[ -f "$system_mixer" ]] || fail "no $mixer on this system"

# name  what the notice says of the file
damages=(
  "text it is no ELF library"
  "cut_short it is cut short: its loadable segments reach byte"
  "named_pipe it is a named pipe, not a file"
)
for damage in "${damages[@]}"; do
  read -r name reason <<<"$damage"
  echo "== $name" >&2
  seed_game_dir "$assets"
  write_settings Ann on off
  libraries="$session_dir/libraries-$name"
  mkdir -p "$libraries"
  case $name in
    text) echo "no library at all" >"$libraries/$mixer" ;;
    cut_short) head -c $(($(stat -L -c %s "$system_mixer") / 2)) "$system_mixer" >"$libraries/$mixer" ;;
    named_pipe) mkfifo "$libraries/$mixer" ;;
  esac
  start_game env LD_LIBRARY_PATH="$libraries" "$program"
  window=$(main_window_id)
  click "$window" "${gameline_button[@]}"
  sleep 0.3
  click "$window" "${start_button[@]}"
  wait_for_window 'Playing fields' >/dev/null
  sleep 1
  # Told to stop, the game closes as Exit closes it.
  stop_game TERM
  log=$(cat "$session_dir/game.log")
  notices=$(grep -cF "kubrano: no audio device (cannot load SDL_mixer: \"$libraries/$mixer\": $reason" \
    "$session_dir/game.log" || true)
  ((notices == 1)) || fail "$name: not the one-line notice: $log"
  grep -q '; playing without sound$' "$session_dir/game.log" || fail "$name: not the notice: $log"
  grep -q '^Nickname=Ann' "$game_dir/kubrano.ini" || fail "$name: the settings were not saved"
  rm -rf "$game_dir"
done
echo "no-sound-libraries test passed"
