// The two file prompts: their chooser requests and the repeat-until-named loop.
#include "file_prompts.h"

namespace quillbox {

namespace {

// Display name and pattern pairs travel as one text with NUL after each part.
std::string FilterText(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  std::string text;
  for (const auto& [display_name, pattern] : pairs) {
    text.append(display_name).push_back('\0');
    text.append(pattern).push_back('\0');
  }
  return text;
}

FileChooserRequest BaseRequest(ChooserKind kind, void* owner) {
  FileChooserRequest request;
  request.kind = kind;
  request.owner = owner;
  request.x = 100;
  request.y = 100;
  request.initial_folder = "c:\\";
  request.start_name = "";
  request.default_extension = "txt";
  return request;
}

}  // namespace

FileChooserRequest GameLogChooserRequest(void* owner) {
  FileChooserRequest request = BaseRequest(ChooserKind::kOpen, owner);
  request.title = "Open File";
  request.filters = FilterText({{"Text ", "GL*.txt"}});
  request.options = kChooserExplorer | kChooserFileMustExist | kChooserHideReadOnly;
  return request;
}

FileChooserRequest ReportChooserRequest(void* owner) {
  FileChooserRequest request = BaseRequest(ChooserKind::kSave, owner);
  request.title = "Save File";
  request.filters = FilterText({{"Comma Separated Values", "*.csv"}, {"TEXT", "*.txt"}});
  // No must-exist bit: a save chooser with it would refuse a new report name.
  request.options = kChooserExplorer | kChooserHideReadOnly;
  return request;
}

std::string FilePrompts::Ask(FileChooserRequest (*build)(void*), const char* notice) {
  for (;;) {
    // Rebuilt on every pass so that each showing looks like the first.
    std::string name = chooser_.choose(build(owner_));
    if (!name.empty()) return name;
    notices_.ShowNotice(notice);
  }
}

std::string FilePrompts::AskGameLogName() { return Ask(GameLogChooserRequest, kNoGameLogNotice); }

std::string FilePrompts::AskReportName() { return Ask(ReportChooserRequest, kNoReportNotice); }

}  // namespace quillbox
