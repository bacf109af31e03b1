// drivolux at a Linux shell: the program on the emulated PC, whose drives are
// the mounted filesystems, whose screen is the terminal and whose keyboard is
// the terminal's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "app/main_sequence.h"
#include "platform/emulated/machine.h"
#include <memory>

#include "platform/terminal/screen/curses_screen.h"
#include "platform/terminal/drives/drive_map.h"
#include "platform/terminal/screen/full_screen.h"
#include "platform/terminal/drives/left_out.h"
#include "platform/host/local_clock.h"
#include "platform/terminal/screen/plain_text.h"
#include "platform/terminal/drives/space_scan.h"
#include "platform/terminal/process/standard_files.h"
#include "platform/terminal/process/standard_output.h"
#include "platform/terminal/process/terminal_restore.h"
#include "platform/terminal/screen/terminfo.h"

namespace {

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace

int main(int argc, char** argv) {
  terminal::HoldClosedStandardFiles();
  terminal::InstallSignalHandlers();
  // Full screen on a terminal that can place the cursor; plain text on
  // anything else (a file, a pipe, TERM=dumb).
  const bool onScreen = isatty(STDOUT_FILENO) != 0;
  const char* noColor = std::getenv("NO_COLOR");
  bool fullScreen = false;
  terminal::Palette palette = terminal::ChoosePalette(noColor, 16, 256);
  // The entry is read once here; the terminal library reads its own.
  terminal::ScreenSwitch screenSwitch;
  if (onScreen) {
    const terminal::Terminfo terminfo(STDOUT_FILENO);
    fullScreen = terminfo.CanPlaceCursor();
    palette = terminal::PaletteOf(terminfo, noColor);
    if (fullScreen) screenSwitch = terminal::ScreenSwitchOf(terminfo);
  }

  emu::MachineConfig config;
  config.adapter = palette == terminal::Palette::Mono ? emu::Adapter::Monochrome : emu::Adapter::Colour;
  config.dosMajor = 7;
  config.dosMinor = 10;
  config.enhancedKeyboard = true;
  config.mouseDriver = false;
  config.extendedFreeSpace = true;
  config.commandTail = CommandTail(argc, argv);

  emu::Machine machine(config);
  terminal::MountDrives drives(terminal::ScanMountedDrives);
  std::unique_ptr<terminal::Presentation> presentation;
  if (fullScreen) {
    presentation = std::make_unique<terminal::FullScreen>(machine, drives, palette,
                                                          std::move(screenSwitch));
  } else {
    presentation = std::make_unique<terminal::PlainText>(machine, drives);
  }
  drives.beforeScan = [&presentation]() { presentation->BeforeScan(); };
  machine.SetDriveSource(&drives);
  machine.SetClockSource(host::LocalClock);
  machine.onKeyboardPoll = [&presentation](emu::Machine&, uint64_t) {
    presentation->OnKeyboardPoll();
  };
  machine.onIdle = [&presentation](emu::Machine&, uint32_t hundredths) {
    presentation->OnIdle(hundredths);
  };

  const int code = emu::Run(machine, DrivoluxMain);
  presentation->Finish();
  terminal::ReapFinishedHelpers();
  // Filesystems never asked are no news beside the reason they were not.
  if (const int error = terminal::HelperStartError(); error != 0) {
    std::fprintf(stderr, "drivolux: cannot start a helper to ask a filesystem: %s\n",
                 std::strerror(error));
    return 1;
  }
  for (const std::string& line : terminal::LeftOutLines(drives.Omissions())) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (const int error = terminal::OutputError(); error != 0) {
    std::fprintf(stderr, "drivolux: write error: %s\n", std::strerror(error));
    return 1;
  }
  return code < 0 ? 0 : code;
}
