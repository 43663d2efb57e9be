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

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/app.log" ] && sed 's/^/tilbex: /' "$work/app.log" >&2
    exit 1
}

# Retries a command for up to five seconds.
eventually() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Xvfb picks a free display itself and writes its number once it accepts
# clients.
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    exit $skip
fi
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! eventually test -s "$work/display"; then
    echo "SKIP: Xvfb did not start"
    cat "$work/xvfb.log"
    exit $skip
fi
export DISPLAY=":$(head -n 1 "$work/display")"

QT_QPA_PLATFORM=xcb "$tilbex" "$font" >"$work/app.log" 2>&1 &
app_pid=$!

find_main_window() {
    window=$(xdotool search --onlyvisible --name "^$base_title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
eventually find_main_window || fail "the main window did not appear"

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
