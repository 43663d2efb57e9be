#!/usr/bin/env bash
# The Draw menu in the real editor under a virtual X display, driven with
# xdotool as a user would, on a 40 x 25 C64 CAPS screen:
#  1. line, rectangle, filled rectangle, ellipse and flood fill drawn by the
#     pointer with the tools' keys; the saved map is compared with the cells
#     computed here from the tools' rules; while the button is held the map
#     window shows the shape and a project saved then (Ctrl+S) has none of
#     it, and the release puts it in;
#  2. a brush with spaces, Transparent space, stamped twice;
#  3. a selection holding ▀ (226), ╱ (78) and / (47): flipped vertically ▀
#     becomes ▄ (98), flipped horizontally ╱ becomes ╲ (77), / keeps its code;
#  4. Replace on the painted screen;
#  5. a reference picture at 50 %: the map window's pixels blend it, the
#     map's PNG export has none of it, and a project saved and reopened
#     shows it again.
# Screenshots go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_draw.sh TILBEX C64_CAPS_FNT
set -euo pipefail

tilbex=$1
font=$2
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

for tool in python3 convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

start_tilbex "$tilbex"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$app_pid")
xdotool windowfocus --sync "$win"
find_menu_height

map_item() { menu 97 Down Right $(downs "$1") Return; }  # places below "ZX 32x24"
draw_menu() { menu 141 "$@"; }                           # Draw, after Char
map_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^Character map\$" 2>/dev/null | head -n 1; }
focus_map() { xdotool windowfocus --sync "$map"; }
at_cell() { echo $((8 * $1 + 3)) $((8 * $2 + 3)); }  # the middle of a cell, in the map window
map_click() {                                       # column row
    focus_map
    xdotool mousemove --window "$map" $(at_cell "$1" "$2") click 1
}
# Presses the left button on one cell, moves to another and releases there.
map_drag() {  # from-column from-row to-column to-row
    focus_map
    xdotool mousemove --window "$map" $(at_cell "$1" "$2") mousedown 1
    sleep 0.1
    xdotool mousemove --window "$map" $(at_cell $((($1 + $3) / 2)) "$2")
    sleep 0.1
    xdotool mousemove --window "$map" $(at_cell "$3" "$4") mouseup 1
    sleep 0.2
}
tool_key() { focus_map; keys "ctrl+shift+$1"; }
choose_code() {  # the overview cell of the code
    click_cell $(($1 % 16)) $(($1 / 16))
}
window_picture() { import -window "$map" "$work/$1.png"; convert "$work/$1.png" -depth 8 "rgb:$work/$1.rgb"; }

# C64 CAPS, the C64's 40 x 25 screen filled with spaces.
menu 97 Down Down Right $(downs 5) Return  # Char, Charset, "C64 CAPS"
map_item 10                                # "C64 40x25"
eventually map_window >/dev/null || fail "the map window did not appear"
map=$(map_window)
xdotool windowmove --sync "$map" 950 600  # clear of the main window
choose_code 32
map_item 4  # "Fill map with current char"
save_map "$work/blank.map"

# The cells each tool covers, from the rules: a line is Bresenham's, the
# exact half-way taking the smaller coordinate; an ellipse is a quadrant of
# the midpoint algorithm for a = (w - 1) // 2, b = (h - 1) // 2, mirrored
# about the box's middle (two middle columns or rows of an even side).
cat >"$work/rules.py" <<'PY'
from fractions import Fraction
import math

def line(x0, y0, x1, y1):
    steep = abs(y1 - y0) > abs(x1 - x0)
    if steep:
        x0, y0, x1, y1 = y0, x0, y1, x1
    if x1 < x0:
        x0, y0, x1, y1 = x1, y1, x0, y0
    cells = set()
    for x in range(x0, x1 + 1):
        exact = y0 + (Fraction(y1 - y0, x1 - x0) * (x - x0) if x1 != x0 else 0)
        y = math.ceil(exact - Fraction(1, 2))
        cells.add((y, x) if steep else (x, y))
    return cells

def rectangle(x0, y0, x1, y1, filled):
    l, r, t, b = min(x0, x1), max(x0, x1), min(y0, y1), max(y0, y1)
    return {(x, y) for x in range(l, r + 1) for y in range(t, b + 1)
            if filled or x in (l, r) or y in (t, b)}

