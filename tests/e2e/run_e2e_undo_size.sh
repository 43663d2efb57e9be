#!/usr/bin/env bash
# Undo after the map grew, in the real editor under a virtual X display,
# driven with xdotool as a user would: at 40 x 24 the project is saved and a
# stroke paints the map; Char, Map, Size... 200 x 300; Ctrl+Z; Size... 40 x
# 24; Save project. The project written holds the document saved before the
# stroke, and `tilbex work.tilbex` shows the map before the stroke.
# Screenshots of the screen go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_undo_size.sh TILBEX FONT
set -euo pipefail

tilbex=$1
font=$2
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

pixels_equal() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
focus_main() { xdotool windowfocus --sync "$win"; }
# Whether two projects hold the same document: every field alike, and the
# map's cells too, hidden ones included, where rows the grid grew to hold
# only blanks (code 32).
same_project() {  # before after
    python3 - "$1" "$2" <<'EOF'
import json, sys
before, after = (json.load(open(path)) for path in sys.argv[1:])
cells_before, cells_after = before["map"].pop("cells"), after["map"].pop("cells")
grown = cells_after[len(cells_before):]
if before != after or cells_after[:len(cells_before)] != cells_before or any(set(row) != {"2", "0"} for row in grown):
    sys.exit(f"the projects differ ({len(cells_before)} and {len(cells_after)} rows of cells)")
EOF
}
save_project() {  # File, "Save project" (Ctrl+S); the first save asks for the name
    focus_main
    keys ctrl+s
}

# --- 1. the map before the stroke, saved -----------------------------------
start_tilbex "$tilbex" "$font"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$app_pid")
focus_main
find_menu_height
map_item 1  # "Atari/C64 40x24"
show_map_window
eventually map_size_is 320x192 || fail "the map window is not 320 x 192 at 40 x 24"
save_project
answer_dialog "Please choose file to save" "$work/work.tilbex"
saved "$work/work.tilbex"
mv "$work/work.tilbex" "$work/before.tilbex"
save_map "$work/before.map"
import -window "$map" "$work/map-before.png"

# --- 2. a stroke, a larger size, Ctrl+Z, the size of before ----------------
click_cell 1 4  # code 65 paints
xdotool windowfocus --sync "$map"
xdotool mousemove --window "$map" 3 3 mousedown 1
for x in 40 120 200 316; do xdotool mousemove --window "$map" "$x" $((x / 2 + 3)); done
xdotool mouseup 1
sleep 0.3
import -window "$map" "$work/map-painted.png"
pixels_equal "$work/map-before.png" "$work/map-painted.png" && fail "the stroke painted nothing"
shot undo-size-1-painted
choose_map_size 200 300
show_map_window
shot undo-size-2-grown
focus_main
keys ctrl+z
show_map_window  # undo fits the map window to the screen again
choose_map_size 40 24
show_map_window
eventually map_size_is 320x192 || fail "the map window is not 320 x 192 at 40 x 24 again"
import -window "$map" "$work/map-undone.png"
pixels_equal "$work/map-before.png" "$work/map-undone.png" || fail "after Ctrl+Z the map is not the one before the stroke"
save_project
saved "$work/work.tilbex"
same_project "$work/before.tilbex" "$work/work.tilbex" || fail "the project saved after Ctrl+Z is not the one before the stroke"
shot undo-size-3-undone
quit_editor
echo "after a stroke, Size... 200 x 300, Ctrl+Z and Size... 40 x 24 the project is the one before the stroke"

# --- 3. the saved project reopens as the map before the stroke -------------
start_tilbex "$tilbex" "$work/work.tilbex"
eventually window_of "$app_pid" >/dev/null || fail "the project did not open"
win=$(window_of "$app_pid")
show_map_window
eventually map_size_is 320x192 || fail "the reopened map window is not 320 x 192"
focus_main
sleep 0.3
import -window "$map" "$work/map-reopened.png"
pixels_equal "$work/map-before.png" "$work/map-reopened.png" || fail "the reopened map is not the one before the stroke"
save_map "$work/reopened.map"
cmp "$work/before.map" "$work/reopened.map" || fail "the reopened map's cells are not the ones before the stroke"
shot undo-size-4-reopened
quit_editor
echo "tilbex work.tilbex shows the map before the stroke"
