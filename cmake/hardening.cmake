# Debian's hardening for the host build, with the flags that dpkg-buildflags
# gives when every hardening feature is asked for: the stack protector,
# fortified C library calls, format checks, and relocations made read-only
# and bound at start (BIND_NOW). Every host target of ours is compiled so, so
# that the tests run the objects that are shipped; the DOS build has flags of
# its own. The optimisation and debug levels stay the build type's.
#
# Off under the sanitizers, which the fortified calls would bypass, and with
# compilers other than GCC, for which dpkg-buildflags does not speak.
if(DRIVOLUX_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(DRIVOLUX_HARDENING_DEFAULT OFF)
else()
  set(DRIVOLUX_HARDENING_DEFAULT ON)
endif()
option(DRIVOLUX_HARDENING "Compile and link the host build with dpkg-buildflags' hardening"
       ${DRIVOLUX_HARDENING_DEFAULT})

set(DRIVOLUX_HARDENING_COMPILE)
set(DRIVOLUX_HARDENING_LINK)
if(DRIVOLUX_HARDENING)
  find_program(DRIVOLUX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DRIVOLUX_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "the hardened build takes its flags from dpkg-buildflags: "
                        "apt-get install dpkg-dev (or configure with -DDRIVOLUX_HARDENING=OFF)")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DRIVOLUX_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND DRIVOLUX_HARDENING_LINK ${flags})
    else()
      list(APPEND DRIVOLUX_HARDENING_COMPILE ${flags})
    endif()
  endforeach()
  # Fortified calls need the optimiser; an unoptimised build only warns.
  list(TRANSFORM DRIVOLUX_HARDENING_COMPILE REPLACE "^(-D_FORTIFY_SOURCE=.*)$"
       "$<$<NOT:$<CONFIG:Debug>>:\\1>")
endif()
# In every build, the source and build folders are mapped out of the debug
# information and file names (dpkg-buildflags maps only the folder it runs
# in), so that two checkouts in different folders build the same program,
# byte for byte. The later map wins where both match: the build folder may
# lie in the source folder.
list(APPEND DRIVOLUX_HARDENING_COMPILE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

function(drivolux_harden target)
  target_compile_options(${target} PRIVATE ${DRIVOLUX_HARDENING_COMPILE})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${DRIVOLUX_HARDENING_LINK})
  endif()
endfunction()

# The program that is installed and packaged: what the compiler records
# about itself (.comment) is left out, as Debian's packaging tools do.
function(drivolux_shipped_program target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
