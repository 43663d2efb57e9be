#!/usr/bin/env bash
# Colour screens in the real editor under a virtual X display, driven with
# xdotool as a user would:
#  1. C64 CAPS on a C64 40x25 screen: ink "2 red" from the Ink menu paints
#     a cell and colours a typed one, Ctrl+4 (ink 3, cyan, as on the C64's
#     keyboard) two more; the colour RAM exported as ca65 assembler and
#     built with ca65 and ld65 holds 2 and 3 there and 14 everywhere else,
#     and the map's PNG export and the map window show every cell in its
#     colours of the C64's palette;
#  2. ZX Spectrum: ink, paper and Bright from the menus, cells painted and
#     typed, the map set to ZX 32x24 and exported as a .scr file, which is
#     decoded here from the Spectrum's screen layout: every cell's pixel
#     rows are its glyph's and its attribute byte is its colours';
#  3. a 200 x 100 map at zoom 2 in a window that fits the screen and
#     scrolls: typing past its right edge scrolls the view along, so that
#     the text and the text cursor stay in sight.
# Screenshots of the screen go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_colours.sh TILBEX C64_CAPS_FNT ZX_SPECTRUM_FNT
set -euo pipefail

tilbex=$1
c64_font=$2
zx_font=$3
readonly skip=77 base_title="tilbex v2 0.9" screen_w=1280 screen_h=1024

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

for tool in ca65 ld65 python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
if ! start_xvfb "${screen_w}x${screen_h}x24"; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

# --- driving the editor ---------------------------------------------------
start_editor() {
    start_tilbex "$tilbex"
    eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
    win=$(window_of "$app_pid")
    xdotool windowfocus --sync "$win"
    find_menu_height
}
# Char, Map, Ink or Paper, the colour of that number.
choose_ink() { menu 97 Down Right $(downs 11) Right $(downs "$1") Return; }
choose_paper() { menu 97 Down Right $(downs 12) Right $(downs "$1") Return; }
toggle_bright() { map_item 13; }
map_cell=8  # a cell's pixels on the screen at the map's zoom
map_click() {  # column row
    xdotool windowfocus --sync "$map"
    xdotool mousemove --window "$map" $((map_cell * $1 + 3)) $((map_cell * $2 + 3)) click 1
}
raw_rgb() { convert "$1" -depth 8 "rgb:$2"; }  # a picture as bytes R, G, B by rows

