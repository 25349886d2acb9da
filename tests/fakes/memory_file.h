// In-memory files for tests: a byte source that records every positioned
// read and can fail from a chosen offset on, and a byte sink that records
// every hand-over and can run out of room.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "file_io.h"

namespace quillbox::testing {

// One read_at call as the reader made it.
struct ReadCall {
  std::uint64_t offset;
  std::size_t size;
  bool operator==(const ReadCall&) const = default;
  friend void PrintTo(const ReadCall& call, std::ostream* out) {
    *out << "{offset " << call.offset << ", size " << call.size << "}";
  }
};

inline constexpr std::uint64_t kNoFailure = std::numeric_limits<std::uint64_t>::max();
inline constexpr char kInjectedReadFailure[] = "The device is not ready (injected).";

// Reads from `bytes`. A read that would deliver the byte at `fail_at` (or any
// byte after it) fails with kInjectedReadFailure. Reads are appended to
// `*log` when a log is given.
class MemoryFile : public ReadableFile {
 public:
  explicit MemoryFile(std::string bytes, std::uint64_t fail_at = kNoFailure,
                      std::shared_ptr<std::vector<ReadCall>> log = nullptr)
      : bytes_(std::move(bytes)), fail_at_(fail_at), log_(std::move(log)) {}

  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (log_) log_->push_back({offset, size});
    if (offset + size > fail_at_) {
      reason = kInjectedReadFailure;
      return -1;
    }
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(size, bytes_.size() - offset);
    bytes_.copy(buffer, count, offset);
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string bytes_;
  std::uint64_t fail_at_;
  std::shared_ptr<std::vector<ReadCall>> log_;
};

inline std::unique_ptr<ReadableFile> MakeMemoryFile(
    std::string bytes, std::uint64_t fail_at = kNoFailure,
    std::shared_ptr<std::vector<ReadCall>> log = nullptr) {
  return std::make_unique<MemoryFile>(std::move(bytes), fail_at, std::move(log));
}

// What a MemorySink saw, kept apart from the sink so that a test can look at
// it while the writer owns the sink and after the writer released it.
struct SinkLog {
  std::string bytes;                    // everything the sink took
  std::vector<std::string> hand_overs;  // each write call's bytes, as asked
  int finish_calls = 0;
  // Room for this many bytes in all; a write that finds no room left fails
  // with "Disk full (n)", n counting these failures from 1, and one that
  // finds too little room takes what fits (a cut-short write).
  std::size_t capacity = std::numeric_limits<std::size_t>::max();
  // When set, finish fails with this reason.
  std::string finish_failure;
  int refused_writes = 0;
};

class MemorySink : public WritableFile {
 public:
  explicit MemorySink(std::shared_ptr<SinkLog> log) : log_(std::move(log)) {}

  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    log_->hand_overs.emplace_back(data, size);
    const std::size_t room = log_->capacity - std::min(log_->capacity, log_->bytes.size());
    if (room == 0) {
      reason = "Disk full (" + std::to_string(++log_->refused_writes) + ")";
      return -1;
    }
    const std::size_t took = std::min(room, size);
    log_->bytes.append(data, took);
    return static_cast<std::int64_t>(took);
  }

  bool finish(std::string& reason) override {
    ++log_->finish_calls;
    if (log_->finish_failure.empty()) return true;
    reason = log_->finish_failure;
    return false;
  }

 private:
  std::shared_ptr<SinkLog> log_;
};

}  // namespace quillbox::testing
