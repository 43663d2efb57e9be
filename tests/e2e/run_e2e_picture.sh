#!/usr/bin/env bash
# File > Import picture in the real editor under a virtual X display, driven
# with xdotool as a user would: a photograph Debian ships, converted with a
# budget of 256 glyphs, where the dialog starts for it,, gives the font and the map that
# tilbex-convert --picture --budget 256 gives (each saved through the Save
# dialog), and Ctrl+Z gives back the font and the map from before.
# Screenshots of the screen go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_picture.sh TILBEX TILBEX-CONVERT PHOTOGRAPH
set -euo pipefail

tilbex=$1
converter=$2
photograph=$3
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
work=$session_work

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do sed "s|^|$(basename "$log"): |" "$log" >&2; done
    exit 1
}

[ -f "$photograph" ] || fail "the photograph $photograph is not installed (scripts/setup installs it)"
if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
gone() { ! visible "$1"; }

# The photograph's middle 512 x 400 pixels, a 64 x 50 map.
picture="$work/hopper.png"
convert "$photograph" -crop 512x400+0+60 +repage "$picture"
"$converter" --picture --budget 256 --font "$work/expected.fnt" --map "$work/expected.map" "$picture" \
    2>"$work/convert.log" || fail "tilbex-convert did not convert the picture"
grep -q ": [0-9]* wrong pixels, 256 glyphs$" "$work/convert.log" || fail "tilbex-convert gave no count"

start_tilbex "$tilbex"
eventually find_window "^$base_title" || fail "the main window did not appear"
win=$window
xdotool windowfocus --sync "$win"

# File, then an item by the keys that reach it; a file dialog answered with path.
file_menu() {
    xdotool windowfocus --sync "$win"
    xdotool mousemove --window "$win" 12 8 click 1
    sleep 0.3
    keys "$@"
}
answer_dialog() {  # title path
    eventually visible "$1" || fail "the dialog '$1' did not open"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "$1" | head -n 1)"
    keys ctrl+a
    xdotool type --delay 20 "$2"
    keys Return
}
save_font() {
    file_menu Down Down Right Down Down Return
    answer_dialog "Please choose file to save" "$1"
    eventually test -s "$1" || fail "saving $1 wrote nothing"
    eventually gone "Please choose file to save" || fail "the Save dialog stayed open"
}
save_map() {
    file_menu Down Down Right Down Down Down Return
    answer_dialog "Please choose file to save" "$1"
    eventually test -s "$1" || fail "saving $1 wrote nothing"
    eventually gone "Please choose file to save" || fail "the Save dialog stayed open"
}

save_font "$work/before.fnt"
save_map "$work/before.map"

# File, Import picture... (after Open, Save, Export, the two project saves
# and Open recent): the picture, which opens on Budget at 256 glyphs, and OK.
file_menu Down Down Down Down Down Down Down Return
answer_dialog "Import picture" "$picture"
eventually gone "Please choose" || true
sleep 1
dialog=$(xdotool search --onlyvisible --name "^Import picture$" | head -n 1)
[ -n "$dialog" ] || fail "the import dialog did not open"
xdotool windowfocus --sync "$dialog"
sleep 4  # Exact finds too many cells, then Budget 256 converts
shot picture-1-dialog
keys Return
eventually gone "^Import picture$" || fail "the import dialog stayed open"
shot picture-2-imported

save_font "$work/imported.fnt"
save_map "$work/imported.map"
cmp "$work/expected.fnt" "$work/imported.fnt" || fail "the dialog's glyphs are not the converter's"
cmp "$work/expected.map" "$work/imported.map" || fail "the dialog's map is not the converter's"
echo "the dialog gave what tilbex-convert gave: $(sed 's/^tilbex-convert: //' "$work/convert.log")"

xdotool windowfocus --sync "$win"
keys ctrl+z
shot picture-3-undone
save_font "$work/undone.fnt"
save_map "$work/undone.map"
cmp "$work/before.fnt" "$work/undone.fnt" || fail "Ctrl+Z did not give back the font"
cmp "$work/before.map" "$work/undone.map" || fail "Ctrl+Z did not give back the map"
echo "Ctrl+Z gave back the font and the map"
