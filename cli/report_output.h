// Where the command-line tool writes its report: standard output, a FIFO,
// or a file through the file layer. A pipe or FIFO whose reader has gone
// ends the run at once and quietly, with exit status 0, as gzip does: the
// reader stopped early on purpose (`quillbox ... | head -1`).
#pragma once

#include <string>

#include "csv_row_writer.h"

namespace quillbox {

// The report name that stands for standard output.
inline constexpr char kStandardOutputName[] = "-";

// The exit status of a run whose reader went away.
inline constexpr int kReaderGoneStatus = 0;

// Opens `writer` on the report `name`: standard output for "-", a FIFO
// without waiting (one that nobody reads is refused at once), any other
// name through the file layer, created or emptied. False with the reason
// when the report cannot be opened; the writer then stays closed.
bool OpenReport(const std::string& name, CsvRowWriter& writer, std::string& reason);

// Writes `text` to standard output in full. False when it could not; a
// reader gone ends the process with kReaderGoneStatus.
bool WriteToStandardOutput(const std::string& text);

}  // namespace quillbox
