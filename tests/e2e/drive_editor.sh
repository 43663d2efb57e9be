# Shared by the end-to-end scripts that drive the editor's main window with
# xdotool: they set $base_title, $work (the session's folder) and $win (the
# window). Sourced after scripts/xvfb_session.

# Ends the test with the reason, a last screenshot and the pictures taken
# into $TILBEX_E2E_SHOTS when it names a folder, and every log of the work
# folder (the editor's, the tools').
fail() {
    echo "FAIL: $*" >&2
    shot failed
    [ -n "${TILBEX_E2E_SHOTS:-}" ] && cp "$work"/*.png "$TILBEX_E2E_SHOTS/" 2>/dev/null || true
    for log in "$work"/*.log; do sed "s|^|$(basename "$log"): |" "$log" >&2; done
    exit 1
}

# The main window of the tilbex with this process id.
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "^$base_title" 2>/dev/null | head -n 1; }

# Positions inside the main window: the menu bar is on top, the controls
# lie below it at their fixed places.
menu_height=0
at() { xdotool mousemove --window "$win" "$1" $(($2 + menu_height)); }
title_is_code() { [[ "$(xdotool getwindowname "$win")" == "$base_title $1("* ]]; }
click_cell() {  # column row
    at $((2 + 16 * $1 + 8)) $((2 + 16 * $2 + 8))
    xdotool click 1
    local code=$((16 * $2 + $1))
    eventually title_is_code "$code" || fail "a click on cell ($1, $2) did not select code $code"
}
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }

# Sets $menu_height: the first dark row at x = 240 right below the charset
# canvas's sunken border, a row of one mid grey all along x = 20 ... 239
# (the letters of the menu titles, which may reach x = 240, lie on the menu
# bar's light grey).
find_menu_height() {
    local y below_border
    import -window "$win" "$work/menu_bar.png"
    for y in $(seq 5 60); do
        [ "$(convert "$work/menu_bar.png" -crop "1x1+240+$y" +repage -format '%[fx:int(255*luminance)]' info:)" -lt 128 ] ||
            continue
        below_border=$(convert "$work/menu_bar.png" -crop "220x1+20+$((y - 1))" +repage -colorspace Gray \
            -format '%[fx:minima == maxima && maxima < 200/255]' info:)
        if [ "$below_border" = 1 ]; then menu_height=$y; return 0; fi
    done
    fail "no menu bar found"
}

# Opens a menu of the menu bar (File at x = 12, Char at x = 97) and walks
# it with the keys; the menus skip hidden and greyed-out items.
menu() {
    local x=$1
    shift
    xdotool windowfocus --sync "$win"
    xdotool mousemove --window "$win" "$x" 8 click 1
    sleep 0.3
    keys "$@"
}
downs() { for _ in $(seq "$1"); do echo Down; done; }  # as words: $(downs 3)
# Char, Map, the item that many places below "ZX 32x24".
map_item() { menu 97 Down Right $(downs "$1") Return; }
# The map window, once shown, goes where it covers neither the main
# window's menu bar nor its overview: with no window manager, windows
# overlap where they open. Sets $map.
map_window() { xdotool search --all --onlyvisible --pid "$app_pid" --name "^Character map\$" 2>/dev/null | head -n 1; }
show_map_window() {
    eventually map_window >/dev/null || fail "the map window did not appear"
    map=$(map_window)
    xdotool windowmove --sync "$map" 700 600
}
map_size_is() { [ "$(xdotool getwindowgeometry "$map" | sed -n 's/.*Geometry: //p')" = "$1" ]; }
# Char, Map, "Size...", answered with columns and rows.
choose_map_size() {  # columns rows
    map_item 9
    eventually visible "^Map size\$" || fail "Size... showed no dialog"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^Map size\$" | head -n 1)"
    keys ctrl+a
    xdotool type "$1"
    keys Tab ctrl+a
    xdotool type "$2"
    keys Return
    eventually gone "^Map size\$" || fail "the Map size dialog stayed open"
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
gone() { ! visible "$1"; }
# Answers the file dialog with a path, after the keys that choose its filter.
answer_dialog() {
    local title=$1 path=$2
    shift 2
    eventually visible "$title" || fail "the dialog '$title' did not open"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "$title" | head -n 1)"
    [ $# -gt 0 ] && keys "$@"
    keys ctrl+a
    xdotool type --delay 20 "$path"
    keys Return
    eventually gone "$title" || fail "the dialog '$title' stayed open"
}
saved() {  # the file was written by the dialog just answered
    eventually test -s "$1" || fail "nothing was written to $1"
}
save_map() {  # File, Save, "Character_map"
    menu 12 Down Down Right Down Down Down Return
    answer_dialog "Please choose file to save" "$1"
    saved "$1"
}
# File, Export, the item that many places below the first, into the file;
# its dialog is titled by what it writes ("Export BDF font").
export_item() {  # places path
    menu 12 Down Down Down Right $(downs "$1") Return
    answer_dialog "^Export " "$2"
    saved "$2"
}
export_map_png() { export_item 7 "$1"; }  # "Character map as PNG"
# File, Quit; the editor ends with status 0.
# Waits for the editor to end with status 0.
editor_ended() {
    # Ended means gone or a zombie waiting for this shell to collect it.
    exited() { local state; state=$(ps -o stat= -p "$app_pid") || return 0; [[ "$state" == Z* ]]; }
    eventually exited || fail "File, Quit did not end the editor"
    wait "$app_pid" || fail "the editor ended with status $?"
    app_pid=""
}
quit_editor() {
    menu 12 Up Return
    editor_ended
}
# File, Quit with changes the project has not saved: the question that
# follows is answered Discard.
quit_editor_discarding() {
    menu 12 Up Return
    eventually visible "^tilbex\$" || fail "Quit did not ask about the changes"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "^tilbex\$" | head -n 1)"
    keys alt+d
    editor_ended
}
