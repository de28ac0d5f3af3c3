#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A player's whole evening with the real program under a real X server, through real key and
# mouse events: a nickname, a new drop key through the key dialog, a game with moves, turns,
# drops, a pause and the computer at work, stopped; a second game lost on purpose; the winlist;
# Escape. Screenshots show the pieces where the keys put them, the pause label and the
# gameline's colours. The settings file keeps it all, and a second run restores it.
#   play_through_test.sh PROGRAM ASSETS
set -euo pipefail
program=$1
assets=$2
source "$(dirname "$0")/xvfb_session.sh"

main_title='Kubrano v0\.3 beta'
game_title='Playing fields'
tile_list=$(tile_colours "$assets/default/tiles.bmp")
shot="$session_dir/shot.png"

# The fields' top-left corners in the game window.
player_field=(-1 33)
computer_field=(441 32)
# Where the pause label stands in the game window.
pause_area=130x40+270+125

player_cells() {
  screenshot "$game" "$shot"
  cells "$shot" "${player_field[@]}"
}

computer_cells() {
  screenshot "$game" "$shot"
  cells "$shot" "${computer_field[@]}"
}

# Settled cells: tiles in the rows below the top ones, where a new piece enters.
count_cells() { # ROWS COLUMNS
  awk -v rows="$1" -v cols="$2" '
    BEGIN { split(rows, r, "-"); split(cols, c, "-") }
    NR - 1 >= r[1] && NR - 1 <= r[2] {
      for (i = 1; i <= 12; i++) if (substr($0, i, 1) != "." && i - 1 >= c[1] && i - 1 <= c[2]) n++
    }
    END { print n + 0 }'
}

piece_in_play() {
  [[ $(player_cells | count_cells 0-5 0-11) -eq 4 ]]
}

# LEFT RIGHT: that many settled cells in the bottom five rows' four left and four right
# columns, and none anywhere else in the lower half of the field.
settled() {
  local picture
  picture=$(player_cells)
  [[ $(count_cells 17-21 0-3 <<<"$picture") -eq $1 && $(count_cells 17-21 8-11 <<<"$picture") -eq $2 &&
    $(count_cells 10-21 0-11 <<<"$picture") -eq $(($1 + $2)) ]]
}

paused_label_shown() {
  screenshot "$game" "$shot"
  (($(colour_count "$shot" "$pause_area" 0000FF) > 20))
}

computer_brings_pieces_down() {
  (($(computer_cells | count_cells 14-21 0-11) >= 4))
}

gameline_colours() {
  screenshot "$main" "$shot"
  echo "$(colour_count "$shot" 489x415+13+11 FF0000) $(colour_count "$shot" 489x415+13+11 008000)"
}

game_window_gone() { ! window_visible "$game_title"; }

start_xvfb
seed_game_dir "$assets"
start_game "$program"
main=$(wait_for_window "$main_title")
started=$SECONDS

# ---- Settings: a nickname, Swiftfall off for now, and "D" as the drop key ----
click "$main" "${settings_button[@]}"
click "$main" "${nickname_box[@]}"
xdotool type --delay 30 Tester
click "$main" "${drop_key_field[@]}"
dialog=$(wait_for_window 'Key change')
press "$dialog" d
dialog_closed() { ! window_visible 'Key change'; }
wait_until 5 "the key dialog closes" dialog_closed

# Starts a game from the gameline and drops its first piece at the left wall with "D".
start_and_drop_left() {
  click "$main" "${gameline_button[@]}"
  click "$main" "${start_button[@]}"
  game=$(wait_for_window "$game_title")
  wait_until 10 "a piece enters the player's field" piece_in_play
  press "$game" Left Left Left Left Left Left Left Left d
  wait_until 5 "the dropped piece lies at the bottom left" settled 4 0
}

# ---- Game 1: the keys put the pieces where the player wants them ----
start_and_drop_left
wait_until 10 "the next piece enters" piece_in_play
press "$game" Up Right Right Right Right Right Right Right Right d
wait_until 5 "the turned piece lies at the bottom right" settled 4 4

# Pause: the label shows, and nothing falls.
wait_until 10 "a third piece enters" piece_in_play
press "$game" p
wait_until 5 "the pause label shows" paused_label_shown
before=$(player_cells)
sleep 1.3 # longer than one step of the game clock
[[ "$(player_cells)" == "$before" ]] || fail "a piece moved while the game was paused"
press "$game" p
paused_label_hidden() { ! paused_label_shown; }
wait_until 5 "the pause label goes" paused_label_hidden

# The computer places pieces of its own.
wait_until 30 "the computer brings a piece down to the bottom" computer_brings_pieces_down

# Stop: two red lines in the gameline, no result.
click "$main" "${start_button[@]}"
gameline_red_only() {
  read -r red green <<<"$(gameline_colours)"
  ((red > 0 && green == 0))
}
wait_until 5 "the gameline shows red lines and no result" gameline_red_only

# ---- Game 2: Swiftfall, and every piece dropped at once until the field is full ----
click "$main" "${settings_button[@]}"
click "$main" "${swiftfall_box[@]}"
click "$main" "${gameline_button[@]}"
click "$main" "${start_button[@]}"
game=$(wait_for_window "$game_title")
drop_until_lost() {
  window_visible "$game_title" && press "$game" d d d d d 2>/dev/null
  game_window_gone
}
wait_until 30 "the game ends with the player's field full" drop_until_lost
gameline_has_result() {
  read -r red green <<<"$(gameline_colours)"
  ((red > 0 && green > 0))
}
wait_until 5 "the gameline shows the red and the green lines" gameline_has_result

# ---- The winlist, then Escape ----
click "$main" "${winlist_button[@]}"
winlist_shown() {
  read -r red green <<<"$(gameline_colours)"
  ((green == 0))
}
wait_until 5 "the winlist takes the gameline's place" winlist_shown
click "$main" "${free_area[@]}"
press "$main" Escape
wait_for_exit

ini="$game_dir/kubrano.ini"
grep -q '^Nickname=Tester$' "$ini" || fail "the nickname was not saved: $(cat "$ini")"
grep -q '^3=D$' "$ini" || fail "the new drop key was not saved: $(cat "$ini")"
grep -q '^qfall=on$' "$ini" || fail "Swiftfall was not saved: $(cat "$ini")"
grep -Eq '^Winlist=(Computer;Tester|Tester;Computer);' "$ini" || fail "no winlist: $(cat "$ini")"
grep -Eq '^Totalg=(1;0|0;1);' "$ini" || fail "the won game was not counted: $(cat "$ini")"
winlist=$(grep -E '^(Winlist|Points|Totalg)=' "$ini")

# ---- A second run from the same folder restores it all ----
start_game "$program"
main=$(wait_for_window "$main_title")
# Start only works with the nickname back, and "D" only drops with the key back.
start_and_drop_left
click "$main" "${start_button[@]}"
click "$main" "${free_area[@]}"
press "$main" Escape
wait_for_exit
[[ "$(grep -E '^(Winlist|Points|Totalg)=' "$ini")" == "$winlist" ]] ||
  fail "the second run changed the winlist: $(cat "$ini")"
echo "play-through passed in $((SECONDS - started)) s"