def quadrant(a, b):
    points, x, y = [], 0, b
    d1 = b * b - a * a * b + Fraction(a * a, 4)
    while 2 * b * b * x < 2 * a * a * y:
        points.append((x, y))
        x += 1
        if d1 < 0:
            d1 += 2 * b * b * x + b * b
        else:
            y -= 1
            d1 += 2 * b * b * x - 2 * a * a * y + b * b
    d2 = b * b * (x + Fraction(1, 2)) ** 2 + a * a * (y - 1) ** 2 - a * a * b * b
    while y >= 0:
        points.append((x, y))
        y -= 1
        if d2 > 0:
            d2 += a * a - 2 * a * a * y
        else:
            x += 1
            d2 += 2 * b * b * x - 2 * a * a * y + a * a
    return points

def ellipse(x0, y0, x1, y1):
    l, r, t, b = min(x0, x1), max(x0, x1), min(y0, y1), max(y0, y1)
    if l == r or t == b:
        return line(x0, y0, x1, y1)
    ra, rb = (r - l) // 2, (b - t) // 2
    return {(x, y) for px, py in quadrant(ra, rb)
            for x in (l + ra - px, r - ra + px) for y in (t + rb - py, b - rb + py)}

def flood(codes, cols, rows, x, y):
    wanted, seen, todo = codes[y * cols + x], {(x, y)}, [(x, y)]
    while todo:
        cx, cy = todo.pop()
        for nx, ny in ((cx - 1, cy), (cx + 1, cy), (cx, cy - 1), (cx, cy + 1)):
            if 0 <= nx < cols and 0 <= ny < rows and (nx, ny) not in seen and codes[ny * cols + nx] == wanted:
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen

def painted(before, cells, code, cols=40, rows=25):
    after = bytearray(before)
    for x, y in cells:
        if 0 <= x < cols and 0 <= y < rows:
            after[y * cols + x] = code
    return bytes(after)

