#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Being told to stop, by SIGTERM or by SIGINT, ends the real program as Exit does: the settings
# and the winlist reach "kubrano.ini", and the program returns from its event loop instead of
# dying of the signal.
#   stop_signals_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

ini() { cat "$game_dir/kubrano.ini" 2>/dev/null || true; }

start_xvfb
seed_game_dir "$assets"

# SIGTERM: a nickname typed in this run is saved.
start_game "$program"
main=$(wait_for_window 'Kubrano v0\.3 beta')
click "$main" "${settings_button[@]}"
click "$main" "${nickname_box[@]}"
xdotool type --delay 30 Sigrid
click "$main" "${swiftfall_box[@]}" # leaving the box names the winlist entry
stop_game TERM
grep -q '^Nickname=Sigrid$' <(ini) || fail "SIGTERM lost the nickname: $(ini)"
grep -q '^Winlist=Sigrid;Computer;' <(ini) || fail "SIGTERM lost the winlist: $(ini)"
grep -q '^qfall=on$' <(ini) || fail "SIGTERM lost Swiftfall: $(ini)"

# SIGINT, as Ctrl+C in a terminal sends it: the run's change is saved, the earlier ones stay.
start_game "$program"
main=$(wait_for_window 'Kubrano v0\.3 beta')
click "$main" "${settings_button[@]}"
click "$main" "${swiftfall_box[@]}"
stop_game INT
grep -q '^qfall=off$' <(ini) || fail "SIGINT lost Swiftfall: $(ini)"
grep -q '^Nickname=Sigrid$' <(ini) || fail "SIGINT lost the nickname: $(ini)"
grep -q '^Winlist=Sigrid;Computer;' <(ini) || fail "SIGINT lost the winlist: $(ini)"

# A start-up message box is open (the theme named cannot be read): the stop closes it and ends
# the program with the settings saved, instead of being lost to the box or to SDL.
printf '[Main]\nNickname=Sigrid\ntheme=missing.zth\nWinlist=Sigrid;Computer;\nPoints=7;\n' \
  >"$game_dir/kubrano.ini"
start_game "$program"
wait_for_window 'Kubrano v0\.3 beta' >/dev/null # the box: the main window comes after it
window_visible 'Kubrano v0\.3 beta' || fail "no start-up message box"
stop_game TERM
grep -q '^Points=7;' <(ini) || fail "SIGTERM at the start-up box lost the winlist: $(ini)"

# The save fails (the file is a link into a missing folder): the stop writes why to standard
# error and ends; the link stays as it was.
rm -f "$game_dir/kubrano.ini"
ln -s "$game_dir/gone/kubrano.ini" "$game_dir/kubrano.ini"
start_game "$program"
main=$(wait_for_window 'Kubrano v0\.3 beta')
stop_game TERM
grep -q "^kubrano: Unable to write to .*kubrano.ini\$" "$session_dir/game.log" ||
  fail "no reason for the failed save: $(cat "$session_dir/game.log")"
grep -q "^No such file or directory.\$" "$session_dir/game.log" ||
  fail "no system reason for the failed save: $(cat "$session_dir/game.log")"
[[ -L "$game_dir/kubrano.ini" && ! -e "$game_dir/gone" ]] || fail "the failed save changed the files"
echo "stop signals test passed"
