// Entry point of schedule_report: its caption, its button text and its
// report, handed to the desktop layer's start-up.
#include "main_window.h"
#include "schedule_report.h"

int main(int argc, char** argv) {
  quillbox::ReportProgram program;
  program.caption = "Quillbox (Schedules)";
  program.button_text = "Let's Write a Schedule File!!";
  program.report = &quillbox::ScheduleReport();
  return quillbox::RunReportProgram(program, argc, argv);
}
