#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that the files of a
# desktop installation are there, and that the installed programs run.
set -euo pipefail
cmake=$1 build=$2 source=$3
prefix=$(mktemp -d)
editor=
cleanup() {
    if [ -n "$editor" ]; then kill "$editor" 2>/dev/null || true; fi
    rm -rf "$prefix"
}
trap cleanup EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

sizes=(16 24 32 48 64 128 256)
expected=(bin/tilbex bin/tilbex-convert share/applications/tilbex.desktop share/metainfo/tilbex.metainfo.xml
          share/mime/packages/tilbex.xml
          share/icons/hicolor/scalable/apps/tilbex.svg share/man/man1/tilbex.1.gz
          share/man/man1/tilbex-convert.1.gz share/doc/tilbex/copyright share/doc/tilbex/changelog.gz)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/tilbex.png"); done
status=0
for file in "${expected[@]}"; do
    if [ ! -f "$prefix/$file" ]; then
        echo "not installed: $file"
        status=1
    fi
done
for size in "${sizes[@]}"; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/tilbex.png
    if [ -f "$png" ] && ! file -b "$png" | grep -q "^PNG image data, $size x $size,"; then
        echo "the ${size}x${size} icon is $(file -b "$png")"
        status=1
    fi
done
for program in tilbex tilbex-convert; do
    if [ ! -x "$prefix/bin/$program" ]; then
        echo "bin/$program is not executable"
        status=1
    fi
done
[ $status -eq 0 ] || exit 1

# The editor runs until it is closed; it must still be up after a moment.
QT_QPA_PLATFORM=offscreen "$prefix/bin/tilbex" &
editor=$!
sleep 1.5
if ! kill -0 "$editor" 2>/dev/null; then
    code=0
    wait "$editor" || code=$?
    editor=
    echo "the installed tilbex ended at once with status $code"
    exit 1
fi

# The converter needs no display at all: the C64 set out of it, and a file
# through a console font and back.
convert() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tilbex-convert" "$@"; }
convert builtin:c64-caps "$prefix/c64.fnt"
cmp "$prefix/c64.fnt" "$source/core/charsets/c64_caps.fnt"
convert "$prefix/c64.fnt" "$prefix/c64.psf"
convert "$prefix/c64.psf" "$prefix/back.fnt"
cmp "$prefix/back.fnt" "$prefix/c64.fnt"

# The project file's type, known to the desktop once the MIME database of the
# prefix is built: by its name, and by its contents under another name.
update-mime-database "$prefix/share/mime"
convert builtin:c64-caps "$prefix/work.tilbex"
cp "$prefix/work.tilbex" "$prefix/work-copy"
filetype() {
    env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$prefix/nothing" \
        xdg-mime query filetype "$1"
}
for file in work.tilbex work-copy; do
    type=$(filetype "$prefix/$file")
    if [ "$type" != application/x-tilbex-project ]; then
        echo "xdg-mime query filetype $file gives '$type'"
        exit 1
    fi
done
