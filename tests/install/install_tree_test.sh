#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "cmake --install" puts the game where a desktop looks for it, and the installed launcher starts
# it in the player's folder: ${XDG_DATA_HOME}/kubrano, or ~/.local/share/kubrano without it.
#   install_tree_test.sh BUILD_DIR APP_ID
set -euo pipefail
build_dir=$1
app_id=$2
here=$(dirname "$0")
source "$here/../e2e/xvfb_session.sh"
source "$here/installed_game.sh"

prefix=$session_dir/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$session_dir/install.log" ||
  fail "cmake --install failed: $(cat "$session_dir/install.log")"

# Exactly the game's files: nothing of the build's own (tests, tools, benchmarks) comes along.
icons=(48x48/apps/$app_id.png 64x64/apps/$app_id.png 128x128/apps/$app_id.png
  256x256/apps/$app_id.png scalable/apps/$app_id.svg)
expected=(games/kubrano games/kubrano-sim libexec/kubrano/kubrano libexec/kubrano/kubrano-render-music
  libexec/kubrano/start-game.sh
  share/kubrano/default.zth "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml" "${icons[@]/#/share/icons/hicolor/}"
  share/man/man6/kubrano.6.gz share/man/man6/kubrano-sim.6.gz
  share/doc/kubrano/copyright share/doc/kubrano/changelog.gz)
# The default theme: the theme file and every file that it names.
for name in $(sed -n 's/^[^;[][^=]*=//p' "$prefix/share/kubrano/default.zth"); do
  expected+=("share/kubrano/$name")
done
difference=$(diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)) ||
  fail "the installed files differ from the game's (< missing, > not the game's):
$difference"
for program in games/kubrano games/kubrano-sim libexec/kubrano/kubrano \
  libexec/kubrano/kubrano-render-music libexec/kubrano/start-game.sh; do
  [[ -x "$prefix/$program" ]] || fail "$program is not executable"
done

hicolor=$prefix/share/icons/hicolor
for size in 48 64 128 256; do
  actual=$(identify -format '%m %wx%h' "$hicolor/${size}x$size/apps/$app_id.png")
  [[ "$actual" == "PNG ${size}x$size" ]] || fail "the $size px icon is $actual"
done
# The scalable icon draws what the pixel icon shows: rendered at 256 px, the two differ only in
# the width of the tiles' edges.
rsvg-convert -w 256 -h 256 -o "$session_dir/scalable.png" "$hicolor/scalable/apps/$app_id.svg" ||
  fail "the scalable icon does not render"
distance=$(compare -metric RMSE "$session_dir/scalable.png" "$hicolor/256x256/apps/$app_id.png" null: 2>&1 |
  sed 's/.*(\(.*\))/\1/' || true)
awk -v d="$distance" 'BEGIN { exit !(d < 0.08) }' ||
  fail "the scalable icon differs from the pixel icon (RMSE $distance)"

start_xvfb
# The launcher is found through a link, as a package manager or a player may place it.
ln -s "$prefix/games/kubrano" "$session_dir/kubrano-link"
home=$session_dir/home
mkdir -p "$home"
smoke_installed_game "$session_dir/kubrano-link" "$session_dir/data/kubrano" \
  HOME="$home" XDG_DATA_HOME="$session_dir/data"
smoke_installed_game "$prefix/games/kubrano" "$home/.local/share/kubrano" -u XDG_DATA_HOME HOME="$home"
echo "install tree test passed"
