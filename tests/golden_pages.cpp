#include "tests/golden_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/main_sequence.h"
#include "tests/page_cells.h"

namespace goldens {
namespace {

constexpr int TitleRow = 2;
constexpr int DateColumn = 49;  // the date and time line, to column 77 at most

bool ShowsTitleBar(const std::array<uint8_t, scenario::PageBytes>& page) {
  const std::string title = ProductTitle;
  return testpage::TextAt(page, TitleRow, 4, static_cast<int>(title.size())) == title;
}

bool ShowsAboutWindow(const std::array<uint8_t, scenario::PageBytes>& page) {
  return testpage::TextAt(page, 19, 67, 10) == "Written by";
}

}  // namespace

std::string Golden(scenario::Snapshot shot, const std::string& label) {
  if (ShowsTitleBar(shot.page))
    for (int column = DateColumn; column <= 77; ++column)
      shot.page[testpage::At(TitleRow, column)] = '*';
  if (ShowsAboutWindow(shot.page))
    for (int row = LogoRow; row < LogoRow + LogoLines; ++row)
      for (int column = LogoColumn; column < LogoColumn + LogoWidth; ++column)
        shot.page[testpage::At(row, column) + 1] = 0x1F;
  shot.label = label;
  return scenario::FormatSnapshot(shot, true);
}

void ExpectSameText(const std::string& actual, const std::string& golden, const std::string& name,
                    const std::string& build, const std::string& runDir) {
  const std::string kept = runDir + "/" + name + "." + build + ".txt";
  std::ofstream(kept) << actual;
  if (actual == golden) return;
  std::istringstream a(actual), g(golden);
  std::string lineA, lineG;
  int line = 0;
  while (true) {
    ++line;
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreG = static_cast<bool>(std::getline(g, lineG));
    if (!moreA && !moreG) break;
    if (moreA != moreG || lineA != lineG) {
      ADD_FAILURE() << build << " screens differ from the golden " << name << ".txt at line "
                    << line << "\n  " << build << ": " << lineA << "\n  golden: " << lineG
                    << "\n(all of it in " << kept << ")";
      return;
    }
  }
}

}  // namespace goldens
