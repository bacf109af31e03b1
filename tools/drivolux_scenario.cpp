// drivolux-scenario: runs Drivolux on the emulated PC from a fixture file and
// prints the page at each wait, so that a reported screen can be reproduced
// without the machine it was seen on.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/scenario_fixture.h"
#include "tools/scenario_run.h"

namespace {

void PrintHelp() {
  std::printf(
      "usage: drivolux-scenario FIXTURE [--attributes]\n\n"
      "Runs Drivolux on the emulated PC that FIXTURE describes and prints the\n"
      "text page at every wait and at the end.\n\n%s\n%s",
      scenario::FixtureFormatHelp(), scenario::ScenarioFormatHelp());
}

}  // namespace

int main(int argc, char** argv) {
  const char* Path = nullptr;
  bool Attributes = false;
  for (int Index = 1; Index < argc; ++Index) {
    if (std::strcmp(argv[Index], "--help") == 0 || std::strcmp(argv[Index], "-h") == 0) {
      PrintHelp();
      return 0;
    }
    if (std::strcmp(argv[Index], "--attributes") == 0) {
      Attributes = true;
    } else if (Path == nullptr && argv[Index][0] != '-') {
      Path = argv[Index];
    } else {
      std::fprintf(stderr, "drivolux-scenario: unexpected argument '%s' (see --help)\n", argv[Index]);
      return 2;
    }
  }
  if (Path == nullptr) {
    std::fprintf(stderr, "usage: drivolux-scenario FIXTURE [--attributes] (see --help)\n");
    return 2;
  }
  scenario::Fixture Fixture;
  std::string Error;
  if (!scenario::LoadFixture(Path, Fixture, Error)) {
    std::fprintf(stderr, "drivolux-scenario: %s\n", Error.c_str());
    return 2;
  }
  const scenario::RunResult Result = scenario::RunScenario(Fixture);
  std::fputs(scenario::FormatRun(Result, Attributes).c_str(), stdout);
  if (Result.promptReached) std::printf("note: DOS's critical-error prompt was reached\n");
  if (Result.diskettePromptReached)
    std::printf("note: DOS's \"Insert diskette\" prompt was reached\n");
  return Result.ended ? 0 : 1;
}
