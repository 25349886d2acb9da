// The file layer of this platform: positioned reads, writes and the end of
// the file, sole use within a process and across processes, refused opens
// that leave the file as it was, and the standard output sink.
#include "file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "csv_row_writer.h"
#include "support/file_holder.h"
#include "support/platform_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::FileHolder;
using testing::TempDir;

// Reads `size` bytes at `offset` as a text; "<failed: reason>" on failure.
std::string ReadAt(ReadableFile& file, std::uint64_t offset, std::size_t size) {
  std::string buffer(size, '\0');
  std::string reason;
  const std::int64_t got = file.read_at(offset, buffer.data(), size, reason);
  // A negative count is a failure, while 0 is the end of the file and gives an empty text, so the
  // two cannot be confused in a comparison.
  if (got < 0) return "<failed: " + reason + ">";
  buffer.resize(static_cast<std::size_t>(got));
  return buffer;
}

TEST(FileLayerReading, ReadsAtAnyOffsetAndFindsTheEnd) {
  TempDir dir;
  const std::string name = dir.write("GL2019.TXT", "0123456789");
  std::string reason;
  auto file = OpenFileForReading(name, reason);
  ASSERT_TRUE(file) << reason;
  EXPECT_EQ(ReadAt(*file, 0, 4), "0123");
  EXPECT_EQ(ReadAt(*file, 6, 4), "6789");
  EXPECT_EQ(ReadAt(*file, 2, 3), "234") << "positioned: an earlier read does not move it";
  // Only offsets 8 and 9 are left, so a request for 128 bytes yields 2.
  EXPECT_EQ(ReadAt(*file, 8, 128), "89");
  // Offset 10 is exactly the end of the ten bytes: an empty result, not a failure.
  EXPECT_EQ(ReadAt(*file, 10, 128), "");
  // The offset is 8589934592, whose low 32 bits are all 0. If the high part were dropped, the read
  // would start at 0 and return all ten digits.
  EXPECT_EQ(ReadAt(*file, 1ull << 33, 128), "") << "far past the end, high part of the offset";
}

TEST(FileLayerWriting, WritesFromTheStartAndFinishSetsTheEnd) {
  TempDir dir;
  // Longer than the 7 bytes written later, so any old content left behind would show up after
  // them.
  const std::string name = dir.write("report.csv", std::string(100, 'o'));
  std::string reason;
  auto file = OpenFileForWriting(name, reason);
  ASSERT_TRUE(file) << reason;
  // Checked before the first write: opening alone has already cut the 100 bytes to none.
  EXPECT_EQ(std::filesystem::file_size(name), 0u) << "emptied once held";
  EXPECT_EQ(file->write("abc", 3, reason), 3);
  EXPECT_EQ(file->write("defg", 4, reason), 4);
  EXPECT_TRUE(file->finish(reason)) << reason;
  EXPECT_EQ(TempDir::read(name), "abcdefg");
  // `file` is still alive here, so it is finish, not the destructor, that must have let go of the
  // file.
  auto again = OpenFileForWriting(name, reason);
  EXPECT_TRUE(again) << "finish released the file: " << reason;
}

// Lets one test body run over both ways of opening, which otherwise return different types.
enum class Kind { kReading, kWriting };

// A file opened one way or the other; empty when the open failed.
struct Opened {
  // At most one of the two pointers is set, according to the kind asked for.
  std::unique_ptr<ReadableFile> reading;
  std::unique_ptr<WritableFile> writing;
  explicit operator bool() const { return reading || writing; }
  // Destroys the file object without calling finish, so a writer is released here by its
  // destructor alone.
  void reset() {
    reading.reset();
    writing.reset();
  }
};

// A refused open leaves both pointers null, which makes the result false; the reason is whatever
// the layer's open put there.
Opened Open(Kind kind, const std::string& name, std::string& reason) {
  Opened opened;
  if (kind == Kind::kReading) {
    opened.reading = OpenFileForReading(name, reason);
  } else {
    opened.writing = OpenFileForWriting(name, reason);
  }
  return opened;
}

const char* KindName(Kind kind) { return kind == Kind::kReading ? "reading" : "writing"; }

