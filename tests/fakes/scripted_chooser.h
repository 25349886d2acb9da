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

// Every setting of a request in one line, NULs and other control bytes
// written as \xNN, for whole-request comparisons with readable mismatches.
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
  std::snprintf(numbers, sizeof numbers, " owner=%p x=%d y=%d options=0x%X", request.owner,
                request.x, request.y, static_cast<unsigned>(request.options));
  return std::string(request.kind == ChooserKind::kOpen ? "open" : "save") + numbers +
         " title=" + escaped(request.title) + " folder=" + escaped(request.initial_folder) +
         " filters=" + escaped(request.filters) + " start=" + escaped(request.start_name) +
         " extension=" + escaped(request.default_extension);
}

}  // namespace quillbox::testing
