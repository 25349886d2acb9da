// The command-line tool's fast path over its game logs: each game log is
// cut into chunks that one pool of threads reads at once, each with the
// reports' own code, from the first game log to the last, and the rows and
// notices are put back together in the order of the game logs, exactly as
// one reader from the first byte of each would give them. The desktop
// programs never use it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "csv_row_writer.h"
#include "file_io.h"
#include "notice_sink.h"
#include "report.h"

namespace quillbox {

struct ParallelOptions {
  int threads = 2;                      // threads that read chunks (at least 1)
  std::size_t chunk_size = 128 * 1024;  // bytes of the game log per chunk (at least 1)
};

// The threads that read chunks for a run that asks for `asked` (at least 1)
// on a machine where the process may run on `processors` (0: not known,
// taken as 1): never more than there are processors, since a thread beyond
// them only waits for a turn and slows the run down. 1 means reading in one
// pass.
int ReadingThreads(int asked, unsigned processors);

class ChunkPool;

// One pool of reading threads for all the game logs of a run, started at
// once and kept to the end of the run: while the rows of one game log are
// merged, the threads go on to the chunks of the next. Memory stays within a
// few chunks per thread, whatever the number or size of the game logs.
class ParallelReading {
 public:
  // `files` are the run's game logs in order; a null one is read elsewhere
  // in one pass, and the threads pass over it. Each file must take reads at
  // any offset (they are made one at a time) and stay open until its rows
  // were read here. With `keep_notices` false the threads keep no notice
  // (the run shows none).
  ParallelReading(const Report& report, std::vector<ReadableFile*> files,
                  const ParallelOptions& options, bool keep_notices);
  ~ParallelReading();  // stops the threads
  ParallelReading(const ParallelReading&) = delete;
  ParallelReading& operator=(const ParallelReading&) = delete;

  // Writes the rows of every record of game log `index` (a file given, read
  // from its first byte) to `writer` and the notices (the record's own and
  // the progress notices) to `notices`, in the order in which one reader
  // would meet them, and returns the game log's counts, as ReadReportRows
  // does. Game logs are taken in order: any earlier one not asked for is
  // passed over. Once it returns, no thread reads the file any more.
  // When a read fails, the rows end where one reader's would have to: after
  // the records before the failure, none from further on; `read_failure`
  // then holds the system's reason ("" when every byte was read).
  //
  // Each chunk after a game log's first is read on the guess that a record
  // starts right after the first CR LF in it; a guess is used only when the
  // record before it ends exactly there, and any stretch where the guess
  // fails, a fetch fails or the progress notices need the count of earlier
  // records is read again in order on the calling thread, straight into the
  // report. A chunk keeps a few MiB of rows and notices at most, and one
  // that would keep more (a record with a very long item) is read again in
  // order, so that its long item is not copied into memory beside the one
  // the reader holds.
  ReportCounts rows(std::size_t index, CsvRowWriter& writer, NoticeSink& notices,
                    std::string& read_failure);

 private:
  std::unique_ptr<ChunkPool> pool_;
};

// The same over one game log, with a pool of its own. Neither the file nor
// the writer is closed.
ReportCounts ParallelRows(const Report& report, ReadableFile& file, CsvRowWriter& writer,
                          NoticeSink& notices, const ParallelOptions& options,
                          std::string& read_failure);

}  // namespace quillbox
