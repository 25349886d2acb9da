// File seam: the few operations the reader and the writer need from the
// operating system. One backend per platform (gamelog/posix, gamelog/win32);
// nothing here throws, every failure comes back with the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quillbox {

// A file opened for sole reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to `size` bytes starting at byte `offset` into `buffer`.
  // Returns the number of bytes read, 0 at the end of the file, or -1 on
  // failure with the system's reason in `reason`.
  virtual std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                               std::string& reason) = 0;
};

// A file opened for sole writing, already emptied.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Hands `size` bytes to the system at the end of what was written before.
  // A count cut short or an interrupted call only means "more to come": it
  // goes on until all is written or the system fails. Returns `size`; fewer
  // (the bytes written) when the system took nothing without an error; or -1
  // on failure with the reason (some of the bytes may have been written).
  virtual std::int64_t write(const char* data, std::size_t size, std::string& reason) = 0;
  // Sets the end of the file at the current position and releases the file
  // (called once, last). Returns false with the reason on failure.
  virtual bool finish(std::string& reason) = 0;
};

// Names go to the system unchanged, whatever their length; a name that the
// system cannot take fails with its reason.
//
// POSIX: sole use is an exclusive flock, which keeps out every holder that
// asks for sole use the same way, and a record lock (fcntl) over the whole
// file: a file open for writing takes a write lock, refused while another
// program holds any record lock on it; one open for reading is refused while
// another program holds any record lock on it and takes a read lock, which
// keeps out programs that ask for a write lock. The layer never changes
// signal dispositions, so a write past the file size limit raises SIGXFSZ,
// which ends the process unless it ignores that signal; a program that wants
// such a write to fail ignores SIGXFSZ itself.

// Opens an existing file for reading, shared with nobody: fails when another
// holder has it, when it is missing, a folder or unreadable. Returns null
// with the system's reason on failure.
std::unique_ptr<ReadableFile> OpenFileForReading(const std::string& name, std::string& reason);

// Opens a file for writing, shared with nobody, creating it when missing,
// and only then empties it, so that a file somebody else holds (the game log
// of the same run, a report open in a spreadsheet) is never emptied. A
// read-only file (no write permission bit at all, or the read-only
// attribute) is refused even where the system would let a super-user write
// it. Returns null with the system's reason on failure; the file is then as
// it was. A file that this call created and lost to another holder before it
// held it (POSIX: another run opened the name in between) is left to that
// holder; one that it holds when a later step fails is removed again on
// POSIX, and stays empty on Windows. Nothing is ever removed by name once
// released, so a refused open never touches a file that another run writes.
std::unique_ptr<WritableFile> OpenFileForWriting(const std::string& name, std::string& reason);

// The process's standard output as a sink (the command-line tool's "-o -").
// Bytes go out as they are handed over; finish() succeeds and does nothing,
// and the standard output is never closed. Never null.
std::unique_ptr<WritableFile> StandardOutputFile();

// Why `name` is refused before the system ever sees it: an empty name, or
// one holding "*" or "?" (a pattern, not a file). "" when it is acceptable.
inline std::string RefusedFileName(const std::string& name) {
  if (name.empty()) return "No file name was given.";
  if (name.find_first_of("*?") != std::string::npos) {
    return "The file name holds a wildcard character (* or ?).";
  }
  return "";
}

// Opens `name` with `open_file` (OpenFileForReading or OpenFileForWriting)
// once RefusedFileName accepts it, so that a refused name never reaches the
// system. Returns null with the reason on failure.
template <typename OpenFile>
auto OpenAcceptedFile(const std::string& name, OpenFile open_file, std::string& reason)
    -> decltype(open_file(name, reason)) {
  reason = RefusedFileName(name);
  if (!reason.empty()) return nullptr;
  return open_file(name, reason);
}

}  // namespace quillbox
