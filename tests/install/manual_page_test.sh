#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A manual page renders without a single warning, as lintian renders it, and describes every
# option and subcommand that its program's --help names in a paragraph of its own (a tag of .TP),
# so that the page cannot fall behind the program.
#   manual_page_test.sh PAGE PROGRAM
set -euo pipefail
page=$1
program=$2

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [[ -n "$warnings" ]]; then
  echo "FAIL: $(basename "$page") renders with warnings:" >&2
  echo "$warnings" >&2
  exit 1
fi

help=$("$program" --help)
name=$(basename "$program")
# Options as --help writes them, and the word after the program's name on a usage line.
mapfile -t names < <({
  grep -oE -- '(^|[][ ,|])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ ,|]//'
  sed -n "s/^.*$name \\([a-z][a-z]*\\).*/\\1/p" <<<"$help"
} | sort -u)
((${#names[@]} > 0)) || { echo "FAIL: found no option in the help of $name" >&2; exit 1; }

# The tags of the page's paragraphs, with roff's escaped hyphens written as the plain ones the
# player types.
tags=$(awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$page" | sed 's/\\-/-/g')
missing=()
for option in "${names[@]}"; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$tags" || missing+=("$option")
done
if ((${#missing[@]})); then
  echo "FAIL: $(basename "$page") does not describe ${missing[*]}, which $name --help names" >&2
  exit 1
fi
echo "$(basename "$page"): renders cleanly and describes ${names[*]}"
