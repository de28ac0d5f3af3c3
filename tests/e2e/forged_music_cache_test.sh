#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tune rendered into the cache folder is changed behind the game's back: a loop count far
# beyond its chunk, no channel, a rate of 1 Hz. A game start neither crashes nor takes gigabytes
# of memory: the game plays the tune through the synthesiser meanwhile, says so in one line, and
# renders the file anew.
#   forged_music_cache_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
seed_game_dir "$assets"
write_settings Listener off off
cache=$XDG_CACHE_HOME/kubrano/music
# One note of a quarter at 120 bpm in place of the theme's music: rendered in a moment.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\20\0\300\0\0\220\74\100\203\140\200\74\0\0\377\57\0' \
  >"$game_dir/default/kubrano_theme.mid"

rendered_tunes() { find "$cache" -maxdepth 1 -name '*.wav' 2>/dev/null; }
one_tune_rendered() { (($(rendered_tunes | wc -l) == 1)); }
# A little-endian number of WIDTH bytes at OFFSET in the file.
number_at() { od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '; }
# The renderer's layout: 2 channels at 44100 Hz, and one loop in the sampler chunk.
as_rendered() {
  [[ -s $1 && $(number_at "$1" 22 2) == 2 && $(number_at "$1" 24 4) == 44100 &&
    $(number_at "$1" 72 4) == 1 ]]
}
# Writes the little-endian NUMBER of WIDTH bytes at OFFSET into the file, in place.
forge() {
  local file=$1 offset=$2 width=$3 number=$4 bytes="" i
  for ((i = 0; i < width; i++)); do bytes+=$(printf '\\%03o' $(((number >> (8 * i)) & 255))); done
  printf "$bytes" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
peak_kilobytes() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$game_pid/status"; }

start_a_game() {
  local window
  window=$(main_window_id)
  click "$window" "${gameline_button[@]}"
  sleep 0.3
  click "$window" "${start_button[@]}"
  wait_for_window "Playing fields" >/dev/null
}

# First start: the theme's tune is rendered, as always.
start_game "$program"
main_window_id >/dev/null
wait_until 60 "the theme's tune is rendered" one_tune_rendered
tune=$(rendered_tunes)
as_rendered "$tune" || fail "the renderer's own file is not as this test reads it"
stop_game TERM

# name  offset width number  the reason the game gives
forgeries=(
  "loop_count 72 4 2147483647 claims 2147483647 loops"
  "no_channel 22 2 0 it has 0 channels"
  "one_hertz 24 4 1 it is sampled at 1 Hz"
)
for forgery in "${forgeries[@]}"; do
  read -r name offset width number reason <<<"$forgery"
  echo "== $name" >&2
  forge "$tune" "$offset" "$width" "$number"
  as_rendered "$tune" && fail "$name: the forgery did not take"
  start_game "$program"
  start_a_game
  wait_until 60 "$name: the tune is rendered anew" as_rendered "$tune"
  still_running "$game_pid" || fail "$name: the game ended: $(cat "$session_dir/game.log")"
  # A game without the cache stays far below this; the 1 Hz file took 1.9 GB.
  peak=$(peak_kilobytes)
  ((peak < 400 * 1024)) || fail "$name: the game took $((peak / 1024)) MB"
  echo "$name: the game's peak was $((peak / 1024)) MB" >&2
  stop_game TERM
  told=$(grep -c "^kubrano: the music is synthesised live and rendered anew: \"$tune\" is not a tune that the renderer wrote: .*$reason" \
    "$session_dir/game.log" || true)
  ((told == 1)) || fail "$name: not the one line: $(cat "$session_dir/game.log")"
done
echo "forged music cache test passed"
