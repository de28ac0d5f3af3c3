#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The largest replay the format takes (every event it may hold, a thousand at each millisecond,
# names of 40 four-byte characters) is watched with "--replay": the windows keep answering, and
# SIGTERM in the middle ends the program within two seconds with the settings whole.
#   replay_stop_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
seed_game_dir "$assets"
write_settings Ann off off 'Winlist=Ann;Computer;' 'Points=12;3;'
ini() { cat "$game_dir/kubrano.ini" 2>/dev/null || true; }

# 2,000,000 events from 1,000,000 ms on, 1000 at each millisecond: about 30 MB.
replay="$session_dir/largest.replay"
name=$(printf '\xf0\x9f\x98\x80%.0s' $(seq 40))
awk -v name="$name" 'BEGIN {
  print "kubrano-replay 1"; print "program=0.3"; print "date=2026-12-16T20:30:15"
  print "player=" name; print "computer=" name; print "strength=normal"; print "swiftfall=0"
  print "keys=38,17,40,32,37,39,0,80"
  grid = "grid:"; for (r = 0; r < 22; r++) grid = grid "000"
  tops = "tops:22"; for (c = 1; c < 12; c++) tops = tops ",22"
  side = grid " piece:0 col:0 row:0 next:0 in_play:0 lines:0 " tops \
    " stack_top:22 topped_out:0 well_found:0 well_col:0 high_cols:0"
  print "carry.game=running:0 paused:0 key:0 rotation:0 suspended:0 attacks:0 level:0 threshold:10 step:90"
  print "carry.player=" side; print "carry.computer=" side
  list = "0"; for (i = 1; i < 26; i++) list = list ",0"
  print "carry.plan=rank:25 columns:" list " orientations:" list \
    " top:0 full_rows:0 opens_hole:0 started:0 ready:0 target_column:0 target_orientation:0 rotations:0"
  print "events"; print "1000000 start"
  for (ms = 1000000; ms < 1002000; ms++) for (i = (ms == 1000000); i < 1000; i++) print ms " key 65"
  print "end"; print "result=stopped"; print "duration_ms=0"; print "pieces=0,0"; print "lines=0,0"
  print "attacks=0,0"; print "attack_rows=0,0"; print "digest=fnv1a64:0000000000000000"
}' >"$replay"
(($(grep -c ' key ' "$replay") == 1999999)) || fail "the replay was not made as planned"

start_game "$program" --scale 1 --replay "$replay"
fields=$(wait_for_window 'Playing fields' 30)
wait_for_window 'Kubrano v0\.3 beta' >/dev/null
# The windows answer while the events pour in: a key reaches the watch and pauses it.
sleep 1
press "$fields" space
sleep 0.5
still_running "$game_pid" || fail "the watch ended early: $(cat "$session_dir/game.log")"
press "$fields" space

sent=$(date +%s%N)
kill -s TERM "$game_pid"
for _ in $(seq 100); do still_running "$game_pid" || break; sleep 0.02; done
ended=$(date +%s%N)
still_running "$game_pid" && fail "SIGTERM did not end the watch: $(cat "$session_dir/game.log")"
status=0
wait "$game_pid" || status=$?
game_pid=""
((status < 128)) || fail "SIGTERM killed the program (status $status): $(cat "$session_dir/game.log")"
took=$(((ended - sent) / 1000000))
echo "SIGTERM ended the program after $took ms"
((took <= 2000)) || fail "SIGTERM took $took ms to end the watch"
# Saved as at any close, the watch changing nothing.
grep -q '^Nickname=Ann$' <(ini) || fail "the nickname was lost: $(ini)"
grep -q '^Winlist=Ann;Computer;' <(ini) || fail "the winlist was lost: $(ini)"
grep -q '^Points=12;3;' <(ini) || fail "the points were lost: $(ini)"
grep -q '^qfall=off$' <(ini) || fail "the settings were cut short: $(ini)"
[[ ! -e "$game_dir/replays" ]] || fail "watching recorded a game: $(ls "$game_dir/replays")"
echo "replay stop test passed"
