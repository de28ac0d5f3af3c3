#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The launcher's choice of the player's folder, with a stand-in for the program that reports
# where it was started and with what: no display, no X server, no game.
#   launcher_test.sh START_GAME_SCRIPT
set -euo pipefail
launcher=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$work/theme/default" "$work/home" "$work/cwd"
touch "$work/theme/default.zth"
program=$work/program
printf '#!/bin/sh\necho "started in $PWD with $*"\n' >"$program"
chmod +x "$program"

# run ENV_ARGS... -- ARGS...: the launcher from $work/cwd with the environment changed as env(1)
# does; sets status, out and err.
run() {
  local env_args=()
  while [[ $1 != -- ]]; do
    env_args+=("$1")
    shift
  done
  shift
  status=0
  (cd "$work/cwd" && env -u XDG_DATA_HOME -u HOME -u WAYLAND_DISPLAY DISPLAY=:99 "${env_args[@]}" \
    "$launcher" "$program" "$work/theme" "$@") >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

home_line="kubrano: HOME is not set, so there is no folder for the settings and the winlist: set HOME, or XDG_DATA_HOME to an absolute path"
for home in unset empty; do
  if [[ $home == unset ]]; then run -- --demo; else run HOME= -- --demo; fi
  [[ $status == 1 && -z $out && $err == "$home_line" ]] ||
    fail "HOME $home: status $status, out '$out', err '$err'"
done
[[ -z $(ls -A "$work/cwd") ]] || fail "a folder was made without HOME: $(ls -A "$work/cwd")"

# A relative XDG_DATA_HOME is ignored, as the XDG rules say: the folder under HOME is used.
run HOME="$work/home" XDG_DATA_HOME=relative/data -- --demo
[[ $status == 0 && $out == "started in $work/home/.local/share/kubrano with --demo" ]] ||
  fail "relative XDG_DATA_HOME: status $status, out '$out', err '$err'"
[[ ! -e "$work/cwd/relative" ]] || fail "the relative XDG_DATA_HOME was made in the working folder"
[[ -e "$work/home/.local/share/kubrano/default.zth" ]] || fail "the theme was not seeded under HOME"

# An absolute one is used, with or without HOME.
run XDG_DATA_HOME="$work/data" -- --scale 2
[[ $status == 0 && $out == "started in $work/data/kubrano with --scale 2" ]] ||
  fail "absolute XDG_DATA_HOME: status $status, out '$out', err '$err'"

# Help and the version need neither a display nor a folder.
run DISPLAY= WAYLAND_DISPLAY= -- --version
[[ $status == 0 && $out == "started in $work/cwd with --version" ]] ||
  fail "--version: status $status, out '$out', err '$err'"
echo "launcher test passed"
