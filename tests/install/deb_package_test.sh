#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The .deb that CPack makes installs on this machine with its dependencies, as a player meets it:
# "man 6 kubrano" shows its manual page, the menu entry's command and icon are found, the game
# starts from the menu entry's command in the player's folder of a fresh home and closes with
# Escape leaving "kubrano.ini" there, and kubrano-sim plays. The package then removes without a
# trace. Needs root; whatever happens, the package does not stay installed after the test.
#   deb_package_test.sh BUILD_DIR APP_ID
set -euo pipefail
build_dir=$(cd "$1" && pwd)
app_id=$2
here=$(dirname "$0")

if ((EUID != 0)); then
  echo "skipped: installing a package needs root"
  exit 77
fi
# Several checkouts on one machine may run this test at once: one at a time installs the package.
exec 9>/run/lock/kubrano-deb-package-test.lock
flock -w 900 9 || { echo "FAIL: another run of this test held the machine's package for 15 minutes" >&2; exit 1; }
if dpkg-query -W -f='${Status}' kubrano 2>/dev/null | grep -q ' installed$'; then
  echo "skipped: a kubrano package is installed on this machine already, and this test would replace and remove it"
  exit 77
fi

source "$here/../e2e/xvfb_session.sh"
source "$here/installed_game.sh"
source "$here/deb_package_path.sh"
deb=$(deb_package_path "$build_dir") || exit 1
command -v man >/dev/null || fail "man is not installed: scripts/install-deps.sh installs man-db"

# Each step is bounded, so that the test ends by itself, with its clean-up, well before CTest
# would kill it.
package_installed=""
remove_package() {
  timeout 300 apt-get purge -y -q -o DPkg::Lock::Timeout=120 kubrano >"$session_dir/remove.log" 2>&1 ||
    timeout 120 dpkg --purge kubrano >>"$session_dir/remove.log" 2>&1
}
cleanup_package_test() {
  local status=$?
  if [[ -n "$package_installed" ]]; then
    echo "removing the package after a failure" >&2
    remove_package || echo "could not remove kubrano: $(cat "$session_dir/remove.log")" >&2
  fi
  cleanup_session
  exit "$status"
}
trap cleanup_package_test EXIT
trap 'exit 130' INT TERM HUP

# The PATH that Debian gives a player's session (/etc/profile): games are found in /usr/games.
session_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games

# "man 6 kubrano" finds and shows the installed page, and so does the one of kubrano-sim; unless
# dpkg on this machine is set to leave manual pages out, as slim container images are.
check_manual_pages() {
  if grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
    echo "not checked: dpkg on this machine leaves manual pages out (/etc/dpkg/dpkg.cfg.d)"
    return 0
  fi
  local page shown
  for page in kubrano kubrano-sim; do
    [[ "$(man -w 6 "$page" 2>&1)" == "/usr/share/man/man6/$page.6.gz" ]] ||
      fail "man 6 $page finds no installed page: $(man -w 6 "$page" 2>&1)"
    shown=$(MANWIDTH=80 man 6 "$page" 2>&1) || fail "man 6 $page failed: $shown"
    grep -q 'EXIT STATUS' <<<"$shown" || fail "man 6 $page shows no whole page: $shown"
  done
  echo "man 6 kubrano and man 6 kubrano-sim show their pages"
}

# The menu entry's command, found on the session's PATH as a desktop finds it.
menu_entry_command() {
  [[ -f "$1" ]] || fail "no menu entry $1"
  desktop-file-validate "$1" >&2 || fail "the installed menu entry does not validate"
  local command
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$1")
  [[ "$(PATH=$session_path command -v "$command")" == /usr/games/kubrano ]] ||
    fail "the menu entry's command '$command' is not /usr/games/kubrano on the PATH $session_path"
  echo "$command"
}

# The icon that the menu entry names is installed in every size of the desktop's icon theme.
check_menu_entry_icon() {
  local icon folder
  icon=$(sed -n 's/^Icon=//p' "$1")
  for folder in 48x48 64x64 128x128 256x256; do
    [[ -s "/usr/share/icons/hicolor/$folder/apps/$icon.png" ]] ||
      fail "the menu entry's icon '$icon' is not installed in $folder"
  done
  [[ -s "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
    fail "the menu entry's icon '$icon' is not installed as a scalable picture"
}

started=$(date +%s)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 timgm6mb-soundfont qt6-qpa-plugins; do
  [[ ",$depends," =~ [,\ ]$needed[\ ,\(] ]] || fail "the package does not depend on $needed: $depends"
done

package_installed=yes
timeout 300 apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" \
  >"$session_dir/install.log" 2>&1 || fail "apt-get install failed: $(cat "$session_dir/install.log")"
mapfile -t files < <(dpkg -L kubrano | while read -r path; do [[ -f "$path" ]] && echo "$path"; done)
for program in /usr/games/kubrano /usr/games/kubrano-sim; do
  [[ -x "$program" ]] || fail "$program is not installed"
done

check_manual_pages
desktop_entry=/usr/share/applications/$app_id.desktop
command=$(menu_entry_command "$desktop_entry")
check_menu_entry_icon "$desktop_entry"

# The X server and the game do not inherit the lock: one left running must not hold it.
start_xvfb 9>&-
home=$session_dir/home
mkdir -p "$home"
smoke_installed_game "$command" "$home/.local/share/kubrano" -u XDG_DATA_HOME HOME="$home" \
  PATH="$session_path" 9>&-

summary=$(/usr/games/kubrano-sim games --count 2 --seed 1 2>/dev/null | tail -1)
[[ "$summary" == "games=2 "* ]] || fail "the installed kubrano-sim did not play: $summary"

remove_package || fail "removing the package failed: $(cat "$session_dir/remove.log")"
package_installed=""
if dpkg-query -W -f='${Status}' kubrano 2>/dev/null | grep -q ' installed$'; then
  fail "kubrano is still installed after the removal"
fi
for path in "${files[@]}"; do
  [[ ! -e "$path" ]] || fail "left behind by the removal: $path"
done
echo "installed, started and removed ${#files[@]} files in $(($(date +%s) - started)) s"
