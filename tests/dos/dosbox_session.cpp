/*
 * Builds a throwaway host folder for each DOSBox session, runs the emulator there headless and
 * collects what the DOS programs wrote. Run turns a Session into mounted folders or floppy images,
 * a config file whose autoexec section mounts them and starts the command, and a shell call that
 * waits for DOSBox to end. RunHarness sits on top: it adds the harness, the child program and the
 * script to the session, then parses the record left in the first mount's folder. That first mount
 * must therefore exist and be a folder, not a floppy image.
 */
#include "tests/dos/dosbox_session.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dosbox {

namespace {

// A 1.44 MB floppy image, FAT12, empty: a boot sector with its parameter
// block, two FATs of 9 sectors and a root folder of 224 entries.
void WriteFloppyImage(const std::string& path) {
  // 2880 sectors of 512 bytes. The zero fill already gives an empty root folder and free clusters,
  // so only the boot sector and FAT heads are written.
  std::vector<unsigned char> image(1474560, 0);
  unsigned char* boot = image.data();
  const unsigned char start[] = {0xEB, 0x3C, 0x90, 'D', 'R', 'I', 'V', 'O', 'L', 'U', 'X'};
  std::memcpy(boot, start, sizeof start);
  // Stores the low byte first, as FAT expects: 2880 is 0B40h, so byte 19 gets 40h and byte 20 gets
  // 0Bh.
  auto word = [&](int at, unsigned value) {
    boot[at] = static_cast<unsigned char>(value);
    boot[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  word(11, 512);  // bytes per sector
  boot[13] = 1;   // sectors per cluster
  word(14, 1);    // reserved sectors
  boot[16] = 2;   // FATs
  word(17, 224);  // root entries
  word(19, 2880); // sectors
  boot[21] = 0xF0;
  word(22, 9);    // sectors per FAT
  word(24, 18);   // sectors per track
  word(26, 2);    // heads
  boot[38] = 0x29;
  std::memcpy(boot + 43, "NO NAME    FAT12   ", 19);
  boot[510] = 0x55;
  boot[511] = 0xAA;
  for (int fat = 0; fat < 2; ++fat) {
    // Sector 0 is the boot sector, so the two copies start at sectors 1 and 10, bytes 512 and
    // 5120.
    unsigned char* table = image.data() + 512 * (1 + 9 * fat);
    // The first two 12-bit entries are reserved; the lowest byte repeats the media byte at offset
    // 21 of the boot sector.
    table[0] = 0xF0;
    table[1] = 0xFF;
    table[2] = 0xFF;
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
}

std::string MountCommand(const Mount& mount, const std::string& path) {
  std::ostringstream line;
  if (mount.kind == "floppy") {
    line << "imgmount " << mount.letter << " " << path << " -t floppy";
  } else {
    line << "mount " << mount.letter << " " << path << " -size " << mount.geometry[0] << ","
         << mount.geometry[1] << "," << mount.geometry[2] << "," << mount.geometry[3];
  }
  return line.str();
}

}  // namespace

std::string Missing() {
  if (std::system("command -v dosbox >/dev/null 2>&1") != 0)
    return "dosbox is not installed: the DOS end-to-end tests need Debian's "
           "'dosbox' package (apt-get install dosbox)";
  return "";
}

Outcome Run(const Session& session) {
  Outcome result;
  const fs::path root = fs::path(DOSBOX_RUN_DIR) / session.name;
  // Clears the previous run's output, so an old record cannot pass for a new one; sessions sharing
  // a name would delete each other's folders.
  fs::remove_all(root);
  fs::create_directories(root);

  std::ostringstream autoexec;
  // These run ahead of the mounts, for instance "ver set 3 0".
  for (const std::string& line : session.before) autoexec << line << "\n";
  for (size_t index = 0; index < session.mounts.size(); ++index) {
    const Mount& mount = session.mounts[index];
    fs::path place = root / std::string(1, static_cast<char>(std::tolower(mount.letter)));
    if (mount.kind == "floppy") {
      place = root / (std::string(1, mount.letter) + ".img");
      WriteFloppyImage(place.string());
    } else {
      fs::create_directories(place);
    }
    if (index == 0) {
      result.folder = place.string();
      for (const std::string& program : session.programs)
        fs::copy_file(ProgramPath(program), place / program,
                      fs::copy_options::overwrite_existing);
      for (const auto& [file, content] : session.files)
        std::ofstream(place / file, std::ios::binary) << content;
    }
    autoexec << MountCommand(mount, place.string()) << "\n";
  }
  // Without the final exit DOSBox would stay open until the time limit.
  autoexec << session.mounts.front().letter << ":\n"
           << "cls\n"
           << session.command << "\n"
           << "exit\n";

  const fs::path conf = root / "dosbox.conf";
  std::ofstream(conf) << "[sdl]\nfullscreen=false\n"
                      << "[dosbox]\nmachine=" << session.machine << "\nmemsize=16\n"
                      << "[cpu]\ncore=normal\ncycles=max\n"
                      << "[mixer]\nnosound=true\n"
                      << "[speaker]\npcspeaker=false\n"
                      << "[autoexec]\n"
                      << autoexec.str();

  const fs::path log = root / "dosbox.log";
  // HOME in the run folder: DOSBox writes a settings file of its own there.
  const std::string command = "cd '" + root.string() + "' && HOME='" + root.string() +
                              "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                              "timeout 60 dosbox -conf '" + conf.string() +
                              "' -noconsole >'" + log.string() + "' 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // timeout exits with 124 when the 60 seconds run out, so an overlong run counts as not ran.
  result.ran = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.log = ReadText(log.string());
  return result;
}

HarnessOutcome RunHarness(const HarnessRun& run) {
  HarnessOutcome result;
  Session session = run.session;
  session.programs.push_back("HARNESS.COM");
  session.programs.push_back(run.program);
  session.files.emplace_back("SCRIPT.TXT", harness::Script(run.program, run.tail, run.steps));
  session.command = "HARNESS.COM SCRIPT.TXT RECORD.BIN";

  result.outcome = Run(session);
  // Parsed whatever outcome.ran says, so callers check the two flags separately.
  result.haveRecord =
      harness::ParseRecord(ReadText(result.outcome.folder + "/RECORD.BIN"), result.record);
  return result;
}

}  // namespace dosbox
