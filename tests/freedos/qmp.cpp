#include "tests/freedos/qmp.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/pc_layout.h"
#include "tests/page_cells.h"
#include "tools/scenario_run.h"

namespace qemu {

Qmp::Qmp(const std::string& socketPath, double seconds) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof address.sun_path) return;
  socketPath.copy(address.sun_path, socketPath.size());
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  while (true) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    close(fd_);
    fd_ = -1;
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  timeval limit{5, 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  connected_ = !Line().empty() && !Command(R"({"execute": "qmp_capabilities"})").empty();
}

Qmp::~Qmp() {
  if (fd_ >= 0) close(fd_);
}

std::string Qmp::Command(const std::string& json) {
  const std::string line = json + "\n";
  if (fd_ < 0 ||
      send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
    return "";
  while (true) {
    const std::string answer = Line();
    if (answer.empty()) return "";
    if (answer.find("\"return\"") != std::string::npos ||
        answer.find("\"error\"") != std::string::npos)
      return answer;
  }
}

std::string Qmp::Line() {
  while (true) {
    const size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    char chunk[65536];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got <= 0) return "";
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

// qemu writes the bytes into a file of ours: a short command, and no text of
// thousands of bytes for the monitor to make.
std::vector<uint8_t> Qmp::Memory(uint32_t address, uint32_t bytes) {
  char name[] = "/tmp/drivolux-memory-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  close(fd);
  const std::string answer = Command(R"({"execute": "pmemsave", "arguments": {"val": )" +
                                     std::to_string(address) + R"(, "size": )" +
                                     std::to_string(bytes) + R"(, "filename": ")" + name +
                                     R"("}})");
  std::vector<uint8_t> memory;
  if (answer.find("\"return\"") != std::string::npos) {
    std::ifstream in(name, std::ios::binary);
    memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  unlink(name);
  if (memory.size() > bytes) memory.resize(bytes);
  return memory;
}

bool Qmp::Press(const std::vector<std::string>& keys) {
  std::string list;
  for (const std::string& key : keys)
    list += (list.empty() ? "" : ", ") + std::string(R"({"type": "qcode", "data": ")") + key +
            "\"}";
  const std::string answer =
      Command(R"({"execute": "send-key", "arguments": {"keys": [)" + list + "]}}");
  return answer.find("\"return\"") != std::string::npos;
}

std::string ScreenText(Qmp& qmp) {
  const std::vector<uint8_t> bytes = qmp.Memory(uint32_t{pc::ColourTextSegment} << 4,
                                                pc::TextPageBytes);
  if (bytes.size() < pc::TextPageBytes) return "(the text page could not be read)\n";
  std::string text;
  for (int row = 1; row <= pc::TextRows; ++row) {
    text += "|";
    for (int column = 1; column <= pc::TextColumns; ++column)
      text += scenario::Cp437ToUtf8(testpage::CharAt(bytes, row, column));
    text += "|\n";
  }
  return text;
}

}  // namespace qemu
