// The fast path's threads and its merge: workers read chunks ahead into
// slots of a fixed ring, the calling thread takes them in order, checks each
// guessed start against where the records before it really ended, and reads
// again in order whatever cannot be used. How one stretch is read is in
// chunk_reading.cpp.
#include "parallel_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "arithmetic.h"
#include "chunk_reading.h"

namespace quillbox {
namespace {

// The most room for rows that a slot takes before it is used.
constexpr std::size_t kMostRowsReserved = 1 << 20;

// One chunk's result, filled by the worker that read it.
struct Slot {
  bool done = false;
  bool has_start = false;  // a line start was found in the chunk
  bool past_end = false;   // the chunk begins after the end of the file
  std::uint64_t start = 0;
  Stretch stretch;  // what was read from `start` (when has_start)
};

class ChunkRing {
 public:
  ChunkRing(const Report& report, ReadableFile& file, const ParallelOptions& options,
            bool keep_notices)
      : report_(report),
        file_(file),
        keep_notices_(keep_notices),
        chunk_size_(std::max<std::size_t>(options.chunk_size, 1)),
        // Two chunks per thread keep every thread busy while the merge writes.
        slots_(static_cast<std::size_t>(std::max(options.threads, 1)) * 2) {
    // Room for a chunk's rows, taken once: a report's rows are shorter than
    // the game log's lines, so the slots rarely grow and memory stays put
    // from the first chunks on, however long the game log.
    for (Slot& slot : slots_) slot.stretch.rows.reserve(std::min(chunk_size_, kMostRowsReserved));
  }

  ~ChunkRing() { stop_workers(); }
  ChunkRing(const ChunkRing&) = delete;
  ChunkRing& operator=(const ChunkRing&) = delete;

  // Starts up to `count` workers; fewer when the system refuses threads.
  void start_workers(int count) {
    for (int i = 0; i < count; ++i) {
      try {
        workers_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // the chunks are read by the threads there are, or in order
      }
    }
  }

  void stop_workers() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  std::uint64_t chunk_start(std::uint64_t index) const { return index * chunk_size_; }

  // Waits until chunk `index` has been read, or will never be. Null when the
  // merge has to read it itself.
  const Slot* wait(std::uint64_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = slot_of(index);
    changed_.wait(lock, [&] { return slot.done || index >= end_chunk_ || workers_.empty(); });
    return slot.done ? &slot : nullptr;
  }

  // Chunk `index` is merged: its slot takes a later chunk.
  void release(std::uint64_t index) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slot_of(index).done = false;
      merged_ = index + 1;
    }
    changed_.notify_all();
  }

  SerialFile& file() { return file_; }

 private:
  Slot& slot_of(std::uint64_t index) { return slots_[index % slots_.size()]; }

  void work() {
    SetArithmeticMode();  // each thread starts with the system's own mode
    StretchReader stretches(keep_notices_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] {
        return finished_ || (next_ < merged_ + slots_.size() && next_ < end_chunk_);
      });
      if (finished_) return;
      const std::uint64_t index = next_++;
      Slot& slot = slot_of(index);
      lock.unlock();
      try {
        read_chunk(index, slot, stretches);
      } catch (const std::bad_alloc&) {
        // No memory for this chunk here: the merge reads it in order, and
        // says so if there is none there either.
        slot.has_start = false;
        slot.past_end = false;
      }
      lock.lock();
      slot.done = true;
      if (slot.past_end) end_chunk_ = std::min(end_chunk_, index);
      changed_.notify_all();
    }
  }

  // Chunk 0 starts at the first byte; every later one is guessed to start
  // right after its first CR LF. Only the first chunk shows progress
  // notices: for the others the count of earlier records is not known yet,
  // so they count on from past the notices (see the merge).
  void read_chunk(std::uint64_t index, Slot& slot, StretchReader& stretches) {
    const std::uint64_t stop = chunk_start(index + 1);
    if (index == 0) {
      slot.has_start = true;
      slot.past_end = false;
      slot.start = 0;
    } else {
      const LineStart found = FindLineStart(file_, chunk_start(index), stop);
      slot.has_start = found.found;
      slot.past_end = found.past_end;
      slot.start = found.position;
    }
    if (!slot.has_start) return;
    const std::int64_t records_before = index == 0 ? 0 : report_.progress_records;
    stretches.read(report_, file_, slot.start, stop, records_before, slot.stretch);
  }

  const Report& report_;
  SerialFile file_;
  const bool keep_notices_;
  const std::size_t chunk_size_;
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::uint64_t next_ = 0;    // the next chunk a worker takes
  std::uint64_t merged_ = 0;  // chunks merged so far
  std::uint64_t end_chunk_ = std::numeric_limits<std::uint64_t>::max();  // first past the end
  bool finished_ = false;
};

// What the merge has put in the report so far.
struct Merged {
  std::uint64_t end = 0;  // where the records merged so far really end
  ReportCounts counts;    // of the records merged so far
  bool ended = false;     // the game log's data has ended
  std::string failure;    // why it ended early, "" when it did not
};

void Merge(const Stretch& stretch, CsvRowWriter& writer, NoticeSink& notices, Merged& merged) {
  writer.write_rows(stretch.rows);
  for (const std::string& text : stretch.notices) notices.ShowNotice(text);
  merged.end = stretch.end;
  merged.counts += stretch.counts;
  // A failed fetch ends the data, as it does for one reader, and is told.
  merged.ended = stretch.ended || stretch.failed;
  if (stretch.failed) merged.failure = stretch.failure;
}

// Whether chunk `index`'s own reading can stand in the report at this point.
bool UsableChunk(const Slot* slot, const Report& report, const Merged& merged,
                 std::uint64_t index) {
  if (slot == nullptr || !slot->has_start || slot->start != merged.end) return false;
  if (slot->stretch.failed) return false;    // read again in order
  if (slot->stretch.too_long) return false;  // read again in order, straight into the report
  // Its progress notices are right only when it comes first (it counted
  // from 0) or when the notices are over (it counted from past them).
  return index == 0 || merged.counts.records >= report.progress_records;
}

}  // namespace

ReportCounts ParallelRows(const Report& report, ReadableFile& file, CsvRowWriter& writer,
                          NoticeSink& notices, const ParallelOptions& options,
                          std::string& read_failure) {
  const bool keep_notices = notices.ShowsNotices();
  ChunkRing ring(report, file, options, keep_notices);
  ring.start_workers(std::max(options.threads, 1));
  Merged merged;
  StretchReader stretches(keep_notices);  // for the stretches read again in order, here
  Stretch again;                          // its rows and notices stay empty
  for (std::uint64_t index = 0; !merged.ended; ++index) {
    const std::uint64_t next_start = ring.chunk_start(index + 1);
    const Slot* slot = ring.wait(index);
    if (merged.end >= next_start) {
      // The records merged so far already reach past this chunk.
    } else if (UsableChunk(slot, report, merged, index)) {
      Merge(slot->stretch, writer, notices, merged);
    } else {
      // From where the records really end to the first record boundary at
      // or after the next chunk's start, in order, with the true count,
      // straight into the report: nothing of it is kept in memory.
      stretches.read_into(report, ring.file(), merged.end, next_start, merged.counts.records,
                          writer, notices, again);
      Merge(again, writer, notices, merged);
    }
    ring.release(index);
  }
  ring.stop_workers();
  read_failure = merged.failure;
  return merged.counts;
}

}  // namespace quillbox
