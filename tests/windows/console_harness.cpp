// console_harness.exe: runs a program in a console of its own under a script,
// as a user at that console would, and writes down what the console showed.
// Run as the tests run it (under wine, with no terminal): the harness starts
// a copy of itself ("hold") with a new console of its own and no window,
// attaches to that console, sets it up (size, cells, cursor, title), starts
// the program in it, types keys with WriteConsoleInputW and reads the active
// screen buffer cell by cell with ReadConsoleOutputW.
//
//   console_harness.exe SCRIPT OUTPUT      (unix paths)
//
// Script lines (numbers in decimal unless said):
//   console W H               the window and the buffer W x H cells
//   row R HEX                 row R (0-based) of the user's buffer: per cell
//                             four hex digits of the character, two of the
//                             attributes
//   attribute HH              the text attribute for what is written next
//   cursor X Y                the cursor (0-based column and row)
//   title TEXT                the window's title (UTF-8)
//   stdout PATH               the program's standard output is this file
//   stderr PATH               and its standard error this one
//   start COMMAND LINE        starts the program (a unix or a Windows path
//                             first), once the one before has ended
//   wait TEXT [MS]            until the active buffer shows TEXT (UTF-8),
//                             5000 ms at most
//   snap LABEL                writes down the active buffer
//   key VK SCAN CHAR STATE    one key down and up (hex numbers)
//   ctrl c|break|close        the console's Ctrl+C, Ctrl+Break or closing
//   sleep MS
//   exit [MS]                 until the program has ended, 10000 ms at most
//
// Output lines:
//   snap LABEL                then "size W H", "cursor X Y V", "title HEX"
//                             (UTF-16 code units, four hex digits each) and
//                             H lines of cells as in "row"
//   seen TEXT MS              wait found TEXT, MS after start
//   exit CODE MS              the program's exit code, MS after start
//   error TEXT                a step that failed; the script stops there
//   ready MS                  the volumes answered, MS after the harness
//                             attached, before the script's first step
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

BOOL WINAPI IgnoreCtrl(DWORD) { return TRUE; }

// Every letter's type and figures asked once, with no deadline. Wine answers
// these from its mount manager, a service that a fresh wine server starts on
// the first such question: on a busy machine seconds later. Asked here first,
// the program's own questions find the service running, as on Windows they
// always do, and its scan deadline measures the drives, not wine starting.
void AskVolumes() {
  const DWORD letters = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    if ((letters & (1u << letter)) == 0) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', L'\0'};
    const UINT type = GetDriveTypeW(root);
    ULARGE_INTEGER available{}, total{};
    if (type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN)
      GetDiskFreeSpaceExW(root, &available, &total, nullptr);
  }
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return L"";
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
  return out;
}

// A unix path as Windows reaches it whatever the drive letters are.
std::wstring UnixPath(const std::string& path) {
  std::wstring out = L"\\\\?\\unix";
  for (const wchar_t c : Wide(path)) out += c == L'/' ? L'\\' : c;
  return out;
}

HANDLE OpenConsole(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
}

class Harness {
 public:
  explicit Harness(std::FILE* out) : out_(out) {}

  bool Attach(HANDLE holder, DWORD holderId) {
    FreeConsole();
    for (int attempt = 0; attempt < 1000; ++attempt) {
      if (AttachConsole(holderId)) {
        SetConsoleCtrlHandler(IgnoreCtrl, TRUE);
        input_ = OpenConsole(L"CONIN$");
        user_ = OpenConsole(L"CONOUT$");
        return input_ != INVALID_HANDLE_VALUE && user_ != INVALID_HANDLE_VALUE;
      }
      if (WaitForSingleObject(holder, 5) == WAIT_OBJECT_0) break;
    }
    return false;
  }

