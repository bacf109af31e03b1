# One place sets the warnings and the language level for every target of
# ours, on the host and in the DOS build (platform/dos), and the host's
# hardening (hardening.cmake).
set(DRIVOLUX_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Werror)

include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

# The terminal program is optimised across its modules at link time: the
# core reaches the emulated PC through small calls of the seam, one or two
# for every cell it reads or writes, and only the link sees both sides. The
# libraries are compiled for that and for a plain link too (fat objects), so
# that the tests and tools link them as usual (-fno-lto) and quickly; only
# the programs made with drivolux_optimise_program are linked with it. Off
# under the sanitizers, for other compilers, and in the Windows cross build.
if(DRIVOLUX_SANITIZE OR WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(DRIVOLUX_LTO_DEFAULT OFF)
else()
  set(DRIVOLUX_LTO_DEFAULT ON)
endif()
option(DRIVOLUX_LTO "Optimise the terminal program at link time" ${DRIVOLUX_LTO_DEFAULT})

function(drivolux_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE ${DRIVOLUX_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # The core's reals on a host (services/reals.h); the DOS build has its own.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/platform/host/include)
  drivolux_harden(${target})
  if(DRIVOLUX_LTO)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
    elseif(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE
                          $<$<NOT:$<BOOL:$<TARGET_PROPERTY:DRIVOLUX_OPTIMISED>>>:-fno-lto>)
    endif()
  endif()
endfunction()

# A program that ships: its own sources compiled for the link-time
# optimiser, and the link made with it, dropping the sections nothing
# reaches (smaller, so fewer pages to map at start).
function(drivolux_optimise_program target)
  if(DRIVOLUX_LTO)
    set_target_properties(${target} PROPERTIES DRIVOLUX_OPTIMISED ON)
    target_compile_options(${target} PRIVATE -flto=auto)
    # The code is made at the link: the folders are mapped out of it there
    # too, so that two checkouts still build the same program.
    target_link_options(${target} PRIVATE -flto=auto -Wl,--gc-sections
                        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  endif()
endfunction()

# Every test goes through here, and is labelled twice: by its kind, and by
# its area, the name of the folder that adds it (tests/terminal: terminal;
# fuzz: fuzz), so that `ctest -L` picks either.
#   drivolux_add_test(<target> [LABEL unit|e2e] [TIMEOUT <seconds>] <sources...>
#                     [PROPERTIES <name> <value>...])
#     a GoogleTest program: the same warnings, with the test framework's
#     macros allowed; each of its tests is one CTest test, with the given
#     test properties.
#   drivolux_add_test(<name> [LABEL unit|e2e] [TIMEOUT <seconds>] COMMAND <command...>
#                     [PROPERTIES ...])
#     a script, one CTest test.
# LABEL is the kind: unit (the default) for a test that runs the same way
# every time, e2e for one that runs a built program in the world outside
# (a terminal, DOSBox, qemu, wine, a package), which a busy machine can make
# miss a bound. scripts/test runs a failed e2e test once more and says so; a
# unit test never again.
function(drivolux_add_test target)
  cmake_parse_arguments(T "" "TIMEOUT;LABEL" "COMMAND;PROPERTIES" ${ARGN})
  if(NOT DEFINED T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_LABEL MATCHES "^(unit|e2e)$")
    message(FATAL_ERROR "drivolux_add_test(${target}): LABEL is unit or e2e, not '${T_LABEL}'")
  endif()
  if("LABELS" IN_LIST T_PROPERTIES)
    message(FATAL_ERROR "drivolux_add_test(${target}): give the kind as LABEL unit|e2e; the area "
                        "label comes from the folder")
  endif()
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(areas DIRECTORY PROPERTY LABELS)
  if(NOT area IN_LIST areas)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${area})
  endif()
  set(properties LABELS ${T_LABEL} ${T_PROPERTIES})
  if(T_TIMEOUT)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_COMMAND)
    add_test(NAME ${target} COMMAND ${T_COMMAND})
    set_tests_properties(${target} PROPERTIES ${properties})
    return()
  endif()
  add_executable(${target} ${T_UNPARSED_ARGUMENTS})
  drivolux_set_options(${target})
  target_compile_options(${target} PRIVATE -Wno-sign-conversion -Wno-conversion)
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
endfunction()
