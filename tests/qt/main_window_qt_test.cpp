// Both desktop programs as a user meets them on Linux: the main window and
// its one button, and whole clicks worked through the real choosers and
// notices on the offscreen platform, with the reports compared byte for byte
// with the fixtures' expected files.
#include "qt/main_window_qt.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "csv_row_writer.h"
#include "game_log_reader.h"
#include "modal_script.h"
#include "qt/window_font_qt.h"
#include "report_programs.h"

using quillbox::QtMainWindow;
using quillbox::ReportProgram;
using namespace quillbox::testing;

namespace {

enum class Program { kComeback, kSchedule };

ReportProgram ProgramFor(Program program) {
  return program == Program::kComeback ? quillbox::testing::ComebackProgram()
                                       : quillbox::testing::ScheduleProgram();
}

QString DataFile(const char* name) {
  return QStringLiteral(QUILLBOX_TEST_DATA "/") + QLatin1String(name);
}

// What each chooser shows on every showing, as the user first meets it.
const QString kOpenChooser = QStringLiteral(
    "file dialog 'Open File' accept=open mode=existing-file filters=[Text (GL*.txt)] "
    "shown='Text (GL*.txt)' name='' folder=<home> suffix='txt' native=no overwrite-question=no "
    "modality=application owner=main offset=100,100");
const QString kSaveChooser = QStringLiteral(
    "file dialog 'Save File' accept=save mode=any-file filters=[Comma Separated Values "
    "(*.csv)|TEXT (*.txt)] shown='Comma Separated Values (*.csv)' name='' folder=<home> "
    "suffix='txt' native=no overwrite-question=no modality=application owner=main "
    "offset=100,100");

// A notice as every notice looks: caption "Corvane", one OK, no icon, no
// owner, plain text (line feeds shown as "\n").
QString Notice(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return QStringLiteral(
             "message box 'Corvane' text='%1' buttons=[OK] icon=none format=plain "
             "modality=application owner=none")
      .arg(text);
}

// The width the style leaves for the text inside `button`.
int TextAreaWidth(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.rect = QRect(0, 0, 150, 20);
  option.text = button.text();
  return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

QString Escaped(const QByteArray& bytes) {
  QString text = QString::fromLatin1(bytes);
  text.replace(QLatin1String("\r"), QLatin1String("\\r"))
      .replace(QLatin1String("\n"), QLatin1String("\\n\n"));
  return text;
}

}  // namespace

class MainWindowQtTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();
  void WindowAndButtonAsBuilt_data();
  void WindowAndButtonAsBuilt();
  void FallbackFontFitsWithoutCompatibleFace_data();
  void FallbackFontFitsWithoutCompatibleFace();
  void TooLongTextGetsTheNarrowestFallback();
  void ButtonStaysWhenWindowChanges_data();
  void ButtonStaysWhenWindowChanges();
  void KeysNeitherCloseNorRun_data();
  void KeysNeitherCloseNorRun();
  void ClosingEndsTheWindow();
  void TwoClicksThroughTheRealDialogs_data();
  void TwoClicksThroughTheRealDialogs();
  void UnopenableFilesAreToldThroughTheRealDialogs_data();
  void UnopenableFilesAreToldThroughTheRealDialogs();

 private:
  std::unique_ptr<QTemporaryDir> home_;  // the user's home folder in each test
  QByteArray saved_home_;
};

void MainWindowQtTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
  saved_home_ = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(home_->path()));
}

void MainWindowQtTest::cleanup() {
  qputenv("HOME", saved_home_);
  home_.reset();
}

void MainWindowQtTest::WindowAndButtonAsBuilt_data() {
  QTest::addColumn<Program>("program");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("button_text");
  QTest::newRow("comeback_report") << Program::kComeback << "Quillbox (Comebacks)"
                                   << "Let's Write a Result File!!";
  QTest::newRow("schedule_report") << Program::kSchedule << "Quillbox (Schedules)"
                                   << "Let's Write a Schedule File!!";
}

