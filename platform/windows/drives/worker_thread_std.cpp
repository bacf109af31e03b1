#include <system_error>
#include <thread>

#include "platform/windows/drives/worker_thread.h"

namespace windows {

bool StartWorker(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace windows
