// The modal-window driver of the Qt tests. A window it was not told to
// expect, or one it waits for in vain, ends the test program at once with a
// note of what it saw: a run that is never answered would otherwise hang.
#include "modal_script.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>

namespace quillbox::testing {

namespace {

constexpr int kPollMs = 10;
constexpr qint64 kStepTimeoutMs = 30000;

QString Escaped(QString text) { return text.replace(QLatin1Char('\n'), QLatin1String("\\n")); }

QString Modality(const QWidget* window) {
  switch (window->windowModality()) {
    case Qt::ApplicationModal:
      return QStringLiteral("application");
    case Qt::WindowModal:
      return QStringLiteral("window");
    default:
      return QStringLiteral("none");
  }
}

QString OwnerNote(const QWidget* window, const QWidget* owner) {
  if (window->parentWidget() == nullptr) return QStringLiteral("none");
  return window->parentWidget() == owner ? QStringLiteral("main") : QStringLiteral("other");
}

QString DescribeFileDialog(const QFileDialog* dialog, const QWidget* owner) {
  const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  QStringList shown;
  for (int i = 0; types != nullptr && i < types->count(); ++i) shown << types->itemText(i);
  const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString folder = dialog->directory().absolutePath();
  QString offset = QStringLiteral("-");
  if (owner != nullptr) {
    const QPoint d = dialog->frameGeometry().topLeft() - owner->frameGeometry().topLeft();
    offset = QStringLiteral("%1,%2").arg(d.x()).arg(d.y());
  }
  return QStringLiteral(
             "file dialog '%1' accept=%2 mode=%3 filters=[%4] shown='%5' name='%6' folder=%7 "
             "suffix='%8' native=%9 overwrite-question=%10 modality=%11 owner=%12 offset=%13")
      .arg(dialog->windowTitle(),
           dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save")
                                                           : QStringLiteral("open"),
           dialog->fileMode() == QFileDialog::ExistingFile ? QStringLiteral("existing-file")
           : dialog->fileMode() == QFileDialog::AnyFile    ? QStringLiteral("any-file")
                                                           : QStringLiteral("other"),
           shown.join(QStringLiteral("|")), types != nullptr ? types->currentText() : QString(),
           name != nullptr ? name->text() : QStringLiteral("<none>"),
           folder == QDir::homePath() ? QStringLiteral("<home>") : folder, dialog->defaultSuffix(),
           dialog->testOption(QFileDialog::DontUseNativeDialog) ? QStringLiteral("no")
                                                                : QStringLiteral("yes"))
      .arg(dialog->testOption(QFileDialog::DontConfirmOverwrite) ? QStringLiteral("no")
                                                                 : QStringLiteral("yes"),
           Modality(dialog), OwnerNote(dialog, owner), offset);
}

QString DescribeMessageBox(const QMessageBox* box, const QWidget* owner) {
  QStringList buttons;
  for (QAbstractButton* button : box->buttons()) {
    const QMessageBox::StandardButton which = box->standardButton(button);
    QString note = which == QMessageBox::Ok ? QStringLiteral("OK") : button->text();
    if (!button->icon().isNull()) note += QStringLiteral("+picture");
    buttons << note;
  }
  return QStringLiteral(
             "message box '%1' text='%2' buttons=[%3] icon=%4 format=%5 modality=%6 owner=%7")
      .arg(box->windowTitle(), Escaped(box->text()), buttons.join(QStringLiteral("|")),
           box->icon() == QMessageBox::NoIcon ? QStringLiteral("none") : QStringLiteral("some"),
           box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("other"),
           Modality(box), OwnerNote(box, owner));
}

QPushButton* DialogButton(QWidget* modal, QDialogButtonBox::StandardButton which) {
  auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  return buttons != nullptr ? buttons->button(which) : nullptr;
}

[[noreturn]] void Fail(const QString& what) { qFatal("%s", qPrintable(what)); }

}  // namespace

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      // QTest's character keys stop at ASCII; other characters arrive as a
      // key without a code that carries the character, as an input method
      // delivers them.
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

ModalScript::ModalScript(QWidget* owner) : owner_(owner) {
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
}

ModalScript& ModalScript::then(Action action) {
  if (steps_.empty()) waiting_.start();
  steps_.push_back(std::move(action));
  if (!timer_.isActive()) timer_.start();
  return *this;
}

void ModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  const bool busy = std::find(busy_.begin(), busy_.end(), modal) != busy_.end();
  if (modal == nullptr || modal == done_.data() || busy) {
    if (!steps_.empty() && waiting_.elapsed() > kStepTimeoutMs) {
      Fail(QStringLiteral("no modal window came for step %1; seen so far:\n%2")
               .arg(seen_.size() + 1)
               .arg(seen_.join(QLatin1Char('\n'))));
    }
    return;
  }
  if (modal != current_.data()) {
    current_ = modal;
    seen_ << Describe(modal, owner_);
  }
  if (steps_.empty()) {
    Fail(QStringLiteral("a modal window nobody expected: %1\nseen before it:\n%2")
             .arg(seen_.last(), seen_.mid(0, seen_.size() - 1).join(QLatin1Char('\n'))));
  }
  // The step leaves the queue while it runs: answering one window may bring
  // up another (a warning of the dialog's own) that the next step answers
  // from a nested poll.
  Action action = std::move(steps_.front());
  steps_.pop_front();
  busy_.push_back(modal);
  const bool answered = action(modal);
  busy_.pop_back();
  if (!answered) {
    steps_.push_front(std::move(action));
    if (waiting_.elapsed() > kStepTimeoutMs)
      Fail(QStringLiteral("step never ready: ") + seen_.last());
    return;
  }
  waiting_.start();
  if (modal->isVisible()) {
    current_ = nullptr;  // still open after its answer: the next step meets it anew
  } else {
    done_ = modal;
  }
}

