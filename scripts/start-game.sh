#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the game in the player's own folder, where "kubrano.ini" keeps the settings and the
# winlist from one run to the next. The first start seeds that folder with the default theme.
#
#   scripts/start-game.sh PROGRAM THEME_DIR [ARGS...]
#
# THEME_DIR holds default.zth and the files it names (the folder default/).
set -euo pipefail

program=$1
theme_dir=$2
shift 2

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "kubrano: no graphical display (DISPLAY is not set): start it from a desktop session, or under a virtual one with xvfb-run -a ./run.sh" >&2
  exit 1
fi

game_dir="${XDG_DATA_HOME:-$HOME/.local/share}/kubrano"
mkdir -p "$game_dir"
if [[ ! -e "$game_dir/default.zth" ]]; then
  cp -R "$theme_dir/default.zth" "$theme_dir/default" "$game_dir/"
fi

cd "$game_dir"
exec "$program" "$@"
