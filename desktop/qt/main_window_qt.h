// The Linux main window: one top-level window with the program's caption and
// its one run button, whose click runs the shared click sequence over the Qt
// choosers and notice box. It holds no report logic of its own.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "report_program.h"

namespace quillbox {

// Dynamic property of the run button holding its control identifier (100).
inline constexpr const char* kControlIdProperty = "controlId";
// Object name of the run button.
inline constexpr const char* kRunButtonName = "runButton";

class QtMainWindow : public QWidget {
 public:
  // A hidden, resizable top-level window titled with `program.caption`, its
  // client area 370 by 100 pixels and its outer corner at (300, 300) once
  // shown (where the window system allows it), with the run button at
  // (80, 10), 150 by 20, labelled `program.button_text`. No layout: resizing
  // the window leaves the button where it is. The button is no default
  // button, so Enter does not press it, and Escape does not close the window.
  explicit QtMainWindow(ReportProgram program);

  QPushButton* run_button() const { return run_button_; }

 private:
  // A click: one whole click sequence, inside the click, with the choosers
  // and notices owned by this window; returns when the run has ended.
  void OnRunClicked();

  ReportProgram program_;
  QPushButton* run_button_;
};

}  // namespace quillbox
