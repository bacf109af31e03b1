// A client of qemu's machine protocol (QMP) on a Unix socket: one command at a
// time and its answer, the colour text page read out of the machine's memory,
// and keys pressed on its keyboard as a user presses them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qemu {

class Qmp {
 public:
  // Connects and leaves the greeting's capabilities negotiation done; waits
  // up to seconds for qemu to open the socket.
  explicit Qmp(const std::string& socketPath, double seconds = 5);
  ~Qmp();
  Qmp(const Qmp&) = delete;
  Qmp& operator=(const Qmp&) = delete;
  bool Connected() const { return connected_; }

  // The line of qemu's answer that holds "return" or "error"; empty when the
  // connection is gone (qemu has ended).
  std::string Command(const std::string& json);

  // Bytes of the machine's memory from a physical address; fewer when qemu
  // did not answer.
  std::vector<uint8_t> Memory(uint32_t address, uint32_t bytes);

  // The keys pressed together and let go, by qemu's key codes ("ctrl", "c",
  // "pause", "ret", "f10"); false when qemu refused them.
  bool Press(const std::vector<std::string>& keys);

 private:
  std::string Line();

  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

// 25 rows of 80 cells of the colour text page, as text between '|' marks (code
// page 437 as UTF-8); a note when the page could not be read.
std::string ScreenText(Qmp& qmp);

}  // namespace qemu
