// DrawWindow: a framed window on the text page, with an optional title set
// into the top edge, an optional shadow and an optional opening animation.
#pragma once

#include <cstdint>

// The frame's styles (Style), its lines in code page 437.
constexpr int16_t BlankFrame = 0;  // blanks in the frame's colours: clears the rectangle
constexpr int16_t SingleFrame = 1;
constexpr int16_t DoubleFrame = 2;
constexpr int16_t DoubleSideFrame = 3;  // double sides, single top and bottom
constexpr int16_t DoubleTopFrame = 4;   // double top and bottom, single sides
constexpr int16_t FrameStyles = 5;

// The shadows (Shadow). A number above NoShadow is an attribute: the two
// columns left of the frame and the row under it are filled with light shade
// (B0h) in it. BlackShadow and GreyShadow keep the characters of those cells
// and colour them black on black or dark grey on black; RightGreyShadow, and
// any number below it, does so in dark grey on the two columns right of the
// frame and the row under it.
constexpr int16_t NoShadow = 0;
constexpr int16_t BlackShadow = -1;
constexpr int16_t GreyShadow = -2;
constexpr int16_t RightGreyShadow = -3;

// Top, Left, Bottom, Right give the interior; the frame lies one cell outside.
// Style is written back as BlankFrame when it was not one of FrameStyles;
// Explode and Shadow are written back as 0 and Title as the empty string on
// every return.
void DrawWindow(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                int16_t& Style, int16_t ForeColor, int16_t BackColor,
                int16_t& Explode, int16_t& Shadow, int16_t TitleColor,
                const char*& Title, int16_t Page, int16_t NoSnow);
