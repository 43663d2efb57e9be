#!/usr/bin/env bash
# A man page must format without a warning from groff or man (as lintian runs
# it) and have a NAME line that whatis can read.
set -euo pipefail
page=$1
# groff prints a merge's conflict markers as text without a warning.
if grep -nE '^(<{7}|={7}|>{7})( |$)' "$page"; then
    echo "$page holds the conflict markers of a merge"
    exit 1
fi
groffWarnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
manWarnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$groffWarnings$manWarnings" ]; then
    printf '%s\n' "$groffWarnings" "$manWarnings"
    exit 1
fi
name=$(basename "$page" .1)
lexgrog "$page" | grep -q ": \"$name - " || { echo "whatis cannot read the NAME section of $page"; exit 1; }
MANWIDTH=80 man -E UTF-8 -l "$page" | grep -q '^SYNOPSIS'
