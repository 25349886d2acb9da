// Works the modal windows that come up while a chooser, a notice or a whole
// click runs: each step waits for the next modal window, notes what it
// shows, and answers it as a user would, through its own widgets.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

namespace quillbox::testing {

class ModalScript : public QObject {
 public:
  // Answers one modal window; returns false while it is not ready yet (the
  // step is then asked again on the next poll).
  using Action = std::function<bool(QWidget* modal)>;

  // `owner` is the window the choosers should belong to (may be null); the
  // notes give the choosers' corner relative to it.
  explicit ModalScript(QWidget* owner = nullptr);

  // Adds the step for the next modal window. Starts polling on the first.
  ModalScript& then(Action action);

  // One note per modal window met, in order (see Describe).
  const QStringList& seen() const { return seen_; }
  // Steps not yet done.
  int pending() const { return static_cast<int>(steps_.size()); }

 private:
  void Poll();

  QPointer<QWidget> owner_;
  std::deque<Action> steps_;
  QStringList seen_;
  QPointer<QWidget> current_;            // the modal window the first step works on
  QPointer<QWidget> done_;               // the last one answered, until it has gone
  std::vector<QPointer<QWidget>> busy_;  // windows whose step is running
  QElapsedTimer waiting_;                // since the first step began to wait
  QTimer timer_;
};

// One line telling what a modal window shows: for a file dialog its title,
// mode, filters as shown, the filter shown, the name box, folder ("<home>"
// for the home folder), default suffix, options, modality, owner and corner
// offset from `owner`; for a message box its title, text (line feeds as
// "\n"), buttons ("+picture" on one that shows a picture), icon, text
// format, modality and owner.
QString Describe(QWidget* modal, QWidget* owner);

// Steps.
// Presses the file dialog's Cancel button.
ModalScript::Action CancelDialog();
// Types `name` into the file dialog's name box, then presses Open or Save.
ModalScript::Action TypeNameAndAccept(const QString& name);
// Presses the message box's OK button.
ModalScript::Action PressOk();
// Presses Escape in the modal window.
ModalScript::Action PressEscape();
// Closes the modal window as its close box does.
ModalScript::Action CloseWindow();
// Runs `check` on the modal window first (it may note what it needs, and
// returns false while not ready), then `answer`.
ModalScript::Action Inspect(std::function<bool(QWidget*)> check, ModalScript::Action answer);

// Types `text` into `widget` key by key, characters beyond ASCII included.
void TypeText(QWidget* widget, const QString& text);

// Returns once every event queued before the call has been handled (a zero
// timer started now fires only after them), or false after `timeout_ms`.
// For checks that something did not happen: no fixed wait to guess at.
bool HandleQueuedEvents(int timeout_ms = 5000);

// Reads a file's bytes ("" when it cannot be read).
QByteArray ReadBytes(const QString& name);

}  // namespace quillbox::testing
