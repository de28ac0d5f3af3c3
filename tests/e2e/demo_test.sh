#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo in real windows under a real X server: both fields change on their own for a few
# seconds, a key stops it and brings up the main window, and "kubrano.ini" stays untouched.
#   demo_test.sh PROGRAM ASSETS
# With KUBRANO_DEMO_SHOT=FILE the game window's picture in the middle of a demo is kept there,
# e.g. for the desktop metadata's screenshot.
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

start_xvfb
seed_game_dir "$assets"
write_settings Ann off on 'Winlist=Ann;Computer;;;;;;;;;' 'Points=5;2;0;0;0;0;0;0;0;0;'
before=$(sha256sum <"$game_dir/kubrano.ini")

start_game "$program" --demo --scale 1

fields=$(window_id '^Playing fields$')
if xdotool search --onlyvisible --name '^Kubrano v0\.3 beta$' >/dev/null 2>&1; then
  fail "the main window is shown during the demo"
fi

# The two fields' pixels, as the player and the computer side stand in the window.
shot() {
  import -window "$fields" "$session_dir/$1.png"
  convert "$session_dir/$1.png" -crop 190x352+0+33 +repage "$session_dir/$1-player.png"
  convert "$session_dir/$1.png" -crop 190x352+442+32 +repage "$session_dir/$1-computer.png"
}
differs() {
  local pixels
  pixels=$(compare -metric AE "$session_dir/$1" "$session_dir/$2" null: 2>&1 || true)
  [[ "$pixels" =~ ^[0-9]+$ ]] && ((pixels > 0))
}

sleep 1
shot first
sleep 4
shot second
differs first-player.png second-player.png || fail "the player's field did not change"
differs first-computer.png second-computer.png || fail "the computer's field did not change"
if [[ -n "${KUBRANO_DEMO_SHOT:-}" ]]; then cp "$session_dir/second.png" "$KUBRANO_DEMO_SHOT"; fi
[[ "$(sha256sum <"$game_dir/kubrano.ini")" == "$before" ]] || fail "the demo changed kubrano.ini"

# Any key stops the demo and brings up the main window.
xdotool windowfocus --sync "$fields"
xdotool key q
window=$(main_window_id)
[[ -n "$window" ]] || fail "no main window after the key"
kill -0 "$game_pid" 2>/dev/null || fail "the key ended the program"
[[ "$(sha256sum <"$game_dir/kubrano.ini")" == "$before" ]] || fail "stopping the demo changed kubrano.ini"
echo "demo test passed"
