// Notice seam: the platform's message box with one OK button and no icon.
#pragma once

#include <string>

namespace quillbox {

class NoticeBox {
 public:
  virtual ~NoticeBox() = default;
  // Shows `text` (a line feed starts a new line) under `caption` with one OK
  // button, modal for the whole program, and returns when it is dismissed by
  // OK, its close box or Escape. A box that cannot be shown returns at once.
  virtual void show(const std::string& text, const std::string& caption) = 0;
};

}  // namespace quillbox
