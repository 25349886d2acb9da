// Entry point of comeback_report: its texts and steps handed to the shell.
#include "comeback_run.h"
#include "main_window.h"

int main(int argc, char** argv) {
  return quillbox::RunReportProgram(quillbox::ComebackProgram(), argc, argv);
}
