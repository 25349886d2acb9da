// One click of the run button: ask for the game log and the report, run the
// report, and tell the user of a game log or a report that cannot be opened
// or a report that could not be written in full, never passing for success.
#include "click_sequence.h"

#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "messages.h"
#include "notice.h"

namespace quillbox {

void RunClickSequence(const ReportProgram& program, FilePrompts& prompts, NoticeSink& notices) {
  const std::string game_log_name = prompts.AskGameLogName();
  GameLogReader reader;
  if (!reader.open(game_log_name)) {
    notices.ShowNotice(CouldNotOpenGameLogText(game_log_name, reader.failure()));
    return;
  }

  const std::string report_name = prompts.AskReportName();
  CsvRowWriter writer;
  if (!writer.open(report_name)) {
    reader.close();
    notices.ShowNotice(CouldNotOpenReportText(report_name, writer.failure()));
    return;
  }

  RunReport(*program.report, reader, writer, game_log_name, notices);
  if (writer.failed()) notices.ShowNotice(CouldNotWriteReportText(report_name, writer.failure()));
}

void RunClick(const ReportProgram& program, FileChooser& chooser, NoticeBox& box, void* owner) {
  BoxNoticeSink notices(box);
  FilePrompts prompts(chooser, notices, owner);
  RunClickSequence(program, prompts, notices);
}

}  // namespace quillbox
