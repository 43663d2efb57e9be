# Shared by the end-to-end scripts that drive the editor's main window with
# xdotool: they set $base_title, $win (the window) and fail(). Sourced.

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

# Sets $menu_height: the charset canvas's sunken border is the first dark
# row below the light menu bar at x = 240, right of the menu titles.
find_menu_height() {
    local y colour
    for y in $(seq 5 60); do
        colour=$(import -window "$win" -crop "1x1+240+$y" +repage -format '%[fx:int(255*luminance)]' info:)
        if [ "$colour" -lt 128 ]; then menu_height=$y; return 0; fi
    done
    fail "no menu bar found"
}
