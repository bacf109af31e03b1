// A whole run of the program from a fixture given as text (the format of
// tools/scenario_fixture.h), for the scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/scenario_fixture.h"
#include "tools/scenario_run.h"

namespace scenario {

inline RunResult RunText(const std::string& text) {
  Fixture fixture;
  std::string error;
  EXPECT_TRUE(ParseFixture(text, fixture, error)) << error;
  return RunScenario(fixture);
}

}  // namespace scenario
