// Stream seam: the files the command-line tool reads or writes in one pass
// (standard input, pipes, FIFOs, devices), its standard descriptors, and
// the identity of a file. The desktop programs use only the identity (to
// refuse a report that is the game log); nothing here throws, every failure
// comes back with the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "file_io.h"

namespace quillbox {

// Bytes read in order from the first one; no offsets, no going back.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to `size` bytes into `buffer`, waiting for at least one.
  // Returns the count, 0 at the end, or -1 with the system's reason.
  virtual std::int64_t read(char* buffer, std::size_t size, std::string& reason) = 0;
};

// What became of a write to a stream.
enum class StreamWrite {
  kWritten,     // every byte was taken
  kReaderGone,  // a pipe or FIFO whose reader has closed it
  kFailed,      // any other failure; the reason tells it
};

// A stream written in order; a short count from the system only means
// "more to come", so every write goes on until all is out or it fails.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual StreamWrite write_all(const char* data, std::size_t size, std::string& reason) = 0;
  // Releases the stream (called once, last); false with the reason.
  virtual bool close(std::string& reason) = 0;
};

// Where a name (or a standard descriptor) leads.
struct FileIdentity {
  bool exists = false;   // the name leads to a file (or the descriptor is open)
  bool regular = false;  // a regular file: positioned reads, a size
  bool fifo = false;     // a FIFO or a pipe
  bool folder = false;
  std::uint64_t device = 0;
  std::uint64_t file = 0;  // the file's number on its device
  std::uint64_t size = 0;  // bytes, for a regular file
  // The same file as `other` (both exist).
  bool same_as(const FileIdentity& other) const {
    return exists && other.exists && device == other.device && file == other.file;
  }
};

// What `name` leads to, following links; exists is false when nothing.
FileIdentity IdentifyFile(const std::string& name);
// What standard input and standard output are open on.
FileIdentity IdentifyStandardInput();
FileIdentity IdentifyStandardOutput();

// Makes sure that standard input, output and error are open, opening the
// null device on any that is closed, so that no file opened later takes
// their place. Call first, before anything else is opened.
void EnsureStandardStreamsOpen();

// Opens `name`, which is no regular file (a FIFO, a device), for reading in
// one pass. A FIFO that no program has open for writing is refused at once
// rather than waited for. Null with the reason on failure.
std::unique_ptr<ByteStream> OpenByteStream(const std::string& name, std::string& reason);

// Standard input as a stream, read from where it stands; never null. It
// is left open when the stream goes.
std::unique_ptr<ByteStream> StandardInputStream();

// Standard input, when it is a regular file, as a file of positioned reads
// from the byte at which it stands (offset 0 is that byte); null when it is
// anything else, or on a system where it is always read as a stream. It is
// left open when the file goes.
std::unique_ptr<ReadableFile> StandardInputFile();

// Opens the FIFO `name` for writing. A FIFO that no program reads is
// refused at once rather than waited for. Null with the reason on failure.
std::unique_ptr<ByteSink> OpenFifoForWriting(const std::string& name, std::string& reason);

// Standard output as a sink; it is never closed. Never null.
std::unique_ptr<ByteSink> StandardOutputStream();

}  // namespace quillbox
