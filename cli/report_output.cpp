// The report's streams and the quiet end of a run whose reader has gone.
#include "report_output.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "stream_io.h"

namespace quillbox {
namespace {

// The run ends here and now: nothing more is worth reading or writing for
// a reader that has gone. _Exit, because other threads may be reading
// chunks ahead; every file the run holds is released by the system, and
// nothing is left unwritten in a buffer that anybody would read.
[[noreturn]] void EndReaderGone() { std::_Exit(kReaderGoneStatus); }

// Writes all of `data`; false on a failure, and the quiet end of the run
// when the reader has gone.
bool WriteAllOrEnd(ByteSink& sink, const char* data, std::size_t size, std::string& reason) {
  switch (sink.write_all(data, size, reason)) {
    case StreamWrite::kWritten:
      return true;
    case StreamWrite::kReaderGone:
      EndReaderGone();
    case StreamWrite::kFailed:
      break;
  }
  return false;
}

// A stream as the writer's file.
class StreamReport : public WritableFile {
 public:
  explicit StreamReport(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}
  std::int64_t write(const char* data, std::size_t size, std::string& reason) override {
    return WriteAllOrEnd(*sink_, data, size, reason) ? static_cast<std::int64_t>(size) : -1;
  }
  bool finish(std::string& reason) override { return sink_->close(reason); }

 private:
  std::unique_ptr<ByteSink> sink_;
};

}  // namespace

bool OpenReport(const std::string& name, CsvRowWriter& writer, std::string& reason) {
  std::unique_ptr<ByteSink> sink;
  if (name == kStandardOutputName) {
    sink = StandardOutputStream();
  } else if (IdentifyFile(name).fifo) {
    sink = OpenAcceptedFile(name, OpenFifoForWriting, reason);
    if (!sink) return false;
  } else {
    if (writer.open(name)) return true;
    reason = writer.failure();
    return false;
  }
  if (writer.open(std::make_unique<StreamReport>(std::move(sink)))) return true;
  reason = writer.failure();
  return false;
}

bool WriteToStandardOutput(const std::string& text) {
  std::string reason;
  return WriteAllOrEnd(*StandardOutputStream(), text.data(), text.size(), reason);
}

}  // namespace quillbox
