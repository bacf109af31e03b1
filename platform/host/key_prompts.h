// The program's prompts for a key ("Press any key to continue", and the page
// break's "... More...  press any key"), taken off a page that is written
// where nothing waits for a key: a file, a pipe.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc_layout.h"

namespace host {

// Page with each prompt's cells made blanks, their colours kept: the row it
// stands on is left as the window's blank row.
std::array<uint8_t, pc::TextPageBytes> WithoutKeyPrompts(const uint8_t* Page);

}  // namespace host
