// The report's figure format: three integer places and two decimals, grown
// with a leading '%' when the integer part needs more places.
#pragma once

#include "services/reals.h"

constexpr int FigureTextSize = 24;

// Writes Value as figure text into Text (NUL-terminated).
void FormatFigure(const Real64& Value, char (&Text)[FigureTextSize]);
