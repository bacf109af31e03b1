// drivolux.exe: the Windows console program, asking the system's own drives.
#include <windows.h>

#include "platform/windows/drives/volume_query.h"
#include "platform/windows/program.h"

int main() {
  const int code = windows::RunProgram(windows::AskVolume);
  // A drive given up at the deadline may still be asked on its thread.
  // Ending the process here stops that thread first; returning would run the
  // runtime's teardown beside it.
  ExitProcess(static_cast<UINT>(code));
}
