// The credit block: the version line, the notice, the maker and the author,
// flush right at column 76. The help screen and the About window both show
// it, at different rows.
#pragma once

#include <cstdint>

// Writes the six lines from VersionRow down (row VersionRow + 4 stays empty)
// in the attribute composed last into AttrBuffer.
void WriteCreditBlock(int16_t VersionRow);
