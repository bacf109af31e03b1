#include "app/scheme_window.h"

#include "app/main_sequence.h"
#include "window/window.h"

void DrawSchemeWindow(int16_t Top, int16_t Left, int16_t Bottom, int16_t Right,
                      int16_t Style, int16_t Shadow) {
  const ColorSchemeData& Colors = Shared.ColorScheme;
  // DrawWindow writes back its style, animation, shadow and title.
  int16_t Explode = 0;
  const char* Title = "";
  DrawWindow(Top, Left, Bottom, Right, Style, Colors.BrightWhite, Colors.Blue,
             Explode, Shadow, Colors.Yellow, Title, Page, WriteAtOnce);
}