void MainWindowQtTest::WindowAndButtonAsBuilt() {
  QFETCH(Program, program);
  QFETCH(QString, caption);
  QFETCH(QString, button_text);

  QtMainWindow window(ProgramFor(program));
  QVERIFY(!window.isVisible());  // made hidden; shown when the program starts to run
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  QCOMPARE(window.windowTitle(), caption);
  QVERIFY(window.isWindow());
  QVERIFY(window.parentWidget() == nullptr);
  QVERIFY(qobject_cast<QDialog*>(&window) == nullptr);  // no dialog keys of its own
  QCOMPARE(window.frameGeometry().topLeft(), QPoint(300, 300));
  QCOMPARE(window.geometry().size(), QSize(370, 100));

  const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
  QCOMPARE(buttons.size(), 1);
  QPushButton* button = window.findChild<QPushButton*>(QStringLiteral("runButton"));
  QVERIFY(button != nullptr);
  QCOMPARE(button, window.run_button());
  QCOMPARE(button->property("controlId").toInt(), 100);
  QCOMPARE(button->text(), button_text);
  QCOMPARE(button->geometry(), QRect(80, 10, 150, 20));
  QVERIFY(button->isVisible());
  QVERIFY(!button->isDefault());
  QVERIFY(!button->autoDefault());
  QVERIFY(button->focusPolicy() & Qt::TabFocus);
  // The text fits the button's text area with the face actually drawn:
  // 8 points of a face with the widths of "MS Sans Serif", or a narrower
  // stand-in where the machine has none.
  const int advance = button->fontMetrics().horizontalAdvance(button_text);
  const int room = TextAreaWidth(*button);
  const QFontInfo drawn(button->font());
  QVERIFY2(advance <= room, qPrintable(QStringLiteral("%1 %2pt: text %3 px, room %4 px")
                                           .arg(drawn.family())
                                           .arg(drawn.pointSize())
                                           .arg(advance)
                                           .arg(room)));
  const bool compatible =
      quillbox::MetricCompatibleFaces().contains(drawn.family(), Qt::CaseInsensitive);
  if (compatible) QCOMPARE(drawn.pointSize(), 8);
  // Run under a font set without any compatible face, the stand-in is used.
  if (qEnvironmentVariableIsSet("QUILLBOX_EXPECT_FALLBACK_FONT")) QVERIFY(!compatible);
  QVERIFY(drawn.pointSize() >= 6);
}

void MainWindowQtTest::FallbackFontFitsWithoutCompatibleFace_data() {
  QTest::addColumn<QString>("button_text");
  QTest::addColumn<QStringList>("faces");
  const QStringList none = {QStringLiteral("No Such Face Anywhere")};
  QTest::newRow("result text, no face installed") << "Let's Write a Result File!!" << none;
  QTest::newRow("schedule text, no face installed") << "Let's Write a Schedule File!!" << none;
  QTest::newRow("schedule text, no faces named")
      << "Let's Write a Schedule File!!" << QStringList();
}

// Whatever the machine has, the fallback takes an installed face in which
// the text fits; no named face is taken that is not there.
void MainWindowQtTest::FallbackFontFitsWithoutCompatibleFace() {
  QFETCH(QString, button_text);
  QFETCH(QStringList, faces);
  QtMainWindow window(quillbox::testing::ScheduleProgram());
  const int room = TextAreaWidth(*window.run_button());

  const QFont font = quillbox::ChooseWindowFont(button_text, room, faces);
  const QFontInfo drawn(font);
  QVERIFY2(QFontDatabase::families().contains(drawn.family(), Qt::CaseInsensitive),
           qPrintable(drawn.family()));
  QVERIFY(drawn.family() != faces.value(0));
  const int advance = QFontMetrics(font).horizontalAdvance(button_text);
  QVERIFY2(advance <= room, qPrintable(QStringLiteral("%1 %2pt stretch %3: text %4 px, room %5 px")
                                           .arg(drawn.family())
                                           .arg(drawn.pointSize())
                                           .arg(font.stretch())
                                           .arg(advance)
                                           .arg(room)));
  QVERIFY(drawn.pointSize() >= 6);
}

// A text too long for any stand-in gets the narrowest one, still a face
// that is installed, instead of no font at all.
void MainWindowQtTest::TooLongTextGetsTheNarrowestFallback() {
  const QString text =
      QStringLiteral("Let's Write a Schedule File!! Let's Write a Schedule File!!");
  const QFont font = quillbox::ChooseWindowFont(text, 150, {});
  QCOMPARE(font.pointSize(), 6);
  QVERIFY(QFontDatabase::families().contains(QFontInfo(font).family(), Qt::CaseInsensitive));
}

void MainWindowQtTest::ButtonStaysWhenWindowChanges_data() {
  QTest::addColumn<int>("change");
  QTest::newRow("wider and taller") << 0;
  QTest::newRow("smaller than the button") << 1;
  QTest::newRow("maximized") << 2;
  QTest::newRow("minimized") << 3;
  QTest::newRow("maximized, then restored") << 4;
}

