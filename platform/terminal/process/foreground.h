// Job control: a program started in the background (`drivolux &`), or sent
// there (Ctrl+Z, then bg), leaves the terminal alone until it is in the
// foreground again.
#pragma once

namespace terminal {

// Returns once the program's process group is the foreground one of the
// terminal on Fd (at once when Fd is no terminal). Until then the program's
// job stops, as the terminal stops a background job that would change its
// modes, and waits for the shell's fg. Where SIGTTOU is ignored or blocked,
// as the one who started the program chose, the terminal lets a background
// job through, and so does this.
void WaitForTheForeground(int Fd);

}  // namespace terminal
