#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The computer's strength chosen as a player chooses it: the "More settings..." button, the
# strength list in the dialog's Computer group, Hard picked with the mouse and the keys. A game
# played to its end against it names "Computer (Hard)" in the gameline's result lines, and the
# settings file keeps the choice.
#   strength_test.sh PROGRAM ASSETS [ARTIFACTS]
# ARTIFACTS, when given, keeps a screenshot of the dialog with Hard chosen.
set -euo pipefail
program=$1
assets=$2
artifacts=${3:-}
source "$(dirname "$0")/xvfb_session.sh"

main_title='Kubrano v0\.3 beta'
game_title='Playing fields'
dialog_title='More settings'

# Client positions in the main window and in the dialog.
gameline_text=(250 200)
strength_list=(210 150)

start_xvfb
seed_game_dir "$assets"
# Swiftfall on: every dropped piece lands at once, so the player's field fills quickly.
write_settings Tester off on
start_game "$program"
main=$(wait_for_window "$main_title")

# ---- Hard, chosen in the dialog ----
click "$main" "${settings_button[@]}"
click "$main" "${more_settings_button[@]}"
dialog=$(wait_for_window "$dialog_title")
# The list opens under the mouse with Normal marked; the next row down is Hard.
click "$dialog" "${strength_list[@]}"
sleep 0.5
xdotool key --delay 100 Down Return
if [[ -n "$artifacts" ]]; then
  mkdir -p "$artifacts"
  sleep 0.3
  screenshot "$dialog" "$artifacts/more-settings-hard.png"
fi
press "$dialog" Escape
dialog_closed() { ! window_visible "$dialog_title"; }
wait_until 5 "the dialog closes" dialog_closed

# ---- A game against it, every piece dropped until the player's field is full ----
click "$main" "${gameline_button[@]}"
click "$main" "${start_button[@]}"
game=$(wait_for_window "$game_title")
drop_until_lost() {
  window_visible "$game_title" && press "$game" space space space space space 2>/dev/null
  ! window_visible "$game_title"
}
wait_until 60 "the game ends with the player's field full" drop_until_lost

# ---- The gameline's text, selected whole as a player would copy it ----
gameline() {
  click "$main" "${gameline_text[@]}"
  press "$main" ctrl+a
  xclip -o -selection primary 2>/dev/null
}
names_hard() { gameline | grep -q 'Computer (Hard)'; }
wait_until 10 "the gameline names \"Computer (Hard)\"" names_hard
text=$(gameline)
# Wherever the result lines name the computer, they name its strength.
[[ $(grep -o 'Computer' <<<"$text" | wc -l) -eq $(grep -o 'Computer (Hard)' <<<"$text" | wc -l) ]] ||
  fail "the computer is named without its strength: $text"

click "$main" "${free_area[@]}"
press "$main" Escape
wait_for_exit
ini="$game_dir/kubrano.ini"
grep -q '^strength=hard$' "$ini" || fail "the strength was not kept: $(cat "$ini")"
grep -Eq '^Winlist=(Computer;Tester|Tester;Computer);' "$ini" ||
  fail "the winlist does not name the computer as always: $(cat "$ini")"
echo "strength test passed"
