#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the build, the game and the tests need, but only those
# that are missing, so that a second run costs nothing and needs no network.
set -euo pipefail

packages=(
  qt6-base-dev qt6-base-private-dev libsdl2-mixer-dev timgm6mb-soundfont
  # the music renderer, the one program that holds the synthesiser
  libfluidsynth-dev pkg-config
  xvfb xauth xdotool imagemagick
  libgtest-dev libbenchmark-dev
  cmake make g++ fonts-dejavu-core
  # the .deb (CPack finds the libraries' packages with dpkg-shlibdeps and file) and the checks
  # of what it installs: the menu entry, the metainfo, the scalable icon, the manual pages (man
  # renders them as lintian does, and shows them once installed) and Debian's own check, lintian
  dpkg-dev file appstream desktop-file-utils librsvg2-bin man-db lintian
  # the fuzz targets: clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
