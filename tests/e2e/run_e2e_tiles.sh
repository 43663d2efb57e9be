#!/usr/bin/env bash
# Tiles under a virtual X display, driven with xdotool as a user would:
#  1. a 40 x 25 C64 screen of repeated 2 x 2 blocks opens; Tiles, Tiles...
#     with 2 x 2 cuts it (the saved project later holds as many tiles as the
#     screen has distinct blocks) and the map's picture stays as it was;
#  2. a cell painted in one block changes that cell in every block of its
#     tile, in the map window's picture, and in no other block;
#  3. with Paint tiles on, a middle click picks a block's tile and a click
#     places it elsewhere; Ctrl+Z takes the placing back;
#  4. Save project, quit, and the next run of the project is in tile mode
#     with the same tiles and the same picture.
# Exits 77 (skipped) only when no X server can be started. Screenshots go to
# $TILBEX_E2E_SHOTS when it names a folder.
#
# usage: run_e2e_tiles.sh TILBEX TILBEX_CONVERT
set -euo pipefail

tilbex=$(realpath "$1")
convert_tool=$(realpath "$2")
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work
cd "$work"

command -v python3 >/dev/null || fail "python3 is not installed"
if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

# The C64's set and a 40 x 25 screen of blocks: "AB/CD" (codes 1 to 4)
# everywhere but every fifth column of blocks, "EF/GH" (5 to 8); the
# bottom row of blocks is half of each.
"$convert_tool" builtin:c64-caps base.tilbex 2>/dev/null || fail "the converter made no project"
python3 - <<'PY' || fail "the screen was not written"
import json
p = json.load(open("base.tilbex"))
rows = []
for y in range(51):
    row = ""
    for x in range(81):
        code = 32
        if x < 40 and y < 25:
            code = (5 if (x // 2) % 5 == 4 else 1) + x % 2 + 2 * (y % 2)
        row += "%02x" % code
    rows.append(row)
p["map"].update({"columns": 40, "rows": 25, "cells": rows})
json.dump(p, open("screen.tilbex", "w"), indent=4)
PY

readonly tiles_menu_x=186  # the Tiles menu's title, right of Char and Draw
main_window() { window_of "$app_pid"; }
map_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^Character map\$" 2>/dev/null | head -n 1; }
shoot() { import -window "$1" "$work/$2.png"; shot "$2"; }
# Cell (x, y) of a map window picture, as a text of its pixels.
cell_of() { convert "$work/$1.png" -crop "8x8+$((8 * $2))+$((8 * $3))" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
same_cell() { [ "$(cell_of "$1" "$2" "$3")" = "$(cell_of "$1" "$4" "$5")" ]; }
map_at() { xdotool mousemove --window "$map" $((8 * $1 + 3)) $((8 * $2 + 3)); }
focus_map() { xdotool windowactivate --sync "$map" 2>/dev/null || xdotool windowfocus --sync "$map"; sleep 0.3; }
focus_main() { xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"; sleep 0.3; }
pixels_equal() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }

start_tilbex "$tilbex" screen.tilbex
eventually main_window >/dev/null || fail "the main window did not appear"
win=$(main_window)
eventually map_window >/dev/null || fail "the map window did not show the screen"
map=$(map_window)
xdotool windowmove "$win" 0 0 windowmove "$map" 660 0
sleep 0.5
focus_main
find_menu_height
shoot "$map" tiles-1-map-before

# --- 1. Tiles, Tiles... 2 x 2 ----------------------------------------------
menu "$tiles_menu_x" Down Return
eventually visible "^Tiles\$" || fail "the Tiles dialog did not open"
shot tiles-2-dialog
keys Return
sleep 0.5
eventually visible "^Tiles\$" || fail "no message box said how many tiles"
shot tiles-3-message
keys Return
eventually gone "^Tiles\$" || fail "the message box stayed open"
shoot "$map" tiles-4-map-tiled
pixels_equal tiles-1-map-before tiles-4-map-tiled || fail "cutting into tiles changed the map's picture"

# --- 2. a painted cell changes every block of its tile ----------------------
# The current character: "Z" (26), the overview's cell (10, 1).
click_cell 10 1
focus_map
map_at 1 1
xdotool click 1
sleep 0.5
shoot "$map" tiles-5-map-painted
same_cell tiles-5-map-painted 1 1 13 21 || fail "the painted cell's tile did not change in block (6, 10)"
same_cell tiles-5-map-painted 1 1 37 1 || fail "the painted cell's tile did not change in block (18, 0)"

[ "$(cell_of tiles-5-map-painted 9 1)" = "$(cell_of tiles-1-map-before 9 1)" ] ||
    fail "a block of another tile changed"
[ "$(cell_of tiles-5-map-painted 3 3)" != "$(cell_of tiles-1-map-before 3 3)" ] ||
    fail "the painted cell did not change block (1, 1)"
[ "$(cell_of tiles-5-map-painted 1 24)" = "$(cell_of tiles-1-map-before 1 24)" ] ||
    fail "the half block of the bottom row, a tile of its own, changed"

# --- 3. Paint tiles picks and places; Ctrl+Z takes it back ------------------
focus_main
menu "$tiles_menu_x" Down Down Down Return
focus_map
map_at 9 1
xdotool click 2
map_at 0 0
xdotool click 1
sleep 0.5
shoot "$map" tiles-6-map-placed
for cell in "0 0 8 0" "1 0 9 0" "0 1 8 1" "1 1 9 1"; do
    # shellcheck disable=SC2086
    same_cell tiles-6-map-placed $cell || fail "Paint tiles did not place the picked tile at block (0, 0)"
done
same_cell tiles-6-map-placed 3 3 1 1 && fail "the placed tile changed other blocks"
keys ctrl+z
sleep 0.5
shoot "$map" tiles-7-map-undone
pixels_equal tiles-5-map-painted tiles-7-map-undone || fail "Ctrl+Z did not put the block back"

# --- 4. saved and opened again ---------------------------------------------
keys ctrl+s
eventually test -n "$(grep -l '"tiles"' screen.tilbex)" || fail "Save project wrote no tiles"
python3 - <<'PY' || fail "the saved tiles are not the screen's distinct blocks"
import json
p = json.load(open("base.tilbex"))
s = json.load(open("screen.tilbex"))
t = s["tiles"]
assert s["version"] == 3 and t["width"] == 2 and t["height"] == 2, "not tiles of 2 x 2"
# The screen as built had 4 distinct blocks: two full ones, two halves.
assert len(t["set"]) == 4, "%d tiles" % len(t["set"])
assert t["set"][0] == "0102031a", t["set"][0]
PY
quit_editor
start_tilbex "$tilbex" screen.tilbex
eventually main_window >/dev/null || fail "the main window did not appear again"
win=$(main_window)
eventually map_window >/dev/null || fail "the map window did not show the saved screen"
map=$(map_window)
xdotool windowmove "$win" 0 0 windowmove "$map" 660 0
sleep 0.5
shoot "$map" tiles-8-map-reopened
pixels_equal tiles-5-map-painted tiles-8-map-reopened || fail "the reopened map differs from the saved one"
focus_main
menu "$tiles_menu_x" Down Down Return
eventually visible "^Tiles\$" || fail "Show tiles opened no Tiles window: tile mode was not back"
shot tiles-9-tiles-window
# Painting again reaches every block: the tiles came back, not just cells.
click_cell 11 1
focus_map
map_at 0 0
xdotool click 1
sleep 0.5
shoot "$map" tiles-10-map-painted-again
same_cell tiles-10-map-painted-again 0 0 12 20 || fail "after reopening, a painted cell did not reach every block"
quit_editor_discarding
echo "tiles: cut, painted into every block, placed, undone, saved and reopened in tile mode"
