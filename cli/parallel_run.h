// The command-line tool's fast path over one game log: the game log is cut
// into chunks that several threads read at once, each with the reports' own
// code, and the rows and notices are put back together in the order of the
// game log, exactly as one reader from the first byte would give them. The
// desktop programs never use it.
#pragma once

#include <cstddef>
#include <string>

#include "csv_row_writer.h"
#include "file_io.h"
#include "notice_sink.h"
#include "report.h"

namespace quillbox {

struct ParallelOptions {
  int threads = 2;                      // threads that read chunks (at least 1)
  std::size_t chunk_size = 128 * 1024;  // bytes of the game log per chunk (at least 1)
};

// Writes `report`'s rows of every record of the game log `file`, read from
// its first byte, to `writer`, and the run's notices (the record's own and
// the progress notices) to `notices`, in the order in which one reader would
// meet them, and returns the game log's counts, as ReadReportRows does.
// When a read fails, the rows end where one reader's would have to: after
// the records before the failure, none from further on; `read_failure` then
// holds the system's reason ("" when every byte was read). Neither the file
// nor the writer is closed.
//
// Each chunk after the first is read on the guess that a record starts
// right after the first CR LF in it; a guess is used only when the record
// before it ends exactly there, and any stretch where the guess fails, a
// fetch fails or the progress notices need the count of earlier records is
// read again in order on the calling thread, straight into the report.
// Memory stays within a few chunks per thread, whatever the size of the game
// log: a chunk keeps a few MiB of rows and notices at most, and one that
// would keep more (a record with a very long item) is read again in order,
// so that its long item is not copied into memory beside the one the
// reader holds. `file` must take reads at any offset; they are made one at
// a time.
ReportCounts ParallelRows(const Report& report, ReadableFile& file, CsvRowWriter& writer,
                          NoticeSink& notices, const ParallelOptions& options,
                          std::string& read_failure);

}  // namespace quillbox
