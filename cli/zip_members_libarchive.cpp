// Zip archives through libarchive: its seekable zip reader finds the
// members in the archive's central directory and reads each one's bytes
// in order, uncompressing as it goes; the archive's bytes come from the
// file layer's positioned reads, so nothing is extracted to disk.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "zip_members.h"

namespace quillbox {
namespace {

// Bytes of the archive fetched for libarchive at a time.
constexpr std::size_t kArchiveBlockSize = 64 * 1024;

// The read position of one libarchive reader over the shared archive file.
struct ArchiveCursor {
  ZipArchive archive;
  std::uint64_t position = 0;
  std::vector<char> block = std::vector<char>(kArchiveBlockSize);
};

la_ssize_t ReadBlock(struct archive* a, void* data, const void** buffer) {
  auto& cursor = *static_cast<ArchiveCursor*>(data);
  std::string reason;
  const std::int64_t got = cursor.archive.file->read_at(cursor.position, cursor.block.data(),
                                                        cursor.block.size(), reason);
  if (got < 0) {
    archive_set_error(a, EIO, "%s", reason.c_str());
    return -1;
  }
  cursor.position += static_cast<std::uint64_t>(got);
  *buffer = cursor.block.data();
  return static_cast<la_ssize_t>(got);
}

la_int64_t Seek(struct archive*, void* data, la_int64_t offset, int whence) {
  auto& cursor = *static_cast<ArchiveCursor*>(data);
  la_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<la_int64_t>(cursor.position);
  if (whence == SEEK_END) base = static_cast<la_int64_t>(cursor.archive.size);
  const la_int64_t target = base + offset;
  if (target < 0) return ARCHIVE_FATAL;
  cursor.position = static_cast<std::uint64_t>(target);
  return target;
}

la_int64_t Skip(struct archive*, void* data, la_int64_t request) {
  auto& cursor = *static_cast<ArchiveCursor*>(data);
  const std::uint64_t left =
      cursor.archive.size > cursor.position ? cursor.archive.size - cursor.position : 0;
  const std::uint64_t skipped = std::min(static_cast<std::uint64_t>(request), left);
  cursor.position += skipped;
  return static_cast<la_int64_t>(skipped);
}

std::string ErrorOf(struct archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "The zip archive could not be read.";
}

// One libarchive reader with its cursor; released together.
class ArchiveReader {
 public:
  explicit ArchiveReader(const ZipArchive& archive) : a_(archive_read_new()) {
    cursor_.archive = archive;
  }
  ~ArchiveReader() { archive_read_free(a_); }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool open(std::string& reason) {
    if (a_ == nullptr) {
      reason = "out of memory";
      return false;
    }
    archive_read_support_format_zip_seekable(a_);
    archive_read_set_read_callback(a_, ReadBlock);
    archive_read_set_seek_callback(a_, Seek);
    archive_read_set_skip_callback(a_, Skip);
    archive_read_set_callback_data(a_, &cursor_);
    if (archive_read_open1(a_) == ARCHIVE_OK) return true;
    reason = ErrorOf(a_);
    return false;
  }

  // The next entry: 1, 0 after the last one, -1 with the reason on failure.
  int next(struct archive_entry*& entry, std::string& reason) {
    const int status = archive_read_next_header(a_, &entry);
    if (status == ARCHIVE_OK || status == ARCHIVE_WARN) return 1;
    if (status == ARCHIVE_EOF) return 0;
    reason = ErrorOf(a_);
    return -1;
  }

  struct archive* get() {
    return a_;
  }

 private:
  struct archive* a_;
  ArchiveCursor cursor_;
};

// A member's bytes in order, from the reader standing at its entry.
class MemberFile : public ReadableFile {
 public:
  explicit MemberFile(std::unique_ptr<ArchiveReader> reader) : reader_(std::move(reader)) {}
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset != position_) {
      reason = "A member of a zip archive is read only in order.";
      return -1;
    }
    const la_ssize_t got = archive_read_data(reader_->get(), buffer, size);
    if (got < 0) {
      reason = ErrorOf(reader_->get());
      return -1;
    }
    position_ += static_cast<std::uint64_t>(got);
    return got;
  }

 private:
  std::unique_ptr<ArchiveReader> reader_;
  std::uint64_t position_ = 0;
};

}  // namespace

bool ListGameLogMembers(const ZipArchive& archive, std::vector<ZipMember>& members,
                        std::string& reason) {
  members.clear();
  ArchiveReader reader(archive);
  if (!reader.open(reason)) return false;
  struct archive_entry* entry = nullptr;
  int status;
  for (std::uint64_t index = 0; (status = reader.next(entry, reason)) == 1; ++index) {
    const char* name = archive_entry_pathname(entry);
    if (name != nullptr && archive_entry_filetype(entry) == AE_IFREG && IsGameLogMemberName(name)) {
      members.push_back({name, index});
    }
  }
  if (status < 0) return false;
  std::sort(members.begin(), members.end(),
            [](const ZipMember& a, const ZipMember& b) { return ComesBefore(a.name, b.name); });
  return true;
}

std::unique_ptr<ReadableFile> OpenGameLogMember(const ZipArchive& archive, const ZipMember& member,
                                                std::string& reason) {
  auto reader = std::make_unique<ArchiveReader>(archive);
  if (!reader->open(reason)) return nullptr;
  // The seekable reader skips the entries before it by the central
  // directory, without reading their bytes.
  struct archive_entry* entry = nullptr;
  for (std::uint64_t index = 0; index <= member.index; ++index) {
    const int status = reader->next(entry, reason);
    if (status < 0) return nullptr;
    if (status == 0) {
      reason = "The member " + member.name + " is missing from the zip archive.";
      return nullptr;
    }
  }
  return std::make_unique<MemberFile>(std::move(reader));
}

}  // namespace quillbox
