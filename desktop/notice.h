// Notices: the only way the programs tell the user anything. The report runs
// and the click sequence talk to a NoticeSink; the desktop programs' sink
// puts each text in the platform's message box with the caption "Corvane".
#pragma once

#include <string>

#include "notice_box.h"

namespace quillbox {

// The caption of every notice of both programs.
inline constexpr const char* kNoticeCaption = "Corvane";

// Where the report runs and the click sequence send their notices.
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  // Shows `text` and returns when the user has dismissed it (a sink that
  // cannot show it returns at once).
  virtual void ShowNotice(const std::string& text) = 0;
};

// The desktop programs' sink: the platform's box with the caption "Corvane"
// and one OK button; the arithmetic mode is the same after the box as before.
class BoxNoticeSink : public NoticeSink {
 public:
  explicit BoxNoticeSink(NoticeBox& box) : box_(box) {}
  void ShowNotice(const std::string& text) override;

 private:
  NoticeBox& box_;
};

}  // namespace quillbox
