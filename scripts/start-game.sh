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

# Help, the version and a mistyped option need neither a display nor the player's folder: the
# program answers them before it looks for either.
for arg in "$@"; do
  case $arg in
    -h | -help | --help | -version | --version) exec "$program" "$@" ;;
  esac
done

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "kubrano: no graphical display (DISPLAY is not set): start it from a desktop session, or under a virtual one with xvfb-run -a ./run.sh" >&2
  exit 1
fi

# The XDG rules: a relative XDG_DATA_HOME is invalid and ignored, and the default lies under HOME.
data_home=${XDG_DATA_HOME:-}
if [[ "$data_home" != /* ]]; then
  if [[ -z "${HOME:-}" ]]; then
    echo "kubrano: HOME is not set, so there is no folder for the settings and the winlist: set HOME, or XDG_DATA_HOME to an absolute path" >&2
    exit 1
  fi
  data_home=$HOME/.local/share
fi
game_dir="$data_home/kubrano"
mkdir -p "$game_dir"
if [[ ! -e "$game_dir/default.zth" ]]; then
  cp -R "$theme_dir/default.zth" "$theme_dir/default" "$game_dir/"
fi

cd "$game_dir"
exec "$program" "$@"
