# Writes the AppStream metadata from its template. The project's web address
# and the address of its screenshot go in only when they are given, since the
# metadata may name only addresses on the web. dist/CMakeLists.txt includes
# this file; the tests run it as a script to check the metadata with both.
function(tilbex_write_metainfo template output appstreamId homepage screenshotUrl)
    set(TILBEX_APPSTREAM_ID "${appstreamId}")
    set(TILBEX_METAINFO_WEB "")
    if(homepage)
        string(APPEND TILBEX_METAINFO_WEB "\n  <url type=\"homepage\">${homepage}</url>")
    endif()
    if(screenshotUrl)
        string(APPEND TILBEX_METAINFO_WEB
               "\n  <screenshots>"
               "\n    <screenshot type=\"default\">"
               "\n      <caption>The editor beside its character map, with the C64 set</caption>"
               "\n      <image>${screenshotUrl}</image>"
               "\n    </screenshot>"
               "\n  </screenshots>")
    endif()
    configure_file("${template}" "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tilbex_write_metainfo("${TEMPLATE}" "${OUTPUT}" "${APPSTREAM_ID}" "${HOMEPAGE}" "${SCREENSHOT_URL}")
endif()
