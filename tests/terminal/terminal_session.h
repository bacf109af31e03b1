// A shell in a tmux session of its own, for running drivolux in a real
// terminal: keys in, the screen and the terminal's state out.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace e2e {

inline std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

inline bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quote(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// No trailing blank: tmux trims those from what it shows.
constexpr const char* ShellPrompt = "$>";

class TmuxSession {
 public:
  TmuxSession(int columns, int rows, const std::string& environment = "") {
    static int counter = 0;
    socket_ = "drivolux-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    const std::string shell =
        "env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color LANG=C.UTF-8 " + environment +
        " PS1='$>' bash --norc --noprofile";
    Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " " + Quote(shell));
    Tmux("set-option -g status off");
    WaitFor(ShellPrompt);
  }
  ~TmuxSession() { Tmux("kill-server"); }

  std::string Tmux(const std::string& arguments) const {
    return Run("tmux -L " + socket_ + " " + arguments + " 2>&1");
  }
  void Type(const std::string& text) { Tmux("send-keys -l " + Quote(text)); }
  void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
  void Line(const std::string& command) {
    Type(command);
    Keys("Enter");
  }
  std::string Screen(bool withEscapes = false) const {
    return Tmux(std::string("capture-pane -p") + (withEscapes ? " -e" : ""));
  }
  std::string Row(int row) const {  // 1-based
    std::istringstream lines(Screen());
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    return line;
  }
  std::string Format(const std::string& format) const {
    std::string out = Tmux("display-message -p " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Waits until the screen shows Text; false after Timeout.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool WaitForGone(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (Screen().find(text) == std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The process the shell runs in the foreground, 0 when none.
  pid_t Foreground() const {
    const std::string shell = Format("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
  }

 private:
  std::string socket_;
};

}  // namespace e2e
