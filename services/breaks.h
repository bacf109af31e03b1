// Ctrl+C and Ctrl+Break while the program has the user's screen.
//
// DOS's own answer to either ends a program on the spot (its INT 23h
// handler), with the program's window still up and "^C" written into it. So
// from before the screen is saved until after it is put back the program
// holds the break: DOS's BREAK setting off, so that DOS looks for Ctrl+C only
// in its character calls, which the program does not make; INT 1Bh its own,
// so that Ctrl+Break leaves no break pending in DOS for later (the waits pass
// over its 0000h keyboard entry); and INT 23h its own, as the last guard: a
// Ctrl+C that DOS catches after all is counted, and the next keyboard poll
// gives it as the Ctrl+C key.
#pragma once

// Keeps the BREAK setting and the two vectors as the user had them, and puts
// the program's in their place.
void HoldBreak();

// Puts back what HoldBreak kept.
void ReleaseBreak();
