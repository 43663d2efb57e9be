#!/usr/bin/env bash
# The map window as a text screen in the real editor under a virtual X
# display, driven with xdotool and read with xclip as other programs do:
#  1. on a C64 screen, 10 x 3 cells holding a spade painted red and a pi
#     are selected with Shift and the arrows and copied with Ctrl+C; xclip
#     reads their rows as UTF-8 text with the spade and the pi, an 80 x 24
#     PNG with the spade in red, and the tilbex cells with their colours;
#  2. Ctrl+V at another cell writes the same cells (checked in the saved map)
#     and the map draws the pasted spade in red;
#  3. UTF-8 block graphics that xclip puts on the clipboard paste as the
#     codes of those glyphs;
#  4. Tab, Delete and Insert reach the map as a keyboard sends them.
# Screenshots of the screen go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_screen.sh TILBEX
set -euo pipefail

tilbex=$1
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

command -v xclip >/dev/null || fail "xclip is not installed"
if ! start_xvfb 1024x768x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

start_tilbex "$tilbex"
eventually find_window "^$base_title" || fail "the main window did not appear"
win=$window
xdotool windowfocus --sync "$win"
find_menu_height

# The current character: a click on its overview cell.
choose_code() {
    xdotool windowfocus --sync "$win"
    xdotool mousemove --window "$win" $((2 + 16 * ($1 % 16) + 8)) $((menu_height + 2 + 16 * ($1 / 16) + 8)) click 1
    title_is() { [[ "$(xdotool getwindowname "$win")" == "$base_title $1("* ]]; }
    eventually title_is "$1" || fail "code $1 did not become the current character"
}
# Char, Charset, "C64 CAPS"; Char, Map, "Atari/C64 40x24".
xdotool mousemove --window "$win" 97 8 click 1
sleep 0.3
keys Down Down Right Down Down Down Down Down Return
xdotool mousemove --window "$win" 97 8 click 1
sleep 0.3
keys Down Right Down Return
eventually find_window "^Character map\$" || fail "the map window did not appear"
map=$window
# Off the main window's overview, which it would cover.
xdotool windowmove --sync "$map" 600 420

map_click() {  # column row
    xdotool windowfocus --sync "$map"
    xdotool mousemove --window "$map" $((8 * $1 + 3)) $((8 * $2 + 3)) click 1
}
# A spade (screen code 65) at (2, 2) and a pi (94) at (5, 3), painted; the
# spade's second click paints it in ink 2, red (Ctrl+3 in the map window).
choose_code 65
map_click 2 2
choose_code 94
map_click 5 3
keys ctrl+3
choose_code 65
map_click 2 2
keys shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right \
    shift+Down shift+Down
sleep 0.3
shot screen-1-selected
keys ctrl+c
sleep 0.3

# --- 1. the clipboard as other programs see it ----------------------------
targets=$(xclip -selection clipboard -o -t TARGETS)
for t in application/x-tilbex-cells image/png "text/plain;charset=utf-8"; do
    grep -qxF "$t" <<<"$targets" || fail "the clipboard offers no $t: $targets"
done
text=$(xclip -selection clipboard -o -t "text/plain;charset=utf-8")
echo "xclip reads the copied cells as UTF-8:"
echo "$text"
mapfile -t lines <<<"$text"
[ "${#lines[@]}" = 3 ] || fail "the text has ${#lines[@]} lines, not 3"
[ "${lines[0]:0:1}" = "♠" ] || fail "cell (2, 2) reads '${lines[0]:0:1}', not ♠"
[ "${lines[1]:3:1}" = "π" ] || fail "cell (5, 3) reads '${lines[1]:3:1}', not π"
[ "${#lines[0]}" = 10 ] || fail "row 2 has ${#lines[0]} characters"
xclip -selection clipboard -o -t image/png >"$work/cells.png"
[ "$(identify -format '%m %wx%h' "$work/cells.png")" = "PNG 80x24" ] || fail "the clipboard image is not an 80 x 24 PNG"
echo "and as a PNG: $(identify -format '%m %wx%h' "$work/cells.png")"
# The colour of a pixel of a picture, as RRGGBB.
pixel_of() {  # file x y
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[hex:p{0,0}]' info: | cut -c1-6
}
# Row 1 of the spade is ..###...: red ink on the C64's blue background.
[ "$(pixel_of "$work/cells.png" 4 1)" = 813338 ] || fail "the spade's ink in the PNG is $(pixel_of "$work/cells.png" 4 1)"
[ "$(pixel_of "$work/cells.png" 1 1)" = 2E2C9B ] || fail "the spade's paper in the PNG is $(pixel_of "$work/cells.png" 1 1)"
# Row 1 of the E beside it is .##.....: the machine's light blue.
[ "$(pixel_of "$work/cells.png" 9 1)" = 706DEB ] || fail "the unpainted E's ink in the PNG is $(pixel_of "$work/cells.png" 9 1)"
echo "the PNG draws the spade in red and the unpainted E beside it in light blue"
cells=$(xclip -selection clipboard -o -t application/x-tilbex-cells)
grep -qF '"colorMachine":"c64-caps"' <<<"$cells" || fail "the tilbex cells name no colour machine: $cells"
grep -qF '"colors":["02--' <<<"$cells" || fail "the tilbex cells do not start with a red cell: $cells"
grep -qF '"cells":["4105' <<<"$cells" || fail "the tilbex cells do not start with the spade and E: $cells"
echo "the tilbex cells carry the colours: ${cells:0:120}..."

