#!/usr/bin/env bash
# The editor on a desktop: under a window manager (openbox) on a 1920 x 1080
# virtual X display, driven with xdotool as a user would.
#  - The map window is a window of the main window: it stays above it when
#    the overview is clicked, and Ctrl+M (Show map) brings it back once
#    closed, as it was.
#  - A 1024 x 1024 map at Zoom 4x gets a window inside the screen, its title
#    bar on it, which the user then resizes.
#  - A project saved, then edited: the title shows "*", Quit asks, Cancel
#    keeps the editor running, Save writes the project and the editor ends.
#  - Import picture of a photograph opens on Budget 256 and gives what
#    tilbex-convert --budget 256 gives.
# Screenshots go to $TILBEX_E2E_SHOTS when it names a folder.
# Exits 77 (skipped) only when no X server can be started.
#
# usage: run_e2e_desktop.sh TILBEX TILBEX-CONVERT SEND-CLOSE-REQUEST FONT PHOTOGRAPH
set -euo pipefail

tilbex=$1
converter=$2
send_close_request=$3
font=$4
photograph=$5
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
source "$(dirname "$0")/drive_editor.sh"
work=$session_work

command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
[ -f "$photograph" ] || fail "the photograph $photograph is not installed (scripts/setup installs it)"
if ! start_xvfb 1920x1080x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; end_session' EXIT
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
eventually wm_running || fail "openbox did not start"

map_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^Character map\$" 2>/dev/null | head -n 1; }
# The window's frame on the screen: "x y width height", the window manager's
# title bar and borders included.
frame_of() {  # xdotool's position counts the frame twice; xwininfo's does not
    local info x y w h extents left right top bottom
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
inside_screen() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$1")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ]
}
# Whether window a lies above window b in the window manager's stacking.
above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr ',' '\n' | tr -d ' ' |
        while read -r id; do printf '%d\n' "$id"; done)
    local at_a at_b
    at_a=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
    at_b=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
    [ -n "$at_a" ] && [ -n "$at_b" ] && [ "$at_a" -gt "$at_b" ]
}
title() { xdotool getwindowname "$win"; }
exited() { local state; state=$(ps -o stat= -p "$app_pid") || return 0; [[ "$state" == Z* ]]; }

# --- 1. the map window above the main window, and Show map ---------------
start_tilbex "$tilbex" "$font"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$app_pid")
xdotool windowactivate --sync "$win"
find_menu_height
menu 97 Down Right Return  # Char, Map, "ZX 32x24"
eventually map_window >/dev/null || fail "the map window did not appear"
map=$(map_window)
sleep 0.5
click_cell 0 0  # beside the map window, which lies over the overview's middle
sleep 0.5
shot desktop-1-after-click
above "$map" "$win" || fail "a click on the overview put the main window over the map window"
echo "the map window stays above the main window when the overview is clicked"

map_place=$(frame_of "$map")
"$send_close_request" "$map"
eventually gone "^Character map\$" || fail "the map window's close box did not hide it"
xdotool windowactivate --sync "$win"
keys ctrl+m
eventually map_window >/dev/null || fail "Ctrl+M did not show the map window again"
map=$(map_window)
sleep 0.5
[ "$(frame_of "$map")" = "$map_place" ] || fail "Show map put the window at $(frame_of "$map"), not $map_place"
shot desktop-2-show-map
echo "Show map brings the closed map window back where it was"

# --- 2. a 1024 x 1024 map at 4x on the screen, resized ------------------
xdotool windowactivate --sync "$win"
menu 97 Down Right $(downs 9) Return  # Char, Map, "Size..."
eventually visible "^Map size\$" || fail "the Size dialog did not open"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^Map size\$" | head -n 1)"
keys ctrl+a
xdotool type "1024"
keys Tab ctrl+a
xdotool type "1024"
keys Return
eventually gone "^Map size\$" || fail "the Size dialog stayed open"
xdotool windowactivate --sync "$win"
keys ctrl+equal ctrl+equal ctrl+equal  # Ctrl++ without the Shift
sleep 1
map=$(map_window)
shot desktop-3-big-map
inside_screen "$map" || fail "the 1024 x 1024 map at 4x reaches past the screen: $(frame_of "$map")"
big_frame=$(frame_of "$map")
read -r _ frame_y _ _ <<<"$(frame_of "$map")"
[ "$frame_y" -ge 0 ] || fail "the map window's title bar is off the screen"
xdotool windowsize --sync "$map" 600 400 || true
size_is() { [ "$(xdotool getwindowgeometry "$map" | sed -n 's/.*Geometry: //p')" = "$1" ]; }
eventually size_is 600x400 || fail "the map window did not take the size 600x400 given it"
shot desktop-4-resized
echo "a 1024 x 1024 map at 4x lies inside the screen (frame at x y w h: $big_frame) and resizes to 600x400"

