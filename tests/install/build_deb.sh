#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the .deb of a build once for the package tests: BUILD_DIR/package/kubrano_*.deb, alone in
# its folder. Source deb_package_path.sh to find it.
#   build_deb.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
out=$build_dir/package
rm -rf "$out"
mkdir -p "$out"
started=$(date +%s)
if ! timeout 600 cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi
source "$(dirname "$0")/deb_package_path.sh"
deb=$(deb_package_path "$build_dir")
echo "built $(basename "$deb") in $(($(date +%s) - started)) s"
