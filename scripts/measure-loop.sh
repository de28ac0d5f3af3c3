#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records what the game plays through the music's first loop point and prints the loop's
# figures: the gap, the largest step there against the music's own largest, the DC offset.
#
# The real program runs under Xvfb with SDL's disk audio output, which writes every frame it
# plays to a file, and with its sound effects off, so that the recording holds the music alone.
# Before the game starts, the script waits up to a minute for the tune to be rendered (a program
# without a renderer plays it live). While the game runs, the player's pieces are moved to the
# sides, so that the player outlives the first pass of the tune.
#   scripts/measure-loop.sh [PROGRAM [KEEP]]
#     PROGRAM defaults to build/bin/kubrano; KEEP names a file to keep the recording in (raw
#     16-bit stereo at 44.1 kHz). Exits 0 when the loop is seamless.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$(realpath -m "${1:-$root/build/bin/kubrano}")
keep=${2:-}
checker=$root/build/bin/kubrano-loop-check
[[ -x "$program" && -x "$checker" ]] || { echo "build first: scripts/build.sh" >&2; exit 2; }
source tests/e2e/xvfb_session.sh
start_xvfb
seed_game_dir assets
write_settings Listener off off
tune=$game_dir/default/kubrano_theme.mid
recording=$session_dir/played.raw
music_cache=$XDG_CACHE_HOME/kubrano/music

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$recording
start_game "$program"
window=$(main_window_id)
renderer=$(dirname "$program")/kubrano-render-music
for _ in $(seq 600); do
  [[ -x "$renderer" ]] || break
  compgen -G "$music_cache/*.wav" >/dev/null && break
  sleep 0.1
done
if compgen -G "$music_cache/*.wav" >/dev/null; then
  echo "the tune is rendered: $(basename "$(ls "$music_cache"/*.wav)")"
else
  echo "no rendered tune: the music is synthesised live"
fi
recorded() { stat -c %s "$recording" 2>/dev/null || echo 0; }
# The disk output runs slower than the clock on a busy machine: wait for the frames, not the time.
# Six seconds more than the tune cover a late restart and the window after it.
bytes_needed=$(($(recorded) + ($("$checker" --length "$tune") + 6) * 44100 * 4))
click "$window" 158 440   # Gameline
sleep 0.3
click "$window" 577 382   # Start game
game=$(wait_for_window "Playing fields")
echo "recording the game until $((bytes_needed / 176400)) s of sound are written"
moves=("Left Left Left Left Left" "Right Right Right Right Right" "Left Left" "Right Right" "")
for round in $(seq 300); do
  (($(recorded) >= bytes_needed)) && break
  window_visible "Playing fields" || fail "the game ended before the loop point: record again"
  press "$game" ${moves[$((round % ${#moves[@]}))]} 2>/dev/null || true
  sleep 2
done
(($(recorded) >= bytes_needed)) || fail "the recording ends before the loop point"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
[[ -n "$keep" ]] && cp "$recording" "$keep"
"$checker" "$recording" "$tune"
