// File layer for Windows: CreateFileA with no sharing, positioned ReadFile,
// WriteFile, SetEndOfFile and CloseHandle, each called with the system's
// critical-error and open-file error boxes off. Byte-string (A) calls only.
#include <windows.h>

#include <string>

#include "file_io.h"
#include "win32/system_reason_win32.h"

// Every file function of this file goes through this name. A test build
// compiles the file again with stand-ins of its own in place of the calls
// (tests/fault/system_calls_win32.cpp), to meet failures at will.
#ifndef QUILLBOX_SYSTEM_CALL
#define QUILLBOX_SYSTEM_CALL(call) ::call
#endif

namespace quillbox {
namespace {

// No system dialog may appear during a file operation (a drive without a
// disk, a lost network share): the failure comes back as an error code.
constexpr UINT kQuietErrorMode = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

// Largest count handed to one ReadFile or WriteFile.
constexpr DWORD kMaxTransfer = 1u << 30;

// Switches the error boxes off for one call and puts the previous mode back.
class QuietErrorMode {
 public:
  QuietErrorMode() : previous_(SetErrorMode(kQuietErrorMode)) {}
  ~QuietErrorMode() { SetErrorMode(previous_); }
  QuietErrorMode(const QuietErrorMode&) = delete;
  QuietErrorMode& operator=(const QuietErrorMode&) = delete;

 private:
  UINT previous_;
};

// Runs one system call with the error boxes off; `error` gets its
// GetLastError(), read before the mode is restored.
template <typename Call>
auto Quietly(DWORD& error, Call call) {
  QuietErrorMode quiet;
  auto result = call();
  error = GetLastError();
  return result;
}

// Owns a handle; closes it unless released.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { (void)reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Closes now; returns 0 or the error of CloseHandle.
  DWORD reset() {
    DWORD error = 0;
    if (valid()) {
      if (!Quietly(error, [&] { return QUILLBOX_SYSTEM_CALL(CloseHandle(handle_)); })) {
        handle_ = INVALID_HANDLE_VALUE;
        return error;
      }
    }
    handle_ = INVALID_HANDLE_VALUE;
    return 0;
  }

 private:
  HANDLE handle_;
};

// Moves the file pointer to `offset` from the start (64-bit, high part too).
bool SeekTo(HANDLE handle, std::uint64_t offset, std::string& reason) {
  LONG high = static_cast<LONG>(offset >> 32);
  DWORD error = 0;
  const DWORD low = Quietly(error, [&] {
    SetLastError(NO_ERROR);  // INVALID_SET_FILE_POINTER is also a valid low part
    return QUILLBOX_SYSTEM_CALL(
        SetFilePointer(handle, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN));
  });
  if (low == INVALID_SET_FILE_POINTER && error != NO_ERROR) {
    reason = SystemReason(error);
    return false;
  }
  return true;
}

// True (with the reason) when the open file has the read-only attribute.
// Windows itself refuses to open such a file for writing; the check keeps
// that true where the system lets a super-user through (Wine run as root).
bool IsReadOnly(HANDLE handle, std::string& reason) {
  BY_HANDLE_FILE_INFORMATION info{};
  DWORD error = 0;
  if (!Quietly(error,
               [&] { return QUILLBOX_SYSTEM_CALL(GetFileInformationByHandle(handle, &info)); })) {
    reason = SystemReason(error);
    return true;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  reason = SystemReason(ERROR_ACCESS_DENIED);
  return true;
}

class Win32ReadableFile : public ReadableFile {
 public:
  explicit Win32ReadableFile(HANDLE handle) : handle_(handle) {}

  // SetFilePointer to the block's offset, then one ReadFile.
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (!SeekTo(handle_.get(), offset, reason)) return -1;
    const DWORD asked = size < kMaxTransfer ? static_cast<DWORD>(size) : kMaxTransfer;
    DWORD got = 0;
    DWORD error = 0;
    if (!Quietly(error, [&] {
          return QUILLBOX_SYSTEM_CALL(ReadFile(handle_.get(), buffer, asked, &got, nullptr));
        })) {
      reason = SystemReason(error);
      return -1;
    }
    return got;
  }

 private:
  Handle handle_;
};

// Writes `size` bytes to `handle`. A count cut short (a pipe, a console)
// only means "more to come", so it goes on until all is out or the system
// fails. `done` gets the bytes that went out, also on failure. Returns false
// with the reason on failure; true otherwise, with `done` short of `size`
// only when a write took nothing without an error (it is not asked again).
bool WriteAll(HANDLE handle, const char* data, std::size_t size, std::size_t& done,
              std::string& reason) {
  done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const DWORD asked = left < kMaxTransfer ? static_cast<DWORD>(left) : kMaxTransfer;
    DWORD took = 0;
    DWORD error = 0;
    if (!Quietly(error, [&] {
          return QUILLBOX_SYSTEM_CALL(WriteFile(handle, data + done, asked, &took, nullptr));
        })) {
      reason = SystemReason(error);
      return false;
    }
    if (took == 0) break;
    done += took;
  }
  return true;
}

