// The Qt notice box. The texts arrive as bytes and become Qt text here, once.
#include "notice_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <thread>

#include "text_qt.h"

namespace quillbox {

void QtNoticeBox::show(const std::string& text, const std::string& caption) {
  if (QApplication::instance() == nullptr) return;
  // The same short pause before every notice as the Windows programs make.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));

  QMessageBox box(QMessageBox::NoIcon, TextFromBytes(caption), TextFromBytes(text),
                  QMessageBox::Ok);
  // Plain text: a game log's name or a line score is shown as it is, and a
  // line feed breaks the line.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  // No picture anywhere in the box, not even the one some styles put on OK.
  box.button(QMessageBox::Ok)->setIcon(QIcon());
  // Escape and the close box both press OK.
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  // Brought to the front once it shows: it has no owner to appear over.
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  (void)box.exec();  // the answer is always OK; nobody asks for it
}

}  // namespace quillbox
