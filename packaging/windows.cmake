# The Windows package, build/packages/drivolux-<version>-win64.zip: `cmake
# --build build --target package-windows` (scripts/package-windows) assembles
# it from the built drivolux.exe, its manual and the licence.
if(TARGET drivolux_windows_build)
  set(DRIVOLUX_WINDOWS_MAKE_ZIP ${CMAKE_CURRENT_LIST_DIR}/windows/make-zip)
  set(DRIVOLUX_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/packages/drivolux-${PROJECT_VERSION}-win64.zip)
  add_custom_target(package-windows
    COMMAND ${DRIVOLUX_WINDOWS_MAKE_ZIP} ${PROJECT_SOURCE_DIR} ${DRIVOLUX_WINDOWS_EXE}
            ${PROJECT_VERSION} ${DRIVOLUX_WINDOWS_ZIP}
    DEPENDS drivolux_windows_build
    COMMENT "Making the Windows package build/packages/drivolux-${PROJECT_VERSION}-win64.zip"
    VERBATIM)
endif()
