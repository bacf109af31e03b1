// A table of the report's numbers: figures, their text, RoundTo and bar
// lengths for a fixed set of inputs. The same source is built for DOS (its
// reals computed in integers) and for the host, and the two tables must be equal to the last bit.
#pragma once

// Emit receives the table a piece at a time.
void WriteNumberTable(void (*Emit)(const char* Text));
