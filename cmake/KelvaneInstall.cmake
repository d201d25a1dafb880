# cmake --install: the program and its sample library together in <prefix>/lib/kelvane (the program makes
# its own folder the working directory and finds the library there), a link to it in <prefix>/bin, and what a
# desktop looks for: the desktop entry, the problem-file type, the icons, the software centre's metadata and
# the manual page.
# Folders made by the install are readable by all, whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS kelvane RUNTIME DESTINATION ${KELVANE_INSTALL_DIR})

if(UNIX)
    file(RELATIVE_PATH KELVANE_BIN_TO_PROGRAM
        ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KELVANE_INSTALL_DIR}/kelvane)
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelvane\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(REMOVE \"\${link}\")
        file(CREATE_LINK \"${KELVANE_BIN_TO_PROGRAM}\" \"\${link}\" SYMBOLIC)
        message(STATUS \"Installing: \${link} -> ${KELVANE_BIN_TO_PROGRAM}\")
    ")
endif()

# The AppStream component id, in reverse-DNS form, and the website its screenshot and homepage are on.
set(KELVANE_APP_ID org.kelvane.kelvane CACHE STRING "AppStream id of the program")
set(KELVANE_WEBSITE https://kelvane.org CACHE STRING "The project's website, without a trailing slash")
set(KELVANE_MAINTAINER "The Kelvane developers <developers@kelvane.org>" CACHE STRING "Name and address of the package's maintainer")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)
set(KELVANE_PROGRAM_DIR ${CMAKE_INSTALL_PREFIX}/${KELVANE_INSTALL_DIR})
configure_file(${packaging}/kelvane.metainfo.xml.in ${generated}/${KELVANE_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/kelvane.1.in ${generated}/kelvane.1 @ONLY)

install(FILES ${packaging}/kelvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/kelvane-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kelvane.xml)
install(FILES ${generated}/${KELVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/src/icons/kelvane.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS KELVANE_ICON_SIZES)
    install(FILES ${KELVANE_ICON_DIR}/${size}x${size}/kelvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(UNIX)
    # The manual page goes compressed, as man expects it.
    add_custom_command(OUTPUT ${generated}/kelvane.1.gz
        COMMAND gzip -9 -n -c ${generated}/kelvane.1 > ${generated}/kelvane.1.gz
        DEPENDS ${generated}/kelvane.1
        COMMENT "Compressing the manual page")
    add_custom_target(kelvane_manual_page ALL DEPENDS ${generated}/kelvane.1.gz)
    install(FILES ${generated}/kelvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
