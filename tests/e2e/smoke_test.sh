#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a real X server: it starts, shows its main window, closes on Escape
# and leaves its settings file behind.
#   smoke_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
seed_game_dir "$assets"
start_game "$program"
window=$(main_window_id)
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_exit
[[ -s "$game_dir/kubrano.ini" ]] || fail "kubrano.ini was not written"
grep -q '^Nickname=' "$game_dir/kubrano.ini" || fail "kubrano.ini lacks the settings"
grep -q '^theme=.*default.zth' "$game_dir/kubrano.ini" || fail "kubrano.ini lacks the theme"
echo "smoke test passed"
