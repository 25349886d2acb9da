// One click of the run button: ask for the game log and the report, run the
// report, and tell the user of a game log or a report that cannot be opened
// or a report that could not be written in full, never passing for success.
#include "click_sequence.h"

namespace quillbox {

void RunClickSequence(const ReportProgram& program, FilePrompts& prompts, NoticeSink& notices) {
  if (program.first_step) program.first_step();

  const std::string game_log_name = prompts.AskGameLogName();
  GameLogReader reader;
  if (!reader.open(game_log_name)) {
    notices.ShowNotice("Could not open the game log " + game_log_name + "\n" + reader.failure());
    return;
  }

  const std::string report_name = prompts.AskReportName();
  CsvRowWriter writer;
  if (!writer.open(report_name)) {
    reader.close();
    notices.ShowNotice("Could not open the report file " + report_name + "\n" + writer.failure());
    return;
  }

  program.run(reader, writer, game_log_name, notices);
  if (writer.failed()) {
    notices.ShowNotice("Could not write all of the report file " + report_name + "\n" +
                       writer.failure());
  }
}

}  // namespace quillbox
