// The Qt notice box, driven through the real QMessageBox on the offscreen
// platform: its form, its text shown as plain lines, and the three ways of
// dismissing it.
#include "qt/notice_qt.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "modal_script.h"
#include "notice.h"

using quillbox::BoxNoticeSink;
using quillbox::QtNoticeBox;
using namespace quillbox::testing;

// Puts up real notice boxes and has a script answer them, then compares what the script noted with
// what was expected. Showing a box blocks until it is dismissed, so each test queues its answers
// first; the script's timer fires inside the box's own event loop, where it describes the window
// and runs the next step. After the call returns, no step may be left over and the notes must
// match the boxes shown.
class NoticeQtTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt Test pairs a slot with its rows by the _data suffix, so the two names must change together.
  void ShowsTextAsPlainLines_data();
  void ShowsTextAsPlainLines();
  void EveryWayOfDismissingReturns_data();
  void EveryWayOfDismissingReturns();
  void SinkPutsTheFixedCaption();
};

void NoticeQtTest::ShowsTextAsPlainLines_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("shown");  // the label's text
  QTest::addColumn<int>("lines");
  QTest::newRow("one line") << QByteArray("No file selected!")
                            << QStringLiteral("No file selected!") << 1;
  QTest::newRow("two line feeds, three lines")
      << QByteArray("Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent")
      << QStringLiteral("Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent") << 3;
  QTest::newRow("markup stays text") << QByteArray("<b>(12)0000000x</b> & <br>")
                                     << QStringLiteral("<b>(12)0000000x</b> & <br>") << 1;
  // A hex escape runs on while hex digits follow; here the letter t and the slash end it. The
  // bytes C3 A9 must come out as the single character U+00E9.
  QTest::newRow("UTF-8 name")
      << QByteArray("Finished with /tmp/Saison \xC3\xA9t\xC3\xA9/GL2019.TXT")
      << QStringLiteral("Finished with /tmp/Saison \u00E9t\u00E9/GL2019.TXT") << 1;
  QTest::newRow("empty text") << QByteArray("") << QString() << 1;
}

void NoticeQtTest::ShowsTextAsPlainLines() {
  QFETCH(QByteArray, text);
  QFETCH(QString, shown);
  QFETCH(int, lines);

  QString label_text;
  ModalScript script;
  script.then(Inspect(
      [&](QWidget* modal) {
        const auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Returning false puts the step back for the next poll, so OK is pressed only after the
        // label has been read.
        if (label == nullptr) return false;
        label_text = label->text();
        return true;
      },
      PressOk()));

  QtNoticeBox box;
  box.show(text.toStdString(), "Corvane");

  QCOMPARE(script.pending(), 0);
  QCOMPARE(script.seen().size(), 1);
  // The script's notes write a line feed as a backslash and an n, so the expected text needs the
  // same change; the label below is compared unescaped.
  QString escaped = shown;
  escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  // A label returns its markup unchanged even when it renders it, so format=plain is what proves
  // that tags are not interpreted.
  QCOMPARE(script.seen().first(),
           QStringLiteral("message box 'Corvane' text='%1' buttons=[OK] icon=none format=plain "
                          "modality=application owner=none")
               .arg(escaped));
  QCOMPARE(label_text, shown);
  // Splitting keeps empty parts, so the count is line feeds plus one: two feeds give 3.
  QCOMPARE(label_text.split(QLatin1Char('\n')).size(), lines);
}

void NoticeQtTest::EveryWayOfDismissingReturns_data() {
  QTest::addColumn<int>("way");
  QTest::newRow("OK button") << 0;
  QTest::newRow("Escape key") << 1;
  QTest::newRow("close box") << 2;
}

void NoticeQtTest::EveryWayOfDismissingReturns() {
  QFETCH(int, way);
  // The row's number indexes this array, so its order must follow the data rows: 0 OK, 1 Escape, 2
  // close box.
  const ModalScript::Action answers[] = {PressOk(), PressEscape(), CloseWindow()};

  ModalScript script;
  script.then(answers[way]);
  QtNoticeBox box;
  box.show("Finished with /tmp/GL2019.TXT", "Corvane");

  // Returning at all is the point: a box that ignored the answer would
  // still be waiting, and the script would end the program.
  QCOMPARE(script.pending(), 0);
  QCOMPARE(script.seen().size(), 1);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void NoticeQtTest::SinkPutsTheFixedCaption() {
  ModalScript script;
  // Both answers are queued ahead; the second waits until the second notice opens.
  script.then(PressOk()).then(PressOk());
  QtNoticeBox box;
  BoxNoticeSink notices(box);
  notices.ShowNotice("No file selected!");
  notices.ShowNotice("No filename provided or selected!");

  QCOMPARE(script.pending(), 0);
  QCOMPARE(script.seen(),
           QStringList({QStringLiteral("message box 'Corvane' text='No file selected!' "
                                       "buttons=[OK] icon=none format=plain modality=application "
                                       "owner=none"),
                        QStringLiteral("message box 'Corvane' text='No filename provided or "
                                       "selected!' buttons=[OK] icon=none format=plain "
                                       "modality=application owner=none")}));
}

// Creates the QApplication that widgets need before any slot runs.
QTEST_MAIN(NoticeQtTest)
#include "notice_qt_test.moc"
