#include <windows.h>

#include <memory>
#include <new>

#include "platform/windows/drives/worker_thread.h"

namespace windows {
namespace {

DWORD WINAPI RunWork(void* parameter) {
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
  (*work)();
  return 0;
}

}  // namespace

bool StartWorker(std::function<void()> work) {
  auto* held = new (std::nothrow) std::function<void()>(std::move(work));
  if (held == nullptr) return false;
  const HANDLE thread = CreateThread(nullptr, 0, RunWork, held, 0, nullptr);
  if (thread == nullptr) {
    delete held;
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace windows
