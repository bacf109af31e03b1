# The FreeDOS package, build/packages/DRIVOLUX.ZIP: `cmake --build build
# --target package-freedos` (scripts/package-freedos) assembles it from the
# built DRIVOLUX.COM, the DOS manual and the tracked sources.
if(TARGET drivolux_com)
  set(DRIVOLUX_FREEDOS_MAKE_ZIP ${CMAKE_CURRENT_LIST_DIR}/freedos/make-zip)
  add_custom_target(package-freedos
    COMMAND ${DRIVOLUX_FREEDOS_MAKE_ZIP} ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/dos/DRIVOLUX.COM
            ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/packages/DRIVOLUX.ZIP
    DEPENDS drivolux_com
    COMMENT "Making the FreeDOS package build/packages/DRIVOLUX.ZIP"
    VERBATIM)
endif()
