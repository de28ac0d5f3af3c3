#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An endless run of games stopped with an interrupt (Ctrl-C) reports the games played so far.
#   sim_interrupt_test.sh KUBRANO_SIM
set -euo pipefail
sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# With job control on, the run in the background takes interrupts, as one in a terminal does
# (a script's background jobs otherwise ignore them).
set -m
"$sim" games --count 1000000000 --seed 3 >"$work/out" 2>"$work/err" &
pid=$!
sleep 1
kill -INT "$pid"
# It ends after the game being played; one that does not is ended here and fails.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -KILL "$pid" 2>/dev/null && { echo "FAIL: the run went on after the interrupt" >&2; exit 1; }
status=0
wait "$pid" || status=$?
out=$(cat "$work/out")
err=$(cat "$work/err")
# A line about "error, no move found" may come before the last one.
last_err=$(tail -n 1 "$work/err")
games=$(sed -n 's/^games=\([0-9]*\) .*/\1/p' "$work/out")
if [[ $status != 130 || -z $games || $out != "games=$games player_wins="*" invariant_violations=0" ||
  $last_err != "kubrano-sim: stopped after $games of 1000000000 games" ]]; then
  echo "FAIL: status $status, out '$out', err '$err'" >&2
  exit 1
fi
echo "stopped after $games games with a summary"
