// Entry point of comeback_report: its caption, its button text and its
// report, handed to the desktop layer's start-up.
#include "comeback_report.h"
#include "main_window.h"

int main(int argc, char** argv) {
  quillbox::ReportProgram program;
  program.caption = "Quillbox (Comebacks)";
  program.button_text = "Let's Write a Result File!!";
  program.report = &quillbox::ComebackReport();
  return quillbox::RunReportProgram(program, argc, argv);
}
