// A thread for one drive query that nobody waits for: it runs its work and
// ends on its own, and the program may end while it still runs. On Windows
// it is the system's own thread (worker_thread_win32.cpp), so that starting
// and giving up many of them at once involves no thread library's records;
// elsewhere (the unit tests) a detached std::thread.
#pragma once

#include <functional>

namespace windows {

// Starts Work on a thread of its own; false, with Work not run, when no
// thread could be had.
bool StartWorker(std::function<void()> Work);

}  // namespace windows