void MainWindowQtTest::ButtonStaysWhenWindowChanges() {
  QFETCH(int, change);
  QtMainWindow window(quillbox::testing::ComebackProgram());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  switch (change) {
    case 0:
      window.resize(800, 600);
      break;
    case 1:
      window.resize(60, 15);
      break;
    case 2:
      window.showMaximized();
      break;
    case 3:
      window.showMinimized();
      break;
    default:
      window.showMaximized();
      QVERIFY(HandleQueuedEvents());
      window.showNormal();
      break;
  }
  // Every event the change queued has been handled: the window has had its
  // chance to move the button.
  QVERIFY(HandleQueuedEvents());
  QCOMPARE(window.run_button()->geometry(), QRect(80, 10, 150, 20));
  if (change == 1) QCOMPARE(window.geometry().size(), QSize(60, 15));  // it does resize
}

void MainWindowQtTest::KeysNeitherCloseNorRun_data() {
  QTest::addColumn<bool>("on_button");
  QTest::addColumn<int>("key");
  QTest::newRow("Escape to the window") << false << int(Qt::Key_Escape);
  QTest::newRow("Escape to the button") << true << int(Qt::Key_Escape);
  QTest::newRow("Return to the button") << true << int(Qt::Key_Return);
  QTest::newRow("Enter to the button") << true << int(Qt::Key_Enter);
  QTest::newRow("Return to the window") << false << int(Qt::Key_Return);
}

void MainWindowQtTest::KeysNeitherCloseNorRun() {
  QFETCH(bool, on_button);
  QFETCH(int, key);
  QtMainWindow window(quillbox::testing::ComebackProgram());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // No steps: any chooser or notice that came up would end the test.
  ModalScript script(&window);
  QWidget* target = on_button ? static_cast<QWidget*>(window.run_button()) : &window;
  QTest::keyClick(target, static_cast<Qt::Key>(key));
  // A click the key queued would have run by now (and shown a chooser).
  QVERIFY(HandleQueuedEvents());

  QVERIFY(window.isVisible());
  QVERIFY(script.seen().isEmpty());
}

void MainWindowQtTest::ClosingEndsTheWindow() {
  auto window = std::make_unique<QtMainWindow>(quillbox::testing::ScheduleProgram());
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QCloseEvent close;  // what the close box sends
  QCoreApplication::sendEvent(window->windowHandle(), &close);
  QVERIFY(close.isAccepted());
  QVERIFY(!window->isVisible());
}

void MainWindowQtTest::TwoClicksThroughTheRealDialogs_data() {
  QTest::addColumn<Program>("program");
  QTest::addColumn<QString>("game_log");
  QTest::addColumn<QString>("expected_report");
  QTest::addColumn<QStringList>("run_notices");  // the report run's notices, in order

  // comeback_small.txt: 7 games. Counted (both final scores over 6 and a lead
  // of 6 or more after five): 04/02 (8-1 after five, 9-10: comeback), 04/04
  // (11-0, 11-7), 04/05 (1-7, 7-7), 04/07 (0-7, 8-7: comeback); so 4 games, 2
  // comebacks, share 0.500. No home line score has "(" among its first five.
  QTest::newRow("comeback_report")
      << Program::kComeback << DataFile("comeback_small.txt")
      << DataFile("comeback_small.expected.csv")
      << QStringList{"Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent"};
  // schedule_small.txt: 4 records; the second's field 1 is "20190515" with
  // its quotes (a tab stands before the opening quote). Each record shows
  // its progress notice; the closing notice names the game log.
  const QString schedule = DataFile("schedule_small.txt");
  QTest::newRow("schedule_report")
      << Program::kSchedule << schedule << DataFile("schedule_small.expected.csv")
      << QStringList{" 1 20190514  50", " 2 \"20190515\"  34", " 3 20190515  50", " 4 20190516  50",
                     "Finished with " + schedule};
}

