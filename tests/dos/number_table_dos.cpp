// NUMBERS.COM: writes the number table to NUMBERS.TXT.
#include "tests/dos/dos_io.h"
#include "tests/dos/number_table.h"

namespace {

dosio::Report table;

void Emit(const char* Text) { table.Text(Text); }

}  // namespace

extern "C" void NumberTableMain() {
  WriteNumberTable(Emit);
  dosio::WriteFile("NUMBERS.TXT", table.Data(), table.Size());
}
