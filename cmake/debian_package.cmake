# The Debian package: `cpack -G DEB` in the build folder (scripts/setup.sh deb does it) makes
# quillon_<version>_<arch>.deb, installing into /usr with the application directory in
# /usr/lib/quillon. Depends comes from the binaries (dpkg-shlibdeps), plus libmpv, which the
# media engines open at run time instead of linking.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# A packager sets the real maintainer: cmake -DCPACK_PACKAGE_CONTACT="Name <address>".
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "Quillon developers <quillon@localhost>")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillon lists what a folder, an archive, an m3u list or a web page holds
and shows or plays one item after another: video and sound, pictures, Flash
movies and web pages. Its user interface is Japanese.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(quillon_extra_depends "")
# The package holding the libmpv the build found: the file its development link points to.
find_program(QUILLON_DPKG_QUERY dpkg-query)
if(MPV_FOUND AND QUILLON_DPKG_QUERY)
    find_library(QUILLON_MPV_LINK NAMES mpv HINTS ${MPV_LIBRARY_DIRS})
    if(QUILLON_MPV_LINK)
        file(REAL_PATH ${QUILLON_MPV_LINK} mpv_file)
        execute_process(COMMAND ${QUILLON_DPKG_QUERY} -S ${mpv_file}
            OUTPUT_VARIABLE mpv_owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(mpv_owner MATCHES "^([a-z0-9][a-z0-9.+-]*)(:[a-z0-9]+)?: ")
            list(APPEND quillon_extra_depends ${CMAKE_MATCH_1})
        endif()
    endif()
endif()
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${quillon_extra_depends})
# The Japanese interface's fonts and Qt's own Japanese texts; the programs run without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
