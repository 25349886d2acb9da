// Sole use on POSIX beside programs that lock with fcntl record locks, as
// office programs do: a file that such a program has locked is refused, and
// a file that the layer holds keeps such programs out, also after another
// descriptor of the same file in this process was closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "file_io.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::TempDir;

constexpr char kHeldElsewhere[] = "The file is being used by another process.";

// A record lock from `start` for `length` bytes (0: to any end).
struct flock Range(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

// Another process that takes a classic (per-process) record lock on a file
// and keeps it until it is destroyed.
class RecordLockHolder {
 public:
  RecordLockHolder(const std::string& name, struct flock lock) {
    int answer[2];
    int hold[2];
    if (pipe(answer) != 0 || pipe(hold) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(answer[0]);
      close(hold[1]);
      const int fd = open(name.c_str(), O_RDWR);
      const char locked = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'L' : 'F';
      (void)!write(answer[1], &locked, 1);
      char byte;
      while (read(hold[0], &byte, 1) != 0 && errno == EINTR) {
      }
      _exit(0);
    }
    close(answer[1]);
    close(hold[0]);
    release_ = hold[1];
    char locked = 0;
    while (read(answer[0], &locked, 1) < 0 && errno == EINTR) {
    }
    close(answer[0]);
    holding_ = locked == 'L';
  }
  ~RecordLockHolder() {
    if (release_ >= 0) close(release_);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
  }
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

// Whether another process gets `lock` on `name` right now.
bool AnotherProcessGetsLock(const std::string& name, struct flock lock) {
  return RecordLockHolder(name, lock).holding();
}

TEST(FileLayerRecordLocks, FileLockedByAnotherProgramIsRefusedUnchanged) {
  const struct {
    const char* name;
    struct flock lock;
  } cases[] = {
      {"a write lock on the whole file", Range(F_WRLCK, 0, 0)},
      {"a read lock on the whole file", Range(F_RDLCK, 0, 0)},
      {"a write lock on its first byte", Range(F_WRLCK, 0, 1)},
  };
  for (const auto& c : cases) {
    for (bool writing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + ", opened for " + (writing ? "writing" : "reading"));
      TempDir dir;
      const std::string content = "\"20190328\",\"0\"\r\n";
      const std::string name = dir.write("GL2019.TXT", content);
      RecordLockHolder office(name, c.lock);
      ASSERT_TRUE(office.holding());
      std::string reason;
      if (writing) {
        EXPECT_FALSE(OpenFileForWriting(name, reason));
      } else {
        EXPECT_FALSE(OpenFileForReading(name, reason));
      }
      EXPECT_EQ(reason, kHeldElsewhere);
      EXPECT_EQ(TempDir::read(name), content);
    }
  }
}

TEST(FileLayerRecordLocks, HeldFileKeepsLockersOutUntilReleased) {
  TempDir dir;
  const std::string name = dir.write("GL2019.TXT", "\"20190328\",\"0\"\r\n");
  const struct flock write_lock = Range(F_WRLCK, 0, 0);
  {
    std::string reason;
    auto report = OpenFileForWriting(name, reason);
    ASSERT_TRUE(report) << reason;
    EXPECT_FALSE(AnotherProcessGetsLock(name, Range(F_RDLCK, 0, 0))) << "open for writing";
    EXPECT_TRUE(report->finish(reason)) << reason;
    EXPECT_TRUE(AnotherProcessGetsLock(name, write_lock)) << "released by finish";
  }
  std::string reason;
  auto game_log = OpenFileForReading(name, reason);
  ASSERT_TRUE(game_log) << reason;
  EXPECT_FALSE(AnotherProcessGetsLock(name, write_lock)) << "open for reading";
  // The report chosen is the game log itself: refused, and the descriptor of
  // that refused open is closed. The game log stays locked all the same.
  EXPECT_FALSE(OpenFileForWriting(name, reason));
  EXPECT_FALSE(OpenFileForReading(name, reason));
  EXPECT_FALSE(AnotherProcessGetsLock(name, write_lock))
      << "closing another descriptor of the file dropped the game log's lock";
  game_log.reset();
  EXPECT_TRUE(AnotherProcessGetsLock(name, write_lock)) << "released when closed";
}

}  // namespace
}  // namespace quillbox
