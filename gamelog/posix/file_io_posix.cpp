// File layer for POSIX systems: open, pread, write, ftruncate and close, with
// an exclusive flock standing in for a share mode of none. It never changes
// signal dispositions: a program that wants a write past RLIMIT_FSIZE to come
// back cut short, instead of being ended by SIGXFSZ, ignores SIGXFSZ itself.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "file_io.h"

namespace quillbox {
namespace {

// flock is advisory: it keeps out every holder that asks for sole use the
// same way (our readers and writers, in this process or another), which is
// how sole use is had on a file system without sharing modes.
constexpr char kHeldElsewhere[] = "The file is being used by another process.";

// Largest count handed to one pread or write (ssize_t must hold the result).
constexpr std::size_t kMaxTransfer = static_cast<std::size_t>(SSIZE_MAX);

std::string Reason(int error) { return std::strerror(error); }

// Runs `call`, a system call that answers -1 and sets errno on failure, and
// runs it again each time a signal interrupted it before it did anything.
template <typename Call>
auto RetryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Owns a descriptor; closes it unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now; returns the close's errno, 0 when it went well. EINTR is no
  // failure here: on Linux the descriptor is gone either way.
  int reset() {
    int error = 0;
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR) error = errno;
    fd_ = -1;
    return error;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
  return RetryInterrupted([&] { return ::open(name, flags | O_CLOEXEC | O_NOCTTY, mode); });
}

// Takes the exclusive lock without waiting for it.
bool LockForSoleUse(int fd, std::string& reason) {
  if (RetryInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) return true;
  reason = errno == EWOULDBLOCK ? kHeldElsewhere : Reason(errno);
  return false;
}

bool TruncateRetrying(int fd, off_t length, std::string& reason) {
  if (RetryInterrupted([&] { return ::ftruncate(fd, length); }) == 0) return true;
  reason = Reason(errno);
  return false;
}

class PosixReadableFile : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}

  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return 0;
    const ssize_t got = RetryInterrupted([&] {
      return ::pread(fd_.get(), buffer, size < kMaxTransfer ? size : kMaxTransfer,
                     static_cast<off_t>(offset));
    });
    if (got < 0) reason = Reason(errno);
    return got;
  }

 private:
  Descriptor fd_;
};

class PosixWritableFile : public WritableFile {
 public:
  PosixWritableFile(int fd, bool regular) : fd_(fd), regular_(regular) {}

  // One write() per hand-over. A short count is the system's answer (a full
  // disk, the file size limit) and goes back as it is, never completed here.
  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    const ssize_t took = RetryInterrupted(
        [&] { return ::write(fd_.get(), data, size < kMaxTransfer ? size : kMaxTransfer); });
    if (took < 0) {
      reason = Reason(errno);
      return -1;
    }
    written_ += static_cast<std::uint64_t>(took);
    return took;
  }

  bool finish(std::string& reason) override {
    bool ok = true;
    // A device or a pipe (a report sent to /dev/null) has no end to set.
    if (regular_) ok = TruncateRetrying(fd_.get(), static_cast<off_t>(written_), reason);
    const int close_error = fd_.reset();
    if (ok && close_error != 0) {
      reason = Reason(close_error);
      ok = false;
    }
    return ok;
  }

 private:
  Descriptor fd_;
  bool regular_;
  std::uint64_t written_ = 0;  // the write position: writing starts at 0
};

class StandardOutputSink : public WritableFile {
 public:
  // Standard output may be a pipe or a terminal, where a short count only
  // means "more to come"; so this sink goes on until all is out or it fails.
  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    std::size_t done = 0;
    while (done < size) {
      const std::size_t left = size - done;
      const ssize_t took =
          ::write(STDOUT_FILENO, data + done, left < kMaxTransfer ? left : kMaxTransfer);
      if (took < 0) {
        if (errno == EINTR) continue;
        reason = Reason(errno);
        return -1;
      }
      if (took == 0) break;
      done += static_cast<std::size_t>(took);
    }
    return static_cast<std::int64_t>(done);
  }
  bool finish(std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<ReadableFile> OpenFileForReading(const std::string& name, std::string& reason) {
  Descriptor fd(OpenRetrying(name.c_str(), O_RDONLY));
  if (fd.get() < 0) {
    reason = Reason(errno);
    return nullptr;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    reason = Reason(errno);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {  // a folder opens for reading here, but holds no game log
    reason = Reason(EISDIR);
    return nullptr;
  }
  if (!LockForSoleUse(fd.get(), reason)) return nullptr;
  return std::make_unique<PosixReadableFile>(fd.release());
}

namespace {

// Opens `name` for writing without emptying it, creating it when missing;
// `created` tells whether this call made the file.
int OpenOrCreate(const char* name, bool& created) {
  created = false;
  // Open-then-create, so that we know whether the file is ours to remove
  // again. A name that keeps flipping between the two (a dangling link, a
  // race with another program) is given up on after a few rounds.
  for (int round = 0; round < 4; ++round) {
    int fd = OpenRetrying(name, O_WRONLY);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) return fd;
  }
  return OpenRetrying(name, O_WRONLY | O_CREAT, 0666);
}

// The checks and the emptying that follow the open; false with the reason
// when the file must not be written.
bool PrepareForWriting(int fd, bool created, bool& regular, std::string& reason) {
  // Sole use first: a file that somebody else holds is never emptied.
  if (!LockForSoleUse(fd, reason)) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    reason = Reason(errno);
    return false;
  }
  regular = S_ISREG(info.st_mode);
  // A file without any write permission bit is read-only, even for a
  // super-user whom the system would let write it anyway.
  if (regular && !created && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    reason = Reason(EACCES);
    return false;
  }
  // Writing starts at offset 0 of an empty file: the descriptor was just
  // opened, so its position already is 0.
  return !regular || TruncateRetrying(fd, 0, reason);
}

}  // namespace

std::unique_ptr<WritableFile> OpenFileForWriting(const std::string& name, std::string& reason) {
  bool created = false;
  Descriptor fd(OpenOrCreate(name.c_str(), created));
  if (fd.get() < 0) {
    reason = Reason(errno);
    return nullptr;
  }
  bool regular = false;
  if (!PrepareForWriting(fd.get(), created, regular, reason)) {
    // A file that this open created is removed again: a failed open leaves
    // no trace on disk.
    if (created) (void)::unlink(name.c_str());
    return nullptr;
  }
  return std::make_unique<PosixWritableFile>(fd.release(), regular);
}

std::unique_ptr<WritableFile> StandardOutputFile() {
  return std::make_unique<StandardOutputSink>();
}

}  // namespace quillbox