void MainWindowQtTest::TwoClicksThroughTheRealDialogs() {
  QFETCH(Program, program);
  QFETCH(QString, game_log);
  QFETCH(QString, expected_report);
  QFETCH(QStringList, run_notices);
  const QByteArray expected = ReadBytes(expected_report);
  QVERIFY(!expected.isEmpty());

  QtMainWindow window(ProgramFor(program));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // First click: both choosers cancelled once (their notices dismissed by OK
  // and by Escape), then named; the run's notices answered by OK and by the
  // close box in turn.
  const QString first_report = home_->filePath(QStringLiteral("first.csv"));
  {
    ModalScript script(&window);
    script.then(CancelDialog())
        .then(PressOk())
        .then(TypeNameAndAccept(game_log))
        .then(CancelDialog())
        .then(PressEscape())
        .then(TypeNameAndAccept(first_report));
    for (int i = 0; i < run_notices.size(); ++i) {
      script.then(i % 2 == 0 ? PressOk() : CloseWindow());
    }
    QTest::mouseClick(window.run_button(), Qt::LeftButton);

    QStringList seen = {kOpenChooser,
                        Notice("No file selected!"),
                        kOpenChooser,
                        kSaveChooser,
                        Notice("No filename provided or selected!"),
                        kSaveChooser};
    for (const QString& text : run_notices) seen << Notice(text);
    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.seen(), seen);
  }
  const QByteArray first_bytes = ReadBytes(first_report);
  QVERIFY2(first_bytes == expected, qPrintable(QStringLiteral("report:\n%1\nexpected:\n%2")
                                                   .arg(Escaped(first_bytes), Escaped(expected))));
  QVERIFY(window.isVisible());

  // Second click: the same again from the start, with fresh choosers, and
  // the run's notices exactly as in the first (counts start again at 0).
  const QString second_report = home_->filePath(QStringLiteral("second.csv"));
  {
    ModalScript script(&window);
    script.then(TypeNameAndAccept(game_log)).then(TypeNameAndAccept(second_report));
    for (int i = 0; i < run_notices.size(); ++i) script.then(PressOk());
    QTest::mouseClick(window.run_button(), Qt::LeftButton);

    QStringList seen = {kOpenChooser, kSaveChooser};
    for (const QString& text : run_notices) seen << Notice(text);
    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.seen(), seen);
  }
  QCOMPARE(ReadBytes(second_report), expected);
  QCOMPARE(ReadBytes(first_report), expected);  // the first report is left alone
}

void MainWindowQtTest::UnopenableFilesAreToldThroughTheRealDialogs_data() {
  QTest::addColumn<bool>("hold_game_log");  // else the report is held
  QTest::newRow("game log held by another reader") << true;
  QTest::newRow("report held by another holder") << false;
}

void MainWindowQtTest::UnopenableFilesAreToldThroughTheRealDialogs() {
  QFETCH(bool, hold_game_log);
  const QString game_log = home_->filePath(QStringLiteral("GL2019.TXT"));
  QVERIFY(QFile::copy(DataFile("comeback_small.txt"), game_log));
  const QString report = home_->filePath(QStringLiteral("report.csv"));
  const QByteArray old_report = "\"kept\"\r\n";
  {
    QFile file(report);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old_report);
  }

  // Another holder has the file for its sole use; the reason the click must
  // give is the one the system gives any other opener of it.
  const QString held = hold_game_log ? game_log : report;
  quillbox::GameLogReader holder;
  QVERIFY(holder.open(QFile::encodeName(held).toStdString()));
  std::string reason;
  if (hold_game_log) {
    quillbox::GameLogReader other;
    QVERIFY(!other.open(QFile::encodeName(held).toStdString()));
    reason = other.failure();
  } else {
    quillbox::CsvRowWriter other;
    QVERIFY(!other.open(QFile::encodeName(held).toStdString()));
    reason = other.failure();
  }
  QVERIFY(!reason.empty());

  QtMainWindow window(quillbox::testing::ComebackProgram());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  ModalScript script(&window);
  script.then(TypeNameAndAccept(game_log));
  if (!hold_game_log) script.then(TypeNameAndAccept(report));
  script.then(PressOk());
  QTest::mouseClick(window.run_button(), Qt::LeftButton);

  const QString told =
      hold_game_log
          ? "Could not open the game log " + game_log + "\n" + QString::fromStdString(reason)
          : "Could not open the report file " + report + "\n" + QString::fromStdString(reason);
  const QStringList seen = hold_game_log ? QStringList{kOpenChooser, Notice(told)}
                                         : QStringList{kOpenChooser, kSaveChooser, Notice(told)};
  QCOMPARE(script.pending(), 0);
  QCOMPARE(script.seen(), seen);
  QCOMPARE(ReadBytes(report), old_report);  // no report touched
  holder.close();
  // The click let go of the game log: it can be had for sole use again.
  quillbox::GameLogReader after;
  QVERIFY(after.open(QFile::encodeName(game_log).toStdString()));
}

QTEST_MAIN(MainWindowQtTest)
#include "main_window_qt_test.moc"
