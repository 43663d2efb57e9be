#!/usr/bin/env bash
# Renders docs/screenshot.png from the real program under a virtual X
# display: the C64 set chosen from the Charset menu, the 40 x 24 map window
# opened from the Map menu with a line typed into it in the C64's colours,
# and the "A" selected, both windows side by side.
#
# usage: docs/make_screenshot.sh [TILBEX]   (default: build/app/tilbex)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tilbex=${1:-$root/build/app/tilbex}
source "$root/scripts/xvfb_session"

start_xvfb 1024x600x24 || exit 1
start_tilbex "$tilbex"
eventually find_window '^tilbex v2 0\.9$' || { echo "the main window did not appear" >&2; exit 1; }
main=$window
xdotool windowmove --sync "$main" 16 40

# Opens the Char menu (after File and Edit) with a click on its title and
# walks it with keys.
char_menu() {
    xdotool mousemove --window "$main" 97 10 click 1
    sleep 0.3
    xdotool key --delay 80 "$@"
    sleep 0.3
}
char_menu Down Down Right Down Down Down Down Down Return  # Charset, C64 CAPS
char_menu Down Right Down Return                           # Map, Atari/C64 40x24

map=$(xdotool search --onlyvisible --name '^Character map$' | head -n 1)
xdotool windowmove --sync "$map" 672 40
# Typed in the map window: Ctrl+4 is the C64's cyan, Ctrl+8 its yellow.
xdotool windowfocus --sync "$map"
xdotool key --delay 60 Down Down Right Right ctrl+4
xdotool type --delay 40 "READY."
xdotool key --delay 60 Return Right Right ctrl+8
xdotool type --delay 40 "HELLO, WORLD!"
xdotool mousemove --window "$main" 26 30 click 1  # the "A", code 1 of the C64 set
xdotool mousemove 1000 590
sleep 0.5

import -window root -crop 992x512+8+32 +repage "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png ($(xdotool getwindowname "$main"))"
