// click_driver: one click of a desktop program as a separate process, with
// the window, the choosers and the notice box scripted: the choosers answer
// the two names given, and each notice is written to standard output at
// once, followed by a NUL. Everything else (the click sequence, the report
// run, the file layer, the unbuffered writer) is the program's own.
// Usage: click_driver comeback|schedule GAMELOG REPORT
#include <cstdio>
#include <cstring>
#include <string>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "arithmetic.h"
#include "click_sequence.h"
#include "fakes/scripted_chooser.h"
#include "report_programs.h"

namespace {

class PrintedNotices : public quillbox::NoticeSink {
 public:
  void ShowNotice(const std::string& text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\0', stdout);
    std::fflush(stdout);  // seen by the test as soon as it is "shown"
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool comeback = argc == 4 && std::strcmp(argv[1], "comeback") == 0;
  const bool schedule = argc == 4 && std::strcmp(argv[1], "schedule") == 0;
  if (!comeback && !schedule) {
    std::fprintf(stderr, "usage: click_driver comeback|schedule GAMELOG REPORT\n");
    return 2;
  }
#if defined(_WIN32)
  // The notices' bytes as they are: no CR added before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  quillbox::SetArithmeticMode();
  const quillbox::ReportProgram program =
      comeback ? quillbox::testing::ComebackProgram() : quillbox::testing::ScheduleProgram();
  quillbox::testing::ScriptedChooser chooser{argv[2], argv[3]};
  PrintedNotices notices;
  quillbox::FilePrompts prompts(chooser, notices, nullptr);
  quillbox::RunClickSequence(program, prompts, notices);
  return 0;
}
