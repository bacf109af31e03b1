// windows_bench: drivolux.exe under wine, measured as a user at a console
// meets it, beside cmd /c dir in the same wine (see README.md). Run as root:
// the drives are the wine prefix's C: and a small, nearly full D: (a tmpfs
// in a private mount namespace), whose bar has a blinking last tenth.
//   windows_bench [ROUNDS]
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/windows/wine_world.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string Prefix = DRIVOLUX_WINE_PREFIX;
const std::string Program = DRIVOLUX_WINDOWS_EXE;
const std::string Harness = DRIVOLUX_WINDOWS_TESTS_DIR "/console_harness.exe";
const std::string Dir = DRIVOLUX_BENCH_DIR "/windows-bench";
constexpr const char* Prompt = "Press any key to continue";
constexpr const char* FirstFrame = "Drivolux 1.0";

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Quartile(std::vector<double> values, int which) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) * static_cast<size_t>(which) / 4];
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The processes of this benchmark's wine (their environment names its
// prefix) whose command line holds Name.
std::vector<int> WineProcesses(const std::string& name) {
  std::vector<int> pids;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string command = ReadText(entry.path().string() + "/cmdline");
    const std::string environment = ReadText(entry.path().string() + "/environ");
    if (command.find(name) == std::string::npos) continue;
    if (environment.find(std::string("WINEPREFIX=") + Prefix + '\0') == std::string::npos) continue;
    pids.push_back(std::stoi(id));
  }
  return pids;
}

struct Use {
  double cpuMilliseconds = 0;
  long wakeUps = 0;  // voluntary context switches, every thread
};

// CPU time from the scheduler's own count (nanoseconds), every thread.
Use UseOf(const std::vector<int>& pids) {
  Use use;
  for (const int pid : pids) {
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::istringstream schedule(ReadText(task.path().string() + "/schedstat"));
      double nanoseconds = 0;
      if (schedule >> nanoseconds) use.cpuMilliseconds += nanoseconds / 1e6;
      std::istringstream status(ReadText(task.path().string() + "/status"));
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
          use.wakeUps += std::stol(line.substr(24));
      }
    }
  }
  return use;
}

Use Less(const Use& after, const Use& before) {
  return {after.cpuMilliseconds - before.cpuMilliseconds, after.wakeUps - before.wakeUps};
}

// A 5-second wait in World: the CPU time and wake-ups of drivolux.exe, wine's
// console and wine's server from a quarter of a second after the report is
// on the screen to half a second before the time-out.
std::vector<Use> WaitUse(wine::World& world) {
  const std::string out = world.NextOutput();
  std::thread waiting([&world] {
    world.Run(Harness,
              "console 80 25\nstart " + Program + " /T 5\nwait " + Prompt + "\nexit 20000\n",
              std::chrono::seconds(30));
  });
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (ReadText(out).find("seen") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(2ms);
  std::this_thread::sleep_for(250ms);
  const std::vector<std::vector<int>> groups = {
      WineProcesses("drivolux.exe"), WineProcesses("conhost.exe"), WineProcesses("wineserver")};
  std::vector<Use> before, use;
  for (const auto& group : groups) before.push_back(UseOf(group));
  std::this_thread::sleep_for(4250ms);
  for (size_t i = 0; i < groups.size(); ++i) use.push_back(Less(UseOf(groups[i]), before[i]));
  waiting.join();
  return use;
}

std::string DrivoluxRound() {
  return "start " + Program + " /T -1\nwait " + FirstFrame + " 10000\nwait " + Prompt + " 10000\n" +
         wine::Key("Esc") + "exit\n";
}

std::string DirRound() { return "start C:\\windows\\system32\\cmd.exe /c dir\nexit\n"; }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  if (geteuid() != 0) {
    std::fprintf(stderr, "windows_bench: run it as root (a private mount namespace)\n");
    return 1;
  }
  if (!fs::exists(Prefix + "/.drivolux-ready") || !fs::exists(Program)) {
    std::fprintf(stderr,
                 "windows_bench: build and test first (scripts/test): no %s or no prefix %s\n",
                 Program.c_str(), Prefix.c_str());
    return 1;
  }
  wine::World world(Prefix, Dir);
  const std::string full = world.MakeDir("drive-d");
  world.Mount("tmpfs", full, "tmpfs", 0, "size=1048576");
  std::ofstream(full + "/filler") << std::string(1000000, 'x');
  world.Link('D', full);

  // Rounds in turned order (drivolux then dir, dir then drivolux), one
  // round first that is not counted.
  std::string script = "console 80 25\n" + DrivoluxRound() + DirRound();
  for (int r = 0; r < rounds; ++r)
    script += r % 2 ? DirRound() + DrivoluxRound() : DrivoluxRound() + DirRound();
  const wine::HarnessRun run = world.Run(Harness, script, std::chrono::seconds(30 + rounds * 5));
  if (!run.errors.empty()) {
    std::fprintf(stderr, "windows_bench: %s\n%s", run.errors.front().c_str(), run.output.c_str());
    return 1;
  }
  std::vector<double> first, report, dir, ratio;
  size_t sighting = 2;  // past the round not counted
  size_t exit = 2;
  for (int r = 0; r < rounds; ++r) {
    const double frame = static_cast<double>(run.sightings[sighting].second);
    const double shown = static_cast<double>(run.sightings[sighting + 1].second);
    sighting += 2;
    // The exits of a round: drivolux's and dir's, in the round's order.
    const double dirEnd = static_cast<double>(run.exits[exit + (r % 2 ? 0 : 1)]);
    exit += 2;
    first.push_back(frame);
    report.push_back(shown);
    dir.push_back(dirEnd);
    ratio.push_back(dirEnd > 0 ? shown / dirEnd : 0);
  }
  std::printf("drivolux.exe: %ju bytes\n", static_cast<uintmax_t>(fs::file_size(Program)));
  std::printf("under wine, from CreateProcess on, %d rounds (medians, ms):\n", rounds);
  std::printf("  drivolux.exe to its first frame   %8.1f\n", Median(first));
  std::printf("  drivolux.exe to finished report   %8.1f\n", Median(report));
  std::printf("  cmd /c dir to its end             %8.1f\n", Median(dir));
  std::printf("  report / dir, pair by pair        %8.2f (quartiles %.2f to %.2f)\n", Median(ratio),
              Quartile(ratio, 1), Quartile(ratio, 3));

  const std::vector<Use> blinking = WaitUse(world);
  std::vector<Use> still;
  {
    // A world without the nearly full drive: nothing blinks.
    wine::World plain(Prefix, Dir + "-still");
    still = WaitUse(plain);
  }
  std::printf(
      "a 5-second wait, from a quarter of a second after the report to half a\n"
      "second before the time-out (4.25 s): CPU time and wake-ups\n");
  std::printf("                   blinking                 nothing blinking\n");
  const char* names[] = {"drivolux.exe", "wine's console", "wine's server"};
  for (size_t i = 0; i < 3; ++i) {
    std::printf("  %-15s %6.2f ms %5ld wake-ups    %6.2f ms %5ld wake-ups\n", names[i],
                blinking[i].cpuMilliseconds, blinking[i].wakeUps, still[i].cpuMilliseconds,
                still[i].wakeUps);
  }
  return 0;
}
