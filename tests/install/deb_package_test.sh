#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The .deb that CPack makes installs on this machine with its dependencies, its game starts from
# the launcher in the player's folder of a fresh home, closes with Escape leaving "kubrano.ini"
# there, and the package then removes without a trace. Needs root; whatever happens, the
# package does not stay installed after the test.
#   deb_package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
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

started=$(date +%s)
work=$session_dir/package
timeout 300 cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$session_dir/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$session_dir/cpack.log")"
deb=$(find "$work" -maxdepth 1 -name 'kubrano_*.deb' | head -1)
[[ -n "$deb" ]] || fail "cpack made no kubrano_*.deb: $(cat "$session_dir/cpack.log")"
echo "built $(basename "$deb") in $(($(date +%s) - started)) s"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libsdl2-mixer-2.0-0 timgm6mb-soundfont qt6-qpa-plugins; do
  [[ ",$depends," =~ [,\ ]$needed[\ ,\(] ]] || fail "the package does not depend on $needed: $depends"
done

package_installed=yes
timeout 300 apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" \
  >"$session_dir/install.log" 2>&1 || fail "apt-get install failed: $(cat "$session_dir/install.log")"
mapfile -t files < <(dpkg -L kubrano | while read -r path; do [[ -f "$path" ]] && echo "$path"; done)
[[ -x /usr/bin/kubrano ]] || fail "/usr/bin/kubrano is not installed"

# The X server and the game do not inherit the lock: one left running must not hold it.
start_xvfb 9>&-
home=$session_dir/home
mkdir -p "$home"
smoke_installed_game /usr/bin/kubrano "$home/.local/share/kubrano" -u XDG_DATA_HOME HOME="$home" 9>&-

remove_package || fail "removing the package failed: $(cat "$session_dir/remove.log")"
package_installed=""
if dpkg-query -W -f='${Status}' kubrano 2>/dev/null | grep -q ' installed$'; then
  fail "kubrano is still installed after the removal"
fi
for path in "${files[@]}"; do
  [[ ! -e "$path" ]] || fail "left behind by the removal: $path"
done
echo "installed, started and removed ${#files[@]} files in $(($(date +%s) - started)) s"
