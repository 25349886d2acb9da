// The fast path's threads and its merge: one pool of workers reads chunks of
// the run's game logs ahead, in order, into slots of a fixed ring; the
// calling thread takes them in the same order, checks each guessed start
// against where the records before it really ended, and reads again in
// order whatever cannot be used. How one stretch is read is in
// chunk_reading.cpp.
#include "parallel_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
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
  std::size_t log = 0;  // the game log and the chunk in it that the slot holds
  std::uint64_t chunk = 0;
  bool has_start = false;  // a line start was found in the chunk
  bool past_end = false;   // the chunk begins after the end of the file
  std::uint64_t start = 0;
  Stretch stretch;  // what was read from `start` (when has_start)
};

// What the merge has put in the report so far, for one game log.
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

// The ring: slot `sequence % size` holds the sequence-th chunk handed out,
// chunks numbered across the game logs in order (every chunk of a game log,
// from its first, before those of the next). A worker moves on to the next
// game log when it finds a chunk that starts past the end of the file, or
// when the merge is done with the game log.
class ChunkPool {
 public:
  ChunkPool(const Report& report, const std::vector<ReadableFile*>& files,
            const ParallelOptions& options, bool keep_notices)
      : report_(report),
        keep_notices_(keep_notices),
        merge_reader_(keep_notices),
        chunk_size_(std::max<std::size_t>(options.chunk_size, 1)),
        // Two chunks per thread keep every thread busy while the merge writes.
        slots_(static_cast<std::size_t>(std::max(options.threads, 1)) * 2) {
    for (ReadableFile* file : files) {
      files_.push_back(file ? std::make_unique<SerialFile>(*file) : nullptr);
    }
    next_log_ = read_here(0);
    // Room for a chunk's rows, taken once: a report's rows are shorter than
    // the game log's lines, so the slots rarely grow and memory stays put
    // from the first chunks on, however long the game logs.
    for (Slot& slot : slots_) slot.stretch.rows.reserve(std::min(chunk_size_, kMostRowsReserved));
    start_workers(std::max(options.threads, 1));
  }

  ~ChunkPool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }
  ChunkPool(const ChunkPool&) = delete;
  ChunkPool& operator=(const ChunkPool&) = delete;

  ReportCounts rows(std::size_t log, CsvRowWriter& writer, NoticeSink& notices,
                    std::string& read_failure);

 private:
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

  std::uint64_t chunk_start(std::uint64_t index) const { return index * chunk_size_; }
  Slot& slot_of(std::uint64_t sequence) { return slots_[sequence % slots_.size()]; }

  // The first game log from `log` on that is read here; files_.size() when none.
  std::size_t read_here(std::size_t log) const {
    while (log < files_.size() && !files_[log]) ++log;
    return log;
  }

  // No worker takes another chunk of `log` (under the lock).
  void move_past(std::size_t log) {
    if (next_log_ > log) return;
    next_log_ = read_here(log + 1);
    next_chunk_ = 0;
  }

  void work();
  void read_chunk(Slot& slot, StretchReader& stretches);
  const Slot* wait(std::size_t log, std::uint64_t index);
  void release();
  void free_oldest();
  void finish(std::size_t log);

  const Report& report_;
  const bool keep_notices_;
  // The merge's own, for the stretches it reads again in order, straight
  // into the report; used by the calling thread alone.
  StretchReader merge_reader_;
  Stretch again_;  // its rows and notices stay empty
  std::vector<std::unique_ptr<SerialFile>> files_;  // null: read in one pass elsewhere
  const std::size_t chunk_size_;
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  // Two waits, each woken only by what can end it, so that a chunk read or
  // merged wakes one thread, not all of them: the workers wait on room_ for
  // a free slot (the merge frees them one at a time, and sends the workers
  // on to the next game log); the merge, the one thread that waits on
  // done_, for its chunk to be handed out and read.
  std::condition_variable room_;
  std::condition_variable done_;
  // Guarded by mutex_:
  std::uint64_t handed_out_ = 0;  // chunks handed to workers so far
  std::uint64_t merged_ = 0;      // of them, those the merge is done with
  std::size_t next_log_ = 0;      // the game log and the chunk a worker takes next
  std::uint64_t next_chunk_ = 0;
  bool finished_ = false;
};

void ChunkPool::work() {
  SetArithmeticMode();  // each thread starts with the system's own mode
  StretchReader stretches(keep_notices_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    room_.wait(lock, [&] {
      return finished_ || (handed_out_ < merged_ + slots_.size() && next_log_ < files_.size());
    });
    if (finished_) return;
    Slot& slot = slot_of(handed_out_++);
    slot.log = next_log_;
    slot.chunk = next_chunk_++;
    lock.unlock();
    done_.notify_one();  // the merge may wait for this chunk to be handed out
    try {
      read_chunk(slot, stretches);
    } catch (const std::bad_alloc&) {
      // No memory for this chunk here: the merge reads it in order, and
      // says so if there is none there either.
      slot.has_start = false;
      slot.past_end = false;
    }
    lock.lock();
    slot.done = true;
    if (slot.past_end) move_past(slot.log);
    lock.unlock();
    done_.notify_one();
    lock.lock();
  }
}