  // Runs one line; false to stop.
  bool Step(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (word.empty() || word[0] == '#') return true;
    if (word == "console") return Console(rest);
    if (word == "row") return Row(rest);
    if (word == "attribute") {
      SetConsoleTextAttribute(user_, static_cast<WORD>(std::stoul(rest, nullptr, 16)));
      return true;
    }
    if (word == "cursor") {
      std::istringstream xy(rest);
      int x = 0, y = 0;
      xy >> x >> y;
      SetConsoleCursorPosition(user_, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
      return true;
    }
    if (word == "title") {
      SetConsoleTitleW(Wide(rest).c_str());
      return true;
    }
    if (word == "stdout") {
      stdout_ = rest;
      return true;
    }
    if (word == "stderr") {
      stderr_ = rest;
      return true;
    }
    if (word == "start") return Start(rest);
    if (word == "wait") return Wait(rest);
    if (word == "snap") return Snap(rest);
    if (word == "key") return Key(rest);
    if (word == "ctrl") return Ctrl(rest);
    if (word == "sleep") {
      Sleep(static_cast<DWORD>(std::stoul(rest)));
      return true;
    }
    if (word == "exit") return Exit(rest);
    std::fprintf(out_, "error unknown step %s\n", word.c_str());
    return false;
  }

  // The program's end, made so if need be.
  void End() {
    if (program_.hProcess == nullptr) return;
    if (WaitForSingleObject(program_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(program_.hProcess, 99);
    }
    CloseHandle(program_.hProcess);
    CloseHandle(program_.hThread);
    program_ = PROCESS_INFORMATION{};
  }

 private:
  bool Fail(const char* what, DWORD error) {
    std::fprintf(out_, "error %s %lu\n", what, static_cast<unsigned long>(error));
    return false;
  }

  long long Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
  }

  bool Console(const std::string& rest) {
    std::istringstream wh(rest);
    int w = 80, h = 25;
    wh >> w >> h;
    // The window first at its smallest, so that the buffer can shrink below it.
    SMALL_RECT tiny{0, 0, 0, 0};
    SetConsoleWindowInfo(user_, TRUE, &tiny);
    if (!SetConsoleScreenBufferSize(user_, COORD{static_cast<SHORT>(w), static_cast<SHORT>(h)})) {
      return Fail("SetConsoleScreenBufferSize", GetLastError());
    }
    SMALL_RECT all{0, 0, static_cast<SHORT>(w - 1), static_cast<SHORT>(h - 1)};
    if (!SetConsoleWindowInfo(user_, TRUE, &all))
      return Fail("SetConsoleWindowInfo", GetLastError());
    return true;
  }

  bool Row(const std::string& rest) {
    std::istringstream in(rest);
    int row = 0;
    std::string hex;
    in >> row >> hex;
    std::vector<CHAR_INFO> cells(hex.size() / 6);
    for (size_t i = 0; i < cells.size(); ++i) {
      cells[i].Char.UnicodeChar = static_cast<WCHAR>(std::stoul(hex.substr(i * 6, 4), nullptr, 16));
      cells[i].Attributes = static_cast<WORD>(std::stoul(hex.substr(i * 6 + 4, 2), nullptr, 16));
    }
    SMALL_RECT region{0, static_cast<SHORT>(row), static_cast<SHORT>(cells.size() - 1),
                      static_cast<SHORT>(row)};
    if (!WriteConsoleOutputW(user_, cells.data(), COORD{static_cast<SHORT>(cells.size()), 1},
                             COORD{0, 0}, &region)) {
      return Fail("WriteConsoleOutputW", GetLastError());
    }
    return true;
  }

  bool Start(const std::string& rest) {
    const size_t blank = rest.find(' ');
    const std::string program = rest.substr(0, blank);
    std::wstring line = L"\"" + (program[0] == '/' ? UnixPath(program) : Wide(program)) + L"\"";
    End();
    if (blank != std::string::npos) line += Wide(rest.substr(blank));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_;
    startup.hStdOutput = user_;
    startup.hStdError = user_;
    HANDLE files[2] = {OpenOutput(stdout_), OpenOutput(stderr_)};
    if (files[0] != INVALID_HANDLE_VALUE) startup.hStdOutput = files[0];
    if (files[1] != INVALID_HANDLE_VALUE) startup.hStdError = files[1];
    started_ = Clock::now();
    const BOOL made = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                     nullptr, &startup, &program_);
    const DWORD error = GetLastError();
    for (HANDLE file : files) {
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    if (!made) return Fail("CreateProcessW", error);
    return true;
  }

  // A file for the program to write to, made anew; none for an empty path.
  static HANDLE OpenOutput(const std::string& path) {
    if (path.empty()) return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(UnixPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // The active buffer, opened anew: it is whichever the program made active.
  HANDLE Active() { return OpenConsole(L"CONOUT$"); }

  bool Shows(HANDLE buffer, const std::wstring& text) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return false;
    const SMALL_RECT w = info.srWindow;
    const int columns = w.Right - w.Left + 1, rows = w.Bottom - w.Top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(columns * rows));
    SMALL_RECT region = w;
    if (!ReadConsoleOutputW(buffer, cells.data(),
                            COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                            COORD{0, 0}, &region)) {
      return false;
    }
    for (int r = 0; r < rows; ++r) {
      std::wstring row;
      for (int c = 0; c < columns; ++c)
        row += cells[static_cast<size_t>(r * columns + c)].Char.UnicodeChar;
      if (row.find(text) != std::wstring::npos) return true;
    }
    return false;
  }

  bool Wait(const std::string& rest) {
    std::string text = rest;
    DWORD most = 5000;
    if (const size_t blank = rest.rfind(' ');
        blank != std::string::npos &&
        rest.find_first_not_of("0123456789", blank + 1) == std::string::npos) {
      most = static_cast<DWORD>(std::stoul(rest.substr(blank + 1)));
      text = rest.substr(0, blank);
    }
    const std::wstring wanted = Wide(text);
    const auto end = Clock::now() + std::chrono::milliseconds(most);
    while (Clock::now() < end) {
      HANDLE buffer = Active();
      const bool found = buffer != INVALID_HANDLE_VALUE && Shows(buffer, wanted);
      if (buffer != INVALID_HANDLE_VALUE) CloseHandle(buffer);
      if (found) {
        std::fprintf(out_, "seen %s %lld\n", text.c_str(), Elapsed());
        return true;
      }
      Sleep(2);
    }
    std::fprintf(out_, "error not seen: %s\n", text.c_str());
    return false;
  }

  bool Snap(const std::string& label) {
    HANDLE buffer = Active();
    if (buffer == INVALID_HANDLE_VALUE) return Fail("CONOUT$", GetLastError());
    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleScreenBufferInfo(buffer, &info);
    GetConsoleCursorInfo(buffer, &cursor);
    const SMALL_RECT w = info.srWindow;
    const int columns = w.Right - w.Left + 1, rows = w.Bottom - w.Top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(columns * rows));
    SMALL_RECT region = w;
    ReadConsoleOutputW(buffer, cells.data(),
                       COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                       &region);
    CloseHandle(buffer);
    wchar_t title[1024] = {};
    const DWORD length = GetConsoleTitleW(title, 1024);
    std::fprintf(out_, "snap %s\nsize %d %d\ncursor %d %d %d\ntitle ", label.c_str(), columns, rows,
                 info.dwCursorPosition.X - w.Left, info.dwCursorPosition.Y - w.Top,
                 cursor.bVisible ? 1 : 0);
    for (DWORD i = 0; i < length; ++i) std::fprintf(out_, "%04X", static_cast<unsigned>(title[i]));
    std::fprintf(out_, "\n");
    for (int r = 0; r < rows; ++r) {
      std::fprintf(out_, "row %d ", r);
      for (int c = 0; c < columns; ++c) {
        const CHAR_INFO& cell = cells[static_cast<size_t>(r * columns + c)];
        std::fprintf(out_, "%04X%02X", static_cast<unsigned>(cell.Char.UnicodeChar),
                     static_cast<unsigned>(cell.Attributes & 0xFF));
      }
      std::fprintf(out_, "\n");
    }
    return true;
  }

