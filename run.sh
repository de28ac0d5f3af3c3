#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the game in the player's own folder
# (${XDG_DATA_HOME:-$HOME/.local/share}/kubrano), seeded with the default theme on the first start.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh kubrano
exec scripts/start-game.sh "$PWD/build/bin/kubrano" "$PWD/assets" "$@"
