#!/usr/bin/env bash
# The C64's screen modes under a virtual X display, driven with xdotool: a
# C64 CAPS project of 40 x 25 cells in hires and multicolour inks opens,
# Char > Map > "C64 mode" chooses Multicolour and the register sub-menus
# set $D021, $D022 and $D023; the map window then shows, pixel for pixel,
# the screen the machine's rules draw. Then Extended background with
# $D024 set, all four backgrounds in use. Exits 77 (skipped) only when no X
# server can be started.
#
# usage: run_e2e_c64_modes.sh TILBEX TILBEX_CONVERT
set -euo pipefail

tilbex=$(realpath "$1")
convert_tool=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
readonly skip=77 base_title="tilbex v2 0.9"

source "$here/../../scripts/xvfb_session"
work=$session_work
source "$here/drive_editor.sh"
cd "$work"

if ! start_xvfb 1280x1024x24; then
    echo "SKIP: Xvfb did not start"
    exit $skip
fi

"$convert_tool" builtin:c64-caps base.tilbex 2>"$work/convert.log" || fail "the converter made no project"
python3 "$here/c64_screen_project.py" base.tilbex screen.tilbex || fail "no screen project"
start_tilbex "$tilbex" "$work/screen.tilbex"
eventually window_of "$app_pid" >/dev/null || fail "the editor did not start"
win=$(window_of "$app_pid")
xdotool windowmove --sync "$win" 0 0
find_menu_height
show_map_window

# Char > Map: "C64 mode" is the 14th item below "ZX 32x24" that the keys
# reach on the C64 (Bright and Flash are greyed out), the registers follow.
mode_item() { menu 97 Down Right $(downs 14) Right $(downs "$1") Return; }
register_item() { menu 97 Down Right $(downs $((15 + $1))) Right $(downs "$2") Return; }
map_shows() {  # mode D021 D022 D023 D024
    sleep 0.5
    import -window "$map" "$work/$1.png"
    shot "c64-$1"
    python3 "$here/c64_screen_check.py" "$work/screen.tilbex" "$work/$1.png" "$@"
}

mode_item 1
register_item 0 0
register_item 1 11
register_item 2 12
why=$(map_shows multicolour 0 11 12 3 2>&1) || fail "$why"

mode_item 2
register_item 3 15
why=$(map_shows extended 0 11 12 15 2>&1) || fail "$why"
echo "PASS"
