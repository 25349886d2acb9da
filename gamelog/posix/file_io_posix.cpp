// File layer for POSIX systems: open, pread, write, ftruncate and close, with
// an exclusive flock and a record lock standing in for a share mode of none.
// It never changes signal dispositions: a program that wants a write past
// RLIMIT_FSIZE to fail, instead of being ended by SIGXFSZ, ignores SIGXFSZ.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "file_io.h"

// Every system call of this file goes through this name. A test build
// compiles the file again with stand-ins of its own in place of the calls
// (tests/fault/system_calls_posix.cpp), to meet failures at will.
#ifndef QUILLBOX_SYSTEM_CALL
#define QUILLBOX_SYSTEM_CALL(call) ::call
#endif

namespace quillbox {
namespace {

constexpr char kHeldElsewhere[] = "The file is being used by another process.";

// Largest count handed to one pread or write (ssize_t must hold the result).
constexpr std::size_t kMaxTransfer = static_cast<std::size_t>(SSIZE_MAX);

// Record locks that belong to the open file, not to the process, where the
// system has them (Linux): closing another descriptor of the same file in
// this process (a report refused because it is the game log) then leaves
// the game log's lock in place, and on NFS, where flock is itself a record
// lock of the same open file, the two do not clash.
#if defined(F_OFD_SETLK)
constexpr int kSetRecordLock = F_OFD_SETLK;
constexpr int kTestRecordLock = F_OFD_GETLK;
#else
constexpr int kSetRecordLock = F_SETLK;
constexpr int kTestRecordLock = F_GETLK;
#endif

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
    if (fd_ >= 0 && QUILLBOX_SYSTEM_CALL(close(fd_)) != 0 && errno != EINTR) error = errno;
    fd_ = -1;
    return error;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
  return RetryInterrupted(
      [&] { return QUILLBOX_SYSTEM_CALL(open(name, flags | O_CLOEXEC | O_NOCTTY, mode)); });
}

// A record lock of `type` over the whole file, however long it grows.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // l_start 0 and l_len 0: from the first byte to any end
  return lock;
}

// Takes a record lock of `type` over the whole file without waiting. A
// descriptor open for reading can take only a read lock, which does not keep
// out another reader's; so for reading it first asks which lock a writer
// would meet, and any at all, read or write, is refused.
bool LockRecords(int fd, short type, std::string& reason) {
  if (type == F_RDLCK) {
    struct flock probe = WholeFile(F_WRLCK);
    if (RetryInterrupted(
            [&] { return QUILLBOX_SYSTEM_CALL(fcntl(fd, kTestRecordLock, &probe)); }) != 0) {
      reason = Reason(errno);
      return false;
    }
    if (probe.l_type != F_UNLCK) {
      reason = kHeldElsewhere;
      return false;
    }
  }
  struct flock lock = WholeFile(type);
  if (RetryInterrupted([&] { return QUILLBOX_SYSTEM_CALL(fcntl(fd, kSetRecordLock, &lock)); }) ==
      0) {
    return true;
  }
  reason = errno == EAGAIN || errno == EACCES ? kHeldElsewhere : Reason(errno);
  return false;
}

// Sole use, taken without waiting, in the two forms that programs ask for it
// on POSIX systems, both advisory: an exclusive flock (our own readers and
// writers, in this process or another) and a record lock over the whole file
// (fcntl, as office programs take). `record_type` is F_WRLCK for a file open
// for writing, F_RDLCK for one open for reading. Both locks last until the
// descriptor is closed.
bool LockForSoleUse(int fd, short record_type, std::string& reason) {
  if (RetryInterrupted([&] { return QUILLBOX_SYSTEM_CALL(flock(fd, LOCK_EX | LOCK_NB)); }) != 0) {
    reason = errno == EWOULDBLOCK ? kHeldElsewhere : Reason(errno);
    return false;
  }
  return LockRecords(fd, record_type, reason);
}

bool TruncateRetrying(int fd, off_t length, std::string& reason) {
  if (RetryInterrupted([&] { return QUILLBOX_SYSTEM_CALL(ftruncate(fd, length)); }) == 0) {
    return true;
  }
  reason = Reason(errno);
  return false;
}

