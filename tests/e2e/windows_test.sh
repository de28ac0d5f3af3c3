#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows under a real window manager, on a screen of KUBRANO_E2E_SCREEN pixels with the
# game drawn at scale SCALE: the game window opens wholly on the screen at its own size, beside
# the main window where there is room, and the key dialog has no title bar with buttons.
#   windows_test.sh PROGRAM ASSETS SCALE BESIDE [FROM]
# BESIDE: yes when the screen has room for it. FROM: "option" (the default) gives the scale on the
# command line, "file" in the settings file, as a player who keeps it writes it there.
set -euo pipefail
program=$1
assets=$2
scale=$3
beside=$4
from=${5:-option}
source "$(dirname "$0")/xvfb_session.sh"

# A position in the main window at the game's scale.
at_scale() { echo $(($1 * scale)) $(($2 * scale)); }

start_xvfb
[[ -n "$wm_pid" ]] || start_window_manager
read -r screen_width screen_height <<<"$(xdotool getdisplaygeometry)"
seed_game_dir "$assets"
write_settings Ada off off
if [[ "$from" == file ]]; then
  printf '[Misc]\nscale=%s\n' "$scale" >>"$game_dir/kubrano.ini"
  start_game "$program"
else
  start_game "$program" --scale "$scale"
fi
main=$(main_window_id)
# The window manager decorates the window once it is mapped.
sleep 1
click "$main" $(at_scale "${gameline_button[@]}")
click "$main" $(at_scale "${start_button[@]}")
game=$(wait_for_window 'Playing fields')
sleep 1

read -r mx my mw mh <<<"$(frame_of "$main")"
read -r gx gy gw gh <<<"$(frame_of "$game")"
eval "$(xdotool getwindowgeometry --shell "$game")"
echo "screen ${screen_width}x$screen_height, main frame $mx,$my ${mw}x$mh, game frame $gx,$gy ${gw}x$gh"
((WIDTH == 632 * scale && HEIGHT == 453 * scale)) ||
  fail "the game window is ${WIDTH}x$HEIGHT, not 632x453 at scale $scale"
((gx >= 0 && gy >= 0 && gx + gw <= screen_width && gy + gh <= screen_height)) ||
  fail "the game window's frame $gx,$gy ${gw}x$gh runs off the ${screen_width}x$screen_height screen"
overlap_x=$(((mx + mw < gx + gw ? mx + mw : gx + gw) - (mx > gx ? mx : gx)))
overlap_y=$(((my + mh < gy + gh ? my + mh : gy + gh) - (my > gy ? my : gy)))
if [[ "$beside" == yes ]] && ((overlap_x > 0 && overlap_y > 0)); then
  fail "the game window covers ${overlap_x}x$overlap_y of the main window"
fi
# Pictures to look at, when asked for.
artifacts=${KUBRANO_E2E_ARTIFACTS:-}
keep_picture() {
  if [[ -n "$artifacts" ]]; then
    mkdir -p "$artifacts"
    import -window root "$artifacts/$1.png"
  fi
}
keep_picture "scale-$scale-game"

# The key dialog: no frame of the window manager's, so no close box that does nothing.
click "$main" $(at_scale "${gameline_button[@]}")  # the main window comes to the front
click "$main" $(at_scale "${settings_button[@]}")
click "$main" $(at_scale "${drop_key_field[@]}")
dialog=$(wait_for_window 'Key change')
sleep 0.5
extents=$(obxprop --id "$dialog" 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
[[ -z "$extents" || "$extents" == "0, 0, 0, 0" ]] ||
  fail "the window manager framed the key dialog ($extents): its title bar carries buttons"
keep_picture "scale-$scale-key-dialog"
press "$dialog" d
dialog_closed() { ! window_visible 'Key change'; }
wait_until 5 "the key dialog closes on a key" dialog_closed
echo "windows test passed"