# File, Save, "Character_map" into the given file, through the Save dialog.
save_map() {
    local path=$1
    xdotool windowfocus --sync "$win"
    xdotool mousemove --window "$win" 12 8 click 1
    sleep 0.3
    keys Down Down Right Down Down Down Return
    eventually dialog_open || fail "the Save dialog did not open"
    local dialog
    dialog=$(xdotool search --onlyvisible --name "Please choose file to save" | head -n 1)
    xdotool windowfocus --sync "$dialog"
    keys ctrl+a
    xdotool type --delay 20 "$path"
    keys Return
    eventually test -s "$path" || fail "saving $path wrote nothing"
    eventually dialog_closed || fail "the Save dialog stayed open"
}
dialog_open() { xdotool search --onlyvisible --name "Please choose file to save" >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }
# The codes of a row of cells in a saved 40-column map.
cells_of() {  # file column row count
    od -An -tu1 -j $((40 * $3 + $2)) -N "$4" "$1" | xargs
}

# --- 2. pasted at another cell --------------------------------------------
map_click 20 10
keys ctrl+v
sleep 0.3
shot screen-2-pasted
import -window "$map" "$work/map.png"
# Row 1 of the cell, inside the text cursor's frame.
[ "$(pixel_of "$work/map.png" $((8 * 20 + 4)) $((8 * 10 + 1)))" = 813338 ] || fail "the pasted spade is not red"
echo "the map draws the pasted spade in red"
save_map "$work/pasted.map"
for row in 0 1 2; do
    copied=$(cells_of "$work/pasted.map" 2 $((2 + row)) 10)
    pasted=$(cells_of "$work/pasted.map" 20 $((10 + row)) 10)
    [ "$copied" = "$pasted" ] || fail "row $row pasted as '$pasted', not '$copied'"
    echo "row $row copied and pasted: $pasted"
done

# --- 3. block graphics written by another program -------------------------
printf '▌▄▀█\n▗▘▚▒' | xclip -selection clipboard -i
map_click 30 20
keys ctrl+v
sleep 0.3
shot screen-3-block-graphics-pasted
save_map "$work/graphics.map"
codes="$(cells_of "$work/graphics.map" 30 20 4) / $(cells_of "$work/graphics.map" 30 21 4)"
[ "$codes" = "97 98 226 160 / 108 126 127 102" ] || fail "the block graphics pasted as $codes"
echo "UTF-8 block graphics from xclip pasted as the C64 codes $codes"

# --- 4. Tab, Delete and Insert from the keyboard --------------------------
map_click 0 22
keys Tab a b Tab Tab c Delete Insert Home x
sleep 0.3
shot screen-4-insert-mode
save_map "$work/keys.map"
row=$(cells_of "$work/keys.map" 0 22 26)
[ "$row" = "24 65 23 24 25 26 27 28 29 1 2 32 33 34 35 36 37 38 39 40 41 42 43 44 45 3" ] ||
    fail "Tab, Delete and Insert gave the row $row"
[ "$(cells_of "$work/keys.map" 39 22 1)" = "60" ] || fail "inserting at the row's start did not shift the row"
echo "Tab, Delete and Insert as a keyboard sends them: row 22 reads $row"