// A game log's first chunk starts at its first byte; every later one is
// guessed to start right after its first CR LF. Only the first chunk shows
// progress notices: for the others the count of earlier records is not
// known yet, so they count on from past the notices (see the merge).
void ChunkPool::read_chunk(Slot& slot, StretchReader& stretches) {
  SerialFile& file = *files_[slot.log];
  const std::uint64_t stop = chunk_start(slot.chunk + 1);
  if (slot.chunk == 0) {
    slot.has_start = true;
    slot.past_end = false;
    slot.start = 0;
  } else {
    const LineStart found = FindLineStart(file, chunk_start(slot.chunk), stop);
    slot.has_start = found.found;
    slot.past_end = found.past_end;
    slot.start = found.position;
  }
  if (!slot.has_start) return;
  const std::int64_t records_before = slot.chunk == 0 ? 0 : report_.progress_records;
  stretches.read(report_, file, slot.start, stop, records_before, slot.stretch);
}

// Waits until chunk `index` of game log `log` has been read, or will never
// be. Null when the merge has to read it itself.
const Slot* ChunkPool::wait(std::size_t log, std::uint64_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& slot = slot_of(merged_);
  const auto ours = [&] { return slot.log == log && slot.chunk == index; };
  done_.wait(lock, [&] {
    if (merged_ < handed_out_) return !ours() || slot.done;
    // Not handed out yet: it will be unless the workers are past this game log.
    return workers_.empty() || next_log_ != log;
  });
  return merged_ < handed_out_ && ours() ? &slot : nullptr;
}

// The merge is done with the oldest chunk handed out: its slot takes a later one.
void ChunkPool::release() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_oldest();
  }
  room_.notify_one();  // one slot is free
}

// The oldest slot handed out takes a later chunk (under the lock).
void ChunkPool::free_oldest() {
  slot_of(merged_).done = false;
  ++merged_;
}

// No worker reads game log `log` any more once this returns: none takes
// another chunk of it, and the chunks already taken are waited for and put
// aside.
void ChunkPool::finish(std::size_t log) {
  std::unique_lock<std::mutex> lock(mutex_);
  move_past(log);
  room_.notify_all();  // workers that wait for room may take the next game log's chunks
  for (;;) {
    Slot& slot = slot_of(merged_);
    if (merged_ == handed_out_ || slot.log > log) return;
    done_.wait(lock, [&] { return slot.done; });
    free_oldest();
    room_.notify_one();
  }
}

ReportCounts ChunkPool::rows(std::size_t log, CsvRowWriter& writer, NoticeSink& notices,
                             std::string& read_failure) {
  // Earlier game logs that were not asked for are put aside first, and the
  // workers sent on to this one.
  if (log > 0) finish(log - 1);
  SerialFile& file = *files_[log];
  Merged merged;
  for (std::uint64_t index = 0; !merged.ended; ++index) {
    const std::uint64_t next_start = chunk_start(index + 1);
    const Slot* slot = wait(log, index);
    if (merged.end >= next_start) {
      // The records merged so far already reach past this chunk.
    } else if (UsableChunk(slot, report_, merged, index)) {
      Merge(slot->stretch, writer, notices, merged);
    } else {
      // From where the records really end to the first record boundary at
      // or after the next chunk's start, in order, with the true count,
      // straight into the report: nothing of it is kept in memory.
      merge_reader_.read_into(report_, file, merged.end, next_start, merged.counts.records,
                              writer, notices, again_);
      Merge(again_, writer, notices, merged);
    }
    if (slot != nullptr) release();
  }
  finish(log);
  read_failure = merged.failure;
  return merged.counts;
}

int ReadingThreads(int asked, unsigned processors) {
  const unsigned usable = std::max(processors, 1u);
  return static_cast<int>(std::min(static_cast<unsigned>(std::max(asked, 1)), usable));
}

ParallelReading::ParallelReading(const Report& report, std::vector<ReadableFile*> files,
                                 const ParallelOptions& options, bool keep_notices)
    : pool_(std::make_unique<ChunkPool>(report, files, options, keep_notices)) {}

ParallelReading::~ParallelReading() = default;

ReportCounts ParallelReading::rows(std::size_t index, CsvRowWriter& writer, NoticeSink& notices,
                                   std::string& read_failure) {
  return pool_->rows(index, writer, notices, read_failure);
}

ReportCounts ParallelRows(const Report& report, ReadableFile& file, CsvRowWriter& writer,
                          NoticeSink& notices, const ParallelOptions& options,
                          std::string& read_failure) {
  ParallelReading reading(report, {&file}, options, notices.ShowsNotices());
  return reading.rows(0, writer, notices, read_failure);
}

}  // namespace quillbox