class Win32WritableFile : public WritableFile {
 public:
  explicit Win32WritableFile(HANDLE handle) : handle_(handle) {}

  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    std::size_t done = 0;
    return WriteAll(handle_.get(), data, size, done, reason) ? static_cast<std::int64_t>(done) : -1;
  }

  // SetEndOfFile at the current position, then CloseHandle.
  bool finish(std::string& reason) override {
    DWORD error = 0;
    bool ok =
        Quietly(error, [&] { return QUILLBOX_SYSTEM_CALL(SetEndOfFile(handle_.get())); }) != FALSE;
    if (!ok) reason = SystemReason(error);
    const DWORD close_error = handle_.reset();
    if (ok && close_error != 0) {
      reason = SystemReason(close_error);
      ok = false;
    }
    return ok;
  }

 private:
  Handle handle_;
};

class StandardOutputSink : public WritableFile {
 public:
  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
      reason = "The program has no standard output.";
      return -1;
    }
    std::size_t done = 0;
    return WriteAll(out, data, size, done, reason) ? static_cast<std::int64_t>(done) : -1;
  }
  bool finish(std::string&) override { return true; }  // standard output stays open
};

}  // namespace

std::unique_ptr<ReadableFile> OpenFileForReading(const std::string& name, std::string& reason) {
  DWORD error = 0;
  // Share mode 0: nobody else may open the game log while it is read, and the
  // open fails when somebody already has it open.
  Handle handle(Quietly(error, [&] {
    return QUILLBOX_SYSTEM_CALL(CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  }));
  if (!handle.valid()) {
    reason = SystemReason(error);
    return nullptr;
  }
  return std::make_unique<Win32ReadableFile>(handle.release());
}

namespace {

// The checks and the emptying that follow the open; false with the reason
// when the file must not be written.
bool PrepareForWriting(HANDLE handle, bool created, std::string& reason) {
  if (!created && IsReadOnly(handle, reason)) return false;
  if (!SeekTo(handle, 0, reason)) return false;
  DWORD error = 0;
  if (!Quietly(error, [&] { return QUILLBOX_SYSTEM_CALL(SetEndOfFile(handle)); })) {
    reason = SystemReason(error);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<WritableFile> OpenFileForWriting(const std::string& name, std::string& reason) {
  DWORD error = 0;
  // OPEN_ALWAYS, not CREATE_ALWAYS: the file is emptied only once it is ours,
  // so a report that another program holds keeps its content.
  Handle handle(Quietly(error, [&] {
    return QUILLBOX_SYSTEM_CALL(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  }));
  if (!handle.valid()) {
    reason = SystemReason(error);
    return nullptr;
  }
  const bool created = error != ERROR_ALREADY_EXISTS;
  // A file that this open created stays when the emptying fails: removing
  // it by name once the handle is closed could remove the report of another
  // run that opened the name in between, and the handle was not opened with
  // the delete access that removing it while held would need.
  if (!PrepareForWriting(handle.get(), created, reason)) return nullptr;
  return std::make_unique<Win32WritableFile>(handle.release());
}

std::unique_ptr<WritableFile> StandardOutputFile() {
  return std::make_unique<StandardOutputSink>();
}

}  // namespace quillbox
