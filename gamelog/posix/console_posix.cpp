// Console set-up for POSIX systems: the two signals that would end the tool
// on a failed write are ignored, and standard error is written with write(2).
// Nothing here touches standard output's descriptor settings.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console.h"

namespace quillbox {
namespace {

void Ignore(int signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  // Only fails for an invalid signal number, which these two are not.
  (void)::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void PrepareConsoleProcess() {
  // SIGPIPE: a report piped into a program that stops reading. Ignored, the
  // write fails with EPIPE and the tool decides what that means (it ends
  // the run quietly).
  Ignore(SIGPIPE);
  // SIGXFSZ: a report that reaches RLIMIT_FSIZE. Ignored, the write comes
  // back short (EFBIG once nothing fits) and the tool says so.
  Ignore(SIGXFSZ);
}

bool WriteStandardError(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t took = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (took < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (took == 0) return false;
    done += static_cast<std::size_t>(took);
  }
  return true;
}

}  // namespace quillbox
