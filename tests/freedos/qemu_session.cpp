#include "tests/freedos/qemu_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/dos/harness_run.h"
#include "tests/freedos/qmp.h"

namespace fs = std::filesystem;

namespace qemu {

namespace {

using Clock = std::chrono::steady_clock;

// The disk tools live in /usr/sbin, which a user's PATH may lack.
const char* const ToolPath = "PATH=\"$PATH:/usr/sbin:/sbin\" ";

constexpr uint64_t PartitionStart = 2048 * 512;  // bytes, where C:'s FAT32 begins

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command; its output goes to the log, and true means status 0.
bool Shell(const std::string& command, std::string& log) {
  const std::string full = std::string(ToolPath) + command + " 2>&1";
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string output;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  log += "$ " + command + "\n" + output;
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same, handing back what it printed; only a failure goes to the log.
std::string Output(const std::string& command, std::string& log) {
  std::string mine;
  if (!Shell(command, mine)) log += mine;
  return mine.substr(mine.find('\n') + 1);
}

bool WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  return static_cast<bool>(out);
}

uint64_t Number(const std::string& text, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(name + "[=:] *([0-9]+)"))) return 0;
  return std::stoull(match[1]);
}

// C:'s clusters as mtools sees them: from the boot sector, and the free ones
// from the directory listing.
DiskCount CountDisk(const std::string& image, std::string& log) {
  DiskCount count;
  const std::string info = Output("minfo -i " + image + " ::", log);
  const uint64_t sectorBytes = Number(info, "sector size");
  const uint64_t clusterSectors = Number(info, "cluster size");
  const uint64_t sectors = Number(info, "big size");
  const uint64_t reserved = Number(info, "reserved \\(boot\\) sectors");
  const uint64_t fats = Number(info, "fats");
  const uint64_t fatSectors = Number(info, "Big fatlen");
  if (clusterSectors == 0) return count;
  count.clusterBytes = static_cast<uint32_t>(sectorBytes * clusterSectors);
  count.dataClusters =
      static_cast<uint32_t>((sectors - reserved - fats * fatSectors) / clusterSectors);
  std::string listing = Output("mdir -i " + image + " ::", log);
  std::smatch match;
  if (std::regex_search(listing, match, std::regex("([0-9 ]+) bytes free"))) {
    std::string digits = match[1];
    std::erase(digits, ' ');
    count.freeClusters = static_cast<uint32_t>(std::stoull(digits) / count.clusterBytes);
  }
  return count;
}