# Whether a raw RGB picture of the given width shows the map's cells at one
# pixel a glyph pixel: each cell's glyph (its code from the saved map, its
# rows from the font file) in ink on paper, the default colours unless the
# cell is listed as "column,row,ink". Colours as RRGGBB.
shows_cells() {  # picture width map columns font ink paper cell...
    python3 - "$@" <<'EOF'
import sys
picture, width, codes, cols, font, ink, paper, *cells = sys.argv[1:]
pixels, codes, font = open(picture, "rb").read(), open(codes, "rb").read(), open(font, "rb").read()
width, cols = int(width), int(cols)
inks = {(int(x), int(y)): bytes.fromhex(c) for x, y, c in (cell.split(",") for cell in cells)}
def shown(x, y, code):
    colour = inks.get((x, y), bytes.fromhex(ink))
    for r in range(8):
        for c in range(8):
            at = 3 * ((8 * y + r) * width + 8 * x + c)
            lit = font[8 * code + r] & (0x80 >> c)
            if pixels[at:at + 3] != (colour if lit else bytes.fromhex(paper)):
                return False
    return True
wrong = [(i % cols, i // cols) for i, code in enumerate(codes) if not shown(i % cols, i // cols, code)]
if wrong:
    sys.exit(f"{len(wrong)} cells show other pixels, the first at {wrong[0]}")
EOF
}

# --- 1. C64 colours -------------------------------------------------------
start_editor
menu 97 Down Down Right $(downs 5) Return  # Char, Charset, "C64 CAPS"
map_item 10                                # "C64 40x25"
show_map_window
eventually map_size_is 320x200 || fail "the C64 map window is not 320 x 200"
choose_ink 2  # "2 red"
click_cell 1 5  # the ball, code 81, paints
map_click 2 2
keys Right A
keys ctrl+4  # ink 3, cyan
map_click 10 5
keys Right B
sleep 0.3
shot colours-1-c64-painted
save_map "$work/c64.map"
[ "$(stat -c %s "$work/c64.map")" = 1000 ] || fail "the saved C64 map is not 40 x 25"
codes=$(od -An -tu1 -j 82 -N 2 "$work/c64.map" | xargs)/$(od -An -tu1 -j 210 -N 2 "$work/c64.map" | xargs)
[ "$codes" = "81 1/81 2" ] || fail "the painted and typed cells hold the codes $codes"

# File, Export, "Map colours as assembler" in its first format, ca65.
export_item 13 "$work/colours.s"
grep -q "C64 colour RAM" "$work/colours.s" || fail "colours.s does not name the C64's colour RAM"
ca65 -o "$work/colours.o" "$work/colours.s" 2>"$work/ca65.log" || fail "ca65 did not assemble colours.s"
ld65 -t none -o "$work/colours.bin" "$work/colours.o" 2>"$work/ld65.log" || fail "ld65 did not link colours.o"
[ "$(stat -c %s "$work/colours.bin")" = 1000 ] || fail "the colour RAM is not 1000 bytes"
ram=$(od -An -tu1 -v -w1 "$work/colours.bin" | awk '
    NR - 1 == 82 || NR - 1 == 83 { if ($1 != 2) bad = bad " " NR - 1 "=" $1; next }
    NR - 1 == 210 || NR - 1 == 211 { if ($1 != 3) bad = bad " " NR - 1 "=" $1; next }
    $1 != 14 { bad = bad " " NR - 1 "=" $1 }
    END { print bad }')
[ -z "$ram" ] || fail "colour RAM bytes other than red 2, cyan 3 and light blue 14:$ram"
echo "ca65 and ld65 build the exported colour RAM: 2 at cells (2,2) (3,2), 3 at (10,5) (11,5), 14 elsewhere"

# The map's PNG: red 813338 and cyan 75CEC8 ink where painted, the set's
# light blue 706DEB on blue 2E2C9B everywhere else.
colours="706DEB 2E2C9B 2,2,813338 3,2,813338 10,5,75CEC8 11,5,75CEC8"
export_map_png "$work/c64.png"
[ "$(identify -format '%m %wx%h' "$work/c64.png")" = "PNG 320x200" ] || fail "c64.png is no 320 x 200 PNG"
raw_rgb "$work/c64.png" "$work/c64.rgb"
why=$(shows_cells "$work/c64.rgb" 320 "$work/c64.map" 40 "$c64_font" $colours 2>&1) ||
    fail "the PNG export: $why"
echo "the map's PNG shows red and cyan ink at the painted cells and 706DEB on 2E2C9B at the other 996"
# The map window shows the same, now that the main window has the keyboard.
window_shows_c64() {
    import -window "$map" "$work/c64-window.png"
    raw_rgb "$work/c64-window.png" "$work/c64-window.rgb"
    shows_cells "$work/c64-window.rgb" 320 "$work/c64.map" 40 "$c64_font" $colours 2>"$work/window-cells.txt"
}
eventually window_shows_c64 || fail "the map window: $(cat "$work/window-cells.txt")"
echo "the map window shows the same colours"
quit_editor

# --- 2. a ZX Spectrum screen ----------------------------------------------
start_editor
menu 97 Down Down Right Down Down Return  # Char, Charset, "ZX Spectrum"
map_item 1                                # "Atari/C64 40x24"
show_map_window
click_cell 3 2  # "#", code 35, paints
choose_ink 2    # red
choose_paper 6  # yellow
toggle_bright   # on
map_click 1 1
map_click 2 1
keys Right H i
toggle_bright   # off
choose_ink 7    # white
choose_paper 1  # blue
map_click 5 20
keys Right Z x
sleep 0.3
shot colours-2-spectrum-painted
# A .scr file is the Spectrum's whole screen, 32 x 24 cells: the 40
# columns the map has now are refused with a message.
menu 12 Down Down Down Right $(downs 15) Return
eventually visible "^Export\$" || fail "exporting a 40 x 24 map as .scr showed no message"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Export\$" | head -n 1)"
keys Return
eventually gone "^Export\$" || fail "the message stayed open"
map_item 0  # "ZX 32x24"
eventually map_size_is 256x192 || fail "the map window is not 256 x 192 at ZX 32x24"
map_click 31 23
sleep 0.3
shot colours-3-spectrum-32x24
export_item 15 "$work/screen.scr"
[ "$(stat -c %s "$work/screen.scr")" = 6912 ] || fail "screen.scr is not 6912 bytes"
save_map "$work/spectrum.map"
[ "$(stat -c %s "$work/spectrum.map")" = 768 ] || fail "the saved Spectrum map is not 32 x 24"
# Attributes FBPPPIII: bright, paper 6 and ink 2 are 0x72; paper 1 and
# ink 7 are 0x0F; the set's own black on white is 0x38.
python3 - "$work/screen.scr" "$work/spectrum.map" "$zx_font" <<'EOF' || fail "the .scr file does not hold the screen"
import sys
scr, codes, font = (open(path, "rb").read() for path in sys.argv[1:])
painted = {(1, 1): (35, 0x72), (2, 1): (35, 0x72), (3, 1): (ord("H"), 0x72), (4, 1): (ord("i"), 0x72),
           (5, 20): (35, 0x0F), (6, 20): (ord("Z"), 0x0F), (7, 20): (ord("x"), 0x0F), (31, 23): (35, 0x0F)}
def bitmap_address(y, x_byte):
    return ((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | x_byte
wrong = []
for row in range(24):
    for col in range(32):
        code = codes[32 * row + col]
        want_code, want_attribute = painted.get((col, row), (code, 0x38))
        if code != want_code:
            wrong.append(f"cell ({col},{row}) holds code {code}, not {want_code}")
        rows = bytes(scr[bitmap_address(8 * row + r, col)] for r in range(8))
        if rows != font[8 * code:8 * code + 8]:
            wrong.append(f"cell ({col},{row}) has the pixel rows {rows.hex()}, not those of code {code}")
        attribute = scr[6144 + 32 * row + col]
        if attribute != want_attribute:
            wrong.append(f"cell ({col},{row}) has the attribute {attribute:#04x}, not {want_attribute:#04x}")
if wrong:
    sys.exit("\n".join(wrong[:10]))
EOF
echo "screen.scr: every cell's pixel rows are its glyph's; attributes 0x72 and 0x0F where painted, 0x38 elsewhere"

# --- 3. a map larger than the screen --------------------------------------
map_item 6  # "Zoom 2x"
eventually map_size_is 512x384 || fail "the map window is not 512 x 384 at zoom 2"
choose_map_size 200 100
# 3200 x 1600 pixels of map in a window no larger than the screen.
grown() { ! map_size_is 512x384; }
eventually grown || fail "the map window kept its size"
read -r map_w map_h < <(xdotool getwindowgeometry "$map" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
[ "$map_w" -le "$screen_w" ] && [ "$map_h" -le "$screen_h" ] ||
    fail "the map window is ${map_w} x ${map_h}, larger than the screen"
echo "the 200 x 100 map at zoom 2 shows in a window of ${map_w} x ${map_h}"
map_cell=16
# Cell (1, 1), bright yellow paper, at its place: the view starts at the
# map's top-left corner.
top_left_shown() {
    import -window "$map" "$work/sized.png"
    [ "$(convert "$work/sized.png[1x1+$((16 + 1))+$((16 + 1))]" -format '%[hex:p{0,0}]' info:)" = FFFF00 ]
}
eventually top_left_shown || fail "the map window does not show the map's top-left cells"
shot colours-4-scroll-area
# Scroll bars, not the map, along the window's bottom and right edges:
# none of the edge's pixels has the map's ink or paper.
map_colours_on() {  # geometry of a strip of the last picture
    convert "$work/sized.png" -crop "$1" +repage -unique-colors -depth 8 txt:- | grep -ciE "#000000|#CBCBCB" || true
}
[ "$(map_colours_on "${map_w}x1+0+$((map_h - 1))")" = 0 ] && [ "$(map_colours_on "1x${map_h}+$((map_w - 1))+0")" = 0 ] ||
    fail "the map window shows no scroll bars"
# Twelve letters from column 75, inside the view, end at column 87, whose
# right edge lies past the window's: the view follows the text cursor.
[ $((16 * 88)) -gt "$map_w" ] || fail "column 87 is inside the window without scrolling"
map_click 75 3
keys A B C D E F G H I J K L
# In the window: the twelve letters white on blue side by side at zoom 2,
# left of where they started, and right of them the text cursor, the
# outline of its cell inverted, whole.
view_follows_cursor() {
    import -window "$map" "$work/typed.png"
    raw_rgb "$work/typed.png" "$work/typed.rgb"
    python3 - "$work/typed.rgb" "$map_w" "$zx_font" 2>"$work/scroll.txt" <<'EOF'
import sys
picture, width, font = sys.argv[1], int(sys.argv[2]), open(sys.argv[3], "rb").read()
pixels = open(picture, "rb").read()
top = 3 * 16
def at(x, y):
    return pixels[3 * (y * width + x):3 * (y * width + x) + 3]
ink, blue = bytes.fromhex("CBCBCB"), bytes.fromhex("0000CB")
blues = [x for x in range(width) if at(x, top) == blue]
if not blues:
    sys.exit("no blue paper in row 3")
left, right = blues[0], blues[-1]
if right - left + 1 != 12 * 16 or len(blues) != 12 * 16:
    sys.exit(f"the blue paper of row 3 spans x {left} to {right}, not 12 whole cells")
if left >= 75 * 16:
    sys.exit(f"the typed text starts at x {left}: the view did not scroll")
for i, letter in enumerate("ABCDEFGHIJKL"):
    for r in range(8):
        bits = font[8 * ord(letter) + r]
        for c in range(8):
            want = ink if bits & (0x80 >> c) else blue
            if at(left + 16 * i + 2 * c, top + 2 * r) != want:
                sys.exit(f"the cell of {letter} at x {left + 16 * i} does not show its glyph")
inverted = {bytes.fromhex("343434"), bytes.fromhex("FFFFFF")}
cursor = right + 1
outline = [(cursor + d, top) for d in range(16)] + [(cursor + d, top + 15) for d in range(16)]
outline += [(cursor, top + d) for d in range(16)] + [(cursor + 15, top + d) for d in range(16)]
if cursor + 16 > width or any(at(x, y) not in inverted for x, y in outline):
    sys.exit(f"no whole text cursor right of the text at x {cursor}")
print(f"the text starts at x {left}, the text cursor at x {cursor} of {width}")
EOF
}
eventually view_follows_cursor >"$work/scrolled.txt" || fail "typing past the edge: $(cat "$work/scroll.txt")"
shot colours-5-scrolled
echo "typing past the window's right edge scrolled the view: $(cat "$work/scrolled.txt")"
