// A notice sink for tests: records every text in the order shown and can run
// a callback while a chosen notice is "on the screen" (the run waits for it).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "notice_sink.h"

namespace quillbox::testing {

class RecordingNotices : public NoticeSink {
 public:
  using Callback = std::function<void(const std::string& text)>;

  void ShowNotice(const std::string& text) override {
    texts.push_back(text);
    const auto callback = callbacks_.find(texts.size());
    if (callback != callbacks_.end()) callback->second(text);
  }

  // Runs `callback` while the `n`-th notice (counted from 1) is shown.
  void OnNotice(std::size_t n, Callback callback) { callbacks_[n] = std::move(callback); }

  std::vector<std::string> texts;  // every notice shown, in order

 private:
  std::map<std::size_t, Callback> callbacks_;
};

}  // namespace quillbox::testing
