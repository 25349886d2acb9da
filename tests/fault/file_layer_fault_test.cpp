// The file layer and the writer when the system misbehaves, met through
// stand-ins for the system calls (system_faults.h): a disk that fills at any
// one write, in either writer mode and in a whole click of either program;
// writes that the system takes a few bytes at a time or interrupts; and a
// write that takes nothing at all.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "click_sequence.h"
#include "csv_row_writer.h"
#include "fakes/fake_notices.h"
#include "fakes/scripted_chooser.h"
#include "fault/system_faults.h"
#include "file_io.h"
#include "report_programs.h"
#include "report_test_support.h"
#include "support/platform_support.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using testing::ComebackProgram;
using testing::DataFile;
using testing::Faults;
using testing::FaultScope;
using testing::RecordingNotices;
using testing::SameBytes;
using testing::ScheduleProgram;
using testing::ScriptedChooser;
using testing::TempDir;

using Rows = std::vector<std::vector<std::string>>;

const Rows kRows = {{"Date of Game", "VTm", "VLg", ""},
                    {"20190328", "\"COL\"", "NL", "a,b"},
                    {"20190329", "MIA", "c\r\nd", std::string(300, 'p')},
                    {"20190330", "SFN", "NL", "last"}};

void WriteRows(CsvRowWriter& writer, const Rows& rows) {
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) writer.write_separator();
      writer.write_value(row[k]);
    }
    writer.end_row();
  }
}

// The report of kRows as the writer makes it with nothing going wrong.
std::string FullReport() {
  std::string report;
  for (const auto& row : kRows) {
    for (std::size_t k = 0; k < row.size(); ++k) report += (k > 0 ? ",\"" : "\"") + row[k] + "\"";
    report += "\r\n";
  }
  return report;
}

std::string ModeName(std::size_t buffer_size) {
  return buffer_size == 0 ? "unbuffered" : "buffer of " + std::to_string(buffer_size);
}

