// FileHolder on Windows: CreateProcessA with two pipes, one for the holder's
// standard input (closing it lets go of the file) and one for its answer.
#include <windows.h>

#include "support/file_holder.h"

namespace quillbox::testing {

struct FileHolder::Process {
  HANDLE process = nullptr;
  HANDLE to_child = nullptr;  // the holder's standard input
};

FileHolder::FileHolder(const std::string& name, Mode mode) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE child_in = nullptr, to_child = nullptr, from_child = nullptr, child_out = nullptr;
  if (!CreatePipe(&child_in, &to_child, &inheritable, 0)) return;
  if (!CreatePipe(&from_child, &child_out, &inheritable, 0)) {
    CloseHandle(child_in);
    CloseHandle(to_child);
    return;
  }
  // Only the child's ends go to the child.
  SetHandleInformation(to_child, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(from_child, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  const std::string program = QUILLBOX_HOLD_FILE;
  std::string command =
      "\"" + program + "\" " + (mode == Mode::kReading ? "read" : "write") + " \"" + name + "\"";
  const BOOL started = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &info);
  CloseHandle(child_in);
  CloseHandle(child_out);
  if (!started) {
    CloseHandle(to_child);
    CloseHandle(from_child);
    answer_ = "could not start " + program;
    return;
  }
  CloseHandle(info.hThread);
  process_ = new Process{info.hProcess, to_child};
  // The first line of its answer; the pipe ends early when it gave up.
  char byte;
  DWORD got = 0;
  while (ReadFile(from_child, &byte, 1, &got, nullptr) && got == 1 && byte != '\n') {
    if (byte != '\r') answer_.push_back(byte);
  }
  CloseHandle(from_child);
  holding_ = answer_ == "held";
}

void FileHolder::release() {
  if (!process_) return;
  CloseHandle(process_->to_child);
  WaitForSingleObject(process_->process, 30000);
  CloseHandle(process_->process);
  delete process_;
  process_ = nullptr;
  holding_ = false;
}

FileHolder::~FileHolder() { release(); }

}  // namespace quillbox::testing
