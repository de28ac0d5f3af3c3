# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the package tests: where build_deb.sh left the package of a build.
#   deb_package_path BUILD_DIR   prints the path of the one kubrano_*.deb, or fails saying why
deb_package_path() {
  local debs=("$1"/package/kubrano_*.deb)
  if [[ ! -f "${debs[0]}" ]]; then
    echo "FAIL: no kubrano_*.deb in $1/package: the test that builds it did not run or failed" >&2
    return 1
  fi
  if ((${#debs[@]} > 1)); then
    echo "FAIL: more than one package in $1/package: ${debs[*]}" >&2
    return 1
  fi
  echo "${debs[0]}"
}