// `bytes` is the beginning of `full` and shorter than it.
::testing::AssertionResult ShorterBeginningOf(const std::string& bytes, const std::string& full) {
  if (bytes.size() < full.size() && full.compare(0, bytes.size(), bytes) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "not a shorter beginning of the full report:\n"
         << SameBytes(bytes, full.substr(0, bytes.size())).message() << "\n(" << bytes.size()
         << " of " << full.size() << " bytes)";
}

// A disk that fills at one write and has room again right after it (another
// program freed some): the writer asks for no further write, so the report
// never gets a hole, and keeps the system's reason.
TEST(FileLayerFullDisk, WriterStopsAtTheFirstFailedWriteInEitherMode) {
  const std::string full = FullReport();
  for (std::size_t buffer_size : {std::size_t{0}, std::size_t{7}, std::size_t{64}}) {
    for (int failing : {1, 2, 4}) {
      SCOPED_TRACE(ModeName(buffer_size) + ", write " + std::to_string(failing) + " fails");
      const FaultScope scope;
      TempDir dir;
      const std::string name = dir.write("report.csv", "an older report");
      CsvRowWriter writer(buffer_size);
      ASSERT_TRUE(writer.open(name)) << writer.failure();
      Faults().failing_write = failing;
      WriteRows(writer, kRows);
      EXPECT_FALSE(writer.close());
      EXPECT_EQ(writer.failure(), testing::DiskFullReason());
      EXPECT_EQ(Faults().write_calls, failing) << "written on after the failure";
      EXPECT_TRUE(ShorterBeginningOf(TempDir::read(name), full));
    }
  }
}

struct Program {
  const char* name;
  ReportProgram program;
  const char* game_log;
  const char* report;  // what the run writes, in tests/data
};

// One click, over the real file layer: the desktop programs' unbuffered
// writes. The run goes to its end with its own notices; then the user is
// told that the report is incomplete, and it is the beginning of the full one.
TEST(FileLayerFullDisk, ClickKeepsTheBeginningOfTheReportAndTellsTheUser) {
  const Program programs[] = {
      {"comeback_report", ComebackProgram(), "comeback_small.txt", "comeback_small.expected.csv"},
      {"schedule_report", ScheduleProgram(), "schedule_small.txt", "schedule_small.expected.csv"}};
  for (const Program& p : programs) {
    for (int failing : {1, 3, 12}) {
      SCOPED_TRACE(std::string(p.name) + ", write " + std::to_string(failing) + " fails");
      const FaultScope scope;
      TempDir dir;
      const std::string game_log = dir.write("GL2019.TXT", DataFile(p.game_log));
      const std::string report = dir.file("report.csv");

      ScriptedChooser roomy_chooser{game_log, dir.file("roomy.csv")};
      RecordingNotices roomy;
      FilePrompts roomy_prompts(roomy_chooser, roomy, nullptr);
      RunClickSequence(p.program, roomy_prompts, roomy);
      ASSERT_GT(Faults().write_calls, failing) << "the fixture needs more writes";
      Faults().write_calls = 0;

      ScriptedChooser chooser{game_log, report};
      chooser.on_choose = [&](const FileChooserRequest& request) {
        if (request.kind == ChooserKind::kSave) Faults().failing_write = failing;
      };
      RecordingNotices notices;
      FilePrompts prompts(chooser, notices, nullptr);
      RunClickSequence(p.program, prompts, notices);

      std::vector<std::string> expected = roomy.texts;
      expected.push_back("Could not write all of the report file " + report + "\n" +
                         testing::DiskFullReason());
      EXPECT_EQ(notices.texts, expected);
      EXPECT_EQ(Faults().write_calls, failing) << "written on after the failure";
      EXPECT_TRUE(ShorterBeginningOf(TempDir::read(report), DataFile(p.report)));
      EXPECT_TRUE(SameBytes(TempDir::read(game_log), DataFile(p.game_log)));
    }
  }
}

// A pipe whose reader is slow takes a few bytes at a time, and a signal may
// interrupt a write before it wrote anything: neither is a failure, and
// every byte reaches the file in order, in both writer modes and on
// standard output.
TEST(FileLayerShortWrites, EveryByteArrivesThroughShortAndInterruptedWrites) {
  const std::string full = FullReport();
  const struct {
    const char* name;
    std::size_t bytes_per_write;
    bool interrupt;
  } cases[] = {
      {"one byte a write", 1, false},
      {"three bytes a write", 3, false},
      {"every other write interrupted", 0, true},
      {"seven bytes a write, every other one interrupted", 7, true},
  };
  for (const auto& c : cases) {
    for (std::size_t buffer_size : {std::size_t{0}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + ModeName(buffer_size));
      const FaultScope scope;
      TempDir dir;
      const std::string name = dir.file("report.csv");
      CsvRowWriter writer(buffer_size);
      ASSERT_TRUE(writer.open(name)) << writer.failure();
      Faults().bytes_per_write = c.bytes_per_write;
      Faults().interrupt_writes = c.interrupt;
      WriteRows(writer, kRows);
      EXPECT_TRUE(writer.close()) << writer.failure();
      EXPECT_TRUE(SameBytes(TempDir::read(name), full));

      Faults().write_calls = 0;
      const std::string out = testing::CaptureStandardOutput([&] {
        CsvRowWriter to_output(buffer_size);
        ASSERT_TRUE(to_output.open(StandardOutputFile()));
        WriteRows(to_output, kRows);
        EXPECT_TRUE(to_output.close()) << to_output.failure();
      });
      EXPECT_TRUE(SameBytes(out, full)) << "standard output";
      if (c.bytes_per_write != 0) {
        EXPECT_GE(static_cast<std::size_t>(Faults().write_calls), full.size() / c.bytes_per_write);
      }
    }
  }
}

// A write that takes nothing and reports no error is not asked again and
// again: it ends the writing as a cut-short write, with what went before in
// the file.
TEST(FileLayerShortWrites, WriteThatTakesNothingIsCutShortNotRetriedForever) {
  const FaultScope scope;
  TempDir dir;
  const std::string name = dir.file("report.csv");
  CsvRowWriter writer;
  ASSERT_TRUE(writer.open(name)) << writer.failure();
  Faults().stalling_write = 2;
  WriteRows(writer, kRows);
  EXPECT_FALSE(writer.close());
  EXPECT_EQ(writer.failure(), "The write was cut short: only 0 of 1 bytes reached the file.");
  EXPECT_EQ(Faults().write_calls, 2);
  EXPECT_EQ(TempDir::read(name), "\"Date of Game\"");
}

}  // namespace
}  // namespace quillbox
