// One stretch of a game log read by the reports' own code into memory: the
// pieces of the command-line tool's fast path that any thread may run. The
// order of the stretches and the check of each guessed start are in
// parallel_run.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "csv_row_writer.h"
#include "file_io.h"
#include "game_log_reader.h"
#include "report.h"

namespace quillbox {

// A game log shared by several threads. The file layer promises nothing of
// reads from several threads at once (a backend may seek, then read), so
// they are made one at a time.
class SerialFile {
 public:
  explicit SerialFile(ReadableFile& file) : file_(file) {}
  // ReadableFile::read_at, under the lock.
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size, std::string& reason);

 private:
  ReadableFile& file_;
  std::mutex mutex_;
};

// What one stretch gave: the report's rows, the notices in order, the
// counts, and where its records end.
struct Stretch {
  std::string rows;  // whole rows, as the report's writer formed them
  std::vector<std::string> notices;
  ReportCounts counts;    // of the records read
  std::uint64_t end = 0;  // the offset at which the reader stood at the end
  bool ended = false;     // the data ended before the stop: nothing after it counts
  bool failed = false;    // a fetch failed: the data ended there for this reader
  std::string failure;    // the system's reason, when failed
  bool too_long = false;  // rows and notices past what a stretch keeps: not all kept
};

// Reads stretches of a game log into memory; one for each thread, so that
// its reader's block and its writer's buffer serve every stretch it reads.
class StretchRoom;

class StretchReader {
 public:
  // With `keep_notices` false the stretches keep no notice: the run shows
  // none.
  explicit StretchReader(bool keep_notices);
  ~StretchReader();
  // Reads the records of the game log from offset `start`, taken as a
  // record boundary, with a freshly opened reader (which reads on exactly as
  // a reader that got there would), until the first record boundary at or
  // after `stop` (start < stop) or the end of the data. The rows go into
  // `out.rows` and the notices into `out.notices` (the progress rule
  // counting records on from `records_before`), the counts into
  // `out.counts`. `out`'s storage is reused.
  // A stretch keeps a few MiB of rows and notices at most; one that would
  // keep more is marked `too_long`, and what it kept is not all of it.
  void read(const Report& report, SerialFile& file, std::uint64_t start, std::uint64_t stop,
            std::int64_t records_before, Stretch& out);
  // The same with the rows and notices going straight to `writer` and
  // `notices` (`out.rows` and `out.notices` are left as they are).
  void read_into(const Report& report, SerialFile& file, std::uint64_t start, std::uint64_t stop,
                 std::int64_t records_before, CsvRowWriter& writer, NoticeSink& notices,
                 Stretch& out);

 private:
  GameLogReader reader_;
  // What the stretch being read may still keep; it outlives the writer,
  // whose memory sink takes from it.
  std::unique_ptr<StretchRoom> room_;
  CsvRowWriter writer_;
  bool keep_notices_;
};

// Where the first line start stands in [from, to): a position right after a
// CR LF (the CR may stand just before `from`).
struct LineStart {
  bool found = false;
  std::uint64_t position = 0;
  bool past_end = false;  // the file ends before `from`: nothing at or after it
};
// Scans [from - 2, to) of `file` (from >= 2) in small reads. A failed read
// gives no line start.
LineStart FindLineStart(SerialFile& file, std::uint64_t from, std::uint64_t to);

}  // namespace quillbox