# --- 3. a project edited: Quit asks ---------------------------------------
xdotool windowactivate --sync "$win"
keys ctrl+shift+s
answer_dialog "^Save project\$" "$work/work"
saved "$work/work.tilbex"
cp "$work/work.tilbex" "$work/saved.tilbex"
[[ "$(title)" == *" — work.tilbex" ]] || fail "the title '$(title)' does not name the project"
keys ctrl+i
eventually eval '[[ "$(title)" == *" — work.tilbex*" ]]' || fail "the title '$(title)' shows no change"
keys ctrl+q
eventually visible "^tilbex\$" || fail "Quit did not ask about the changes"
shot desktop-5-save-changes
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^tilbex\$" | head -n 1)"
keys Escape
eventually gone "^tilbex\$" || fail "Cancel did not close the question"
sleep 0.5
exited && fail "Cancel ended the editor"
cmp -s "$work/work.tilbex" "$work/saved.tilbex" || fail "Cancel wrote the project"
xdotool windowactivate --sync "$win"
keys ctrl+q
eventually visible "^tilbex\$" || fail "the second Quit did not ask"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "^tilbex\$" | head -n 1)"
keys alt+s
eventually exited || fail "Save did not end the editor"
wait "$app_pid" || fail "the editor ended with status $?"
app_pid=""
cmp -s "$work/work.tilbex" "$work/saved.tilbex" && fail "Save did not write the changed project"
grep -q '"format": "tilbex project"' "$work/work.tilbex" || fail "Save wrote no project"
echo "an edited project: the title shows *, Quit asks, Cancel keeps running, Save writes"

# --- 4. Import picture of a photograph ------------------------------------
picture="$work/hopper.png"
convert "$photograph" -crop 512x400+0+60 +repage "$picture"
"$converter" --picture --budget 256 --font "$work/expected.fnt" --map "$work/expected.map" "$picture" \
    2>"$work/convert.log" || fail "tilbex-convert did not convert the picture"
start_tilbex "$tilbex"
eventually window_of "$app_pid" >/dev/null || fail "the main window did not appear"
win=$(window_of "$app_pid")
xdotool windowactivate --sync "$win"
menu 12 $(downs 7) Return  # File, "Import picture..."
# The file dialog and the conversion's dialog share the title.
eventually visible "^Import picture\$" || fail "the picture's file dialog did not open"
file_dialog=$(xdotool search --onlyvisible --name "^Import picture\$" | head -n 1)
xdotool windowactivate --sync "$file_dialog"
keys ctrl+a
xdotool type --delay 20 "$picture"
keys Return
other_dialog() { dialog=$(xdotool search --onlyvisible --name "^Import picture\$" | grep -vx "$file_dialog" | head -n 1); [ -n "$dialog" ]; }
eventually other_dialog || fail "the import dialog did not open"
sleep 4  # Exact finds too many cells, then Budget 256 converts
inside_screen "$dialog" || fail "the import dialog reaches past the screen"
import -window "$dialog" "$work/dialog.png"
shot desktop-6-import-dialog
xdotool windowactivate --sync "$dialog"
keys Return
eventually gone "^Import picture\$" || fail "the import dialog stayed open"
save_map "$work/imported.map"
cmp "$work/expected.map" "$work/imported.map" || fail "the dialog did not start on Budget 256"
echo "Import picture of a photograph starts on Budget 256: $(sed 's/^tilbex-convert: //' "$work/convert.log")"
[ -n "${TILBEX_E2E_SHOTS:-}" ] && cp "$work/dialog.png" "$TILBEX_E2E_SHOTS/desktop-7-import-dialog.png"
quit_editor
