// Opening the command-line tool's game logs: files through the file layer,
// everything else through the stream seam, zip archives through their
// members; and the byte sources that read them in one pass.
#include "input_source.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "messages.h"

namespace quillbox {
namespace {

// Bytes read at open to tell a zip archive from a game log.
constexpr std::size_t kSignatureSize = 4;
// Bytes read at a time when a file is checked for a line of 161 fields.
constexpr std::size_t kCheckBlockSize = 64 * 1024;

constexpr char kArchiveNotFile[] = "A zip archive is read only from a file, not from a pipe.";

// A stream seen as a file read in order: each read must start where the
// last one ended, as the reader's do. The first bytes may be looked at
// before the reader starts; they are handed out again from offset 0.
class ForwardFile : public ReadableFile {
 public:
  explicit ForwardFile(std::unique_ptr<ByteStream> stream) : stream_(std::move(stream)) {}

  // Up to kSignatureSize first bytes, read now and kept; false on a failed
  // read.
  bool peek(std::string& first, std::string& reason) {
    char buffer[kSignatureSize];
    while (kept_.size() < kSignatureSize) {
      const std::int64_t got = stream_->read(buffer, kSignatureSize - kept_.size(), reason);
      if (got < 0) return false;
      if (got == 0) break;
      kept_.append(buffer, static_cast<std::size_t>(got));
    }
    first = kept_;
    return true;
  }

  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset != position_) {
      reason = "The game log is read only in order.";
      return -1;
    }
    std::int64_t got;
    if (position_ < kept_.size()) {
      const std::size_t from = static_cast<std::size_t>(position_);
      const std::size_t count = std::min(size, kept_.size() - from);
      kept_.copy(buffer, count, from);
      got = static_cast<std::int64_t>(count);
    } else {
      got = stream_->read(buffer, size, reason);
    }
    if (got > 0) position_ += static_cast<std::uint64_t>(got);
    return got;
  }

 private:
  std::unique_ptr<ByteStream> stream_;
  std::string kept_;  // the first bytes, read by peek
  std::uint64_t position_ = 0;
};

// Hands every byte that the reader reads, once and in order, to a check.
class CheckedFile : public ReadableFile {
 public:
  CheckedFile(std::unique_ptr<ReadableFile> file, LineFieldCheck& check)
      : file_(std::move(file)), check_(check) {}
  ~CheckedFile() override { check_.finish(); }
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    const std::int64_t got = file_->read_at(offset, buffer, size, reason);
    if (got > 0 && offset == checked_) {
      check_.feed(buffer, static_cast<std::size_t>(got));
      checked_ += static_cast<std::uint64_t>(got);
    }
    return got;
  }

 private:
  std::unique_ptr<ReadableFile> file_;
  LineFieldCheck& check_;
  std::uint64_t checked_ = 0;  // bytes handed to the check
};

// Opens `name` (or standard input) as it can be read: positioned reads for
// a regular file, a stream for everything else. `first` gets its first bytes.
bool OpenOne(const std::string& name, const FileIdentity& identity, GameLogInput& input,
             std::string& first, std::string& reason) {
  std::unique_ptr<ForwardFile> stream;
  if (name == kStandardInputName) {
    input.file = StandardInputFile();
    if (!input.file) stream = std::make_unique<ForwardFile>(StandardInputStream());
  } else if (identity.exists && !identity.regular && !identity.folder) {
    std::unique_ptr<ByteStream> opened = OpenAcceptedFile(name, OpenByteStream, reason);
    if (!opened) return false;
    stream = std::make_unique<ForwardFile>(std::move(opened));
  } else {
    input.file = OpenAcceptedFile(name, OpenFileForReading, reason);
    if (!input.file) return false;
  }
  if (stream) {
    if (!stream->peek(first, reason)) return false;
    input.file = std::move(stream);
    return true;
  }
  input.seekable = true;
  char buffer[kSignatureSize];
  const std::int64_t got = input.file->read_at(0, buffer, sizeof buffer, reason);
  if (got < 0) return false;
  first.assign(buffer, static_cast<std::size_t>(got));
  return true;
}

// The members of the archive that `input` has open, each as a game log.
bool AddMembers(GameLogInput& input, std::vector<GameLogInput>& inputs, std::string& reason) {
  if (!input.seekable) {
    reason = kArchiveNotFile;
    return false;
  }
  ZipArchive archive;
  archive.file = std::move(input.file);
  archive.size = input.identity.size;
  std::vector<ZipMember> members;
  if (!ListGameLogMembers(archive, members, reason)) return false;
  for (ZipMember& member : members) {
    GameLogInput entry;
    entry.name = input.name + "/" + member.name;
    entry.identity = input.identity;
    entry.is_member = true;
    entry.archive = archive;
    entry.member = std::move(member);
    inputs.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

FileIdentity IdentifyGameLog(const std::string& name) {
  return name == kStandardInputName ? IdentifyStandardInput() : IdentifyFile(name);
}

bool OpenGameLogInput(const std::string& name, std::vector<GameLogInput>& inputs,
                      std::string& reason) {
  GameLogInput input;
  input.name = name;
  input.identity = IdentifyGameLog(name);
  std::string first;
  if (!OpenOne(name, input.identity, input, first, reason)) {
    if (reason.empty()) reason = kGameLogUnreadableReason;
    return false;
  }
  if (LooksLikeZip(first)) return AddMembers(input, inputs, reason);
  inputs.push_back(std::move(input));
  return true;
}

std::unique_ptr<ReadableFile> OnePassSource(GameLogInput& input, LineFieldCheck& check,
                                            std::string& reason) {
  std::unique_ptr<ReadableFile> file = std::move(input.file);
  if (input.is_member) file = OpenGameLogMember(input.archive, input.member, reason);
  if (!file) return nullptr;
  return std::make_unique<CheckedFile>(std::move(file), check);
}

void CheckFromFirstByte(ReadableFile& file, LineFieldCheck& check) {
  std::vector<char> block(kCheckBlockSize);
  std::uint64_t offset = 0;
  while (!check.settled()) {
    std::string reason;
    const std::int64_t got = file.read_at(offset, block.data(), block.size(), reason);
    if (got <= 0) break;
    check.feed(block.data(), static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
  check.finish();
}

}  // namespace quillbox
