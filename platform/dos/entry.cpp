// The start-up code's way into the program: a plain symbol name it can call.
#include "app/main_sequence.h"

extern "C" void DrivoluxEntry() { DrivoluxMain(); }
