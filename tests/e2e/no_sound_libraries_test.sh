#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game loads SDL and SDL_mixer itself once its first window shows. When they cannot be loaded
# (here a damaged SDL_mixer is found first), it says so in one line, plays without sound and
# closes as always, its settings saved.
#   no_sound_libraries_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
seed_game_dir "$assets"
write_settings Ann on off
libraries="$session_dir/libraries"
mkdir -p "$libraries"
echo "no library at all" >"$libraries/libSDL2_mixer-2.0.so.0"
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
notices=$(grep -c '^kubrano: no audio device (cannot load SDL_mixer: .*); playing without sound$' \
  "$session_dir/game.log" || true)
((notices == 1)) || fail "not the one-line notice: $log"
grep -q '^Nickname=Ann' "$game_dir/kubrano.ini" || fail "the settings were not saved"
echo "no-sound-libraries test passed"
