// Process-level test helpers on POSIX: fork with RLIMIT_FSIZE, and standard
// output sent through dup2 to a temporary file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "support/platform_support.h"
#include "support/temp_dir.h"

namespace quillbox::testing {

// Runs test code under altered process conditions: a forked child with a file size limit, or this
// process with descriptor 1 pointing at a file. Exit codes 254, 253 and 252 stand for a failed
// fork, a failed setrlimit and a child that did not exit normally.
std::optional<int> RunWithFileSizeLimit(unsigned long long limit,
                                        const std::function<int()>& body) {
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = fork();
  if (pid < 0) return 254;
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size_limit{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) _exit(253);
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(body() & 0xFF);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return 252;
  return WEXITSTATUS(status);
}

std::string CaptureStandardOutput(const std::function<void()>& body) {
  TempDir dir;
  const std::string name = dir.file("stdout.bin");
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(file, STDOUT_FILENO);
  close(file);
  body();
  // Text still buffered must reach the file before descriptor 1 is put back.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return TempDir::read(name);
}

}  // namespace quillbox::testing
