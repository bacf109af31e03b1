// drivolux.exe: the Windows console program, asking the system's own drives.
#include "platform/windows/drives/volume_query.h"
#include "platform/windows/program.h"

int main() { return windows::RunProgram(windows::AskVolume); }
