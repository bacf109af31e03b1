// The pages of an end-to-end run in the form of the goldens that the DOS
// build, the emulated PC and the Windows build share: the date and time of
// the run and the About window's random logo colours masked; and the check
// that a build's pages are its golden's.
#pragma once

#include <string>

#include "tools/scenario_run.h"

namespace goldens {

// The About window's logo, whose colours are drawn at random.
constexpr int LogoRow = 16, LogoColumn = 35, LogoLines = 6, LogoWidth = 13;

// One page as the golden holds it, under Label ("wait 1", "end").
std::string Golden(scenario::Snapshot Shot, const std::string& Label);

// Compares a build's pages with the golden, naming the first line that
// differs; the whole text is kept in RunDir for a closer look.
void ExpectSameText(const std::string& Actual, const std::string& Golden, const std::string& Name,
                    const std::string& Build, const std::string& RunDir);

}  // namespace goldens
