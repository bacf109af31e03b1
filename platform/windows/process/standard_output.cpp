#include "platform/windows/process/standard_output.h"

#include <windows.h>

#include <string>

namespace windows {
namespace {

DWORD firstError = 0;

bool WriteAll(HANDLE handle, const std::string& text, DWORD& error) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
    if (!WriteFile(handle, text.data() + done, chunk, &written, nullptr) || written == 0) {
      error = GetLastError();
      if (error == 0) error = ERROR_WRITE_FAULT;
      return false;
    }
    done += written;
  }
  return true;
}

// Text files on Windows end their lines in CR LF; a CR LF already there is
// kept as it is.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

void WriteOutput(const std::string& text) {
  if (firstError != 0 || text.empty()) return;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    firstError = ERROR_INVALID_HANDLE;
    return;
  }
  WriteAll(out, WithCrLf(text), firstError);
}

uint32_t OutputError() { return firstError; }

void WriteErrorLine(const std::string& line) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD ignored = 0;
  WriteAll(error, WithCrLf(line + "\n"), ignored);
}

std::string ErrorText(uint32_t code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result =
      length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!result.empty() &&
         (result.back() == '\n' || result.back() == '\r' || result.back() == ' ')) {
    result.pop_back();
  }
  return result;
}

}  // namespace windows
