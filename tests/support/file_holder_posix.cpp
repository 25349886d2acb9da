// FileHolder on POSIX: posix_spawn with two pipes, one for the holder's
// standard input (closing it lets go of the file) and one for its answer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/file_holder.h"

extern char** environ;

namespace quillbox::testing {

struct FileHolder::Process {
  pid_t pid = -1;
  int to_child = -1;  // the holder's standard input
};

FileHolder::FileHolder(const std::string& name, Mode mode) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::string program = QUILLBOX_HOLD_FILE;
  std::string how = mode == Mode::kReading ? "read" : "write";
  std::string file = name;
  char* argv[] = {program.data(), how.data(), file.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  if (spawned != 0) {
    close(input[1]);
    close(output[0]);
    answer_ = "could not start " + program;
    return;
  }
  process_ = new Process{pid, input[1]};
  // The first line of its answer; the pipe ends early when it gave up.
  char byte;
  while (true) {
    const ssize_t got = read(output[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == '\n') break;
    answer_.push_back(byte);
  }
  close(output[0]);
  holding_ = answer_ == "held";
}

void FileHolder::release() {
  if (!process_) return;
  close(process_->to_child);
  int status = 0;
  while (waitpid(process_->pid, &status, 0) < 0 && errno == EINTR) {
  }
  delete process_;
  process_ = nullptr;
  holding_ = false;
}

FileHolder::~FileHolder() { release(); }

}  // namespace quillbox::testing