QString Describe(QWidget* modal, QWidget* owner) {
  if (const auto* dialog = qobject_cast<const QFileDialog*>(modal)) {
    return DescribeFileDialog(dialog, owner);
  }
  if (const auto* box = qobject_cast<const QMessageBox*>(modal)) {
    return DescribeMessageBox(box, owner);
  }
  return QStringLiteral("window %1 '%2'")
      .arg(modal->metaObject()->className(), modal->windowTitle());
}

ModalScript::Action CancelDialog() {
  return [](QWidget* modal) {
    QPushButton* cancel = DialogButton(modal, QDialogButtonBox::Cancel);
    if (cancel == nullptr) Fail(QStringLiteral("no Cancel button in ") + Describe(modal, nullptr));
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
  };
}

ModalScript::Action TypeNameAndAccept(const QString& name) {
  return [name](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (dialog == nullptr || edit == nullptr) {
      Fail(QStringLiteral("not a file dialog with a name box: ") + Describe(modal, nullptr));
    }
    // The dialog comes up in front with its name box focused; only then
    // does typing reach the box the way a user's does.
    if (!edit->hasFocus()) return false;
    TypeText(edit, name);
    // The name box completes folder names in a popup; the user's click on
    // the button closes it first.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QPushButton* accept = DialogButton(modal, dialog->acceptMode() == QFileDialog::AcceptSave
                                                  ? QDialogButtonBox::Save
                                                  : QDialogButtonBox::Open);
    if (accept == nullptr)
      Fail(QStringLiteral("no Open or Save button in ") + Describe(modal, nullptr));
    QTest::mouseClick(accept, Qt::LeftButton);
    return true;
  };
}

ModalScript::Action PressOk() {
  return [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->button(QMessageBox::Ok) == nullptr) {
      Fail(QStringLiteral("no message box with OK: ") + Describe(modal, nullptr));
    }
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    return true;
  };
}

ModalScript::Action PressEscape() {
  return [](QWidget* modal) {
    QTest::keyClick(modal, Qt::Key_Escape);
    return true;
  };
}

ModalScript::Action CloseWindow() {
  return [](QWidget* modal) {
    // What the window system sends for the close box: a close request to the
    // window, which Qt hands on to the widget.
    QCloseEvent close;
    QCoreApplication::sendEvent(modal->windowHandle(), &close);
    return true;
  };
}

ModalScript::Action Inspect(std::function<bool(QWidget*)> check, ModalScript::Action answer) {
  return [check = std::move(check), answer = std::move(answer)](QWidget* modal) {
    return check(modal) && answer(modal);
  };
}

QByteArray ReadBytes(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool HandleQueuedEvents(int timeout_ms) {
  bool handled = false;
  QTimer::singleShot(0, [&handled] { handled = true; });
  return QTest::qWaitFor([&handled] { return handled; }, timeout_ms);
}

}  // namespace quillbox::testing
