#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu entry and the metainfo pass the validators that desktops and software centres apply;
# a warning fails as an error does. The metainfo's web addresses are not fetched.
#   validate_desktop_files.sh DESKTOP_ENTRY METAINFO
set -euo pipefail
desktop_entry=$1
metainfo=$2

report=$(desktop-file-validate "$desktop_entry" 2>&1) || { echo "$report"; exit 1; }
[[ -z "$report" ]] || { echo "desktop-file-validate: $report"; exit 1; }
echo "desktop-file-validate: $(basename "$desktop_entry") passed"

appstreamcli validate --no-net --pedantic --no-color "$metainfo"
