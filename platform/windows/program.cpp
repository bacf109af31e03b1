#include "platform/windows/program.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_sequence.h"
#include "platform/emulated/machine.h"
#include "platform/host/machine_config.h"
#include "platform/host/unanswered.h"
#include "platform/windows/drives/letter_drives.h"
#include "platform/windows/drives/volume_query.h"
#include "platform/windows/keys/console_input.h"
#include "platform/windows/local_clock.h"
#include "platform/windows/process/command_tail.h"
#include "platform/windows/process/ctrl_events.h"
#include "platform/windows/process/standard_output.h"
#include "platform/windows/screen/console_screen.h"
#include "platform/windows/screen/full_screen.h"
#include "platform/windows/screen/plain_text.h"

namespace windows {

namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

int RunProgram(const LetterQuery& query) {
  // An empty floppy or card reader answers as not ready, with no dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  InstallCtrlHandler();

  emu::Machine machine(host::HostMachine(emu::Adapter::Colour, CommandTailOf(GetCommandLineW())));

  ConsoleInput input;
  ConsoleScreen screen;
  std::unique_ptr<host::Presentation> presentation;
  if (IsConsole(STD_OUTPUT_HANDLE) && screen.Open()) {
    presentation = std::make_unique<FullScreen>(machine, screen, input);
  } else {
    presentation = std::make_unique<PlainText>(machine);
  }
  // Ctrl+C, Ctrl+Break or a closed window: the console back, then the end.
  auto endIfAsked = [&presentation] {
    if (const uint32_t code = EndRequested(); code != 0) {
      presentation->Finish();
      ExitProcess(code);
    }
  };

  LetterDrives drives(SystemLogicalDrives, query);
  drives.GiveUpWhen([] { return EndRequested() != 0; });
  machine.onDriveScan = [&presentation](emu::Machine&) { presentation->BeforeScan(); };
  machine.SetDriveSource(&drives);
  machine.SetClockSource(LocalClock);
  machine.onKeyboardPoll = [&presentation, &endIfAsked](emu::Machine&, uint64_t) {
    endIfAsked();
    presentation->OnKeyboardPoll();
    endIfAsked();
  };
  machine.onIdle = [&presentation, &endIfAsked](emu::Machine&, uint32_t hundredths) {
    presentation->OnIdle(hundredths);
    endIfAsked();
  };

  const int code = emu::Run(machine, DrivoluxMain);
  presentation->Finish();
  if (const std::vector<int> late = drives.Late(); !late.empty()) {
    std::vector<std::string> names;
    for (const int letter : late) names.push_back(LetterName(letter));
    WriteErrorLine(host::UnansweredLine(names));
  }
  if (const uint32_t error = OutputError(); error != 0) {
    WriteErrorLine("drivolux: write error: " + ErrorText(error));
    return 1;
  }
  return code < 0 ? 0 : code;
}

}  // namespace windows
