# The Debian package that scripts/package builds with `cpack -G DEB`: the
# install rules of the project, with the dependencies dpkg-shlibdeps finds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilbex)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the tilbex maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for 8x8 pixel character sets")
set(CPACK_PACKAGE_DESCRIPTION
    "tilbex edits the bitmap fonts of 8-bit home computers and PC text modes,
where every character is a grid of 8 by 8 pixels. It starts from a raw font
file or from the built-in sets of the IBM PC CGA, IBM PC 866, ZX Spectrum,
ZX80, Jupiter Ace, C64, Atari XL and Microsha, edits glyphs pixel by pixel,
shifts, mirrors, inverts, copies and swaps them, and saves 96, 128 or 256
characters as raw files. Every change can be undone and redone, and glyphs
go to and from other programs through the clipboard. Fonts come in from and
go out to Linux console (PSF), X11 (BDF and PCF), PNG sheets, C and
assembler source and C64 files; the tilbex-convert command converts them in
builds. A character map window shows a whole text screen in the font being
edited, takes typed text in the machine's own codes, and saves it as a raw
screen dump or exports it as a picture, C or assembler data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A umask of 002 must not leave group-writable folders in the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tilbex_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tilbex maintainers <maintainers@users.noreply.c-seed-acc2f5f4.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(TILBEX_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TILBEX_HOMEPAGE}")
endif()

include(CPack)
