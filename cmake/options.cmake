# One place sets the warnings and the language level for every target of
# ours, on the host and in the DOS build (platform/dos), and the host's
# hardening (hardening.cmake).
set(DRIVOLUX_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Werror)

include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

function(drivolux_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE ${DRIVOLUX_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # The core's reals on a host (services/reals.h); the DOS build has its own.
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/platform/host/include)
  drivolux_harden(${target})
endfunction()

# Every test goes through here.
#   drivolux_add_test(<target> [TIMEOUT <seconds>] <sources...>
#                     [PROPERTIES <name> <value>...])
#     a GoogleTest program: the same warnings, with the test framework's
#     macros allowed; each of its tests is one CTest test, with the given
#     test properties.
#   drivolux_add_test(<name> [TIMEOUT <seconds>] COMMAND <command...> [PROPERTIES ...])
#     a script, one CTest test.
function(drivolux_add_test target)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;PROPERTIES" ${ARGN})
  if(T_COMMAND)
    add_test(NAME ${target} COMMAND ${T_COMMAND})
    if(T_TIMEOUT)
      set_tests_properties(${target} PROPERTIES TIMEOUT ${T_TIMEOUT})
    endif()
    if(T_PROPERTIES)
      set_tests_properties(${target} PROPERTIES ${T_PROPERTIES})
    endif()
    return()
  endif()
  add_executable(${target} ${T_UNPARSED_ARGUMENTS})
  drivolux_set_options(${target})
  target_compile_options(${target} PRIVATE -Wno-sign-conversion -Wno-conversion)
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  set(properties ${T_PROPERTIES})
  if(T_TIMEOUT)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(properties)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
