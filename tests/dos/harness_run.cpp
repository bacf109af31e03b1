#include "tests/dos/harness_run.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace harness {

std::string Script(const std::string& program, const std::string& tail,
                   const std::vector<std::string>& steps) {
  std::string script = program + "\r\n" + tail + "\r\n";
  for (const std::string& step : steps) script += step + "\r\n";
  return script;
}

bool ParseRecord(const std::string& bytes, Record& record) {
  if (bytes.size() != sizeof record) return false;
  std::memcpy(&record, bytes.data(), sizeof record);
  return std::memcmp(record.magic, "DVXH", 4) == 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ProgramPath(const std::string& file) {
  if (file == "DRIVOLUX.COM") return std::string(DRIVOLUX_COM_DIR) + "/" + file;
  return std::string(DOS_TEST_PROGRAM_DIR) + "/" + file;
}

}  // namespace harness
