// How the terminal shows the emulated PC's pages: full screen (FullScreen)
// or as plain text (PlainText), as every host does (host::Presentation).
#pragma once

#include "platform/host/presentation.h"

namespace terminal {

using Presentation = host::Presentation;

}  // namespace terminal