def differences(got, wanted, cols=40):
    return [(i % cols, i // cols, got[i], wanted[i]) for i in range(len(wanted)) if got[i] != wanted[i]]
PY
# Whether the saved map is the map before with the shape's cells set to the code.
check_cells() {  # before after code python-expression-of-the-cells
    python3 - "$work" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from rules import *
before, after = (open(p, "rb").read() for p in sys.argv[2:4])
wanted = painted(before, eval(sys.argv[5]), int(sys.argv[4]))
wrong = differences(after, wanted)
if wrong:
    sys.exit(f"{len(wrong)} cells differ from the rules, the first (x, y, saved, computed) {wrong[0]}")
PY
}

# --- 1. the tools ----------------------------------------------------------
# A project to save into while a button is held, named once.
focus_main() { xdotool windowfocus --sync "$win"; }
focus_main
keys ctrl+shift+s
answer_dialog "Please choose file to save" "$work/held.tilbex"
saved "$work/held.tilbex"
project_cells() {  # the visible 40 x 25 cells of a project as map bytes
    python3 -c '
import json, sys
rows = json.load(open(sys.argv[1]))["map"]["cells"][:25]
sys.stdout.buffer.write(b"".join(bytes.fromhex(r)[:40] for r in rows))' "$1" >"$2"
}

choose_code 81  # the ball
previous="$work/blank.map"
draw() {  # name key from-column from-row to-column to-row rule
    local name=$1 key=$2
    tool_key "$key"
    map_drag "$3" "$4" "$5" "$6"
    save_map "$work/$name.map"
    why=$(check_cells "$previous" "$work/$name.map" 81 "$7" 2>&1) || fail "the $name: $why"
    echo "the $name from ($3, $4) to ($5, $6) holds the cells of its rules"
    previous="$work/$name.map"
}
draw line l 1 22 37 3 "line(1, 22, 37, 3)"
draw rectangle r 2 2 12 8 "rectangle(2, 2, 12, 8, False)"
draw filled-rectangle f 30 20 24 14 "rectangle(30, 20, 24, 14, True)"
draw ellipse e 14 10 34 20 "ellipse(14, 10, 34, 20)"
draw narrow-ellipse e 3 12 8 23 "ellipse(3, 12, 8, 23)"

# Flood fill inside the rectangle's outline: its region, as the saved cells
# before it make it, takes the character.
choose_code 102  # the checker
tool_key g
map_click 5 5
save_map "$work/fill.map"
why=$(check_cells "$previous" "$work/fill.map" 102 \
    "flood(open('$previous', 'rb').read(), 40, 25, 5, 5)" 2>&1) || fail "the flood fill: $why"
echo "flood fill at (5, 5) fills the region the rules give"
previous="$work/fill.map"

# The preview: held, the window shows the rectangle and the project saved
# then does not; released, the map has it.
tool_key r
focus_map
xdotool mousemove --window "$map" $(at_cell 20 1) mousedown 1
sleep 0.1
xdotool mousemove --window "$map" $(at_cell 38 8)
sleep 0.3
shot draw-1-held
window_picture held
xdotool key ctrl+s  # --clearmodifiers would let go of the button too
sleep 0.5
project_cells "$work/held.tilbex" "$work/held-project.map"
cmp -s "$work/held-project.map" "$previous" ||
    fail "the project saved while the button was held has other cells: $(python3 -c '
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:])
print([(i % 40, i // 40, a[i], b[i]) for i in range(len(b)) if a[i] != b[i]][:20])' "$work/held-project.map" "$previous")"
python3 - "$work/held.rgb" "$previous" "$font" "$work" <<'PY' || fail "the held rectangle does not show in the map window"
import sys
sys.path.insert(0, sys.argv[4])
from rules import *
pixels, before, font = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), open(sys.argv[3], "rb").read()
shown = painted(before, rectangle(20, 1, 38, 8, False), 102)
ink, paper = bytes.fromhex("706deb"), bytes.fromhex("2e2c9b")
for y in range(25):
    for x in range(40):
        for r in range(8):
            for c in range(8):
                at = 3 * ((8 * y + r) * 320 + 8 * x + c)
                lit = font[8 * shown[y * 40 + x] + r] & (0x80 >> c)
                if pixels[at:at + 3] != (ink if lit else paper):
                    sys.exit(f"cell ({x}, {y}) shows other pixels")
PY
xdotool mouseup 1
sleep 0.2
save_map "$work/released.map"
why=$(check_cells "$previous" "$work/released.map" 102 "rectangle(20, 1, 38, 8, False)" 2>&1) ||
    fail "after the release: $why"
echo "while the button is held the window shows the rectangle and a saved project does not hold it"
previous="$work/released.map"

# --- 2. a brush with transparent spaces, stamped twice ---------------------
ups() { for _ in $(seq "$1"); do echo Up; done; }  # as words: $(ups 3)
tool_key p
choose_code 1
map_click 0 23
choose_code 2
map_click 2 23
choose_code 3
map_click 1 24
focus_map
keys Left Up shift+Right shift+Right shift+Down  # the cells (0, 23) to (2, 24)
keys ctrl+b                                      # Use as brush, which chooses Stamp
draw_menu $(downs 9) Return                      # "Transparent space"
map_click 20 21
map_click 21 22
save_map "$work/stamped.map"
python3 - "$previous" "$work/stamped.map" <<'PY' || fail "the brush stamped twice"
import sys
before, after = (bytearray(open(p, "rb").read()) for p in sys.argv[1:])
brush = [[1, 32, 2], [32, 3, 32]]
for cell in ((0, 23, 1), (2, 23, 2), (1, 24, 3)):
    before[cell[1] * 40 + cell[0]] = cell[2]
for x0, y0 in ((20, 21), (21, 22)):
    for r, row in enumerate(brush):
        for c, code in enumerate(row):
            if code != 32 and y0 + r < 25:
                before[(y0 + r) * 40 + x0 + c] = code
wrong = [(i % 40, i // 40, after[i], before[i]) for i in range(1000) if after[i] != before[i]]
if wrong:
    sys.exit(f"{len(wrong)} cells differ, the first (x, y, saved, wanted) {wrong[0]}")
PY
echo "the brush's spaces leave the cells under both stamps as they were"
previous="$work/stamped.map"

# --- 3. glyph-aware flips of a C64 selection -------------------------------
focus_map
keys Escape  # Pencil again
choose_code 226  # ▀
map_click 32 22
choose_code 78  # ╱
map_click 33 22
choose_code 47  # /
map_click 34 22
focus_map
keys shift+Left shift+Left shift+Down shift+Down  # the 3 x 3 cells from (32, 22)
shot draw-2-selection
cell_codes() { od -An -tu1 -j $(($2 * 40 + $3)) -N "$4" "$1" | xargs; }  # map row column count
draw_menu $(ups 6) Return  # "Flip vertically"
save_map "$work/flipped-vertically.map"
[ "$(cell_codes "$work/flipped-vertically.map" 24 32 3)" = "98 77 47" ] ||
    fail "flipped vertically the bottom row holds $(cell_codes "$work/flipped-vertically.map" 24 32 3), not ▄ ╲ / (98 77 47)"
[ "$(cell_codes "$work/flipped-vertically.map" 22 32 3)" = "32 32 32" ] || fail "the top row is not empty after the flip"
echo "flipped vertically: ▀ (226) became ▄ (98) in the bottom row, ╱ ╲, and / kept its code"
focus_map
keys ctrl+z
sleep 0.3
draw_menu $(ups 7) Return  # "Flip horizontally"
save_map "$work/flipped-horizontally.map"
[ "$(cell_codes "$work/flipped-horizontally.map" 22 32 3)" = "47 77 226" ] ||
    fail "flipped horizontally the row holds $(cell_codes "$work/flipped-horizontally.map" 22 32 3), not / ╲ ▀ (47 77 226)"
echo "flipped horizontally: ╱ (78) became ╲ (77), / (47) kept its code (the set has no \\)"
previous="$work/flipped-horizontally.map"

# --- 4. Replace on a painted screen ----------------------------------------
choose_ink() { menu 97 Down Right $(downs 11) Right $(downs "$1") Return; }
choose_ink 2  # "2 red"
choose_code 81
for cell in "5 0" "6 0" "7 0" "30 22"; do map_click $cell; done
save_map "$work/painted.map"
export_item 11 "$work/painted-colours.bin"  # "Map colours as raw bytes"
draw_menu $(ups 4) Return               # "Replace..."
eventually visible "^Replace\$" || fail "the Replace dialog did not open"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Replace\$" | head -n 1)"
xdotool type --delay 40 "81"
keys Tab
xdotool type --delay 40 "87"
keys Tab
xdotool type --delay 40 "2"
keys Tab
xdotool type --delay 40 "7"
keys Return
sleep 0.5
eventually visible "^Replace\$" || fail "no box said how many cells changed"
shot draw-3-replaced
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Replace\$" | head -n 1)"
keys Return
eventually gone "^Replace\$" || fail "the box stayed open"
save_map "$work/replaced.map"
export_item 11 "$work/replaced-colours.bin"
python3 - "$work/painted.map" "$work/painted-colours.bin" "$work/replaced.map" "$work/replaced-colours.bin" <<'PY' ||
import sys
codes, colours, new_codes, new_colours = (open(p, "rb").read() for p in sys.argv[1:])
hits = [i for i in range(1000) if codes[i] == 81 and colours[i] & 15 == 2]
if len(hits) != 4:
    sys.exit(f"{len(hits)} red balls were painted, not 4")
for i in range(1000):
    want = (87, 7) if i in hits else (codes[i], colours[i] & 15)
    if (new_codes[i], new_colours[i] & 15) != want:
        sys.exit(f"cell ({i % 40}, {i // 40}) holds {new_codes[i]} in {new_colours[i] & 15}, not {want}")
PY
    fail "Replace did not change exactly the red balls"
echo "Replace found the 4 red balls among the light blue ones and made them yellow 87s"

# --- 5. a reference picture under the map ----------------------------------
convert -size 160x100 gradient:'#ff0000-#ffff00' "$work/sketch.png"
export_map_png "$work/before.png"
draw_menu $(ups 3) Return  # "Reference picture..."
answer_dialog "Please choose a reference picture" "$work/sketch.png"
sleep 0.5
shot draw-4-reference
focus_main
window_picture reference
export_map_png "$work/after.png"
convert "$work/before.png" -depth 8 "rgb:$work/before.rgb"
convert "$work/after.png" -depth 8 "rgb:$work/after.rgb"
convert "$work/sketch.png" -depth 8 "rgb:$work/sketch.rgb"
cmp -s "$work/before.rgb" "$work/after.rgb" || fail "the map's PNG export changed with the reference picture"
python3 - "$work/before.rgb" "$work/sketch.rgb" "$work/reference.rgb" <<'PY' || fail "the map window does not blend the picture"
import sys
plain, sketch, shown = (open(p, "rb").read() for p in sys.argv[1:])
for y in range(200):
    for x in range(320):
        at = 3 * (y * 320 + x)
        inside = x < 160 and y < 100
        for k in range(3):
            want = (plain[at + k] + sketch[3 * (y * 160 + x) + k]) / 2 if inside else plain[at + k]
            if abs(shown[at + k] - want) > 1:
                sys.exit(f"pixel ({x}, {y}) shows {shown[at:at + 3].hex()}, not half map, half picture")
PY
echo "at 50 % the map window shows half map, half picture where the picture lies, and the PNG export the map alone"

# The project keeps the picture by its path beside the project, and the next
# run started from the project shows it again.
focus_main
keys ctrl+s
sleep 0.5
grep -q '"path": "sketch.png"' "$work/held.tilbex" || fail "the project does not name sketch.png beside it"
quit_editor
start_tilbex "$tilbex" "$work/held.tilbex"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear for the project"
win=$(window_of "$app_pid")
map_item 10  # "C64 40x25", which shows the map window
eventually map_window >/dev/null || fail "the map window did not appear for the project"
map=$(map_window)
xdotool windowmove --sync "$map" 950 600
sleep 0.5
focus_main
window_picture reopened
cmp -s "$work/reopened.rgb" "$work/reference.rgb" || fail "the reopened project does not show the picture as before"
echo "the reopened project shows the reference picture under the map as before"
quit_editor
