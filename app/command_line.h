// The command line: the switches H or ? (help screen), F (include the floppy
// drives) and T (time-out), each recognised by its one character anywhere in
// the prepared command tail.
#pragma once

#include <cstdint>

#include "app/main_sequence.h"
#include "services/reals.h"

// Drops the leading blanks of Raw and upper-cases a to z; every other byte,
// trailing blanks included, is kept.
void PrepareCommandTail(const char* Raw, char (&Tail)[CommandTailSize]);

// Reads Shared.CommandTail into Shared.FirstDrive and Shared.TimeoutSeconds,
// or shows the help screen and ends the program there.
void ReadCommandLine();

// The number that Text holds: leading blanks, tabs and line feeds skipped; an
// optional sign, digits with at most one point, an optional exponent (E or D,
// optional sign, digits); blanks, tabs, line feeds and carriage returns inside
// the number ignored; reading stops at the first character that cannot go on
// with the number; no number at all reads as 0.
void ReadNumber(const char* Text, Real64& Value);

// Clears the screen, writes the help text and the credit block, puts back the
// break the main sequence holds, and ends the program with exit code 0.
[[noreturn]] void ShowHelpScreen();
