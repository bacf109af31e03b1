// Ctrl+C and Ctrl+Break from the program's first DOS call until it ends.
//
// DOS's own answer to either ends a program on the spot (its INT 23h
// handler): with the program's window still up and "^C" written into it, or,
// for a Ctrl+C typed ahead, with "^C" and exit code 3 before anything is
// shown. So the program holds the break before it makes any DOS call in which
// DOS looks for one (taking and giving back the hold needs none): DOS's BREAK
// setting off, so that DOS looks for Ctrl+C only in its character calls,
// which the program makes only to refuse other screens; INT 1Bh its own,
// so that Ctrl+Break leaves no break pending in DOS for later (the waits pass
// over its 0000h keyboard entry); and INT 23h its own, as the last guard: a
// Ctrl+C that DOS catches after all is counted, and the next keyboard poll
// gives it as the Ctrl+C key.
#pragma once

// Keeps the BREAK setting and the two vectors as the user had them, and puts
// the program's in their place.
void HoldBreak();

// Puts back what HoldBreak kept: on every way out after the hold, just before
// the program ends.
void ReleaseBreak();
