#!/usr/bin/env bash
# Knowing the character set in the real editor under a virtual X display,
# driven with xdotool as a user would:
#  1. a font whose screen uses 40 glyphs scattered over the table, each at
#     two codes, and that screen opened as a map: Compact charset leaves the
#     40 at the lowest codes around the space, the map's PNG export is the
#     same file before and after, and Ctrl+Z gives back font and map exactly;
#  2. C64 CAPS with three glyphs inverted: Compare with C64 CAPS frames
#     exactly those three, Revert to built-in on one leaves two, and
#     Compare with Nothing gives back the picture of before.
# Screenshots of the screen go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_compact.sh TILBEX
set -euo pipefail

tilbex=$1
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

# --- the font and the screen ----------------------------------------------
# Glyph n of the 40 is a ring with n in its middle rows; it lies at codes
# first_code(n) and second_code(n). Every other glyph is a pattern of its
# own, and code 32, the space, is empty.
first_code() { echo $(((($1 * 37) + 11) % 256)); }
second_code() { echo $(((($1 * 71) + 113) % 256)); }
ring() { echo "60 66 129 $(($1 + 1)) $(((($1 * 7) & 255) | 129)) 129 66 60"; }
declare -a glyph
for c in $(seq 0 255); do
    rows=""
    for r in $(seq 0 7); do rows="$rows $(((c * 31 + r * 17 + c * r) & 255))"; done
    glyph[c]=${rows# }
done
glyph[32]="0 0 0 0 0 0 0 0"
for n in $(seq 0 39); do
    glyph[$(first_code "$n")]=$(ring "$n")
    glyph[$(second_code "$n")]=$(ring "$n")
done
bytes_file() {  # numbers on standard input, one byte each, into the file
    local out="" b
    for b in $(cat); do out+=$(printf '\\%03o' "$b"); done
    printf "$out" >"$1"
}
for c in $(seq 0 255); do echo "${glyph[c]}"; done | bytes_file "$work/scattered.fnt"
# The 40 x 24 screen uses both copies of every glyph.
declare -a cells
for y in $(seq 0 23); do
    for x in $(seq 0 39); do
        n=$(((x * 7 + y * 13) % 40))
        if (((x / 2 + y) % 2)); then cells+=("$(first_code "$n")"); else cells+=("$(second_code "$n")"); fi
    done
done
echo "${cells[@]}" | bytes_file "$work/scattered.map"
[ "$(stat -c %s "$work/scattered.fnt")" = 2048 ] && [ "$(stat -c %s "$work/scattered.map")" = 960 ] ||
    fail "the test's font and map were not written"

# After compacting: the glyphs in the order the screen first shows them, at
# codes 0 up, skipping 32, which keeps the space; all else empty.
declare -a expected
for c in $(seq 0 255); do expected[c]="0 0 0 0 0 0 0 0"; done
declare -A placed
next=0
for code in "${cells[@]}"; do
    key=${glyph[code]}
    [ -n "${placed[$key]:-}" ] && continue
    [ "$next" = 32 ] && next=33
    placed[$key]=$next
    expected[next]=$key
    next=$((next + 1))
done
[ "$next" = 41 ] || fail "the test's screen does not show 40 glyphs"
for c in $(seq 0 255); do echo "${expected[c]}"; done | bytes_file "$work/expected.fnt"
for code in "${cells[@]}"; do echo "${placed[${glyph[code]}]}"; done | bytes_file "$work/expected.map"

# --- driving the editor ---------------------------------------------------
save_font() {  # File, Save, "IBM 256 chars(2048bytes)" from code 0
    click_cell 0 0
    menu 12 Down Down Right Down Down Return
    answer_dialog "Please choose file to save" "$1"
    saved "$1"
}
export_screen_png() {
    export_map_png "$1"
    [ "$(identify -format '%m %wx%h' "$1")" = "PNG 320x192" ] || fail "$1 is no 320 x 192 PNG of the map"
}

start_tilbex "$tilbex" "$work/scattered.fnt"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$app_pid")
xdotool windowfocus --sync "$win"
find_menu_height

# --- 1. compacting --------------------------------------------------------
# Open... with the second filter, "Character map (*.map)".
keys ctrl+o
answer_dialog "Please choose file to load" "$work/scattered.map" Tab Down shift+Tab
# Char, Map, "Atari/C64 40x24" shows the map window.
menu 97 Down Right Down Return
eventually visible "^Character map\$" || fail "the map window did not appear"
# Out of the way of the main window: with no window manager, windows
# overlap where they open.
xdotool windowmove "$(xdotool search --onlyvisible --name "^Character map\$" | head -n 1)" 940 820
shot compact-1-scattered
save_map "$work/start.map"
cmp "$work/start.map" "$work/scattered.map" || fail "the map did not open as written"
export_screen_png "$work/before.png"

# Char, "Compact charset": the last item but one that can be chosen while
# nothing is compared ("Revert to built-in" is greyed out then).
menu 97 Up Up Return
eventually visible "^Compact charset\$" || fail "Compact charset showed no message"
shot compact-2-message
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Compact charset\$" | head -n 1)"
keys Return
eventually gone "^Compact charset\$" || fail "the message stayed open"
shot compact-3-compacted
export_screen_png "$work/after.png"
cmp "$work/before.png" "$work/after.png" || fail "the map's PNG export changed with compacting"
echo "the map's PNG export is the same file before and after compacting"
save_font "$work/compacted.fnt"
cmp "$work/compacted.fnt" "$work/expected.fnt" || fail "the compacted font is not the 40 glyphs at the lowest codes"
save_map "$work/compacted.map"
cmp "$work/compacted.map" "$work/expected.map" || fail "the map was not rewritten to the new codes"
echo "Compact charset left the 40 distinct glyphs at codes 0-31 and 33-40 and the map rewritten"

xdotool windowfocus --sync "$win"
keys ctrl+z
save_font "$work/undone.fnt"
cmp "$work/undone.fnt" "$work/scattered.fnt" || fail "Ctrl+Z did not give back the font"
save_map "$work/undone.map"
cmp "$work/undone.map" "$work/scattered.map" || fail "Ctrl+Z did not give back the map"
echo "Ctrl+Z gave back the font and the map exactly"

# --- 2. comparing ---------------------------------------------------------
# The overview's 256 x 256 pixels: the menu bar's height found above is
# where the canvas's drawing area begins, two pixels right of its border.
# The cells whose one-pixel outline is the comparison frame's magenta, as
# codes, read from a screenshot of the overview.
framed_codes() {
    import -window "$win" -crop "256x256+2+$menu_height" +repage "$work/overview.png"
    local codes="" code x y
    for code in $(seq 0 255); do
        x=$((16 * (code % 16) + 15))
        y=$((16 * (code / 16)))
        [ "$(convert "$work/overview.png[1x1+$x+$y]" -format '%[hex:p{0,0}]' info:)" = FF00FF ] &&
            codes="$codes $code"
    done
    echo "${codes# }"
}
# Char, Charset, "C64 CAPS"; then three glyphs inverted.
menu 97 Down Down Right Down Down Down Down Down Return
for cell in "1 0" "2 4" "8 12"; do
    click_cell $cell
    keys ctrl+i
done
import -window "$win" -crop "256x256+2+$menu_height" +repage "$work/uncompared.png"
# Char, "Compare with", "C64 CAPS".
menu 97 Up Right Down Down Down Down Down Return
shot compare-1-three-framed
framed=$(framed_codes)
[ "$framed" = "1 66 200" ] || fail "framed codes '$framed', not the three inverted 1 66 200"
echo "Compare with C64 CAPS framed exactly the inverted codes: $framed"
# Char, "Revert to built-in" (now the last item) on code 66.
click_cell 2 4
menu 97 Up Return
shot compare-2-one-reverted
framed=$(framed_codes)
[ "$framed" = "1 200" ] || fail "after Revert to built-in on 66 the framed codes are '$framed'"
echo "Revert to built-in on 66 left: $framed"
# Back to code 200 and Compare with, "Nothing": the picture of before.
click_cell 8 12
menu 97 Up Up Right Up Return
import -window "$win" -crop "256x256+2+$menu_height" +repage "$work/nothing.png"
# Only the reverted glyph 66 differs from the picture before comparing.
differing=$(compare -metric AE "$work/uncompared.png" "$work/nothing.png" null: 2>&1 || true)
convert "$work/uncompared.png" -crop "16x16+32+64" +repage "$work/before-66.png"
convert "$work/nothing.png" -crop "16x16+32+64" +repage "$work/after-66.png"
inside=$(compare -metric AE "$work/before-66.png" "$work/after-66.png" null: 2>&1 || true)
[ "$differing" -gt 0 ] && [ "$differing" = "$inside" ] ||
    fail "with nothing compared $differing pixels differ from before, $inside of them in the reverted glyph"
echo "Compare with Nothing shows the overview without frames, only glyph 66 reverted"
