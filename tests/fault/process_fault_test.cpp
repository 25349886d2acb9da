// Faults that only a whole process meets, for the desktop click sequence
// (click_driver: unbuffered writes) and the command-line tool (buffered
// writes): a disk that fills up during the run, stood in for by a file size
// limit, and the process killed in the middle of a long run. In every case
// the report holds the beginning of the full report and nothing else, and
// the game log is unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game_log_reader.h"
#include "report_test_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::DataFile;
using testing::Escaped;
using testing::GameLogLine;
using testing::SameBytes;
using testing::TempDir;

struct Outcome {
  int status = 0;  // as waitpid gives it
  std::string out;
  std::string err;
};

std::string Describe(const std::vector<std::string>& argv, const Outcome& outcome) {
  std::string text = "command:";
  for (const std::string& arg : argv) text += " " + arg;
  text += "\nstatus: " + std::to_string(outcome.status);
  text += "\nstdout: " + Escaped(outcome.out) + "\nstderr: " + Escaped(outcome.err);
  return text;
}

// Starts `argv` with the file size limit `limit` (none when 0) and SIGXFSZ
// ignored, so that a write past the limit comes back cut short or failed,
// as on a full disk. Its standard output and error go to the pipes `out` and
// `err` (the limit does not apply to pipes), or to /dev/null when -1.
pid_t Start(const std::vector<std::string>& argv, rlim_t limit, int out, int err) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int null = open("/dev/null", O_WRONLY);
  dup2(out >= 0 ? out : null, STDOUT_FILENO);
  dup2(err >= 0 ? err : null, STDERR_FILENO);
  signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
  if (limit > 0) {
    const rlimit size_limit{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) _exit(125);
  }
  execv(args[0], args.data());
  _exit(127);
}

