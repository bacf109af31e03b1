# The Debian package, made by CPack's DEB generator from the same install rules
# as `cmake --install`, so that its version is the project's and its
# dependencies are worked out from the binary by dpkg-shlibdeps.
include(GNUInstallDirs)
# The package holds what was built: scripts/package-deb builds first, and the
# package test makes it while other tests run, so installing builds nothing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(DRIVOLUX_DEB_DOCS ${CMAKE_INSTALL_DATAROOTDIR}/doc/drivolux)
# The copyright file in Debian's machine-readable format, with the licence's
# permission notice taken from LICENSE: its lines indented by one blank, an
# empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE DRIVOLUX_LICENSE_TEXT)
string(REGEX REPLACE "^.*\n(Permission )" "\\1" DRIVOLUX_LICENSE_TEXT "${DRIVOLUX_LICENSE_TEXT}")
string(STRIP "${DRIVOLUX_LICENSE_TEXT}" DRIVOLUX_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" DRIVOLUX_LICENSE_TEXT "${DRIVOLUX_LICENSE_TEXT}")
string(REPLACE "\n" "\n " DRIVOLUX_LICENSE_TEXT " ${DRIVOLUX_LICENSE_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${DRIVOLUX_DEB_DOCS})

# The changelog records each release; its first entry names this version
# (tests/package checks that they agree). Compressed as the man page is.
set(DRIVOLUX_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${DRIVOLUX_CHANGELOG_GZ}
  COMMAND ${DRIVOLUX_GZIP} -9nc ${CMAKE_CURRENT_LIST_DIR}/deb/changelog > ${DRIVOLUX_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/deb/changelog
  COMMENT "Compressing the changelog")
add_custom_target(drivolux_changelog ALL DEPENDS ${DRIVOLUX_CHANGELOG_GZ})
install(FILES ${DRIVOLUX_CHANGELOG_GZ} DESTINATION ${DRIVOLUX_DEB_DOCS})

# What the package holds, built by scripts/package-deb before cpack runs.
add_custom_target(deb-contents)
if(TARGET drivolux_installed)
  add_dependencies(deb-contents drivolux_installed)
else()
  add_dependencies(deb-contents drivolux)
endif()
add_dependencies(deb-contents drivolux_man_page drivolux_changelog)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drivolux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Drivolux Lab.")
set(CPACK_PACKAGE_CONTACT "Drivolux developers <dev@drivolux.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show how full each mounted filesystem is, as drive letters")
set(CPACK_PACKAGE_DESCRIPTION
"Drivolux takes over the terminal's screen and draws a framed window with one
coloured bar per filesystem: one cell for every 2 % used, the free space and
the size, and the totals. The filesystem mounted at / is drive C:, the others
follow as D: to Z:. A long list is shown page by page; each page stays up
until a key is pressed or a time-out runs out, and at the end the terminal is
given back exactly as it was. When standard output is not a terminal, the
pages are written as plain text.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
