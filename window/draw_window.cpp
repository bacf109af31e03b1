// DrawWindow: a framed window with an optional title, shadow and opening
// animation, written through the page writer and the region painter only.
//
// Rectangles are not checked against the page: whatever falls outside it is
// dropped by PrintAt and PaintRegion. An interior of negative width draws no
// frame lines, and one of negative width or height is drawn at once even when
// the animation is asked for, since it has no centre to grow from.
#include <cstdint>

#include "services/console.h"
#include "services/input.h"
#include "services/screen.h"
#include "services/text_buffer.h"
#include "window/window.h"

namespace {

// The frame's characters in code page 437.
struct FrameStyle {
  char topLeft, edge, topRight, side, bottomLeft, bottomRight;
};

// By style: BlankFrame, SingleFrame, DoubleFrame, DoubleSideFrame, DoubleTopFrame.
constexpr FrameStyle Styles[] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},  // single line
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},  // double line
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD'},  // double sides
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE'},  // double top and bottom
};
static_assert(sizeof Styles / sizeof Styles[0] == FrameStyles);

constexpr char ShadowChar = '\xB0';
constexpr int16_t TitleInFrameColor = -1;
constexpr int16_t FirstReadyAttribute = 32;

// A line never needs more cells than a page holds: PrintAt drops whatever
// runs past the page's last cell.
constexpr int32_t MaxLine = 2000;

struct Line {
  char text[MaxLine + 1];
  void Fill(int32_t length, char first, char middle, char last) {
    if (length < 2) {
      text[0] = '\0';
      return;
    }
    if (length > MaxLine) length = MaxLine;
    text[0] = first;
    for (int32_t i = 1; i < length - 1; ++i) text[i] = middle;
    text[length - 1] = last;
    text[length] = '\0';
  }
};

struct Request {
  int16_t style, foreColor, backColor, shadow, titleColor;
  const char* title;
  int16_t page, noSnow;
};

struct Rect {
  int32_t top, left, bottom, right;
  bool operator==(const Rect&) const = default;
};

int16_t Narrow(int32_t value) { return static_cast<int16_t>(value); }

void DrawShadow(const Request& q, const Rect& r, Line& line) {
  const int32_t width = r.right - r.left + 1;
  if (q.shadow > NoShadow) {
    const char pair[] = {ShadowChar, ShadowChar, '\0'};
    for (int32_t row = r.top; row <= r.bottom + 1; ++row)
      PrintAt(pair, Narrow(row), Narrow(r.left - 3), q.shadow, q.page,
              q.noSnow);
    line.Fill(width + 2, ShadowChar, ShadowChar, ShadowChar);
    PrintAt(line.text, Narrow(r.bottom + 2), Narrow(r.left - 3),
            q.shadow, q.page, q.noSnow);
    return;
  }
  int16_t attr = 0;
  if (q.shadow != BlackShadow) MakeAttr(8, 0, attr);
  if (q.shadow >= GreyShadow) {
    PaintRegion(Narrow(r.top), Narrow(r.left - 3), Narrow(r.bottom + 1),
                Narrow(r.left - 2), attr, q.page, q.noSnow);
    PaintRegion(Narrow(r.bottom + 2), Narrow(r.left - 3), Narrow(r.bottom + 2),
                Narrow(r.right - 1), attr, q.page, q.noSnow);
  } else {
    PaintRegion(Narrow(r.top), Narrow(r.right + 2), Narrow(r.bottom + 2),
                Narrow(r.right + 3), attr, q.page, q.noSnow);
    PaintRegion(Narrow(r.bottom + 2), Narrow(r.left + 1), Narrow(r.bottom + 2),
                Narrow(r.right + 2), attr, q.page, q.noSnow);
  }
}

