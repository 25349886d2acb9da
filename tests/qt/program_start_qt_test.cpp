// The Linux start-up as the programs run it: RunReportProgram with command
// lines that Qt would act on if it saw them, the window it shows, the
// arithmetic mode it sets, and exit code 0 once the window is closed.
#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "arithmetic.h"
#include "main_window.h"
#include "qt/main_window_qt.h"
#include "report_programs.h"

namespace {

// What the running program showed, noted from inside its event loop.
struct Observed {
  bool ran = false;
  int windows = 0;
  QString title;
  QRect frame;
  QSize client;
  QString button_text;
  QRect button;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QStringList arguments;
  quillbox::ArithmeticState arithmetic;
};
Observed observed;  // filled by the start-up hook of each run

// Called by every QApplication as it is made: once the program's loop runs,
// note the window and close it as its close box would.
void WatchStartUp() {
  QTimer::singleShot(0, [] {
    observed.ran = true;
    observed.direction = QGuiApplication::layoutDirection();
    observed.arguments = QCoreApplication::arguments();
    observed.arithmetic = quillbox::SaveArithmeticState();
    QWidget* main = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      ++observed.windows;
      main = widget;
    }
    if (main == nullptr) return;
    observed.title = main->windowTitle();
    observed.frame = main->frameGeometry();
    observed.client = main->geometry().size();
    if (const auto* button = main->findChild<QPushButton*>(QStringLiteral("runButton"))) {
      observed.button_text = button->text();
      observed.button = button->geometry();
    }
    QCloseEvent close;
    QCoreApplication::sendEvent(main->windowHandle(), &close);
  });
}
Q_COREAPP_STARTUP_FUNCTION(WatchStartUp)

}  // namespace

class ProgramStartQtTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ArgumentsChangeNothing_data();
  void ArgumentsChangeNothing();
};

void ProgramStartQtTest::ArgumentsChangeNothing_data() {
  QTest::addColumn<bool>("comeback");
  QTest::addColumn<QStringList>("arguments");  // after the program's name; "<none>": argc 0
  // Each of these would change the window, its direction or the platform
  // (and so end the program) if Qt were given them.
  const QStringList qt_options = {
      "-platform",        "no-such-platform", "-reverse", "-qwindowtitle", "Other",
      "-qwindowgeometry", "100x50+10+10",     "-style",   "no-such-style"};
  QTest::newRow("comeback_report, Qt's options") << true << qt_options;
  QTest::newRow("schedule_report, Qt's options") << false << qt_options;
  QTest::newRow("comeback_report, file names") << true << QStringList{"GL2019.TXT", "out.csv"};
  QTest::newRow("schedule_report, no arguments") << false << QStringList{};
  QTest::newRow("schedule_report, not even a name") << false << QStringList{"<none>"};
}

void ProgramStartQtTest::ArgumentsChangeNothing() {
  QFETCH(bool, comeback);
  QFETCH(QStringList, arguments);

  std::vector<QByteArray> storage = {comeback ? "comeback_report" : "schedule_report"};
  const bool no_arguments = arguments == QStringList{"<none>"};
  if (!no_arguments) {
    for (const QString& argument : arguments) storage.push_back(argument.toLocal8Bit());
  }
  std::vector<char*> argv;
  for (QByteArray& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = no_arguments ? 0 : static_cast<int>(storage.size());

  observed = Observed{};
  const int exit_code = quillbox::RunReportProgram(
      comeback ? quillbox::testing::ComebackProgram() : quillbox::testing::ScheduleProgram(), argc,
      no_arguments ? nullptr : argv.data());

  QCOMPARE(exit_code, 0);
  QVERIFY(observed.ran);
  QCOMPARE(observed.windows, 1);
  QCOMPARE(observed.title, comeback ? QStringLiteral("Quillbox (Comebacks)")
                                    : QStringLiteral("Quillbox (Schedules)"));
  QCOMPARE(observed.frame.topLeft(), QPoint(300, 300));
  QCOMPARE(observed.client, QSize(370, 100));
  QCOMPARE(observed.button_text, comeback ? QStringLiteral("Let's Write a Result File!!")
                                          : QStringLiteral("Let's Write a Schedule File!!"));
  QCOMPARE(observed.button, QRect(80, 10, 150, 20));
  QCOMPARE(observed.direction, Qt::LeftToRight);
  QCOMPARE(observed.arguments.size(), 1);  // the program's name and nothing more
#if defined(__x86_64__) || defined(__i386__)
  // Extended precision, round to nearest, every exception masked.
  QCOMPARE(observed.arithmetic.x87_control, std::uint16_t{0x037F});
  QCOMPARE(observed.arithmetic.sse_control & 0xFFC0u, 0x1F80u);
#endif
}

QTEST_APPLESS_MAIN(ProgramStartQtTest)
#include "program_start_qt_test.moc"