// Writes `size` bytes to `fd`. A count cut short (a pipe whose reader is
// slow, a signal in the middle) or an interruption only means "more to
// come", so it goes on until all is out or the system fails. `done` gets the
// bytes that went out, also on failure. Returns false with the reason on
// failure; true otherwise, with `done` short of `size` only when a write took
// nothing without an error (it is not asked again).
bool WriteAll(int fd, const char* data, std::size_t size, std::size_t& done, std::string& reason) {
  done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const ssize_t took = RetryInterrupted([&] {
      return QUILLBOX_SYSTEM_CALL(
          write(fd, data + done, left < kMaxTransfer ? left : kMaxTransfer));
    });
    if (took < 0) {
      reason = Reason(errno);
      return false;
    }
    if (took == 0) break;
    done += static_cast<std::size_t>(took);
  }
  return true;
}

class PosixReadableFile : public ReadableFile {
 public:
  explicit PosixReadableFile(int fd) : fd_(fd) {}

  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return 0;
    const ssize_t got = RetryInterrupted([&] {
      return QUILLBOX_SYSTEM_CALL(pread(fd_.get(), buffer,
                                        size < kMaxTransfer ? size : kMaxTransfer,
                                        static_cast<off_t>(offset)));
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

  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    std::size_t done = 0;
    const bool ok = WriteAll(fd_.get(), data, size, done, reason);
    written_ += done;
    return ok ? static_cast<std::int64_t>(done) : -1;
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
  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    std::size_t done = 0;
    return WriteAll(STDOUT_FILENO, data, size, done, reason) ? static_cast<std::int64_t>(done) : -1;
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
  if (QUILLBOX_SYSTEM_CALL(fstat(fd.get(), &info)) != 0) {
    reason = Reason(errno);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {  // a folder opens for reading here, but holds no game log
    reason = Reason(EISDIR);
    return nullptr;
  }
  if (!LockForSoleUse(fd.get(), F_RDLCK, reason)) return nullptr;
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

// The checks and the emptying that follow the lock; false with the reason
// when the file must not be written.
bool PrepareForWriting(int fd, bool created, bool& regular, std::string& reason) {
  struct stat info;
  if (QUILLBOX_SYSTEM_CALL(fstat(fd, &info)) != 0) {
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

// Removes `name` when it still names the file open on `fd`, which this call
// holds: a name that another program has pointed elsewhere in the meantime
// is left alone.
void RemoveIfStillNamed(const char* name, int fd) {
  struct stat held;
  struct stat named;
  if (QUILLBOX_SYSTEM_CALL(fstat(fd, &held)) != 0) return;
  if (QUILLBOX_SYSTEM_CALL(stat(name, &named)) != 0) return;
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return;
  (void)QUILLBOX_SYSTEM_CALL(unlink(name));  // a file that stays is an empty one
}

}  // namespace

std::unique_ptr<WritableFile> OpenFileForWriting(const std::string& name, std::string& reason) {
  bool created = false;
  Descriptor fd(OpenOrCreate(name.c_str(), created));
  if (fd.get() < 0) {
    reason = Reason(errno);
    return nullptr;
  }
  // Sole use first: a file that somebody else holds is never changed. That
  // holds for one this call has just created, too: another run that opened
  // the name before the lock was taken has it now, and it stays theirs.
  if (!LockForSoleUse(fd.get(), F_WRLCK, reason)) return nullptr;
  bool regular = false;
  if (!PrepareForWriting(fd.get(), created, regular, reason)) {
    // A file that this call created goes again, while it is still held, so a
    // failed open leaves no trace on disk.
    if (created) RemoveIfStillNamed(name.c_str(), fd.get());
    return nullptr;
  }
  return std::make_unique<PosixWritableFile>(fd.release(), regular);
}

std::unique_ptr<WritableFile> StandardOutputFile() {
  return std::make_unique<StandardOutputSink>();
}

}  // namespace quillbox
