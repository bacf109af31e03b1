// Writing frames to a terminal: only the cells that changed since the last
// frame drawn.
#pragma once

#include "platform/terminal/screen/frame.h"

namespace terminal {

// Where the renderer writes to: the terminal's screen, or a test's.
class Surface {
 public:
  virtual ~Surface() = default;
  // Look at (row, column), 0-based; a double-width glyph also covers the
  // next column.
  virtual void Put(int Row, int Column, const Look& L) = 0;
};

class Renderer {
 public:
  // Writes the cells of F that differ from the last frame drawn, or all of
  // them after Invalidate or a change of size, when the surface has just been
  // cleared: then the blanks outside the page are left as they are.
  // F is kept as the frame shown: a frame the caller is done with is moved in.
  void Draw(Frame F, Surface& S);
  void Invalidate() { valid_ = false; }

 private:
  Frame shown_;
  bool valid_ = false;
};

}  // namespace terminal
