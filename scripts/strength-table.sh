#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures how often each computer strength wins over simulated games (each strength against the
# autopilot, Hard and Master against Normal) and writes the table into docs/strengths.md, between
# its two marker lines.
# Usage: scripts/strength-table.sh [GAMES] [SEED]   (defaults 2000 and 1)
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-2000}
seed=${2:-1}
[[ -d build ]] || cmake -S . -B build >/dev/null
cmake --build build --target kubrano_sim -j "$(nproc)" >/dev/null

table=$(mktemp)
trap 'rm -f "$table"' EXIT
{
  echo "<!-- strength table: begin -->"
  echo "Measured with \`scripts/strength-table.sh $games $seed\`" \
       "(\`kubrano-sim strengths --games $games --seed $seed\`):"
  echo
  build/bin/kubrano-sim strengths --games "$games" --seed "$seed"
  echo "<!-- strength table: end -->"
} >"$table"

doc=docs/strengths.md
awk -v table="$table" '
  /^<!-- strength table: begin -->$/ { while ((getline line < table) > 0) print line; skip = 1; next }
  /^<!-- strength table: end -->$/ { skip = 0; next }
  !skip { print }
' "$doc" >"$doc.new"
mv "$doc.new" "$doc"
echo "written to $doc"
