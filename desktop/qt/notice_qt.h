// The Linux notice box: a QMessageBox with the text, the caption and one OK
// button. It knows nothing of what the notices say.
#pragma once

#include <string>

#include "notice_box.h"

namespace quillbox {

class QtNoticeBox : public NoticeBox {
 public:
  // Shows `text` as plain text (each line feed starts a new line, nothing is
  // read as markup) under `caption`, with one OK button, no icon and no
  // owner, modal for the whole program, and returns when it is dismissed:
  // OK, the close box and Escape all count as OK. Without a running Qt
  // application nothing can be shown, and it returns at once.
  void show(const std::string& text, const std::string& caption) override;
};

}  // namespace quillbox