// All four pairs of reading and writing are tried, since a holder of either kind must keep out
// both kinds.
TEST(FileLayerSoleUse, SecondOpenInTheSameProcessFailsAndLeavesTheFile) {
  TempDir dir;
  for (Kind first : {Kind::kReading, Kind::kWriting}) {
    for (Kind second : {Kind::kReading, Kind::kWriting}) {
      SCOPED_TRACE(std::string("held for ") + KindName(first) + ", then opened for " +
                   KindName(second));
      // Written anew in each round, because a round that opens for writing leaves the file empty.
      const std::string name = dir.write("GL2019.TXT", "\"20190328\",\"0\"\r\n");
      std::string reason;
      auto holder = Open(first, name, reason);
      ASSERT_TRUE(holder) << reason;
      // Read after the first open, not taken from the text above: a first open for writing has
      // already emptied the file, so the expected content is then empty.
      const std::string content = TempDir::read(name);
      // Cleared so that a text found below can only come from the refused open.
      reason.clear();
      EXPECT_FALSE(Open(second, name, reason));
      EXPECT_FALSE(reason.empty());
      EXPECT_EQ(TempDir::read(name), content) << "a refused writer empties nothing";
      holder.reset();
      // The object opened here is a temporary that is gone once the check is done, so the file is
      // free again before the next round writes it.
      EXPECT_TRUE(Open(second, name, reason)) << "free once released: " << reason;
    }
  }
}

TEST(FileLayerSoleUse, FileHeldByAnotherProcessIsRefused) {
  TempDir dir;
  for (FileHolder::Mode mode : {FileHolder::Mode::kReading, FileHolder::Mode::kWriting}) {
    for (Kind kind : {Kind::kReading, Kind::kWriting}) {
      SCOPED_TRACE(std::string("held by another process for ") +
                   (mode == FileHolder::Mode::kReading ? "reading" : "writing") + ", opened for " +
                   KindName(kind));
      const std::string name = dir.write("GL2019.TXT", "\"20190328\",\"0\"\r\n");
      FileHolder holder(name, mode);
      // Without a real hold the refusal below would prove nothing, so the test stops here with the
      // holder's answer.
      ASSERT_TRUE(holder.holding()) << holder.answer();
      // Taken once the other process has the file, so that anything its own open did is already
      // part of the expected bytes.
      const std::string content = TempDir::read(name);
      std::string reason;
      EXPECT_FALSE(Open(kind, name, reason));
      EXPECT_FALSE(reason.empty());
      EXPECT_EQ(TempDir::read(name), content);
    }
  }
}

TEST(FileLayerOpen, RefusedOpensGiveAReasonAndChangeNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string read_only = dir.write("read-only.csv", "\"keep\"\r\n");
  namespace fs = std::filesystem;
  // With no option given, permissions replaces the whole set, so no write permission remains for
  // owner, group or others.
  fs::permissions(read_only,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const struct {
    const char* name;
    Kind kind;
    std::string file;
  } cases[] = {
      {"reading a missing file", Kind::kReading, dir.file("missing.txt")},
      {"reading in a missing folder", Kind::kReading, dir.file("missing/GL2019.TXT")},
      {"reading a folder", Kind::kReading, dir.file("folder")},
      {"writing in a missing folder", Kind::kWriting, dir.file("missing/report.csv")},
      {"writing a folder", Kind::kWriting, dir.file("folder")},
      {"writing a read-only file", Kind::kWriting, read_only},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new string for each case, so a reason left by the case before cannot satisfy the check for
    // one.
    std::string reason;
    EXPECT_FALSE(Open(c.kind, c.file, reason));
    EXPECT_FALSE(reason.empty());
  }
  EXPECT_EQ(TempDir::read(read_only), "\"keep\"\r\n");
  // Covers both cases that name a file inside this folder: neither open may create the folder on
  // the way.
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing.txt")) << "reading never creates";
}

TEST(FileLayerStandardOutput, WriterOverStandardOutputWritesAndLeavesItOpen) {
  const std::string captured = testing::CaptureStandardOutput([] {
    CsvRowWriter writer(16);
    // A failed ASSERT in a lambda leaves only the lambda; the comparison of the captured text
    // after it still runs.
    ASSERT_TRUE(writer.open(StandardOutputFile()));
    writer.write_value("Date of Game");
    writer.write_separator();
    writer.write_value("VTm");
    writer.end_row();
    EXPECT_TRUE(writer.close()) << writer.failure();
    // Still open after the writer's close: a second sink writes on.
    std::string reason;
    // Made after the first sink was closed. Had that close shut the stream itself, this write
    // could not return 4.
    auto again = StandardOutputFile();
    EXPECT_EQ(again->write("more", 4, reason), 4) << reason;
    EXPECT_TRUE(again->finish(reason));
  });
  // The row is 22 bytes: 14 for the first quoted value, 1 for the comma, 5 for the second value
  // and 2 for the line end. The 4 bytes of the second sink follow directly.
  EXPECT_EQ(captured, "\"Date of Game\",\"VTm\"\r\nmore");
}

}  // namespace
}  // namespace quillbox
