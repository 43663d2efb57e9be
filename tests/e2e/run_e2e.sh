#!/usr/bin/env bash
# Starts the real editor under a virtual X display with a font argument and
# drives it as a user would, with xdotool: a click on a cell changes the
# window title, Ctrl+I changes the picture, and a close request to the main
# window ends the process with exit code 0. Exits 77 (skipped) only when no
# X server can be started.
#
# usage: run_e2e.sh TILBEX SEND_CLOSE_REQUEST FONT
set -euo pipefail

tilbex=$1
closer=$2
font=$3
readonly skip=77 base_title="tilbex v2 0.9"

source "$(dirname "$0")/../../scripts/xvfb_session"
work=$session_work

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/app.log" ] && sed 's/^/tilbex: /' "$work/app.log" >&2
    exit 1
}

if ! start_xvfb 1024x768x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi
start_tilbex "$tilbex" "$font"

eventually find_window "^$base_title\$" || fail "the main window did not appear"

# The font named on the command line shows at once: its white ink lies in
# the overview, where an empty font shows only black paper and the green
# marker, neither of which has any red.
overview_has_ink() {
    [ "$(import -window "$window" -crop 240x200+8+40 +repage png:- | convert png:- -format '%[fx:maxima.r]' info:)" = 1 ]
}
eventually overview_has_ink || fail "the font given on the command line does not show"

# Screen pictures as raw pixels, so that equal pictures give equal files.
shoot() { import -window root "rgb:$work/$1.rgb"; }
settled() {
    shoot settle1
    sleep 0.2
    shoot settle2
    cmp -s "$work/settle1.rgb" "$work/settle2.rgb"
}

# The canvas starts just below the menu bar: (100, 150) of the window lies
# on a cell whatever height the menu bar takes.
xdotool mousemove --window "$window" 100 150 click 1
title_changed() { [ "$(xdotool getwindowname "$window")" != "$base_title" ]; }
eventually title_changed || fail "a click on a cell left the title at '$base_title'"
title=$(xdotool getwindowname "$window")
[[ "$title" =~ ^"$base_title "[0-9]+\(\$[0-9A-F]{2}\) ]] || fail "unexpected title '$title'"
echo "title after the click: $title"

eventually settled || fail "the picture does not settle"
cp "$work/settle2.rgb" "$work/before.rgb"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+i
picture_changed() {
    shoot after
    ! cmp -s "$work/before.rgb" "$work/after.rgb"
}
eventually picture_changed || fail "Ctrl+I did not change the picture"
echo "Ctrl+I changed the picture"

"$closer" "$window"
# Ended means gone or a zombie waiting for this shell to collect its status.
exited() {
    local state
    state=$(ps -o stat= -p "$app_pid") || return 0
    [[ "$state" == Z* ]]
}
eventually exited || fail "the process did not end after the close request"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status after closing the main window"
echo "closing the main window ended tilbex with exit code 0"
