// desktop_path_bench: one report run the way the desktop programs make it,
// without a window: 128-byte blocks, an unbuffered writer and a notice sink
// that counts and discards. Prints how long the run took; checks nothing.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "arithmetic.h"
#include "comeback_report.h"
#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "notice_sink.h"
#include "report.h"
#include "schedule_report.h"

namespace {

constexpr const char* kUsage =
    "Usage: desktop_path_bench comeback|schedule GAMELOG REPORT\n"
    "\n"
    "Runs one report over GAMELOG into REPORT as the desktop programs do (128-byte\n"
    "blocks, every write handed to the system at once), notices discarded, and\n"
    "prints the seconds from opening the game log to the closing notice.\n"
    "Exit status: 0 run made, 1 a file could not be opened, 2 usage error.\n";

// Stands in for the message box: nobody reads the notices of a benchmark.
class DiscardedNotices : public quillbox::NoticeSink {
 public:
  void ShowNotice(const std::string& text) override {
    (void)text;  // counted only
    ++count;
  }
  long count = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view report = argv[1];
  if (report != "comeback" && report != "schedule") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string game_log = argv[2];
  quillbox::SetArithmeticMode();

  const auto start = std::chrono::steady_clock::now();
  quillbox::GameLogReader reader(quillbox::GameLogReader::kDefaultBlockSize);
  if (!reader.open(game_log)) {
    std::fprintf(stderr, "desktop_path_bench: %s: %s\n", game_log.c_str(),
                 reader.failure().c_str());
    return 1;
  }
  quillbox::CsvRowWriter writer;
  if (!writer.open(argv[3])) {
    std::fprintf(stderr, "desktop_path_bench: %s: %s\n", argv[3], writer.failure().c_str());
    return 1;
  }
  DiscardedNotices notices;
  quillbox::RunReport(
      report == "comeback" ? quillbox::ComebackReport() : quillbox::ScheduleReport(), reader,
      writer, game_log, notices);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s %s: %.4f s, %ld notices\n", std::string(report).c_str(), game_log.c_str(),
              took.count(), notices.count);
  return 0;
}
