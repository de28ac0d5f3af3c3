#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The theme's tune is rendered once into the cache folder; the next start plays that file in a
# game instead of synthesising, and a tune that has changed is rendered anew.
#   music_cache_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
seed_game_dir "$assets"
write_settings Listener off off
cache=$XDG_CACHE_HOME/kubrano/music
tune=$game_dir/default/kubrano_theme.mid

rendered_tunes() { find "$cache" -maxdepth 1 -name '*.wav' 2>/dev/null | sort; }
tunes_rendered() { (($(rendered_tunes | wc -l) == $1)); }
# The stream keeps its file open while the game plays it.
# grep reads to the end (not -q), so that ls does not die of a closed pipe under pipefail.
plays_file() { ls -l "/proc/$game_pid/fd" 2>/dev/null | grep -F -- "$1" >/dev/null; }
renderer_running() { pgrep -P "$game_pid" -f kubrano-render-music >/dev/null; }

quit_game() {
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

start_a_game() {
  local window
  window=$(main_window_id)
  click "$window" 158 440 # Gameline
  sleep 0.3
  click "$window" 577 382 # Start game
  wait_for_window "Playing fields" >/dev/null
}

# First start: reading the theme starts the rendering; no game is needed for it.
start_game "$program"
main_window_id >/dev/null
wait_until 60 "the theme's tune is rendered" tunes_rendered 1
first=$(rendered_tunes)
first_inode=$(stat -c %i "$first")
quit_game
ls "$cache" | grep -v '\.wav$' && fail "the renderer left files behind: $(ls "$cache")"

# Second start: the game streams the file rendered before, and renders nothing.
start_game "$program"
start_a_game
wait_until 10 "the game plays the rendered file" plays_file "$first"
renderer_running && fail "the tune is rendered again though it is in the cache"
[[ $(stat -c %i "$first") == "$first_inode" ]] && tunes_rendered 1 ||
  fail "the cached tune was replaced: $(rendered_tunes)"
quit_game

# A changed tune: one note of a quarter at 120 bpm in place of the theme's music.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\20\0\300\0\0\220\74\100\203\140\200\74\0\0\377\57\0' \
  >"$tune"
start_game "$program"
main_window_id >/dev/null
wait_until 60 "the changed tune is rendered" tunes_rendered 2
second=$(rendered_tunes | grep -vxF "$first")
start_a_game
wait_until 10 "the game plays the changed tune's file" plays_file "$second"
plays_file "$first" && fail "the game still plays the old tune's file"
quit_game
echo "music cache test passed"