// Runs `argv` to its end under the file size limit and gathers its output.
Outcome RunToEnd(const std::vector<std::string>& argv, rlim_t limit) {
  int out[2];
  int err[2];
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  const pid_t pid = Start(argv, limit, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.out, &outcome.err};
  for (int open_pipes = 2; open_pipes > 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  waitpid(pid, &outcome.status, 0);
  return outcome;
}

// Texts separated by NULs (what click_driver prints for its notices).
std::vector<std::string> SplitNotices(const std::string& out) {
  std::vector<std::string> texts;
  for (std::size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos;
       start = end + 1) {
    texts.push_back(out.substr(start, end - start));
  }
  return texts;
}

bool ExitedWith(const Outcome& outcome, int code) {
  return WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == code;
}

// True when `name` can be opened for reading now, i.e. nobody holds it.
bool Released(const std::string& name) {
  GameLogReader reader;
  return reader.open(name);
}

// `part` is the first part.size() bytes of `whole`; on a mismatch, where.
::testing::AssertionResult IsBeginningOf(const std::string& part, const std::string& whole) {
  if (part.size() > whole.size()) {
    return ::testing::AssertionFailure()
           << part.size() << " bytes, longer than the full " << whole.size();
  }
  const auto parted = std::mismatch(part.begin(), part.end(), whole.begin());
  if (parted.first == part.end()) return ::testing::AssertionSuccess();
  const std::size_t at = static_cast<std::size_t>(parted.first - part.begin());
  return ::testing::AssertionFailure()
         << "differs from the full report at offset " << at << " of " << part.size() << ": "
         << Escaped(part.substr(at, 80)) << " instead of " << Escaped(whole.substr(at, 80));
}

enum class Path { kDesktop, kCommandLine };

const char* PathName(Path path) {
  return path == Path::kDesktop ? "desktop click (unbuffered)" : "quillbox (buffered)";
}

// The command that writes `report` of `command` ("comeback" or "schedule")
// for `game_log` along `path`.
std::vector<std::string> Command(Path path, const std::string& command, const std::string& game_log,
                                 const std::string& report) {
  if (path == Path::kDesktop) return {QUILLBOX_CLICK_DRIVER, command, game_log, report};
  return {QUILLBOX_CLI, command, "-o", report, game_log};
}

// The notice of a write failure: the report's name and one line of reason.
::testing::AssertionResult IsWriteFailureNotice(const std::string& text,
                                                const std::string& report) {
  const std::string prefix = "Could not write all of the report file " + report + "\n";
  if (text.compare(0, prefix.size(), prefix) != 0) {
    return ::testing::AssertionFailure() << "not a write failure notice: " << Escaped(text);
  }
  const std::string reason = text.substr(prefix.size());
  if (reason.empty() || reason.find('\n') != std::string::npos) {
    return ::testing::AssertionFailure() << "reason is not one line: " << Escaped(reason);
  }
  return ::testing::AssertionSuccess();
}

// A full disk: the report file may grow to `limit` bytes only. The run goes
// on to its end and shows its closing notice (the same as without a limit);
// then, when anything was lost, the failure notice; the report holds
// exactly its first `limit` bytes; the game log is unchanged.
TEST(FullDisk, RunEndsReportIsItsBeginningUserIsTold) {
  struct Report {
    const char* command;
    const char* game_log;  // fixtures in tests/data, with the report
    const char* expected;  // derived by hand from them
  };
  const std::vector<Report> reports = {
      {"comeback", "comeback_small.txt", "comeback_small.expected.csv"},
      {"schedule", "schedule_small.txt", "schedule_small.expected.csv"},
  };
  for (const Report& r : reports) {
    const std::string expected = DataFile(r.expected);
    const std::vector<rlim_t> limits = {
        1,                       // not even the first quote
        7,                       // inside the first title
        expected.size() / 2,     // somewhere in the rows
        expected.size() - 1,     // all but the last line feed
        expected.size(),         // exactly enough room: nothing is lost
        expected.size() + 1000,  // room to spare
    };
    for (const Path path : {Path::kDesktop, Path::kCommandLine}) {
      for (const rlim_t limit : limits) {
        SCOPED_TRACE(std::string(r.command) + ", " + PathName(path) + ", room for " +
                     std::to_string(limit) + " of " + std::to_string(expected.size()) + " bytes");
        TempDir dir;
        const std::string game_log = dir.write("GL2019.TXT", DataFile(r.game_log));
        // The notices of a run that had room for everything.
        const Outcome unlimited =
            RunToEnd(Command(path, r.command, game_log, dir.file("roomy.csv")), 0);
        ASSERT_TRUE(ExitedWith(unlimited, 0)) << Describe({}, unlimited);
        const std::string report = dir.write("report.csv", "an older, longer report\r\n");
        const std::vector<std::string> argv = Command(path, r.command, game_log, report);
        const Outcome outcome = RunToEnd(argv, limit);
        const bool lost = limit < expected.size();

        EXPECT_TRUE(SameBytes(TempDir::read(report), expected.substr(0, limit)));
        EXPECT_TRUE(SameBytes(TempDir::read(game_log), DataFile(r.game_log)));
        EXPECT_TRUE(Released(game_log) && Released(report));
        if (path == Path::kDesktop) {
          ASSERT_TRUE(ExitedWith(outcome, 0)) << Describe(argv, outcome);
          const std::vector<std::string> notices = SplitNotices(outcome.out);
          const std::vector<std::string> closing = SplitNotices(unlimited.out);
          ASSERT_EQ(notices.size(), closing.size() + (lost ? 1 : 0)) << Describe(argv, outcome);
          for (std::size_t i = 0; i < closing.size(); ++i) EXPECT_EQ(notices[i], closing[i]);
          if (lost) {
            EXPECT_TRUE(IsWriteFailureNotice(notices.back(), report));
          }
        } else {
          // Standard error: the closing notice, then the failure on one line
          // that names the program; the exit status tells that the report
          // is incomplete.
          EXPECT_TRUE(ExitedWith(outcome, lost ? 1 : 0)) << Describe(argv, outcome);
          ASSERT_EQ(outcome.err.compare(0, unlimited.err.size(), unlimited.err), 0)
              << Describe(argv, outcome);
          const std::string rest = outcome.err.substr(unlimited.err.size());
          if (lost) {
            const std::string line =
                "quillbox: Could not write all of the report file " + report + ": ";
            ASSERT_EQ(rest.compare(0, line.size(), line), 0) << Describe(argv, outcome);
            EXPECT_GT(rest.size(), line.size() + 1) << Describe(argv, outcome);
            EXPECT_EQ(rest.find('\n'), rest.size() - 1) << Describe(argv, outcome);
          } else {
            EXPECT_EQ(rest, "");
          }
        }
      }
    }
  }
}

// A game log of `games` games that all reach both reports, built so that a
// run stalls at a known point when nobody reads its notices: every game
// shows a line-score check notice of about 1 KB (the home line score opens
// with a parenthesised inning), and the ninth game's date field is 200 KB
// long, which its schedule progress notice echoes. The visitors trail 0 to
// 10 after five, both teams score more than six, the final scores differ as
// texts, and every game's texts differ, so that rows in the wrong place
// would not pass for a prefix. Rows are a few KB each, so that the
// command-line tool has handed some of its buffer to the system before it
// stalls.
std::string StallingGameLog(int games) {
  std::string log;
  for (int g = 1; g <= games; ++g) {
    const std::string n = std::to_string(g);
    std::map<int, std::string> items;
    for (int field = 1; field <= 161; ++field) {
      items[field] = "\"f" + std::to_string(field) + "g" + n + "\"";
    }
    items[1] = "\"2019" + std::string(g % 2 ? "05" : "06") + std::to_string(10 + g % 19) +
               (g == 9 ? std::string(200000, '9') : "") + "\"";
    items[10] = g % 3 ? "9" : "7";
    items[11] = "8";
    items[17] = "\"park" + n + std::string(10000, 'k') + "\"";
    items[20] = "\"" + std::string(1000, '0') + "\"";
    items[21] = "\"(10)" + std::string(1000, '0') + n + "\"";
    log += GameLogLine(items);
  }
  return log;
}

// Killed in the middle of a long run: the report holds a beginning of the
// full report (the bytes that reached the system before the kill), the game
// log is unchanged, and nothing holds either file any more. The run is
// stopped at a known point, not by timing: its notices go to a pipe that the
// test does not read, so it blocks once the pipe is full.
TEST(KilledDuringTheRun, ReportIsABeginningGameLogUnchanged) {
  TempDir dir;
  const std::string bytes = StallingGameLog(3000);
  const std::string game_log = dir.write("GL2019.TXT", bytes);
  for (const std::string command : {"comeback", "schedule"}) {
    // The full report, for comparison.
    const std::string full_name = dir.file(command + "-full.csv");
    const Outcome full_run = RunToEnd(Command(Path::kCommandLine, command, game_log, full_name), 0);
    ASSERT_TRUE(ExitedWith(full_run, 0)) << Describe({}, full_run);
    const std::string full = TempDir::read(full_name);

    for (const Path path : {Path::kDesktop, Path::kCommandLine}) {
      SCOPED_TRACE(command + ", " + PathName(path));
      const std::string report = dir.file(command + "-killed.csv");
      std::vector<std::string> argv = Command(path, command, game_log, report);
      int notices[2];
      ASSERT_EQ(pipe2(notices, O_CLOEXEC), 0);
      pid_t pid;
      if (path == Path::kDesktop) {
        pid = Start(argv, 0, notices[1], -1);  // the notices on standard output
      } else {
        argv.insert(argv.begin() + 2, "--notices");  // every notice on standard error
        pid = Start(argv, 0, -1, notices[1]);
      }
      close(notices[1]);
      // Wait until the pipe is full: from then on the run cannot go on.
      const int capacity = fcntl(notices[0], F_GETPIPE_SZ);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      int waiting = 0;
      while (ioctl(notices[0], FIONREAD, &waiting) == 0 && waiting < capacity - 4096 &&
             std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      close(notices[0]);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the run ended before it could be killed (status " << status << ")";

      const std::string left = TempDir::read(report);
      EXPECT_GT(left.size(), 0u);
      EXPECT_LT(left.size(), full.size());
      EXPECT_TRUE(IsBeginningOf(left, full));
      EXPECT_TRUE(TempDir::read(game_log) == bytes) << "the game log changed";
      EXPECT_TRUE(Released(game_log) && Released(report));
    }
  }
}

}  // namespace
}  // namespace quillbox
