# Installation: `cmake --install build/release [--prefix DIR]` (default prefix /usr/local).
#   bin/                               the nine programs
#   share/games/vornix/vrnx.ini        the shipped piece-description file (Debian keeps the
#                                      data of games in share/games/<name>)
#   share/man/man6/                    a manual page per program (every docs/man/*.6)
#   share/games/plugins/xboard/*.eng   a registration per protocol engine, which xboard reads
#                                      with -autoInstall and adds to its list of engines
# `cpack -G DEB` in the build folder makes a Debian package of the same files, prefix /usr.

set(CHESS_PROGRAMS vornix xbortho-a xbortho-b xbortho-c ttychess-a ttychess-b ttychess-c ttychess-d ttychess-e)
set(CHESS_PROTOCOL_ENGINES vornix xbortho-a xbortho-b xbortho-c)
set(VORNIX_DATADIR ${CMAKE_INSTALL_DATADIR}/games/vornix)
set(XBOARD_PLUGINDIR ${CMAKE_INSTALL_DATADIR}/games/plugins/xboard)

install(TARGETS ${CHESS_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/variant/frontend/vrnx.ini DESTINATION ${VORNIX_DATADIR})
file(GLOB CHESS_MANPAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.6)
install(FILES ${CHESS_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# An installed vornix started in a folder without vrnx.ini reads the installed one: it finds
# the data folder from its own folder, so the installed tree may be moved or staged.
file(RELATIVE_PATH VORNIX_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/games/vornix)
target_compile_definitions(vornix PRIVATE VORNIX_DATA_FROM_BIN="${VORNIX_DATA_FROM_BIN}")

# The registrations name the installed programs by their full path, so they are written at
# install time, when the prefix is known. Line 1 the plugin format, line 2 the command, line 3
# the variants: orthodox chess, and for vornix every other section of its vrnx.ini.
file(STRINGS ${CMAKE_SOURCE_DIR}/variant/frontend/vrnx.ini VORNIX_SECTIONS REGEX "^Game:[ \t]*[^ \t]+")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/variant/frontend/vrnx.ini)
set(VORNIX_VARIANTS chess)
foreach(section ${VORNIX_SECTIONS})
  string(REGEX REPLACE "^Game:[ \t]*([^ \t]+).*" "\\1" name "${section}")
  if(NOT name STREQUAL "normal")
    list(APPEND VORNIX_VARIANTS ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES VORNIX_VARIANTS)
string(REPLACE ";" "," VORNIX_VARIANTS "${VORNIX_VARIANTS}")
set(plugins ${CMAKE_BINARY_DIR}/xboard-plugins)
# xboard's registration file, word for word as xboard reads it: its format line, the engine's
# command under the install prefix (known only at install time) and the variants it plays.
set(XBOARD_REGISTRATION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/xboard-registration.eng.in)
foreach(engine ${CHESS_PROTOCOL_ENGINES})
  set(variants chess)
  if(engine STREQUAL "vornix")
    set(variants ${VORNIX_VARIANTS})
  endif()
  install(CODE "set(ENGINE_COMMAND \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${engine}\")
                set(ENGINE_VARIANTS \"${variants}\")
                configure_file(\"${XBOARD_REGISTRATION_TEMPLATE}\" \"${plugins}/${engine}.eng\" @ONLY)")
  install(FILES ${plugins}/${engine}.eng DESTINATION ${XBOARD_PLUGINDIR})
endforeach()

set(CPACK_PACKAGE_NAME chessfamily)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "chessfamily maintainers <chessfamily@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Nine small chess engines: a variant XBoard engine, orthodox XBoard engines, console engines")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)  # the registrations then name /usr, not the staging folder
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
include(CPack)

# Uninstall: `cmake --build BUILD --target uninstall` removes the files of the last
# `cmake --install` from this build folder. The install keeps its own list of them, as its
# very last step: CMake's install_manifest.txt is rewritten by every cpack run (with the
# /usr paths of cpack's staging install), so it cannot tell what was installed. cpack (and
# any other staging install) installs under DESTDIR and leaves the list alone.
set(CHESS_UNINSTALL_MANIFEST ${CMAKE_BINARY_DIR}/uninstall-manifest.txt)
install(CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
                list(JOIN CMAKE_INSTALL_MANIFEST_FILES \"\\n\" files)
                file(WRITE \"${CHESS_UNINSTALL_MANIFEST}\" \"\${files}\\n\")
              endif()")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CHESS_UNINSTALL_MANIFEST} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the files of the last cmake --install from this build folder")

# The install itself, tested: into a temporary prefix, each program started from an empty
# folder as its registration says, the manual pages rendered, xboard starting the engines.
add_harness_test(install.prefix tests/install_test.py ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
