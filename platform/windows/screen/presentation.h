// How the Windows build shows the emulated PC's pages: on the console
// (FullScreen) or, when standard output is a file or a pipe, as plain text
// (PlainText), as every host does (host::Presentation).
#pragma once

#include "platform/host/presentation.h"

namespace windows {

using Presentation = host::Presentation;

}  // namespace windows
