#!/usr/bin/env bash
# Validates the AppStream metadata offline; any error or warning fails.
# With a source folder, a homepage and a screenshot address it first writes
# the metadata again with those addresses, beside the configured one.
set -euo pipefail
metainfo=$1
if [ $# -eq 4 ]; then
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
    cmake -DTEMPLATE="$2/tilbex.metainfo.xml.in" -DOUTPUT="$dir/tilbex.metainfo.xml" -DAPPSTREAM_ID="$id" \
          -DHOMEPAGE="$3" -DSCREENSHOT_URL="$4" -P "$2/metainfo.cmake"
    metainfo=$dir/tilbex.metainfo.xml
    grep -q "<image>$4</image>" "$metainfo" || { echo "no screenshot $4 in the metadata"; exit 1; }
fi
report=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1) || { echo "$report"; exit 1; }
echo "$report"
if grep -q '^[EW]:' <<<"$report"; then exit 1; fi