// The top, side and bottom lines are built in turn in the one line buffer,
// each just before it is written.
void DrawFrame(const Request& q, const Rect& r, bool& titleMark, Line& line) {
  int16_t frameAttr = 0;
  MakeAttr(q.foreColor, q.backColor, frameAttr);

  const FrameStyle& s = Styles[q.style];
  const int32_t width = r.right - r.left + 1;
  line.Fill(width + 2, s.topLeft, s.edge, s.topRight);

  // The title needs its brackets and one edge character before the corner.
  const int32_t titleLength = TextLength(q.title, MaxLine + 1);
  const int32_t lineLength = width + 2 < MaxLine ? width + 2 : MaxLine;
  if (titleLength > 0 && titleLength <= lineLength - 5) {
    if (q.titleColor != TitleInFrameColor) titleMark = true;
    line.text[1] = '[';
    for (int32_t i = 0; i < titleLength; ++i) line.text[2 + i] = q.title[i];
    line.text[2 + titleLength] = ']';
  }

  PrintAt(line.text, Narrow(r.top - 1), Narrow(r.left - 1), frameAttr,
          q.page, q.noSnow);
  if (titleMark) {
    int16_t titleAttr = q.titleColor;
    if (q.titleColor < FirstReadyAttribute)
      MakeAttr(q.titleColor, q.backColor, titleAttr);
    else
      titleAttr = static_cast<int16_t>(q.titleColor & 0xFF);
    PrintAt(q.title, Narrow(r.top - 1), Narrow(r.left + 1), titleAttr, q.page,
            q.noSnow);
  }
  line.Fill(width + 2, s.side, ' ', s.side);
  for (int32_t row = r.top; row <= r.bottom; ++row)
    PrintAt(line.text, Narrow(row), Narrow(r.left - 1), frameAttr,
            q.page, q.noSnow);
  line.Fill(width + 2, s.bottomLeft, s.edge, s.bottomRight);
  PrintAt(line.text, Narrow(r.bottom + 1), Narrow(r.left - 1),
          frameAttr, q.page, q.noSnow);

  if (q.shadow != NoShadow) DrawShadow(q, r, line);
}

// Grows the working rectangle from the centre, six columns and two rows a
// step, drawing every step, until it is the requested one.
void Animate(const Request& q, const Rect& full, int16_t explode,
             bool& titleMark, Line& line) {
  const uint32_t pause = explode > 0 ? static_cast<uint32_t>(explode) : 0;
  const int32_t halfWidth = (full.right - full.left + 1) / 2;
  const int32_t halfHeight = (full.bottom - full.top + 1) / 2;
  Rect r{full.top + halfHeight, full.left + halfWidth,
         full.bottom - halfHeight, full.right - halfWidth};
  do {
    if (full.left < r.left) {
      r.left -= 3;
      if (r.left < full.left) r.left = full.left;
    }
    if (full.right > r.right) {
      r.right += 3;
      if (r.right > full.right) r.right = full.right;
    }
    if (full.top < r.top) --r.top;
    if (full.bottom > r.bottom) ++r.bottom;
    DrawFrame(q, r, titleMark, line);
    WaitRetrace(pause);
  } while (!(r == full));
}

}  // namespace

void DrawWindow(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                int16_t& Style, int16_t ForeColor, int16_t BackColor,
                int16_t& Explode, int16_t& Shadow, int16_t TitleColor,
                const char*& Title, int16_t Page, int16_t NoSnow) {
  bool titleMark = false;
  SetCursorShape(0x27, 0x07);  // bit 5 of the start line hides the cursor
  if (Style < BlankFrame || Style >= FrameStyles) Style = BlankFrame;

  const Request request{Style,      ForeColor, BackColor,
                        Shadow,     TitleColor, Title != nullptr ? Title : "",
                        Page,       NoSnow};
  const Rect full{Top, Left, Bottom, Right};
  static Line line;  // too large for a small stack
  const bool hasCentre = Right - Left + 1 >= 0 && Bottom - Top + 1 >= 0;
  if (Explode == 0 || !hasCentre)
    DrawFrame(request, full, titleMark, line);
  else
    Animate(request, full, Explode, titleMark, line);

  Title = "";
  Shadow = NoShadow;
  Explode = 0;
}
