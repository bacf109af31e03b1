#include "tests/freedos/qemu_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// A copy of the FreeDOS floppy whose AUTOEXEC.BAT runs the harness on C: and
// then ends qemu.
bool MakeBootFloppy(const fs::path& root, std::string& log) {
  const fs::path floppy = root / "a.img";
  fs::copy_file(FREEDOS_IMAGE, floppy, fs::copy_options::overwrite_existing);
  fs::permissions(floppy, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path autoexec = root / "AUTOEXEC.BAT";
  return WriteFile(autoexec,
                   "@ECHO OFF\r\n"
                   "C:\r\n"
                   "HARNESS.COM SCRIPT.TXT RECORD.BIN\r\n"
                   "QEXIT.COM\r\n") &&
         Shell("mcopy -o -i " + Quote(floppy.string()) + " " + Quote(autoexec.string()) +
                   " ::AUTOEXEC.BAT",
               log);
}

// C:: a sparse image with one FAT32 partition (type 0Ch) at sector 2048.
bool MakeDisk(const fs::path& root, const HarnessRun& run, std::string& log) {
  const fs::path disk = root / "c.img";
  std::ofstream(disk, std::ios::binary).close();
  fs::resize_file(disk, run.machine.diskBytes);
  const std::string image = Quote(disk.string() + "@@" + std::to_string(PartitionStart));
  if (!Shell("echo 'start=2048, type=c' | sfdisk -q " + Quote(disk.string()), log) ||
      !Shell("mkfs.fat -F 32 --offset 2048 -h 2048 " + Quote(disk.string()), log))
    return false;

  if (!WriteFile(root / "SCRIPT.TXT", harness::Script(run.program, run.tail, run.steps)))
    return false;
  std::string files = Quote((root / "SCRIPT.TXT").string());
  std::vector<std::string> programs = {"HARNESS.COM", "QEXIT.COM"};
  if (run.program.find('\\') == std::string::npos) programs.push_back(run.program);
  for (const std::string& program : programs) files += " " + Quote(harness::ProgramPath(program));
  for (const auto& [name, bytes] : run.machine.fillers) {
    const fs::path filler = root / name;
    std::ofstream(filler, std::ios::binary).close();
    fs::resize_file(filler, bytes);
    files += " " + Quote(filler.string());
  }
  bool copied = Shell("mcopy -i " + image + " " + files + " ::/", log);
  for (const auto& filler : run.machine.fillers) fs::remove(root / filler.first);
  for (const std::string& tree : run.machine.trees)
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
      "-drive", "if=ide,index=0,format=raw,file=" + (root / "c.img").string()};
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
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string disk = Quote((root / "c.img").string() + "@@" +
                                 std::to_string(PartitionStart));
  if (!MakeBootFloppy(root, result.log) || !MakeDisk(root, run, result.log) ||
      (run.machine.secondFloppy == SecondFloppy::Medium &&
       !MakeSecondFloppy(root, run.machine, result.log))) {
    result.log += "the machine could not be set up\n";
    return result;
  }
  result.disk = CountDisk(disk, result.log);

  // A socket's path is short (108 bytes at most): the socket goes into a
  // folder of its own under /tmp, whatever the build's path.
  char socketFolder[] = "/tmp/drivolux-qmp-XXXXXX";
  if (mkdtemp(socketFolder) == nullptr) {
    result.log += "no folder for the QMP socket\n";
    return result;
  }
  const fs::path socket = fs::path(socketFolder) / "qmp.sock";

  const fs::path qemuLog = root / "qemu.log";
  const auto start = Clock::now();
  const pid_t pid = Start(QemuArguments(root, socket, run.machine), qemuLog);
  int status = 0;
  const auto deadline =
      start + std::chrono::milliseconds(static_cast<int64_t>(timeoutSeconds * 1000));
  if (pid > 0 && Waited(pid, status, deadline)) {
    // isa-debug-exit ends qemu with status (value << 1) | 1; QEXIT writes 0.
    result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 1;
  } else if (pid > 0) {
    result.timedOut = true;
    {
      Qmp qmp(socket.string());
      result.screen = qmp.Connected() ? ScreenText(qmp) : "(no QMP connection)\n";
      if (qmp.Connected()) qmp.Command(R"({"execute": "quit"})");
    }
    if (!Waited(pid, status, Clock::now() + std::chrono::seconds(5))) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  fs::remove_all(socketFolder);
  result.log += harness::ReadText(qemuLog.string());

  if (result.ended) {
    const fs::path record = root / "RECORD.BIN";
    Shell("mcopy -o -i " + disk + " ::RECORD.BIN " + Quote(record.string()), result.log);
    result.haveRecord = harness::ParseRecord(harness::ReadText(record.string()), result.record);
    // The images are made again for every run; only a run that did not end
    // keeps them for a closer look.
    fs::remove(root / "c.img");
  }
  return result;
}

}  // namespace qemu
