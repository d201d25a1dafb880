# cmake --install: the program and its sample library together in <prefix>/lib/kelvane (the program makes
# its own folder the working directory and finds the library there), a link to it in <prefix>/bin, and the
# desktop entry and icon where a desktop looks for them.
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

install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/icons/kelvane.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
