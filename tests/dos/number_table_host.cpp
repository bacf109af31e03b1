// The number tables on the host, to standard output: built once with the
// host's reals and once with the DOS build's integer ones, whose outputs
// must be equal (tests/dos/CMakeLists.txt compares them).
#include <cstdio>
#include <cstdlib>

#include "tests/dos/number_table.h"

int main(int argc, char** argv) {
  const auto count = static_cast<int32_t>(argc > 1 ? std::atol(argv[1]) : 100000);
  const auto step = static_cast<int32_t>(argc > 2 ? std::atol(argv[2]) : 97);
  auto emit = [](const char* text) { std::fputs(text, stdout); };
  WriteNumberTable(emit);
  WriteLargeNumberTable(emit, 20270102, count, step);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
