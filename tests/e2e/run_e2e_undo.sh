#!/usr/bin/env bash
# Undo, redo and the clipboard in the real editor under a virtual X display,
# driven with xdotool as a user would:
#  1. paint a stroke, invert a range, clear all, load a built-in set; Ctrl+Z
#     four times gives back the starting font exactly and Ctrl+Shift+Z four
#     times the final one (each checked by saving through the Save dialog);
#  2. a glyph copied in one running tilbex pastes in another at another code;
#  3. xclip reads the copied glyph from the clipboard as a PNG image and as
#     row values, and a PNG that xclip puts there pastes as a glyph.
# Screenshots of the screen go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_undo.sh TILBEX FONT
set -euo pipefail

tilbex=$1
font=$2
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work
second_pid=""
trap '[ -n "$second_pid" ] && kill "$second_pid" 2>/dev/null; end_session' EXIT

command -v xclip >/dev/null || fail "xclip is not installed"
if ! start_xvfb 1024x768x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

# File, Save, "IBM 256 chars(2048bytes)" from code 0 into the given file,
# chosen through the keyboard and the Save dialog.
save_font() {
    local path=$1
    click_cell 0 0
    xdotool mousemove --window "$win" 12 8 click 1
    sleep 0.3
    keys Down Down Right Down Down Return
    local dialog
    eventually dialog_open || fail "the Save dialog did not open"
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

# --- 1. four steps undone and redone -------------------------------------
start_tilbex "$tilbex" "$font"
first_pid=$app_pid
eventually window_of "$first_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$first_pid")
xdotool windowfocus --sync "$win"
find_menu_height
echo "menu bar: $menu_height pixels"

save_font "$work/start.fnt"
cmp -s <(head -c 1152 "$font") <(head -c 1152 "$work/start.fnt") || fail "the starting font was not saved as loaded"

click_cell 1 4
# A stroke in the glyph editor, button down to button up.
at $((262 + 8)) 8
xdotool mousedown 1
at $((262 + 40)) 8
at $((262 + 72)) 24
at $((262 + 72)) 88
xdotool mouseup 1
# Invert codes 0 to 10: the range box, the end slider ten steps right.
at 10 320
xdotool click 1
at 25 345
xdotool click 1
keys Right Right Right Right Right Right Right Right Right Right ctrl+i
shot undo-1-inverted-range
# Char, "Clear all charset"; Char, Charset, "IBM PC CGA".
xdotool mousemove --window "$win" 97 8 click 1
sleep 0.3
keys Down Down Down Down Down Return
xdotool mousemove --window "$win" 97 8 click 1
sleep 0.3
keys Down Down Right Return
shot undo-2-four-steps-done
save_font "$work/final.fnt"
cmp -s "$work/final.fnt" "$work/start.fnt" && fail "the four steps changed nothing"

xdotool windowfocus --sync "$win"
keys ctrl+z ctrl+z ctrl+z ctrl+z
shot undo-3-undone
save_font "$work/undone.fnt"
cmp "$work/start.fnt" "$work/undone.fnt" || fail "Ctrl+Z four times did not give back the starting font"
echo "Ctrl+Z four times gave back the starting font exactly"

xdotool windowfocus --sync "$win"
keys ctrl+shift+z ctrl+shift+z ctrl+shift+z ctrl+shift+z
shot undo-4-redone
save_font "$work/redone.fnt"
cmp "$work/final.fnt" "$work/redone.fnt" || fail "Ctrl+Shift+Z four times did not give back the final font"
echo "Ctrl+Shift+Z four times gave back the final font exactly"

# --- 2. a glyph from one tilbex to another --------------------------------
first_win=$win
# The first instance has the IBM PC CGA font: its "A" at code 65, copied
# alone once the range box is off again.
at 10 320
xdotool click 1
click_cell 1 4
keys ctrl+c
QT_QPA_PLATFORM=xcb "$tilbex" >"$work/second.log" 2>&1 &
second_pid=$!
eventually window_of "$second_pid" >/dev/null || fail "the second main window did not appear"
win=$(window_of "$second_pid")
xdotool windowmove "$win" 300 250
xdotool windowfocus --sync "$win"
click_cell 8 12
keys ctrl+v
shot clipboard-1-pasted-in-second
save_font "$work/second.fnt"
glyph_a=$(head -c $((65 * 8 + 8)) "$work/redone.fnt" | tail -c 8 | od -An -tu1 | xargs)
pasted=$(head -c $((200 * 8 + 8)) "$work/second.fnt" | tail -c 8 | od -An -tu1 | xargs)
[ "$pasted" = "$glyph_a" ] || fail "code 200 of the second tilbex holds '$pasted', not the copied '$glyph_a'"
echo "glyph 65 copied in one tilbex pasted at code 200 of another: $pasted"

# --- 3. the clipboard as other programs see it ----------------------------
win=$first_win
targets=$(xclip -selection clipboard -o -t TARGETS)
for t in application/x-tilbex-glyphs image/png text/plain; do
    grep -qx "$t" <<<"$targets" || fail "the clipboard offers no $t: $targets"
done
xclip -selection clipboard -o -t image/png >"$work/glyph.png"
[ "$(identify -format '%m %wx%h' "$work/glyph.png")" = "PNG 8x8" ] || fail "the clipboard image is not an 8 x 8 PNG"
# Each image row read back as bits: white ink on black paper.
rows=""
for y in $(seq 0 7); do
    bits=$(convert "$work/glyph.png" -crop "8x1+0+$y" +repage -colorspace gray -threshold 50% -depth 8 gray:- |
        od -An -tu1 | xargs)
    value=0
    for b in $bits; do value=$((value * 2 + (b > 0 ? 1 : 0))); done
    rows="$rows $value"
done
[ "${rows# }" = "$glyph_a" ] || fail "the PNG shows rows '${rows# }', not '$glyph_a'"
echo "xclip read the copied glyph as an 8 x 8 PNG with rows: ${rows# }"
text=$(xclip -selection clipboard -o -t text/plain)
[ "$text" = "${glyph_a// /,}" ] || fail "the clipboard text is '$text'"
echo "and as text: $text"

# A PNG from elsewhere (ink where it is white) pastes at the current code.
convert -size 8x8 xc:black -fill white -draw "rectangle 2,1 5,6" "$work/foreign.png"
xclip -selection clipboard -t image/png -i "$work/foreign.png"
xdotool windowfocus --sync "$win"
click_cell 2 2
keys ctrl+v
shot clipboard-2-foreign-png-pasted
save_font "$work/foreign.fnt"
pasted=$(head -c $((34 * 8 + 8)) "$work/foreign.fnt" | tail -c 8 | od -An -tu1 | xargs)
[ "$pasted" = "0 60 60 60 60 60 60 0" ] || fail "the foreign PNG pasted as '$pasted'"
echo "a PNG put on the clipboard by xclip pasted at code 34 as: $pasted"