  bool Key(const std::string& rest) {
    std::istringstream in(rest);
    unsigned long vk = 0, scan = 0, chr = 0, state = 0;
    in >> std::hex >> vk >> scan >> chr >> state;
    INPUT_RECORD events[2] = {};
    for (int i = 0; i < 2; ++i) {
      events[i].EventType = KEY_EVENT;
      KEY_EVENT_RECORD& k = events[i].Event.KeyEvent;
      k.bKeyDown = i == 0;
      k.wRepeatCount = 1;
      k.wVirtualKeyCode = static_cast<WORD>(vk);
      k.wVirtualScanCode = static_cast<WORD>(scan);
      k.uChar.UnicodeChar = static_cast<WCHAR>(chr);
      k.dwControlKeyState = state;
    }
    DWORD written = 0;
    if (!WriteConsoleInputW(input_, events, 2, &written))
      return Fail("WriteConsoleInputW", GetLastError());
    return true;
  }

  // Ctrl+C through the console; Ctrl+Break and the window's closing as the
  // console delivers them, on a thread of the program's started at its
  // CtrlRoutine (wine's console sends no Ctrl+Break that a program made, and
  // has no window to close).
  bool Ctrl(const std::string& which) {
    if (which == "c") {
      if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
        return Fail("GenerateConsoleCtrlEvent", GetLastError());
      return true;
    }
    const DWORD event = which == "close" ? CTRL_CLOSE_EVENT : CTRL_BREAK_EVENT;
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    if (routine == nullptr) return Fail("CtrlRoutine", GetLastError());
    HANDLE thread =
        CreateRemoteThread(program_.hProcess, nullptr, 0, routine,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
    if (thread == nullptr) return Fail("CreateRemoteThread", GetLastError());
    CloseHandle(thread);
    return true;
  }

  bool Exit(const std::string& rest) {
    if (program_.hProcess == nullptr) return Fail("exit before start", 0);
    const DWORD most = rest.empty() ? 10000 : static_cast<DWORD>(std::stoul(rest));
    if (WaitForSingleObject(program_.hProcess, most) != WAIT_OBJECT_0) {
      std::fprintf(out_, "error still running after %lu ms\n", static_cast<unsigned long>(most));
      return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(program_.hProcess, &code);
    std::fprintf(out_, "exit %lu %lld\n", static_cast<unsigned long>(code), Elapsed());
    return true;
  }

  std::FILE* out_;
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE user_ = INVALID_HANDLE_VALUE;
  std::string stdout_, stderr_;
  PROCESS_INFORMATION program_{};
  Clock::time_point started_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "hold") {
    SetConsoleCtrlHandler(IgnoreCtrl, TRUE);
    Sleep(INFINITE);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: console_harness.exe SCRIPT OUTPUT\n");
    return 2;
  }
  std::FILE* script = _wfopen(UnixPath(argv[1]).c_str(), L"r");
  std::FILE* out = _wfopen(UnixPath(argv[2]).c_str(), L"w");
  if (script == nullptr || out == nullptr) {
    std::fprintf(stderr, "console_harness: cannot open %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  // The console: a copy of this program's, made with a console and no window.
  // Its name as this one was started (wine's module name of a program that
  // no drive letter reaches cannot be started).
  const std::wstring command = GetCommandLineW();
  const size_t nameEnd =
      command[0] == L'"' ? command.find(L'"', 1) + 1 : command.find_first_of(L" \t");
  std::wstring line = command.substr(0, nameEnd) + L" hold";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION holder{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &holder)) {
    std::fprintf(out, "error CreateProcessW hold %lu\n", GetLastError());
    std::fclose(out);
    return 1;
  }
  Harness harness(out);
  bool ok = harness.Attach(holder.hProcess, holder.dwProcessId);
  if (!ok) std::fprintf(out, "error AttachConsole %lu\n", GetLastError());
  if (ok) {
    const auto asking = Clock::now();
    AskVolumes();
    std::fprintf(out, "ready %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            Clock::now() - asking)
                                            .count()));
  }
  char step[8192];
  while (ok && std::fgets(step, sizeof step, script) != nullptr) {
    std::string text = step;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    ok = harness.Step(text);
    std::fflush(out);
  }
  std::fclose(script);
  harness.End();
  TerminateProcess(holder.hProcess, 0);
  CloseHandle(holder.hProcess);
  CloseHandle(holder.hThread);
  std::fclose(out);
  return ok ? 0 : 1;
}
