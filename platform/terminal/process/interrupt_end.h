// The end a Ctrl+C gives a program at a shell, for a Ctrl+C that reaches the
// program as a key (the terminal's interrupt character set to another, or
// keys from a pipe): the terminal given back, then ended by SIGINT, so that
// the calling shell sees the interrupt (status 130, a loop around it stops,
// in a script too).
#pragma once

namespace terminal {

[[noreturn]] void EndByInterrupt();

}  // namespace terminal
