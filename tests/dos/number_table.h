// A table of the report's numbers: figures, their text, RoundTo and bar
// lengths for a fixed set of inputs. The same source is built for DOS (its
// reals computed in integers) and for the host, and the two tables must be equal to the last bit.
#pragma once

#include <cstdint>

// Emit receives the table a piece at a time.
void WriteNumberTable(void (*Emit)(const char* Text));

// A larger table of the same kinds, for builds on the host that can run it
// in a moment: Count random byte counts, figures and bars (with the bars'
// exact halves), and every clock reading of a day with the logo's colours
// drawn from it (from every Step-th reading).
void WriteLargeNumberTable(void (*Emit)(const char* Text), uint32_t Seed, int32_t Count,
                           int32_t Step);
