#!/usr/bin/env bash
# A project under a virtual X display, driven with xdotool as a user would:
#  1. in a fresh editor, a built-in set is chosen, glyphs are edited, a map
#     size and a zoom chosen and text typed on the map; the project is saved
#     (its first save asks for the name), the font and the map too, and the
#     editor quits. Nothing is written to the settings before that save;
#  2. `tilbex work.tilbex` shows the same overview, colours, map window size
#     and map; the map saves to the same .map, and typing uses the machine's
#     codes;
#  3. tilbex-convert turns the saved project into ca65 source that assembles
#     to the saved font, and with --map into the picture the map window
#     showed.
# Exits 77 (skipped) only when no X server can be started. With SHOTS set,
# the screenshots are copied into that folder.
#
# usage: run_e2e_project.sh TILBEX TILBEX_CONVERT
set -euo pipefail

tilbex=$(realpath "$1")
convert_tool=$(realpath "$2")
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
work=$session_work
# find_menu_height; the helpers defined below take the place of its others.
source "$(dirname "$0")/drive_editor.sh"
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/app.log" ] && sed 's/^/tilbex: /' "$work/app.log" >&2
    exit 1
}

if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1; }
main_window() { window_of "$app_pid" "^$base_title"; }
map_window() { window_of "$app_pid" "^Character map\$"; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
menu_height=0
at() { xdotool mousemove --window "$win" "$1" $(($2 + menu_height)); }
title_is_code() { [[ "$(xdotool getwindowname "$win")" == "$base_title $1("* ]]; }
click_cell() {  # column row
    at $((2 + 16 * $1 + 8)) $((2 + 16 * $2 + 8))
    xdotool click 1
    eventually title_is_code $((16 * $2 + $1)) || fail "a click on cell ($1, $2) selected nothing"
}
# The menu titles File and Char, then keys through the opened menu.
file_menu() { xdotool mousemove --window "$win" 12 8 click 1; sleep 0.3; keys "$@"; }
char_menu() { xdotool mousemove --window "$win" 97 8 click 1; sleep 0.3; keys "$@"; }
# The Save dialogs of fonts and maps, and of the project (its own title).
save_title="Please choose file to save"
dialog_open() { xdotool search --onlyvisible --name "$save_title" >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }
answer_save_dialog() {  # path [title]
    save_title=${2:-Please choose file to save}
    eventually dialog_open || fail "the Save dialog did not open"
    local dialog
    dialog=$(xdotool search --onlyvisible --name "$save_title" | head -n 1)
    xdotool windowfocus --sync "$dialog"
    keys ctrl+a
    xdotool type --delay 20 "$1"
    keys Return
    eventually dialog_closed || fail "the Save dialog stayed open"
}
focus_main() { xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"; sleep 0.3; }
shoot() {  # window name
    import -window "$1" "$work/$2.png"
    [ -n "${SHOTS:-}" ] && cp "$work/$2.png" "$SHOTS/"
    return 0
}
# Without a window manager the map window lies over the main window; the
# two go side by side so that each picture shows one window whole.
map_aside() {
    xdotool windowmove "$win" 0 0 windowmove "$map" 660 0
    sleep 0.5
}
pixels_equal() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
visible_window() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Waits for the editor to end with status 0 after its Quit.
quit_editor_asked() {
    exited() { local state; state=$(ps -o stat= -p "$app_pid") || return 0; [[ "$state" == Z* ]]; }
    eventually exited || fail "File, Quit did not end the editor"
    wait "$app_pid" || fail "the editor ended with status $?"
    app_pid=""
}
quit_editor() {
    file_menu Up Return
    quit_editor_asked
}

# --- 1. a session saved as a project --------------------------------------
start_tilbex "$tilbex"
eventually main_window >/dev/null || fail "the main window did not appear"
win=$(main_window)
focus_main
find_menu_height

# Char, Charset, "C64 CAPS".
char_menu Down Down Right Down Down Down Down Down Return
# A stroke across glyph 1 ("A") in the glyph editor.
click_cell 1 0
at $((262 + 8)) 8
xdotool mousedown 1
at $((262 + 120)) 8
at $((262 + 120)) 120
xdotool mouseup 1
# Char, Map, "ZX 32x24", then Char, Map, "Zoom 2x".
char_menu Down Right Return
eventually map_window >/dev/null || fail "the map window did not appear"
map=$(map_window)
focus_main
char_menu Down Right Down Down Down Down Down Down Return
sleep 0.3
xdotool windowactivate --sync "$map" 2>/dev/null || xdotool windowfocus --sync "$map"
xdotool type --delay 40 "HELLO WORLD"
sleep 0.3
[ -e "$work/config" ] && fail "the settings were written before any file was opened or saved"

focus_main
keys ctrl+shift+s
answer_save_dialog "$work/work" "Save project"
eventually test -s "$work/work.tilbex" || fail "Save project wrote nothing"
grep -q '"machine": "c64-caps"' "$work/work.tilbex" || fail "the project does not name the C64"
grep -q "work.tilbex" "$work/config/tilbex/tilbex.conf" || fail "the saved project is not in the recent files"
# File, Save, "Character_map" and "IBM 256 chars(2048bytes)" from code 0.
file_menu Down Down Right Down Down Down Return
answer_save_dialog "$work/before.map"
click_cell 0 0
file_menu Down Down Right Down Down Return
answer_save_dialog "$work/font.fnt"
click_cell 1 0
map_aside
focus_main
shoot "$win" project-1-main-before
shoot "$map" project-2-map-before
shoot root project-0-screen-before
map_size_before=$(xdotool getwindowgeometry "$map" | awk '/Geometry/ {print $2}')
quit_editor
echo "saved work.tilbex ($(wc -c <"$work/work.tilbex") bytes), the map and the font, and quit"

# --- 2. the next run starts from the project ------------------------------
start_tilbex "$tilbex" work.tilbex
eventually main_window >/dev/null || fail "the main window did not appear with the project"
win=$(main_window)
eventually map_window >/dev/null || fail "the map window did not show the project's map"
map=$(map_window)
map_aside
focus_main
click_cell 1 0
focus_main
shoot "$win" project-3-main-after
shoot "$map" project-4-map-after
shoot root project-5-screen-after
map_size_after=$(xdotool getwindowgeometry "$map" | awk '/Geometry/ {print $2}')
[ "$map_size_after" = "$map_size_before" ] || fail "map window $map_size_after, was $map_size_before"
pixels_equal "$work/project-1-main-before.png" "$work/project-3-main-after.png" ||
    fail "the main window (overview, glyph editor, colours) differs from before the save"
pixels_equal "$work/project-2-map-before.png" "$work/project-4-map-after.png" || fail "the map differs from before the save"
file_menu Down Down Right Down Down Down Return
answer_save_dialog "$work/after.map"
cmp "$work/before.map" "$work/after.map" || fail "the map's cells differ from before the save"
# Typing goes on in the C64's screen codes: "A" is 1.
xdotool windowactivate --sync "$map" 2>/dev/null || xdotool windowfocus --sync "$map"
xdotool type --delay 40 "A"
focus_main
file_menu Down Down Right Down Down Down Return
answer_save_dialog "$work/typed.map"
[ "$(head -c 1 "$work/typed.map" | od -An -tu1 | tr -d ' ')" = 1 ] || fail "typing did not use the C64's codes"
# The typing is a change the project file has not seen: Quit asks, and the
# change is discarded so the file stays as saved.
file_menu Up Return
eventually visible_window "^tilbex\$" || fail "Quit did not ask about the changes"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^tilbex\$" | head -n 1)"
keys alt+d
quit_editor_asked
echo "tilbex work.tilbex: overview, colours, map window $map_size_after, map cells and typing machine as saved"

# --- 3. the converter on the saved project --------------------------------
"$convert_tool" work.tilbex work.s || fail "tilbex-convert work.tilbex work.s failed"
ca65 work.s -o work.o && ld65 -t none work.o -o work.bin || fail "work.s does not assemble"
cmp work.bin font.fnt || fail "work.s does not assemble to the saved font"
"$convert_tool" --map work.tilbex screen.png || fail "tilbex-convert --map work.tilbex screen.png failed"
convert "$work/project-2-map-before.png" -sample 50% "$work/map-1x.png"
pixels_equal screen.png "$work/map-1x.png" || fail "screen.png is not the map window's picture"
[ -n "${SHOTS:-}" ] && cp screen.png work.tilbex work.s "$SHOTS/"
echo "tilbex-convert: work.s assembles to the font, screen.png is the map window's picture"
