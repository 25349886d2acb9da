// One click of the run button: ask for the game log and the report, run the
// report, and tell the user of a game log or a report that cannot be opened,
// a game log that could not be read in full or a report that could not be
// written in full, never passing for success.
#include "click_sequence.h"

#include <new>

#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "messages.h"
#include "notice.h"
#include "stream_io.h"

namespace quillbox {
namespace {

// Whether the report `report_name` names the game log itself, by another
// path or a link: the report must not be opened then, and the user is told
// so rather than that the file is in use.
bool IsTheGameLog(const std::string& report_name, const std::string& game_log_name) {
  const FileIdentity report = IdentifyFile(report_name);
  return report.regular && report.same_as(IdentifyFile(game_log_name));
}

}  // namespace

void RunClickSequence(const ReportProgram& program, FilePrompts& prompts, NoticeSink& notices) {
  const std::string game_log_name = prompts.AskGameLogName();
  GameLogReader reader;
  if (!reader.open(game_log_name)) {
    notices.ShowNotice(CouldNotOpenGameLogText(game_log_name, reader.failure()));
    return;
  }

  const std::string report_name = prompts.AskReportName();
  if (IsTheGameLog(report_name, game_log_name)) {
    reader.close();
    notices.ShowNotice(CouldNotOpenReportText(report_name, SameAsGameLogReason(game_log_name)));
    return;
  }
  CsvRowWriter writer;
  if (!writer.open(report_name)) {
    reader.close();
    notices.ShowNotice(CouldNotOpenReportText(report_name, writer.failure()));
    return;
  }

  std::string read_failure;
  try {
    RunReport(*program.report, reader, writer, game_log_name, notices);
    read_failure = reader.failure();
  } catch (const std::bad_alloc&) {
    // An item longer than the memory there is: the run ends here, what was
    // written stays as the report's beginning, and the program goes on.
    reader.close();
    (void)writer.close();
    read_failure = kOutOfMemoryReason;
  }
  // What the run could not do, in the order it happened: the reading ended
  // early, then the writes that fell short.
  if (!read_failure.empty())
    notices.ShowNotice(CouldNotReadGameLogText(game_log_name, read_failure));
  if (writer.failed()) notices.ShowNotice(CouldNotWriteReportText(report_name, writer.failure()));
}

void RunClick(const ReportProgram& program, FileChooser& chooser, NoticeBox& box, void* owner) {
  BoxNoticeSink notices(box);
  FilePrompts prompts(chooser, notices, owner);
  RunClickSequence(program, prompts, notices);
}

}  // namespace quillbox
