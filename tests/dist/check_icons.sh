#!/usr/bin/env bash
# The committed icons must be what make_icons draws from its glyph now.
set -euo pipefail
icons=$1
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
bash "$icons/make_icons" "$fresh"
cmp "$icons/tilbex.svg" "$fresh/tilbex.svg"
for png in "$fresh"/tilbex-*.png; do
    differing=$(compare -metric AE "$icons/$(basename "$png")" "$png" null: 2>&1) || true
    if [ "$differing" != 0 ]; then
        echo "$(basename "$png") differs from make_icons' drawing in $differing pixels"
        exit 1
    fi
done
