#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian, Debian's check of a package, finds nothing to complain about in the .deb: no error
# and no warning, and the project keeps no overrides to hide any. Its informational tags are
# printed for whoever reads the log, and fail nothing. Skipped where lintian is not installed.
#   lintian_test.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source "$(dirname "$0")/deb_package_path.sh"

if ! command -v lintian >/dev/null 2>&1; then
  echo "skipped: lintian is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
deb=$(deb_package_path "$build_dir")

# An override would silence a tag rather than mend what it finds.
if dpkg-deb -c "$deb" | grep -q 'usr/share/lintian/overrides'; then
  echo "FAIL: the package carries lintian overrides" >&2
  exit 1
fi

# lintian says on standard error that it runs as root, as CI does; only its tags count.
status=0
tags=$(timeout 600 lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" \
  2>"$build_dir/package/lintian.log") || status=$?
complaints=$(grep -vE '^[IN]: ' <<<"$tags" || true)
if ((status != 0)) || [[ -n "$complaints" ]]; then
  echo "FAIL: lintian $(lintian --print-version) on $(basename "$deb") (exit status $status):" >&2
  echo "$tags" >&2
  cat "$build_dir/package/lintian.log" >&2
  exit 1
fi
[[ -z "$tags" ]] || echo "lintian's informational tags, which fail nothing:
$tags"
echo "lintian $(lintian --print-version): no error and no warning in $(basename "$deb")"
