# One place sets the warnings and the language level for every target of ours.
function(drivolux_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Werror)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Test targets: the same warnings, with the test framework's macros allowed.
function(drivolux_add_test target)
  add_executable(${target} ${ARGN})
  drivolux_set_options(${target})
  target_compile_options(${target} PRIVATE -Wno-sign-conversion -Wno-conversion)
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30)
endfunction()
