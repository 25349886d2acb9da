// The POSIX file layer over stand-ins for its system calls, in the manner of
// fmt's posix-mock.h: each stand-in does what the real call does unless the
// faults in force (system_faults.h) say otherwise; the layer itself is
// compiled here again, unchanged, with its calls pointed at them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fault/system_faults.h"

namespace quillbox::fault {

// Declared ahead of the included layer, because the qualified names that the macro below produces
// must already be known when its calls are compiled.
int open(const char* name, int flags, mode_t mode);
ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset);
ssize_t write(int fd, const void* data, std::size_t size);
int ftruncate(int fd, off_t length);
int close(int fd);
int flock(int fd, int operation);
int fcntl(int fd, int command, struct flock* lock);
int fstat(int fd, struct stat* info);
int stat(const char* name, struct stat* info);
int unlink(const char* name);

}  // namespace quillbox::fault

#define QUILLBOX_SYSTEM_CALL(call) ::quillbox::fault::call
#include "posix/file_io_posix.cpp"

namespace quillbox::testing {

// Built from the same errno value that write() below sets, so the expected notice text follows the
// platform's wording.
std::string DiskFullReason() { return std::strerror(ENOSPC); }

std::string ReadErrorReason() { return std::strerror(EIO); }

}  // namespace quillbox::testing

namespace quillbox::fault {

using testing::Faults;

int open(const char* name, int flags, mode_t mode) { return ::open(name, flags, mode); }

// Reads stop short at the failing offset before they fail: with failing_read_from 100, a read of
// 50 bytes at 90 asks for 10, and the next one, at 100, gets EIO.
ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) {
  const std::uint64_t failing_from = Faults().failing_read_from;
  const auto at = static_cast<std::uint64_t>(offset);
  if (at >= failing_from) {
    errno = EIO;
    return -1;
  }
  // The check above leaves `at` below failing_from, so the unsigned subtraction cannot wrap.
  if (size > failing_from - at) size = static_cast<std::size_t>(failing_from - at);
  return ::pread(fd, buffer, size, offset);
}

ssize_t write(int fd, const void* data, std::size_t size) {
  testing::SystemFaults& faults = Faults();
  // Counts from 1 and includes interrupted calls, so with interrupt_writes on, an odd
  // failing_write meets EINTR instead.
  const int call = ++faults.write_calls;
  if (faults.interrupt_writes && call % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  // Fails this one call only; later writes go through again.
  if (call == faults.failing_write) {
    errno = ENOSPC;
    return -1;
  }
  // Zero bytes taken and no error, from this call on.
  if (faults.stalling_write != 0 && call >= faults.stalling_write) return 0;
  if (faults.bytes_per_write != 0 && size > faults.bytes_per_write) size = faults.bytes_per_write;
  return ::write(fd, data, size);
}

int ftruncate(int fd, off_t length) {
  if (testing::TakeOnce(Faults().fail_next_emptying)) {
    errno = EIO;
    return -1;
  }
  return ::ftruncate(fd, length);
}

int close(int fd) {
  // The real close comes first, so that the hook can take the file just released; errno is kept
  // because the hook's own calls may change it.
  const int result = ::close(fd);
  const int error = errno;
  testing::RunOnce(Faults().after_close);
  errno = error;
  return result;
}

int flock(int fd, int operation) {
  // Runs before the real lock, so a hook that locks the file first makes this call meet that lock.
  testing::RunOnce(Faults().before_lock);
  return ::flock(fd, operation);
}

int fcntl(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

int fstat(int fd, struct stat* info) { return ::fstat(fd, info); }

int stat(const char* name, struct stat* info) { return ::stat(name, info); }

int unlink(const char* name) { return ::unlink(name); }

}  // namespace quillbox::fault
