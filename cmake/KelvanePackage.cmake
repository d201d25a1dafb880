# The Debian package (scripts/package builds it): what cmake --install puts under /usr, with the copyright
# and changelog a Debian package carries, and the dependencies computed from the program's shared libraries.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(generated ${CMAKE_BINARY_DIR}/packaging)
execute_process(COMMAND date -u -R -d "${KELVANE_RELEASE_DATE}"
    OUTPUT_VARIABLE KELVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND gzip -9 -n -c ${generated}/changelog > ${generated}/changelog.gz
    DEPENDS ${generated}/changelog
    COMMENT "Compressing the changelog")
add_custom_target(kelvane_changelog ALL DEPENDS ${generated}/changelog.gz)
install(FILES ${generated}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kelvane developers")
set(CPACK_PACKAGE_CONTACT "${KELVANE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELVANE_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG support for the icons as a plugin, which the linked libraries do not show.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
# The default preprocessor setting is the system's cpp; Solve works without it when the box is not ticked.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cpp)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop front end of a cable-structure solver")
# CPack puts the summary on the first line; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelvane is the window around a solver for the static and dynamic behaviour of
cable structures: cable sections laid out as segments, connectors, branches
and terminals, carrying buoys and anchors. It edits the plain-text problem
files, inserts templates and database objects, runs an optional C
preprocessor and the engine, and hands the results to an animation viewer, a
Matlab converter and a tabulator. The engine and the post-processors are
separate programs, not part of this package.")
include(CPack)
