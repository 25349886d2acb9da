// Fuzz target: the command-line tool's threaded reading against one reader
// from the first byte. Arbitrary bytes as a game log go through both
// reports' rows twice, once in order and once cut into chunks read on
// several threads; the report bytes, the notices in their order and the
// comeback counts must be the same. The first input byte picks the number
// of threads (1 to 4), the second the chunk size (1 to 256 bytes, so that
// records, quotes and line ends straddle chunks everywhere); the rest is the
// game log. A read failure part way is also run, for ending only. The same
// bytes are then cut into up to four game logs (the first byte's bits 2 and
// 3), read through one pool of threads, some of them in one pass instead
// (its bits 4 to 7); each must give what one reader over it alone gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comeback_report.h"
#include "csv_row_writer.h"
#include "file_io.h"
#include "game_log_reader.h"
#include "notice_sink.h"
#include "parallel_run.h"
#include "report.h"
#include "schedule_report.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      __builtin_trap();                                                                  \
    }                                                                                    \
  } while (0)

namespace {

using quillbox::Report;
using quillbox::ReportCounts;

// The command-line tool's one-pass block size.
constexpr std::size_t kOnePassBlockSize = 1 << 16;

// A game log in memory, readable at any offset (from any thread: it holds
// nothing that a read changes). From `fail_at` on, every read fails.
class MemoryLog : public quillbox::ReadableFile {
 public:
  MemoryLog(std::string_view bytes, std::uint64_t fail_at) : bytes_(bytes), fail_at_(fail_at) {}
  std::int64_t read_at(std::uint64_t offset, char* buffer, std::size_t size,
                       std::string& reason) override {
    if (offset + size > fail_at_) {
      reason = "Injected read failure.";
      return -1;
    }
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(size, bytes_.size() - offset);
    bytes_.copy(buffer, count, offset);
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string_view bytes_;
  std::uint64_t fail_at_;
};

class StringSink : public quillbox::WritableFile {
 public:
  explicit StringSink(std::string* out) : out_(out) {}
  std::int64_t write(const char* data, std::size_t size, std::string&) override {
    out_->append(data, size);
    return static_cast<std::int64_t>(size);
  }
  bool finish(std::string&) override { return true; }

 private:
  std::string* out_;
};

class KeptNotices : public quillbox::NoticeSink {
 public:
  void ShowNotice(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

struct Outcome {
  std::string report;
  std::vector<std::string> notices;
  ReportCounts counts;
  std::string read_failure;
};

// The rows of one report, read in order by one reader from the first byte.
Outcome InOrder(const Report& report, std::string_view log) {
  Outcome outcome;
  quillbox::GameLogReader reader(kOnePassBlockSize);
  (void)reader.open(std::make_unique<MemoryLog>(log, UINT64_MAX));
  quillbox::CsvRowWriter writer;
  FUZZ_CHECK(writer.open(std::make_unique<StringSink>(&outcome.report)));
  KeptNotices notices;
  outcome.counts = quillbox::ReadReportRows(report, reader, writer, notices);
  FUZZ_CHECK(reader.at_end());
  FUZZ_CHECK(writer.close());
  outcome.notices = std::move(notices.texts);
  return outcome;
}

// The rows of several game logs through one pool of reading threads, each
// log's apart; those marked in `one_pass` are passed over by the pool and
// read in order between the others, as the tool reads pipes.
std::vector<Outcome> SharedPool(const Report& report, const std::vector<std::string_view>& logs,
                                unsigned one_pass, const quillbox::ParallelOptions& options) {
  std::vector<std::unique_ptr<MemoryLog>> files;
  std::vector<quillbox::ReadableFile*> for_pool;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    files.push_back(std::make_unique<MemoryLog>(logs[i], UINT64_MAX));
    for_pool.push_back((one_pass >> i) & 1 ? nullptr : files.back().get());
  }
  quillbox::ParallelReading pool(report, for_pool, options, /*keep_notices=*/true);
  std::vector<Outcome> outcomes;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    if (for_pool[i] == nullptr) {
      outcomes.push_back(InOrder(report, logs[i]));
      continue;
    }
    Outcome& outcome = outcomes.emplace_back();
    quillbox::CsvRowWriter writer(1 << 16);
    FUZZ_CHECK(writer.open(std::make_unique<StringSink>(&outcome.report)));
    KeptNotices notices;
    outcome.counts = pool.rows(i, writer, notices, outcome.read_failure);
    FUZZ_CHECK(writer.close());
    outcome.notices = std::move(notices.texts);
  }
  return outcomes;
}

void CheckSame(const Outcome& got, const Outcome& expected) {
  FUZZ_CHECK(got.report == expected.report);
  FUZZ_CHECK(got.notices == expected.notices);
  FUZZ_CHECK(got.counts.records == expected.counts.records);
  FUZZ_CHECK(got.counts.down_by_six == expected.counts.down_by_six);
  FUZZ_CHECK(got.counts.comebacks == expected.counts.comebacks);
  FUZZ_CHECK(got.read_failure == expected.read_failure);
}

// The same rows through the threaded reading.
Outcome Threaded(const Report& report, std::string_view log, std::uint64_t fail_at,
                 const quillbox::ParallelOptions& options) {
  Outcome outcome;
  MemoryLog file(log, fail_at);
  quillbox::CsvRowWriter writer(1 << 16);
  FUZZ_CHECK(writer.open(std::make_unique<StringSink>(&outcome.report)));
  KeptNotices notices;
  outcome.counts =
      quillbox::ParallelRows(report, file, writer, notices, options, outcome.read_failure);
  FUZZ_CHECK(writer.close());
  outcome.notices = std::move(notices.texts);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  quillbox::ParallelOptions options;
  options.threads = 1 + (data[0] & 3);
  options.chunk_size = static_cast<std::size_t>(data[1]) + 1;
  const std::string_view log(reinterpret_cast<const char*>(data) + 2, size - 2);

  // The same bytes cut into up to four game logs of one run.
  const std::size_t count = 1 + ((data[0] >> 2) & 3);
  const unsigned one_pass = data[0] >> 4;
  std::vector<std::string_view> logs;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = log.size() * i / count;
    logs.push_back(log.substr(from, log.size() * (i + 1) / count - from));
  }

  for (const Report* report : {&quillbox::ComebackReport(), &quillbox::ScheduleReport()}) {
    CheckSame(Threaded(*report, log, UINT64_MAX, options), InOrder(*report, log));
    // A device lost part way: the reading still ends (a hang is a finding).
    (void)Threaded(*report, log, log.size() / 2, options);
    const std::vector<Outcome> shared = SharedPool(*report, logs, one_pass, options);
    for (std::size_t i = 0; i < count; ++i) CheckSame(shared[i], InOrder(*report, logs[i]));
  }
  return 0;
}