// A copy of the FreeDOS floppy with an AUTOEXEC.BAT of these lines (each
// ended as DOS ends lines).
bool MakeBootFloppy(const fs::path& root, const std::vector<std::string>& lines,
                    std::string& log) {
  const fs::path floppy = root / "a.img";
  fs::copy_file(FREEDOS_IMAGE, floppy, fs::copy_options::overwrite_existing);
  fs::permissions(floppy, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path autoexec = root / "AUTOEXEC.BAT";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return WriteFile(autoexec, text) &&
         Shell("mcopy -o -i " + Quote(floppy.string()) + " " + Quote(autoexec.string()) +
                   " ::AUTOEXEC.BAT",
               log);
}

// C:: a sparse image with one FAT32 partition (type 0Ch) at sector 2048,
// holding these host files, the machine's fillers and its trees.
bool MakeDisk(const fs::path& root, const Machine& machine, const std::vector<std::string>& hostFiles,
              std::string& log) {
  const fs::path disk = root / "c.img";
  std::ofstream(disk, std::ios::binary).close();
  fs::resize_file(disk, machine.diskBytes);
  const std::string image = Quote(disk.string() + "@@" + std::to_string(PartitionStart));
  if (!Shell("echo 'start=2048, type=c' | sfdisk -q " + Quote(disk.string()), log) ||
      !Shell("mkfs.fat -F 32 --offset 2048 -h 2048 " + Quote(disk.string()), log))
    return false;

  std::string files;
  for (const std::string& file : hostFiles) files += " " + Quote(file);
  for (const auto& [name, bytes] : machine.fillers) {
    const fs::path filler = root / name;
    std::ofstream(filler, std::ios::binary).close();
    fs::resize_file(filler, bytes);
    files += " " + Quote(filler.string());
  }
  bool copied = Shell("mcopy -i " + image + files + " ::/", log);
  for (const auto& filler : machine.fillers) fs::remove(root / filler.first);
  for (const std::string& tree : machine.trees)
    copied = copied && Shell("mcopy -s -i " + image + " " + Quote(tree) + "/* ::/", log);
  return copied;
}

// B:'s medium: an empty 1.44 MB floppy with the machine's files on it.
bool MakeSecondFloppy(const fs::path& root, const Machine& machine, std::string& log) {
  const fs::path floppy = root / "b.img";
  if (!Shell("mformat -C -f 1440 -v DRIVOLUX -i " + Quote(floppy.string()) + " ::", log))
    return false;
  for (const auto& [name, content] : machine.floppyFiles) {
    if (!WriteFile(root / name, content) ||
        !Shell("mcopy -i " + Quote(floppy.string()) + " " + Quote((root / name).string()) +
                   " ::/",
               log))
      return false;
  }
  return true;
}

std::vector<std::string> QemuArguments(const fs::path& root, const fs::path& socket,
                                       const Machine& machine) {
  std::vector<std::string> args = {
      "qemu-system-i386", "-display", "none", "-no-reboot", "-m", "16", "-nic", "none",
      "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
      "-qmp", "unix:" + socket.string() + ",server,nowait",
      "-drive", "if=floppy,index=0,format=raw,file=" + (root / "a.img").string(),
      "-drive", "if=ide,index=0,format=raw,file=" + (root / "c.img").string(),
      // What the programs write to port E9h, for the host to see without QMP.
      "-debugcon", "file:" + (root / "debugcon.txt").string()};
  if (machine.secondFloppy == SecondFloppy::Empty) {
    args.insert(args.end(), {"-drive", "if=floppy,index=1"});
  } else if (machine.secondFloppy == SecondFloppy::Medium) {
    args.insert(args.end(),
                {"-drive", "if=floppy,index=1,format=raw,file=" + (root / "b.img").string()});
  }
  args.insert(args.end(), {"-boot", "a"});
  return args;
}

pid_t Start(const std::vector<std::string>& args, const fs::path& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

bool Waited(pid_t pid, int& status, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// FreeDOS's boot has been seen to hang in the BIOS when it first looks at the
// floppy drives (the screen stops at " - InitDisk"), more often on a loaded
// machine: then nothing of ours has run yet, and the machine is booted again,
// this many times at most.
constexpr int BootTries = 2;
// The most a boot takes, to the batch file's program (a second or two).
constexpr std::chrono::seconds BootBound{15};

// The run's folder, made afresh.
bool Prepare(const fs::path& root, std::string& log) {
  std::error_code failed;
  fs::remove_all(root, failed);
  if (!fs::create_directories(root, failed)) {
    log += "no folder " + root.string() + "\n";
    return false;
  }
  return true;
}

std::string DiskImage(const fs::path& root) {
  return Quote((root / "c.img").string() + "@@" + std::to_string(PartitionStart));
}

// The floppy that boots with these AUTOEXEC.BAT lines, C: with these files,
// and B:'s medium when the machine has one.
bool MakeMachine(const fs::path& root, const Machine& machine,
                 const std::vector<std::string>& autoexec,
                 const std::vector<std::string>& files, std::string& log) {
  return MakeBootFloppy(root, autoexec, log) && MakeDisk(root, machine, files, log) &&
         (machine.secondFloppy != SecondFloppy::Medium || MakeSecondFloppy(root, machine, log));
}

// A qemu that runs, and where its QMP socket is.
struct Running {
  pid_t pid = -1;
  char socketFolder[32] = "/tmp/drivolux-qmp-XXXXXX";
  fs::path socket;
  fs::path log;
  Clock::time_point start = Clock::now();
  Running() = default;
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  ~Running() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (!socket.empty()) fs::remove_all(socketFolder);
  }
};

bool Boot(const fs::path& root, const Machine& machine, Running& running, std::string& log) {
  // A socket's path is short (108 bytes at most): the socket goes into a
  // folder of its own under /tmp, whatever the build's path.
  if (mkdtemp(running.socketFolder) == nullptr) {
    log += "no folder for the QMP socket\n";
    return false;
  }
  running.socket = fs::path(running.socketFolder) / "qmp.sock";
  running.log = root / "qemu.log";
  running.start = Clock::now();
  running.pid = Start(QemuArguments(root, running.socket, machine), running.log);
  return running.pid > 0;
}

// Waits until a file holds something, qemu has ended or the deadline has
// passed; true in the first case.
bool WaitForFile(const fs::path& file, const Running& running, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    std::error_code failed;
    if (fs::file_size(file, failed) > 0 && !failed) return true;
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(running.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == running.pid)
      return false;  // left for Finish to reap
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool BootHung(const std::string& screen) {
  return screen.find("InitDisk") != std::string::npos &&
         screen.find("FreeCom") == std::string::npos;
}

Clock::time_point Deadline(const Running& running, double seconds) {
  return running.start + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

double Seconds(const Running& running) {
  return std::chrono::duration<double>(Clock::now() - running.start).count();
}

// Waits for qemu to end until the deadline; ended when it did through
// QEXIT.COM. A qemu that is still running then is stopped, with the screen
// where it stood.
void Finish(Running& running, Clock::time_point deadline, bool& ended, bool& timedOut,
            std::string& screen, std::string& log) {
  int status = 0;
  if (Waited(running.pid, status, deadline)) {
    // isa-debug-exit ends qemu with status (value << 1) | 1; QEXIT writes 0.
    ended = WIFEXITED(status) && WEXITSTATUS(status) == 1;
  } else {
    timedOut = true;
    {
      Qmp qmp(running.socket.string());
      screen = qmp.Connected() ? ScreenText(qmp) : "(no QMP connection)\n";
      if (qmp.Connected()) qmp.Command(R"({"execute": "quit"})");
    }
    if (!Waited(running.pid, status, Clock::now() + std::chrono::seconds(5))) {
      kill(running.pid, SIGKILL);
      waitpid(running.pid, &status, 0);
    }
  }
  running.pid = -1;
  log += harness::ReadText(running.log.string());
}

}  // namespace

std::string Missing() {
  const char* const tools[][2] = {{"qemu-system-i386", "qemu-system-x86"},
                                  {"mcopy", "mtools"},
                                  {"mkfs.fat", "dosfstools"},
                                  {"sfdisk", "fdisk"}};
  std::string missing;
  for (const auto& [tool, package] : tools) {
    const std::string check =
        std::string(ToolPath) + "command -v " + tool + " >/dev/null 2>&1";
    if (std::system(check.c_str()) != 0) missing += std::string(" ") + package;
  }
  if (missing.empty()) return "";
  return "the FreeDOS end-to-end tests need the Debian packages" + missing +
         " (apt-get install -y" + missing + ")";
}

Outcome RunHarness(const HarnessRun& run, double timeoutSeconds) {
  Outcome result;
  const fs::path root = fs::path(FREEDOS_RUN_DIR) / run.machine.name;
  std::vector<std::string> files;
  if (Prepare(root, result.log) &&
      WriteFile(root / "SCRIPT.TXT", harness::Script(run.program, run.tail, run.steps))) {
    files = {(root / "SCRIPT.TXT").string(), harness::ProgramPath("HARNESS.COM"),
             harness::ProgramPath("QEXIT.COM")};
    if (run.program.find('\\') == std::string::npos)
      files.push_back(harness::ProgramPath(run.program));
  }
  if (files.empty() ||
      !MakeMachine(root, run.machine,
                   {"@ECHO OFF", "C:", "HARNESS.COM SCRIPT.TXT RECORD.BIN", "QEXIT.COM"}, files,
                   result.log)) {
    result.log += "the machine could not be set up\n";
    return result;
  }
  result.disk = CountDisk(DiskImage(root), result.log);

  for (int boot = 1;; ++boot) {
    Running machine;
    result.ended = result.timedOut = false;
    if (Boot(root, run.machine, machine, result.log))
      Finish(machine, Deadline(machine, timeoutSeconds), result.ended, result.timedOut,
             result.screen, result.log);
    result.seconds = Seconds(machine);
    result.boots = boot;
    if (!result.timedOut || !BootHung(result.screen) || boot == BootTries) break;
    result.log += "FreeDOS hung in its boot, before the batch file: booted again\n";
  }

  if (result.ended) {
    const fs::path record = root / "RECORD.BIN";
    Shell("mcopy -o -i " + DiskImage(root) + " ::RECORD.BIN " + Quote(record.string()),
          result.log);
    result.haveRecord = harness::ParseRecord(harness::ReadText(record.string()), result.record);
    // The images are made again for every run; only a run that did not end
    // keeps them for a closer look.
    fs::remove(root / "c.img");
  }
  return result;
}

std::string Live::Screen() { return ScreenText(qmp_); }

bool Live::WaitFor(const std::string& text, double seconds) {
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  while (true) {
    last_ = Screen();
    if (last_.find(text) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool Live::Press(const std::vector<std::string>& keys) { return qmp_.Press(keys); }

KeysOutcome RunWithKeys(const KeysRun& run, double timeoutSeconds) {
  KeysOutcome result;
  const fs::path root = fs::path(FREEDOS_RUN_DIR) / run.machine.name;
  std::vector<std::string> lines = {"@ECHO OFF", run.breakOn ? "BREAK ON" : "BREAK OFF", "C:"};
  lines.insert(lines.end(), run.setUp.begin(), run.setUp.end());
  // The user's screen: lines that scroll the boot messages up and leave the
  // cursor on the last row; on a machine with an empty second floppy drive
  // the boot's messages alone. There, measured with this qemu and FreeDOS,
  // the first look at that drive hangs in the BIOS's INT 13h for good unless
  // it comes soon after the boot (whatever program looks, the one of before
  // as well), and a batch file that runs longer before the program, or is
  // longer, makes it come too late.
  if (run.machine.secondFloppy != SecondFloppy::Empty)
    for (int line = 1; line <= 60; ++line)
      lines.push_back("ECHO User line " + std::to_string(line));
  lines.push_back("SHOT.COM BEFORE.BIN 0");
  lines.push_back((run.loader.empty() ? "" : run.loader + " ") + "DRIVOLUX.COM " + run.tail);
  // The exit code, as far as IF ERRORLEVEL (code or more) tells it: 0, 1,
  // or 2 for any more.
  lines.insert(lines.end(), {"IF ERRORLEVEL 2 GOTO MORE", "IF ERRORLEVEL 1 GOTO ONE",
                             "SHOT.COM AFTER.BIN 0", "GOTO END", ":ONE", "SHOT.COM AFTER.BIN 1",
                             "GOTO END", ":MORE", "SHOT.COM AFTER.BIN 2", ":END"});
  lines.push_back("QEXIT.COM");
  if (!Prepare(root, result.log) ||
      !MakeMachine(root, run.machine, lines,
                   {harness::ProgramPath("DRIVOLUX.COM"), harness::ProgramPath("SHOT.COM"),
                    harness::ProgramPath("VMODE.COM"), harness::ProgramPath("QEXIT.COM"),
                    harness::ProgramPath("KEYAHEAD.COM")},
                   result.log)) {
    result.log += "the machine could not be set up\n";
    return result;
  }

  for (int boot = 1;; ++boot) {
    Running machine;
    result.ended = result.keysDone = false;
    if (!Boot(root, run.machine, machine, result.log)) break;
    // Nothing asks qemu anything until SHOT.COM has taken the user's screen,
    // just before the program: questions through QMP while FreeDOS boots
    // make its boot hang in the BIOS more often.
    const bool shotTaken = WaitForFile(root / "debugcon.txt", machine, Clock::now() + BootBound);
    {
      Qmp qmp(machine.socket.string());
      if (!shotTaken) {
        result.screen = qmp.Connected() ? ScreenText(qmp) : "(no QMP connection)\n";
      } else if (qmp.Connected()) {
        Live live(qmp);
        result.keysDone = run.keys(live);
        result.screen = live.LastScreen();
      } else {
        result.log += "no QMP connection\n";
      }
    }
    // When the keys went wrong, there is nothing to wait for.
    bool timedOut = false;
    std::string stopped;
    Finish(machine, result.keysDone ? Deadline(machine, timeoutSeconds) : Clock::now(),
           result.ended, timedOut, stopped, result.log);
    if (timedOut) result.screen = stopped;
    result.seconds = Seconds(machine);
    result.boots = boot;
    if (result.ended || !BootHung(result.screen) || boot == BootTries) break;
    result.log += "FreeDOS hung in its boot, before the batch file: booted again\n";
  }

  auto read = [&](const std::string& name, shot::Record& shot) {
    const fs::path file = root / name;
    Shell("mcopy -o -i " + DiskImage(root) + " ::" + name + " " + Quote(file.string()),
          result.log);
    const std::string bytes = harness::ReadText(file.string());
    if (bytes.size() != sizeof shot) return false;
    std::memcpy(&shot, bytes.data(), sizeof shot);
    return std::memcmp(shot.magic, "DVXS", 4) == 0;
  };
  if (result.ended) {
    result.haveShots = read("BEFORE.BIN", result.before) && read("AFTER.BIN", result.after);
    fs::remove(root / "c.img");
  }
  return result;
}

}  // namespace qemu
