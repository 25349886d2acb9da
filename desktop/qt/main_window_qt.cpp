// Start-up, the main window and the end of the Linux programs. Qt gets no
// arguments but the program's name, so nothing on the command line counts.
#include "main_window_qt.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <utility>

#include "arithmetic.h"
#include "click_sequence.h"
#include "file_chooser_qt.h"
#include "main_window.h"
#include "notice_qt.h"
#include "text_qt.h"
#include "window_font_qt.h"

namespace quillbox {

namespace {

// The width of the run button's text area: the button less its frame and
// margins, as the widget style draws it.
int ButtonTextWidth(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.rect = QRect(0, 0, kButtonWidth, kButtonHeight);
  option.text = button.text();
  return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

}  // namespace

QtMainWindow::QtMainWindow(ReportProgram program)
    : QWidget(nullptr), program_(std::move(program)), run_button_(new QPushButton(this)) {
  setWindowTitle(TextFromBytes(program_.caption));
  // resize() sets the client area; move() places the outer frame's corner.
  resize(kClientWidth, kClientHeight);
  move(kWindowX, kWindowY);

  run_button_->setObjectName(QLatin1String(kRunButtonName));
  run_button_->setProperty(kControlIdProperty, kRunButtonId);
  run_button_->setText(TextFromBytes(program_.button_text));
  run_button_->setGeometry(kButtonX, kButtonY, kButtonWidth, kButtonHeight);
  run_button_->setAutoDefault(false);
  run_button_->setDefault(false);
  run_button_->setFocusPolicy(Qt::StrongFocus);  // the window's one tab stop
  connect(run_button_, &QPushButton::clicked, this, [this] { OnRunClicked(); });
  // "MS Sans Serif" 8 points, or a face in which the button text fits.
  setFont(ChooseWindowFont(run_button_->text(), ButtonTextWidth(*run_button_)));
}

void QtMainWindow::OnRunClicked() {
  QtFileChooser chooser;
  QtNoticeBox box;
  RunClick(program_, chooser, box, static_cast<QWidget*>(this));
}

int RunReportProgram(const ReportProgram& program, int argc, char** argv) {
  // Qt takes its own options (-platform, -style, -reverse, ...) from the
  // arguments it is given; it is given the program's name alone.
  static char fallbackName[] = "quillbox";  // argv[0] for Qt when there is none
  char* qt_argv[] = {argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : fallbackName,
                     nullptr};
  int qt_argc = 1;
  QApplication app(qt_argc, qt_argv);
  SetArithmeticMode();

  QtMainWindow window(program);
  window.show();
  // The loop ends when the window is closed (it is the only window left);
  // the program then ends with 0 whatever the loop returns.
  (void)QApplication::exec();
  return 0;
}

}  // namespace quillbox
