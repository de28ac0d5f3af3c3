# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the installation tests: the installed game, started through its launcher under a
# private X server, closed with Escape. Source it after tests/e2e/xvfb_session.sh.
#   smoke_installed_game LAUNCHER PLAYER_FOLDER [ENV_ARGS...]
# starts LAUNCHER with the environment changed as env(1) does with ENV_ARGS (VAR=VALUE sets,
# -u VAR unsets) and checks that the game ran in PLAYER_FOLDER: the default theme seeded there, and
# "kubrano.ini" written there at the close, naming that theme.
smoke_installed_game() {
  local launcher=$1 folder=$2
  shift 2
  # The launcher leaves its folder for the player's own, so it may start anywhere.
  (cd / && exec env "$@" "$launcher") >"$session_dir/game.log" 2>&1 &
  game_pid=$!
  local window
  window=$(main_window_id)
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  wait_for_exit
  [[ -f "$folder/default.zth" && -f "$folder/default/tiles.bmp" ]] ||
    fail "the default theme was not seeded into $folder"
  [[ -s "$folder/kubrano.ini" ]] || fail "kubrano.ini was not written in $folder"
  grep -qxF "theme=$folder/default.zth" "$folder/kubrano.ini" ||
    fail "kubrano.ini does not name the theme in $folder: $(cat "$folder/kubrano.ini")"
}
