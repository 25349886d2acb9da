// Entry point of schedule_report: its texts and steps handed to the shell.
#include "schedule_run.h"
#include "main_window.h"

int main(int argc, char** argv) {
  return quillbox::RunReportProgram(quillbox::ScheduleProgram(), argc, argv);
}
