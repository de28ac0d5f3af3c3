#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [[ ! -x build/bin/kubrano ]]; then
  echo "The game's main window does not exist yet: the rules, the opponent and the tools are built,"
  echo "but there is no game program to start. Run ./test.sh to see what works so far."
  exit 0
fi
exec build/bin/kubrano "$@"
