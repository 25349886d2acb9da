// The Win32 notice box, for the main window's click handling. It shows a
// message box and nothing else; the caption is chosen by the caller.
#pragma once

#include "notice_box.h"

namespace quillbox {

class Win32NoticeBox : public NoticeBox {
 public:
  // Pauses 5 ms, then shows a message box with no owner, one OK button, no
  // icon, task-modal and brought to the foreground; returns when it is
  // dismissed. A box that cannot be shown returns at once.
  void show(const std::string& text, const std::string& caption) override;
};

}  // namespace quillbox
