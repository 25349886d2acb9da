// A file chooser for tests: answers from a queue (the empty text stands for
// cancel) and records every request it was shown. Running out of answers is
// a test fault: the prompts would otherwise ask forever.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "file_chooser.h"

namespace quillbox::testing {

class ScriptedChooser : public FileChooser {
 public:
  ScriptedChooser() = default;
  ScriptedChooser(std::initializer_list<std::string> answers) : answers(answers) {}

  std::string choose(const FileChooserRequest& request) override {
    requests.push_back(request);
    if (on_choose) on_choose(request);
    if (answers.empty()) throw std::logic_error("the scripted chooser has no answer left");
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }

  std::deque<std::string> answers;           // what the next showings return
  std::vector<FileChooserRequest> requests;  // every request, in order
  // Runs while a chooser is "shown", before it answers.
  std::function<void(const FileChooserRequest& request)> on_choose;
};

// Every setting of a request in one line, control bytes written as \xNN,
// for whole-request comparisons with readable mismatches.
inline std::string DescribeRequest(const FileChooserRequest& request) {
  auto escaped = [](const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
      if (c < 32 || c >= 127 || c == '"' || c == '\\') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      } else {
        out += static_cast<char>(c);
      }
    }
    return out + "\"";
  };
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " owner=%p x=%d y=%d", request.owner, request.x,
                request.y);
  std::string filters;
  for (const ChooserFilter& filter : request.filters) {
    filters += " " + escaped(filter.display_name) + "=" + escaped(filter.pattern);
  }
  const char* folder = request.start_folder == StartFolder::kDriveRoot ? "drive-root" : "?";
  return std::string(request.kind == ChooserKind::kOpen ? "open" : "save") + numbers +
         " title=" + escaped(request.title) + " folder=" + folder + " filters=[" + filters +
         " ] start=" + escaped(request.start_name) +
         " extension=" + escaped(request.default_extension) +
         (request.must_exist ? " must-exist" : " may-be-new");
}

}  // namespace quillbox::testing
