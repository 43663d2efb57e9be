#!/usr/bin/env bash
# The character map window's picture in the real editor under a virtual X
# display, driven with xdotool as a user would: after each map-size command
# every visible cell shows its glyph in the paper and ink and nothing else
# (the text cursor's frame nowhere); once a character is typed the frame
# shows around the cell after it, and after a click that paints a cell it
# is gone again. The cells' codes and glyphs come from the map and the font
# the editor saves, the pixels from screenshots of the map window.
# Screenshots go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_map_picture.sh TILBEX FONT
set -euo pipefail

tilbex=$1
font=$2
readonly skip=77 base_title="tilbex v2 0.9" paper=000000 ink=ffffff

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

command -v python3 >/dev/null || fail "python3 is not installed"
if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

start_tilbex "$tilbex" "$font"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$app_pid")
xdotool windowfocus --sync "$win"
find_menu_height

save_font() {  # File, Save, "IBM 256 chars(2048bytes)"
    menu 12 Down Down Right Down Down Return
    answer_dialog "Please choose file to save" "$1"
    saved "$1"
}
save_font "$work/font.fnt"

map_item() { menu 97 Down Right $(downs "$1") Return; }  # places below "ZX 32x24"
map_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^Character map\$" 2>/dev/null | head -n 1; }
map_size_is() { [ "$(xdotool getwindowgeometry "$map" | sed -n 's/.*Geometry: //p')" = "$1" ]; }

# Whether the map window's picture shows each visible cell as the glyph of
# its code in ink on paper, and, when a cell is given as "column,row", that
# cell with its outermost pixels inverted: the text cursor's frame.
window_shows_map() {  # name columns rows [frame cell]
    local name=$1 cols=$2 rows=$3 frame=${4:-}
    # The picture first: the frame shows while the map window is active,
    # and saving the map makes the main window active.
    import -window "$map" "$work/$name.png"
    rm -f "$work/map.map"
    save_map "$work/map.map"
    convert "$work/$name.png" -depth 8 "rgb:$work/$name.rgb"
    python3 - "$work/$name.rgb" "$work/map.map" "$work/font.fnt" "$cols" "$rows" "$frame" <<EOF
import sys
picture, codes, font, cols, rows, frame = sys.argv[1:]
pixels, codes, font = open(picture, "rb").read(), open(codes, "rb").read(), open(font, "rb").read()
cols, rows = int(cols), int(rows)
frame = tuple(int(v) for v in frame.split(",")) if frame else None
if len(codes) != cols * rows or len(pixels) != 3 * 64 * cols * rows:
    sys.exit(f"the map holds {len(codes)} cells and the window {len(pixels) // 3} pixels for {cols} x {rows} cells")
paper, ink = bytes.fromhex("$paper"), bytes.fromhex("$ink")
def inverted(colour):
    return bytes(255 - v for v in colour)
def shown(x, y):
    for r in range(8):
        for c in range(8):
            at = 3 * ((8 * y + r) * 8 * cols + 8 * x + c)
            colour = ink if font[8 * codes[y * cols + x] + r] & (0x80 >> c) else paper
            if (x, y) == frame and (r in (0, 7) or c in (0, 7)):
                colour = inverted(colour)
            if pixels[at:at + 3] != colour:
                return False
    return True
wrong = [(x, y) for y in range(rows) for x in range(cols) if not shown(x, y)]
if wrong:
    sys.exit(f"{len(wrong)} cells show other pixels, the first at {wrong[0]}")
EOF
}

# Each size command, the four original sizes and the C64's whole screen.
sizes=("0 32 24" "1 40 24" "2 80 50" "3 64 30" "10 40 25")
for size in "${sizes[@]}"; do
    read -r item cols rows <<<"$size"
    map_item "$item"
    eventually map_window >/dev/null || fail "the map window did not appear"
    map=$(map_window)
    eventually map_size_is "$((8 * cols))x$((8 * rows))" || fail "the map window is not $cols x $rows cells"
    # Below the main window's menu bar, and whole on the screen.
    xdotool windowmove --sync "$map" 640 600
    sleep 0.3
    shot "map-${cols}x${rows}"
    window_shows_map "size-${cols}x${rows}" "$cols" "$rows" ||
        fail "after the ${cols} x ${rows} command the map window shows more than the cells' glyphs"
    echo "${cols} x ${rows}: every cell shows its glyph, and no frame"
done

# Typing shows the frame at the cell after the typed one.
xdotool windowfocus --sync "$map"
xdotool mousemove --window "$map" 43 27 click 1  # cell (5, 3), which it paints
keys A
sleep 0.3
shot map-typed
window_shows_map typed 40 25 6,3 || fail "after typing the frame does not show at cell (6, 3) alone"
echo "after typing the text cursor's frame shows at cell (6, 3)"

# A click paints, places the cursor and hides the frame.
xdotool windowfocus --sync "$map"
xdotool mousemove --window "$map" 83 83 click 1  # cell (10, 10)
sleep 0.3
shot map-clicked
window_shows_map clicked 40 25 || fail "after a click the map window shows more than the cells' glyphs"
echo "after a click every cell shows its glyph, and no frame"
