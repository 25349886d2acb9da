// The two file prompts: their chooser requests and the repeat-until-named loop.
#include "file_prompts.h"

namespace quillbox {

namespace {

// Both choosers' corner from the main window's outer corner, across and down.
constexpr int kChooserOffset = 100;

FileChooserRequest BaseRequest(ChooserKind kind, void* owner) {
  FileChooserRequest request;
  request.kind = kind;
  request.owner = owner;
  request.x = kChooserOffset;
  request.y = kChooserOffset;
  request.start_folder = StartFolder::kDriveRoot;
  request.start_name = "";
  request.default_extension = "txt";
  return request;
}

}  // namespace

FileChooserRequest GameLogChooserRequest(void* owner) {
  FileChooserRequest request = BaseRequest(ChooserKind::kOpen, owner);
  request.title = "Open File";
  request.filters = {{"Text ", "GL*.txt"}};
  request.must_exist = true;
  return request;
}

FileChooserRequest ReportChooserRequest(void* owner) {
  FileChooserRequest request = BaseRequest(ChooserKind::kSave, owner);
  request.title = "Save File";
  request.filters = {{"Comma Separated Values", "*.csv"}, {"TEXT", "*.txt"}};
  // A save chooser that wanted an existing file would refuse a new report name.
  request.must_exist = false;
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
