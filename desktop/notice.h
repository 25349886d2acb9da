// The desktop programs' notices: the report runs and the click sequence talk
// to a NoticeSink; this one puts each text in the platform's message box with
// the caption "Corvane".
#pragma once

#include <string>

#include "notice_box.h"
#include "notice_sink.h"

namespace quillbox {

// The caption of every notice of both programs.
inline constexpr const char* kNoticeCaption = "Corvane";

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
