// A fresh folder in which the built quillbox binary runs: fixtures copied
// in, the binary started there with chosen limits, and everything it left
// (report, standard output and error, exit status) collected. A failed
// check prints the command, the folder, the status and both outputs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "report_test_support.h"
#include "support/temp_dir.h"

namespace quillbox::testing {

// What one run of the binary left behind.
struct RunResult {
  std::string command;   // the arguments, each in single quotes
  std::string folder;    // where it ran
  int exit_status = -1;  // the exit code; -1 when a signal ended the process
  int signal = 0;        // the signal that ended it, 0 when it exited
  std::string out;       // standard output
  std::string err;       // standard error
};

inline std::ostream& operator<<(std::ostream& os, const RunResult& r) {
  os << "\ncommand: " << r.command << "\nfolder: " << r.folder << "\nexit status: ";
  if (r.signal != 0) {
    os << "ended by signal " << r.signal;
  } else {
    os << r.exit_status;
  }
  return os << "\n--- stdout (" << r.out.size() << " bytes):\n"
            << Escaped(r.out.substr(0, 4000)) << "\n--- stderr:\n"
            << Escaped(r.err) << "\n";
}

// How the binary is started.
struct RunSetup {
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE in bytes
  bool stdout_reader_gone = false;        // standard output is a pipe nobody reads
};

class Workdir {
 public:
  std::string path(const std::string& name) const { return dir_.file(name); }

  // Copies tests/data/`fixture` into the folder as `name`.
  void CopyFixture(const std::string& fixture, const std::string& name) const {
    (void)dir_.write(name, DataFile(fixture));
  }
  void Write(const std::string& name, const std::string& bytes) const {
    (void)dir_.write(name, bytes);
  }
  std::string Read(const std::string& name) const { return TempDir::read(path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directory(path(name)); }

  // The names the folder holds.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs the binary with `args` in the folder, standard input from /dev/null.
  RunResult Run(const std::vector<std::string>& args, const RunSetup& setup = {}) const {
    std::vector<std::string> argv = {QUILLBOX_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(QUILLBOX_BIN, argv, setup);
  }

  // Runs `script` with bash in the folder, standard input from /dev/null,
  // with $Q naming the binary: for pipes, FIFOs and redirections.
  RunResult RunShell(const std::string& script, const RunSetup& setup = {}) const {
    return Start("/bin/bash", {"bash", "-c", "Q='" QUILLBOX_BIN "'\n" + script}, setup);
  }

 private:
  RunResult Start(const char* program, const std::vector<std::string>& args,
                  const RunSetup& setup) const {
    RunResult result;
    result.folder = dir_.path().string();
    std::vector<char*> argv;
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
      result.command += (result.command.empty() ? "" : " ") + ("'" + arg + "'");
    }
    argv.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe2 failed");
    }
    // Closed before the fork, so that no process ever holds the read end.
    if (setup.stdout_reader_gone) ::close(out_pipe[0]);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) StartChild(program, argv, out_pipe[1], err_pipe[1], setup);

    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    Collect(setup.stdout_reader_gone ? -1 : out_pipe[0], err_pipe[0], result);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
  }

  // In the child: only calls that are safe between fork and exec.
  [[noreturn]] void StartChild(const char* program, const std::vector<char*>& argv, int out,
                               int err, const RunSetup& setup) const {
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(126);
    const int null_input = ::open("/dev/null", O_RDONLY);
    if (null_input < 0 || ::dup2(null_input, 0) < 0) ::_exit(126);
    if (::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    // The signals the tool must deal with itself start at their defaults,
    // whatever the test runner set for them.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &action, nullptr);
    ::sigaction(SIGXFSZ, &action, nullptr);
    if (setup.file_size_limit) {
      const struct rlimit limit = {*setup.file_size_limit, *setup.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(program, argv.data());
    ::_exit(127);
  }

  // Reads both pipes to their ends (-1: no such pipe).
  static void Collect(int out, int err, RunResult& result) {
    struct pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = (out >= 0 ? 1 : 0) + 1;
    char buffer[65536];
    while (open_count > 0) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        throw std::runtime_error("poll failed");
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open_count;
        }
      }
    }
  }

  TempDir dir_;
};

}  // namespace quillbox::testing
