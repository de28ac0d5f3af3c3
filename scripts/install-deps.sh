#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the build, the game and the tests need, but only those
# that are missing, so that a second run costs nothing and needs no network.
set -euo pipefail

packages=(
  qt6-base-dev qt6-base-private-dev libsdl2-mixer-dev timgm6mb-soundfont
  # the game's texts are set in Liberation Sans, metric-compatible with the classic dialog fonts
  fonts-liberation fonts-dejavu-core
  cmake ninja-build g++
  # the music renderer, the one program that holds the synthesiser
  libfluidsynth-dev pkg-config
  # the real-window tests: a private X server, a small real window manager, keys, pictures and
  # the text a window selects
  xvfb xauth xdotool imagemagick openbox xclip
  libgtest-dev libbenchmark-dev
  # the .deb (CPack finds the libraries' packages with dpkg-shlibdeps and file) and the checks
  # of what it installs: the menu entry, the metainfo, the scalable icon, the manual pages (man
  # renders them as lintian does, and shows them once installed) and Debian's own check, lintian
  dpkg-dev file appstream desktop-file-utils librsvg2-bin man-db lintian
  # the fuzz targets: clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
)

# Found complete last time, and dpkg's database unchanged since: nothing to ask (and, on a
# busy machine, not even a process started).
here=${BASH_SOURCE[0]%/*}
[[ "$here" == "${BASH_SOURCE[0]}" ]] && here=.
stamp="$here/../build/.packages-found"
printf -v wanted '%s ' "${packages[@]}"
status_file=/var/lib/dpkg/status
if [[ -f "$stamp" && "$stamp" -nt "$status_file" && "$(<"$stamp")" == "$wanted" ]]; then
  exit 0
fi
remember_found() {
  mkdir -p "$(dirname "$stamp")" && printf '%s' "$wanted" >"$stamp"
}

# One question to dpkg for all of them.
declare -A installed=()
while read -r status pkg; do
  [[ "$status" == ii ]] && installed[$pkg]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for pkg in "${packages[@]}"; do
  [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  remember_found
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
remember_found
