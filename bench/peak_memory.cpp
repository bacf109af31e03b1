// Runs a program and tells its peak resident memory: "peak_memory program
// [arguments]" writes the kilobytes (ru_maxrss) on descriptor 3, which the
// program does not get, and ends with the program's status. A program started from a large process
// holds that process's memory until it is replaced by the program, and the peak counts it: started
// from this small one, it counts next to nothing. Linked statically.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 127;
  const pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    close(3);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 127;
  dprintf(3, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
