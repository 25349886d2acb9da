// bench_runner: runs commands several times, in turns, and prints for each
// the median wall time and the largest peak resident memory of its runs,
// read from the child's own resource usage. It measures; it judges nothing.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Forks each command, waits for it and keeps its times and peak memory until every round is done.
// main reads the options, SplitCommands cuts the rest of argv into commands, and each round passes
// every command once through RemoveFiles and RunOnce. RunOnce fills a Run, which main folds into
// that command's Measured. Results are printed only after the last round, so a failure on the way
// leaves standard output empty.
constexpr const char* kUsage =
    "Usage: bench_runner [--runs N] [--warmup N] [--stdout FILE] [--stderr FILE]\n"
    "                    [--remove FILE]... -- COMMAND... [--- COMMAND...]...\n"
    "\n"
    "Runs each COMMAND N times (default 5) after N warm-up runs (default 1) and\n"
    "prints one line for each, in the order given: the median wall seconds, the\n"
    "largest peak resident set in KiB, the fastest and slowest seconds, and the\n"
    "median CPU seconds (user and system). Several commands, separated by ---,\n"
    "take turns: every round runs each of them once, starting one further along\n"
    "each time, so that whatever else the machine does falls on all of them alike.\n"
    "Standard output and error of every COMMAND go to /dev/null unless\n"
    "redirected. Each --remove FILE is deleted before every run, outside the\n"
    "timing, so that the commands write a new file each time; with --remove the\n"
    "machine's dirty pages are also written out (sync) before every run, so that\n"
    "no run is slowed by the writeback of what earlier runs wrote.\n"
    "Exit status: 0 every run exited 0, 1 a run failed or could not be started\n"
    "(nothing is printed then; standard error names the command), 2 usage error.\n";

// What RunOnce reports about one child; main reads it only when RunOnce returned true.
struct Run {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time of the child
  long max_rss_kib = 0;
  int status = 0;
};

// The monotonic clock does not jump when the system time is set, so the difference of two calls is
// a true duration. The value alone has no calendar meaning.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Points descriptor `target` at `path` (opened for writing, emptied).
bool Redirect(const std::string& path, int target) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = ::dup2(fd, target) >= 0;
  ::close(fd);
  return ok;
}

// Returns false only when fork or the wait fails. A command that cannot be executed still counts
// as a run here and shows up as status 126 or 127. The measured time covers the fork, the
// redirections and the exec as well as the command itself.
bool RunOnce(char** command, const std::string& out, const std::string& err, Run& run) {
  const double start = Now();
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The child must leave through _exit: a plain exit would flush stdio buffers copied from the
    // parent and run its exit handlers a second time.
    if (!Redirect(out, STDOUT_FILENO) || !Redirect(err, STDERR_FILENO)) _exit(126);
    ::execvp(command[0], command);
    // Reached only when execvp fails, since on success it does not return.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited;
  do {
    // wait4 gives the usage of this one child, so one command's peak cannot hide another's. A
    // signal may interrupt the wait, which is then simply repeated.
    waited = ::wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  run.seconds = Now() - start;
  if (waited != pid) return false;
  run.max_rss_kib = usage.ru_maxrss;  // KiB on Linux
  // Seconds and microseconds are summed separately; the microseconds may pass a million. User 1.7
  // s and system 0.6 s give 1 + 1.3 = 2.3.
  run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  // A child killed by a signal gets 128 plus the signal number, as in a shell: signal 9 becomes
  // 137, so it is never mistaken for success.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Takes a copy, so the caller's order stays as it was. The values must not be empty. An even count
// averages the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int UsageError() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The runs of one command.
struct Measured {
  char** command = nullptr;  // null-terminated, as execvp takes it
  std::vector<double> seconds;
  std::vector<double> cpu_seconds;
  long max_rss = 0;
};

// Splits argv[first..argc) at each "---" into null-terminated commands (the
// separators are overwritten). Empty when a command is empty.
std::vector<Measured> SplitCommands(int argc, char** argv, int first) {
  std::vector<Measured> commands;
  int start = first;
  for (int i = first; i <= argc; ++i) {
    // The end of argv closes the last command just as a separator would, hence the loop's i <=
    // argc.
    if (i < argc && std::string_view(argv[i]) != "---") continue;
    // Catches a leading, doubled or trailing separator, where no word lies between start and i.
    if (i == start) return {};
    Measured m;
    m.command = argv + start;
    commands.push_back(m);
    // The last command needs no such write because argv[argc] is already null.
    if (i < argc) argv[i] = nullptr;
    start = i + 1;
  }
  return commands;
}

bool RemoveFiles(const std::vector<std::string>& removed) {
  for (const std::string& file : removed) {
    // A file that does not exist is fine: the first run may not have written it yet.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
      std::fprintf(stderr, "bench_runner: cannot remove %s: %s\n", file.c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int warmup = 1;
  std::string out = "/dev/null";
  std::string err = "/dev/null";
  std::vector<std::string> removed;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every option from here on takes a value, so one standing last is a usage error.
    if (i + 1 == argc) return UsageError();
    const char* value = argv[++i];
    if (arg == "--runs") {
      runs = std::atoi(value);
    } else if (arg == "--warmup") {
      warmup = std::atoi(value);
    } else if (arg == "--stdout") {
      out = value;
    } else if (arg == "--stderr") {
      err = value;
    } else if (arg == "--remove") {
      removed.emplace_back(value);
    } else {
      return UsageError();
    }
  }
  // Without "--" the loop runs to argc, so a missing command ends here too.
  if (i >= argc || runs < 1 || warmup < 0) return UsageError();
  std::vector<Measured> commands = SplitCommands(argc, argv, i);
  if (commands.empty()) return UsageError();

  const std::size_t count = commands.size();
  for (int round = 0; round < warmup + runs; ++round) {
    for (std::size_t turn = 0; turn < count; ++turn) {
      // The starting command moves on by one each round. With three commands, round 0 runs 0, 1, 2
      // and round 1 runs 1, 2, 0.
      Measured& m = commands[(static_cast<std::size_t>(round) + turn) % count];
      if (!RemoveFiles(removed)) return 1;
      // Gigabytes written by earlier runs would otherwise still be on their
      // way to the disk, and a writing command would wait for them.
      if (!removed.empty()) ::sync();
      Run run;
      if (!RunOnce(m.command, out, err, run)) {
        std::fprintf(stderr, "bench_runner: cannot run %s: %s\n", m.command[0],
                     std::strerror(errno));
        return 1;
      }
      // Warm-up runs must succeed too; one failure ends the whole benchmark.
      if (run.status != 0) {
        std::fprintf(stderr, "bench_runner: %s exited with status %d\n", m.command[0], run.status);
        return 1;
      }
      // The peak takes in the warm-up runs, while the times below leave them out.
      m.max_rss = std::max(m.max_rss, run.max_rss_kib);
      if (round >= warmup) {
        m.seconds.push_back(run.seconds);
        m.cpu_seconds.push_back(run.cpu_seconds);
      }
    }
  }
  for (Measured& m : commands) {
    // Sorted in place so that front and back are the fastest and slowest run.
    std::sort(m.seconds.begin(), m.seconds.end());
    std::printf("%.6f %ld %.6f %.6f %.6f\n", Median(m.seconds), m.max_rss, m.seconds.front(),
                m.seconds.back(), Median(m.cpu_seconds));
  }
  return 0;
}
