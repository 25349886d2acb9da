// Streams for POSIX systems: read(2) and write(2) in order over standard
// input and output, pipes, FIFOs and devices, and stat(2) for a file's
// identity. FIFOs are opened without waiting, so that a FIFO nobody writes
// (or reads) is refused at once instead of holding the tool in open(2).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "stream_io.h"

namespace quillbox {
namespace {

constexpr char kNoWriter[] = "No program has the FIFO open for writing.";
constexpr char kNoReader[] = "No program has the FIFO open for reading.";

// Largest count handed to one read or write (ssize_t must hold the result).
constexpr std::size_t kMaxTransfer = static_cast<std::size_t>(SSIZE_MAX);

std::string Reason(int error) { return std::strerror(error); }

std::size_t Clamped(std::size_t size) { return size < kMaxTransfer ? size : kMaxTransfer; }

// Waits until `fd` is ready for `events`; a descriptor that another program
// set non-blocking (standard streams share that setting) answers EAGAIN
// instead of waiting itself.
void WaitReady(int fd, short events) {
  struct pollfd ready = {fd, events, 0};
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

bool ClearNonBlocking(int fd, std::string& reason) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return true;
  reason = Reason(errno);
  return false;
}

int OpenNonBlocking(const char* name, int flags) {
  int fd;
  do {
    fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

FileIdentity IdentityOf(const struct stat& info) {
  FileIdentity identity;
  identity.exists = true;
  identity.regular = S_ISREG(info.st_mode);
  identity.fifo = S_ISFIFO(info.st_mode);
  identity.folder = S_ISDIR(info.st_mode);
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.file = static_cast<std::uint64_t>(info.st_ino);
  if (identity.regular) identity.size = static_cast<std::uint64_t>(info.st_size);
  return identity;
}

FileIdentity IdentifyDescriptor(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return {};
  return IdentityOf(info);
}

// Reads `fd` in order. The first bytes may already have been taken by the
// open (the test for a writer of a FIFO); they come first.
class PosixByteStream : public ByteStream {
 public:
  PosixByteStream(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~PosixByteStream() override {
    if (owned_) (void)::close(fd_);  // read only: nothing is lost on close
  }
  PosixByteStream(const PosixByteStream&) = delete;
  PosixByteStream& operator=(const PosixByteStream&) = delete;

  void keep_first(char byte) {
    first_ = byte;
    has_first_ = true;
  }

  std::int64_t read(char* buffer, std::size_t size, std::string& reason) override {
    if (size == 0) return 0;
    if (has_first_) {
      has_first_ = false;
      buffer[0] = first_;
      return 1;
    }
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, Clamped(size));
      if (got >= 0) return got;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        WaitReady(fd_, POLLIN);
      } else if (errno != EINTR) {
        reason = Reason(errno);
        return -1;
      }
    }
  }

 private:
  int fd_;
  bool owned_;
  bool has_first_ = false;
  char first_ = 0;
};

// Positioned reads of a regular file open on standard input, from `base`.
class StandardInputRegularFile : public ReadableFile {
 public:
  explicit StandardInputRegularFile(std::uint64_t base) : base_(base) {}
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - base_) return 0;
    ssize_t got;
    do {
      got = ::pread(STDIN_FILENO, buffer, Clamped(size), static_cast<off_t>(base_ + offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) reason = Reason(errno);
    return got;
  }

 private:
  std::uint64_t base_;
};

class PosixByteSink : public ByteSink {
 public:
  PosixByteSink(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~PosixByteSink() override {
    std::string ignored;
    (void)close(ignored);  // close() was called, or the run was given up
  }
  PosixByteSink(const PosixByteSink&) = delete;
  PosixByteSink& operator=(const PosixByteSink&) = delete;

  StreamWrite write_all(const char* data, std::size_t size, std::string& reason) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t took = ::write(fd_, data + done, Clamped(size - done));
      if (took > 0) {
        done += static_cast<std::size_t>(took);
      } else if (took < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        WaitReady(fd_, POLLOUT);
      } else if (took < 0 && errno == EPIPE) {
        reason = Reason(EPIPE);
        return StreamWrite::kReaderGone;
      } else if (took == 0 || errno != EINTR) {
        reason = took == 0 ? "The system took no bytes." : Reason(errno);
        return StreamWrite::kFailed;
      }
    }
    return StreamWrite::kWritten;
  }

  bool close(std::string& reason) override {
    if (!owned_ || fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0 || errno == EINTR) return true;
    reason = Reason(errno);
    return false;
  }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

FileIdentity IdentifyFile(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return {};
  return IdentityOf(info);
}

FileIdentity IdentifyStandardInput() { return IdentifyDescriptor(STDIN_FILENO); }

FileIdentity IdentifyStandardOutput() { return IdentifyDescriptor(STDOUT_FILENO); }

void EnsureStandardStreamsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor is `fd` itself: those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      (void)::dup2(opened, fd);
      (void)::close(opened);
    }
  }
}

std::unique_ptr<ByteStream> OpenByteStream(const std::string& name, std::string& reason) {
  const int fd = OpenNonBlocking(name.c_str(), O_RDONLY);
  if (fd < 0) {
    reason = Reason(errno);
    return nullptr;
  }
  auto stream = std::make_unique<PosixByteStream>(fd, true);
  const FileIdentity identity = IdentifyDescriptor(fd);
  if (!identity.exists) {
    reason = Reason(errno);
    return nullptr;
  }
  if (identity.fifo) {
    // Opened without waiting, a FIFO answers a read at once: EAGAIN while a
    // writer has it open and has written nothing yet, 0 when none has.
    char first = 0;
    ssize_t got;
    do {
      got = ::read(fd, &first, 1);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
      reason = kNoWriter;
      return nullptr;
    }
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      reason = Reason(errno);
      return nullptr;
    }
    if (got == 1) stream->keep_first(first);
  }
  if (!ClearNonBlocking(fd, reason)) return nullptr;
  return stream;
}

std::unique_ptr<ByteStream> StandardInputStream() {
  return std::make_unique<PosixByteStream>(STDIN_FILENO, false);
}

std::unique_ptr<ReadableFile> StandardInputFile() {
  if (!IdentifyStandardInput().regular) return nullptr;
  const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
  return std::make_unique<StandardInputRegularFile>(at > 0 ? static_cast<std::uint64_t>(at) : 0);
}

std::unique_ptr<ByteSink> OpenFifoForWriting(const std::string& name, std::string& reason) {
  const int fd = OpenNonBlocking(name.c_str(), O_WRONLY);
  if (fd < 0) {
    reason = errno == ENXIO ? kNoReader : Reason(errno);
    return nullptr;
  }
  auto sink = std::make_unique<PosixByteSink>(fd, true);
  if (!ClearNonBlocking(fd, reason)) return nullptr;
  return sink;
}

std::unique_ptr<ByteSink> StandardOutputStream() {
  return std::make_unique<PosixByteSink>(STDOUT_FILENO, false);
}

}  // namespace quillbox
