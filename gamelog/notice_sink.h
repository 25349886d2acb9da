// NoticeSink: where a report run sends what it tells the user (line-score
// checks, progress, the closing notice). The desktop programs put each text
// in a message box; the command-line tool writes it to standard error.
#pragma once

#include <string>

namespace quillbox {

class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  // Shows `text` and returns when the user has dismissed it (a sink that
  // cannot show it returns at once).
  virtual void ShowNotice(const std::string& text) = 0;
  // False when every notice is dropped unseen: a run then need not build the
  // texts that it would show (the progress notices).
  virtual bool ShowsNotices() const { return true; }
};

}  // namespace quillbox
