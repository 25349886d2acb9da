// End-to-end tests of comeback_report.exe and schedule_report.exe. Each test
// starts the real program under the same Wine as this driver and works
// through its real windows as a user would: the main window and its button,
// the open and save choosers, every notice, the report on disk and the exit
// code. Every wait has a limit; no window manager is assumed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/file_holder.h"
#include "support/temp_dir.h"
#include "tool_session.h"

namespace {

using namespace quillbox::e2e;
using quillbox::testing::FileHolder;
using quillbox::testing::TempDir;

// Controls of the common chooser and of a message box.
constexpr int kNameCombo = 0x47c;      // cmb13: the file-name box of the explorer chooser
constexpr int kNameEdit = 0x480;       // edt1: the older form of the file-name box
constexpr int kFilterCombo = 0x470;    // cmb1: the filter list
constexpr int kReadOnlyCheck = 0x410;  // chk1: the read-only check box
constexpr int kNoticeText = 0xFFFF;    // the static text of a message box

// The main window's place and its button, in pixels.
constexpr int kRunButtonId = 100;
constexpr RECT kButtonInClient{80, 10, 80 + 150, 10 + 20};
constexpr int kClientWidth = 370;
constexpr int kClientHeight = 100;
constexpr POINT kWindowCorner{300, 300};
constexpr int kChooserOffset = 100;

constexpr const char* kDialogClass = "#32770";
constexpr const char* kNoticeCaption = "Corvane";
constexpr const char* kNoGameLog = "No file selected!";
constexpr const char* kNoReport = "No filename provided or selected!";

// Stands for the game log's full name in expected notices.
constexpr const char* kGameLogMark = "{game_log}";

// The program's window font: "MS Sans Serif" 8 points, normal weight, not
// italic, ANSI characters, as the dialog template asks for it.
constexpr const char* kTemplateFace = "MS Sans Serif";
constexpr int kTemplatePoints = 8;
// The raised edge a push button draws inside its client area, each side.
constexpr int kPushButtonFrame = 2;

struct TextFit {
  int width = 0;     // pixels the text takes on one line
  std::string face;  // the face the font came out as, "" when none was made
};

// Makes a font of `face`, `height` (negative: the character height in
// pixels) and `charset` in this Wine, and measures `text` in it on a screen
// device context.
TextFit MeasureText(const char* face, int height, BYTE charset, const std::string& text) {
  TextFit fit;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return fit;
  HFONT font =
      CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, face);
  if (font != nullptr) {
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    if (GetTextExtentPoint32A(screen, text.data(), static_cast<int>(text.size()), &size)) {
      fit.width = size.cx;
    }
    char drawn[LF_FACESIZE] = "";
    GetTextFaceA(screen, sizeof drawn, drawn);
    fit.face = drawn;
    SelectObject(screen, old);
    DeleteObject(font);
  }
  ReleaseDC(nullptr, screen);
  return fit;
}

// `text` in the template's font, its height from the screen's pixels per
// inch as a dialog makes it.
TextFit MeasureInTemplateFont(const std::string& text) {
  HDC screen = GetDC(nullptr);
  const int pixels_per_inch = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return MeasureText(kTemplateFace, -MulDiv(kTemplatePoints, pixels_per_inch, 72), ANSI_CHARSET,
                     text);
}

// One click's run: the fixture chosen as the game log, the report expected
// from it, and the notices the run shows after the choosers, in order.
struct RunCase {
  std::string fixture;          // in the test data folder
  std::string expected_report;  // in the test data folder
  std::vector<std::string> notices;
};

struct ProgramCase {
  std::string name;  // the program file without ".exe"
  std::string caption;
  std::string button_text;
  RunCase first_run;   // with cancelled choosers before the names are given
  RunCase second_run;  // its report written over the first run's
};

std::string Windows(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

std::string DataFile(const std::string& name) {
  return Windows(std::string(QUILLBOX_TEST_DATA) + "/" + name);
}

std::string FileBytes(const std::string& name) { return TempDir::read(name); }

// How a notice is dismissed; all three must mean the same to the program.
enum class Dismissal { kOkButton, kEscapeKey, kCloseBox };

// How a chooser is left without a name.
enum class Cancel { kCancelButton, kCloseBox };

const ProgramCase kPrograms[] = {
    {"comeback_report",
     "Quillbox (Comebacks)",
     "Let's Write a Result File!!",
     // Home line scores with "(" among their first five innings show the
     // check notice: games 1 and 2, not game 3 (its "(" stands at 7).
     // Counted: all three (leads of 11, 22 and 10); comeback: game 3 only.
     {"comeback_check_notice.txt",
      "comeback_check_notice.expected.csv",
      {"(12)0000000x", "1(10)0(11)0000x",
       "Down by 6 after 5:  3\nComebacks to win :  1\n0.333 Percent"}},
     // Counted: games 1 (8-1 after five), 3 (11-0), 4 (1-7), 6 (0-7);
     // comebacks 1 and 6. The counts start again at 0 for this run.
     {"comeback_small.txt",
      "comeback_small.expected.csv",
      {"Down by 6 after 5:  4\nComebacks to win :  2\n0.500 Percent"}}},
    {"schedule_report",
     "Quillbox (Schedules)",
     "Let's Write a Schedule File!!",
     // Twelve records: progress notices for the first nine only, record 5
     // (8 and 8) included although it gets no row.
     {"schedule_progress.txt",
      "schedule_progress.expected.csv",
      {" 1 20190701  50", " 2 20190702  50", " 3 20190703  50", " 4 20190704  50",
       " 5 20190704  50", " 6 20190705  50", " 7 20190706  50", " 8 20190707  50",
       " 9 20190708  50", std::string("Finished with ") + kGameLogMark}},
     // Record 2 has a tab before its opening quote, so its field 1 keeps
     // both quotes (code 34); the counter starts again at 1.
     {"schedule_small.txt",
      "schedule_small.expected.csv",
      {" 1 20190514  50", " 2 \"20190515\"  34", " 3 20190515  50", " 4 20190516  50",
       std::string("Finished with ") + kGameLogMark}}},
};

// Names the case in failure messages instead of a dump of its bytes.
void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.name; }

std::string ProgramName(const ::testing::TestParamInfo<ProgramCase>& info) {
  return info.param.name;
}

class DesktopProgram : public ::testing::TestWithParam<ProgramCase> {
 protected:
  // Starts the program (with arguments, which it must ignore) and finds its
  // main window and run button.
  void SetUp() override {
    const std::string program =
        Windows(std::string(QUILLBOX_TOOL_DIR) + "/" + GetParam().name + ".exe");
    ASSERT_TRUE(LetWinePlaceWindowsOf(GetParam().name + ".exe"));
    std::string error;
    ASSERT_TRUE(tool_.start(program, "--ignored \"c:\\no such file.txt\" 1 2 3", error)) << error;
    main_ = AwaitTopLevel(tool_.id(), kDialogClass, GetParam().caption);
    ASSERT_NE(main_, nullptr) << "no window \"" << GetParam().caption << "\" of class "
                              << kDialogClass << " within " << kWaitLimit.count()
                              << " ms (is an X display set? run through scripts/wine-env.sh)";
    button_ = GetDlgItem(main_, kRunButtonId);
    ASSERT_NE(button_, nullptr) << "the main window has no control " << kRunButtonId;
  }

  // A click on the run button, as the mouse gives it.
  void Click() { PostMessageA(button_, BM_CLICK, 0, 0); }

  // The next dialog window the program shows, which must carry `caption`.
  void AwaitNext(const std::string& caption, HWND& dialog) {
    dialog = AwaitDialog(tool_.id(), main_);
    ASSERT_NE(dialog, nullptr) << "no \"" << Visible(caption) << "\" within " << kWaitLimit.count()
                               << " ms";
    char text[512] = "";
    GetWindowTextA(dialog, text, sizeof text);
    ASSERT_EQ(std::string(text), caption) << "another window came first";
  }

  // The next chooser: its title, owner, place and settings as the prompt
  // asks for them on every showing.
  void AwaitChooser(const std::string& title, const std::string& first_filter, HWND& chooser) {
    ASSERT_NO_FATAL_FAILURE(AwaitNext(title, chooser));
    EXPECT_EQ(ClassOf(chooser), kDialogClass);
    EXPECT_EQ(GetWindow(chooser, GW_OWNER), main_) << "the chooser is not owned by the window";
    EXPECT_FALSE(IsWindowEnabled(main_)) << "the main window stays enabled under the chooser";
    RECT owner{};
    GetWindowRect(main_, &owner);
    RECT placed{};
    GetWindowRect(chooser, &placed);
    EXPECT_EQ(placed.left, owner.left + kChooserOffset)
        << "chooser " << Describe(placed) << ", window " << Describe(owner);
    EXPECT_EQ(placed.top, owner.top + kChooserOffset)
        << "chooser " << Describe(placed) << ", window " << Describe(owner);
    EXPECT_EQ(TextOf(NameBox(chooser)), "") << "the name box does not open empty";
    EXPECT_EQ(TextOf(GetDlgItem(chooser, kFilterCombo)), first_filter);
    HWND read_only = GetDlgItem(chooser, kReadOnlyCheck);
    EXPECT_TRUE(read_only == nullptr || !IsWindowVisible(read_only))
        << "the chooser shows a read-only check box";
  }

  static HWND NameBox(HWND chooser) {
    HWND box = GetDlgItem(chooser, kNameCombo);
    return box != nullptr ? box : GetDlgItem(chooser, kNameEdit);
  }

  void CancelChooser(HWND chooser, Cancel how) {
    if (how == Cancel::kCancelButton) {
      PostMessageA(GetDlgItem(chooser, IDCANCEL), BM_CLICK, 0, 0);
    } else {
      PostMessageA(chooser, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    ASSERT_TRUE(AwaitGone(chooser)) << "the chooser did not close";
  }

  // Types `name` into the chooser's name box and presses its OK button.
  void ChooseName(HWND chooser, const std::string& name) {
    HWND box = NameBox(chooser);
    ASSERT_NE(box, nullptr) << "the chooser has no file-name box";
    ASSERT_TRUE(SetTextOf(box, name));
    PostMessageA(GetDlgItem(chooser, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(AwaitGone(chooser)) << "the chooser did not take " << Visible(name);
  }

  // The next notice: its caption, text and form; then it is dismissed.
  void ExpectNotice(const std::string& expected, Dismissal how) {
    HWND box = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwaitNext(kNoticeCaption, box)) << "expecting " << Visible(expected);
    std::string text;
    ASSERT_NO_FATAL_FAILURE(ReadNotice(box, text));
    EXPECT_EQ(Visible(text), Visible(expected));
    Dismiss(box, how);
  }

  // Reads a notice's text and checks its form: no owner, one OK button, no
  // icon, the main window disabled while it is shown.
  void ReadNotice(HWND box, std::string& text) {
    HWND label = GetDlgItem(box, kNoticeText);
    ASSERT_NE(label, nullptr) << "the notice has no text control";
    text = TextOf(label);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "the notice has an owner";
    EXPECT_FALSE(IsWindowEnabled(main_)) << "the main window stays enabled under the notice";
    int buttons = 0;
    for (HWND child : ChildrenOf(box)) {
      if (!IsWindowVisible(child)) continue;
      const LONG style = GetWindowLongA(child, GWL_STYLE);
      if (ClassOf(child) == "Button") ++buttons;
      // The box may keep its icon control; it must stay empty.
      if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
        EXPECT_EQ(IconOf(child), 0) << "the notice shows an icon";
      }
    }
    EXPECT_EQ(buttons, 1) << "the notice should have one button";
    EXPECT_NE(GetDlgItem(box, IDOK), nullptr) << "the notice's button is not OK";
  }

  void Dismiss(HWND box, Dismissal how) {
    switch (how) {
      case Dismissal::kOkButton:
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        break;
      case Dismissal::kEscapeKey:
        PostKey(GetDlgItem(box, IDOK), VK_ESCAPE);
        break;
      case Dismissal::kCloseBox:
        PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    ASSERT_TRUE(AwaitGone(box)) << "the notice did not close";
  }

  // Gives both names at once and works through the run's notices.
  void RunWith(const RunCase& run, const std::string& game_log, const std::string& report) {
    HWND chooser = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Open File", "Text ", chooser));
    ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, game_log));
    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Save File", "Comma Separated Values", chooser));
    ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, report));
    ASSERT_NO_FATAL_FAILURE(ExpectRunNotices(run, game_log));
  }

  void ExpectRunNotices(const RunCase& run, const std::string& game_log) {
    const Dismissal ways[] = {Dismissal::kOkButton, Dismissal::kEscapeKey, Dismissal::kCloseBox};
    for (std::size_t i = 0; i < run.notices.size(); ++i) {
      std::string expected = run.notices[i];
      if (const auto mark = expected.find(kGameLogMark); mark != std::string::npos) {
        expected.replace(mark, std::string(kGameLogMark).size(), game_log);
      }
      SCOPED_TRACE("run notice " + std::to_string(i + 1));
      ASSERT_NO_FATAL_FAILURE(ExpectNotice(expected, ways[i % 3]));
    }
  }

  void ExpectReport(const std::string& report, const RunCase& run) {
    const std::string expected = FileBytes(DataFile(run.expected_report));
    ASSERT_FALSE(expected.empty()) << "no expected report " << DataFile(run.expected_report);
    EXPECT_EQ(Visible(FileBytes(report)), Visible(expected)) << "report " << report;
  }

  // The window is idle again after a click that ended early: it is enabled,
  // and the next click starts from the open chooser (not a save chooser, not
  // a notice) and runs in full.
  void ExpectFullRunOnNextClick(const std::string& game_log, const std::string& report) {
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != 0; }))
        << "the main window stays disabled";
    Click();
    SCOPED_TRACE("the next click");
    ASSERT_NO_FATAL_FAILURE(RunWith(GetParam().first_run, game_log, report));
    ASSERT_NO_FATAL_FAILURE(ExpectReport(report, GetParam().first_run));
  }

  void CloseAndExpectExitCodeZero() {
    PostMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD exit_code = 1;
    ASSERT_TRUE(tool_.wait_for_exit(exit_code)) << "the program did not end after the close box";
    EXPECT_EQ(exit_code, 0u);
    EXPECT_FALSE(IsWindow(main_));
  }

  ToolProcess tool_;
  HWND main_ = nullptr;
  HWND button_ = nullptr;
  TempDir folder_;
};

TEST_P(DesktopProgram, MainWindowHasItsPlaceSizeAndOneRunButton) {
  char caption[256] = "";
  GetWindowTextA(main_, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), GetParam().caption);
  RECT outer{};
  GetWindowRect(main_, &outer);
  EXPECT_EQ(outer.left, kWindowCorner.x) << Describe(outer);
  EXPECT_EQ(outer.top, kWindowCorner.y) << Describe(outer);
  RECT client{};
  GetClientRect(main_, &client);
  EXPECT_EQ(client.right - client.left, kClientWidth) << Describe(client);
  EXPECT_EQ(client.bottom - client.top, kClientHeight) << Describe(client);
  const LONG style = GetWindowLongA(main_, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetWindow(main_, GW_OWNER), nullptr);
  EXPECT_EQ(GetMenu(main_), nullptr);

  const std::vector<HWND> children = ChildrenOf(main_);
  ASSERT_EQ(children.size(), 1u) << "the window should hold the run button alone";
  EXPECT_EQ(children[0], button_);
  EXPECT_EQ(ClassOf(button_), "Button");
  EXPECT_EQ(TextOf(button_), GetParam().button_text);
  const LONG button_style = GetWindowLongA(button_, GWL_STYLE);
  EXPECT_EQ(button_style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_EQ(button_style & BS_TYPEMASK, BS_PUSHBUTTON) << "not a plain push button";
  EXPECT_EQ(GetWindowLongA(button_, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
  // This Wine answers no WM_GETFONT sent from another process, so the text
  // is measured with the font the program's dialog template asks for, made
  // here in the same Wine: the face Wine picks for it is the one it draws.
  const TextFit fit = MeasureInTemplateFont(GetParam().button_text);
  RECT inside{};
  GetClientRect(button_, &inside);
  const int room = inside.right - inside.left - 2 * kPushButtonFrame;
  EXPECT_GT(fit.width, 0) << "the button text could not be measured in \"" << kTemplateFace << "\"";
  // The minimise, maximise and close glyphs of every title bar come from
  // Wine's own Marlett; without it they show as the letters "0 1 r".
  EXPECT_EQ(MeasureText("Marlett", -13, SYMBOL_CHARSET, "r").face, "Marlett")
      << "Wine's own fonts are missing: title bars show \"0 1 r\"";
  EXPECT_LE(fit.width, room) << "the button text is cut: " << fit.width << " px in " << room
                             << " px, drawn in \"" << fit.face << "\"";

  // The button neither moves nor grows with the window.
  struct Resize {
    const char* name;
    int show;  // ShowWindow command, or -1 for a new size
  };
  const Resize resizes[] = {{"wider and taller", -1},
                            {"maximized", SW_MAXIMIZE},
                            {"minimized", SW_MINIMIZE},
                            {"restored", SW_RESTORE}};
  for (const Resize& resize : resizes) {
    SCOPED_TRACE(resize.name);
    if (resize.show < 0) {
      SetWindowPos(main_, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      ShowWindow(main_, resize.show);
    }
    const RECT button = RectInClient(main_, button_);
    EXPECT_EQ(Describe(button), Describe(kButtonInClient));
  }
  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitCodeZero());
}

TEST_P(DesktopProgram, OnlyTheRunButtonsClickStartsARun) {
  struct Command {
    const char* name;
    WORD id;
    WORD notification;
  };
  const Command others[] = {
      {"run button, double click", kRunButtonId, BN_DOUBLECLICKED},
      {"run button, focus", kRunButtonId, BN_SETFOCUS},
      {"run button, notification 1", kRunButtonId, 1},
      {"identifier 101, click", kRunButtonId + 1, BN_CLICKED},
      {"OK command", IDOK, BN_CLICKED},
      {"cancel command", IDCANCEL, BN_CLICKED},
  };
  for (const Command& command : others) PostCommand(main_, command.id, command.notification);
  // Escape on the focused button: the dialog keyboard handling makes the
  // cancel command of it, which must not close the window.
  PostKey(button_, VK_ESCAPE);
  PostKey(main_, VK_ESCAPE);
  EXPECT_EQ(AwaitDialog(tool_.id(), main_, kSettleTime), nullptr)
      << "a command other than the run button's click opened a window";
  EXPECT_TRUE(IsWindow(main_) && IsWindowVisible(main_)) << "Escape or a command closed the window";
  EXPECT_TRUE(tool_.running());
  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitCodeZero());
}

TEST_P(DesktopProgram, ClickRunsTheWholeSequenceAndASecondClickStartsAfresh) {
  const ProgramCase& program = GetParam();
  const std::string first_log =
      folder_.write("GL2019.TXT", FileBytes(DataFile(program.first_run.fixture)));
  const std::string second_log =
      folder_.write("GL2020.TXT", FileBytes(DataFile(program.second_run.fixture)));
  const std::string report = folder_.file("report.csv");

  Click();
  {
    SCOPED_TRACE("first click");
    // Each cancel brings the notice and the same chooser back, unchanged.
    HWND chooser = nullptr;
    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Open File", "Text ", chooser));
    ASSERT_NO_FATAL_FAILURE(CancelChooser(chooser, Cancel::kCancelButton));
    ASSERT_NO_FATAL_FAILURE(ExpectNotice(kNoGameLog, Dismissal::kOkButton));
    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Open File", "Text ", chooser));
    ASSERT_NO_FATAL_FAILURE(CancelChooser(chooser, Cancel::kCloseBox));
    ASSERT_NO_FATAL_FAILURE(ExpectNotice(kNoGameLog, Dismissal::kEscapeKey));
    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Open File", "Text ", chooser));
    ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, first_log));

    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Save File", "Comma Separated Values", chooser));
    ASSERT_NO_FATAL_FAILURE(CancelChooser(chooser, Cancel::kCancelButton));
    ASSERT_NO_FATAL_FAILURE(ExpectNotice(kNoReport, Dismissal::kCloseBox));
    ASSERT_NO_FATAL_FAILURE(AwaitChooser("Save File", "Comma Separated Values", chooser));
    // A new report name is taken (the file does not exist yet).
    ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, report));
    ASSERT_NO_FATAL_FAILURE(ExpectRunNotices(program.first_run, first_log));
    ASSERT_NO_FATAL_FAILURE(ExpectReport(report, program.first_run));
  }
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main_) != 0; }))
      << "the main window stays disabled after the run";
  Click();
  {
    SCOPED_TRACE("second click, same report name");
    // The existing report is written over without a question.
    ASSERT_NO_FATAL_FAILURE(RunWith(program.second_run, second_log, report));
    ASSERT_NO_FATAL_FAILURE(ExpectReport(report, program.second_run));
  }
  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitCodeZero());
}

// Another program holds the game log with no sharing: the reader cannot open
// it, so the click ends with the notice and never asks for the report. (A
// game log that vanishes between the chooser and the opening cannot be timed
// from outside; a held one fails the same open.)
TEST_P(DesktopProgram, HeldGameLogEndsTheClickWithItsNotice) {
  const std::string game_log =
      folder_.write("GL2019.TXT", FileBytes(DataFile(GetParam().first_run.fixture)));
  FileHolder holder(game_log, FileHolder::Mode::kReading);
  ASSERT_TRUE(holder.holding()) << holder.answer();

  Click();
  HWND chooser = nullptr;
  ASSERT_NO_FATAL_FAILURE(AwaitChooser("Open File", "Text ", chooser));
  ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, game_log));
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(AwaitNext(kNoticeCaption, box)) << "no notice about the held game log";
  std::string text;
  ASSERT_NO_FATAL_FAILURE(ReadNotice(box, text));
  const std::string head = "Could not open the game log " + game_log + "\n";
  EXPECT_EQ(Visible(text.substr(0, head.size())), Visible(head));
  EXPECT_GT(text.size(), head.size()) << "the notice gives no reason";
  ASSERT_NO_FATAL_FAILURE(Dismiss(box, Dismissal::kOkButton));
  holder.release();
  ASSERT_NO_FATAL_FAILURE(ExpectFullRunOnNextClick(game_log, folder_.file("report.csv")));
  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitCodeZero());
}

// Another program holds the report: the notice names it, nothing on disk
// changes, the game log is closed again and no run starts.
TEST_P(DesktopProgram, HeldReportIsLeftAloneAndNoRunStarts) {
  const std::string game_log =
      folder_.write("GL2019.TXT", FileBytes(DataFile(GetParam().first_run.fixture)));
  const std::string old_report = "\"an older report\"\r\n";
  const std::string report = folder_.write("report.csv", old_report);
  FileHolder holder(report, FileHolder::Mode::kReading);
  ASSERT_TRUE(holder.holding()) << holder.answer();

  Click();
  HWND chooser = nullptr;
  ASSERT_NO_FATAL_FAILURE(AwaitChooser("Open File", "Text ", chooser));
  ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, game_log));
  ASSERT_NO_FATAL_FAILURE(AwaitChooser("Save File", "Comma Separated Values", chooser));
  ASSERT_NO_FATAL_FAILURE(ChooseName(chooser, report));
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(AwaitNext(kNoticeCaption, box)) << "no notice about the held report";
  std::string text;
  ASSERT_NO_FATAL_FAILURE(ReadNotice(box, text));
  const std::string head = "Could not open the report file " + report + "\n";
  EXPECT_EQ(Visible(text.substr(0, head.size())), Visible(head));
  EXPECT_GT(text.size(), head.size()) << "the notice gives no reason";
  // The game log is closed by the time the notice shows: nobody holds it.
  HANDLE sole = CreateFileA(game_log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(sole, INVALID_HANDLE_VALUE) << "the game log is still open";
  if (sole != INVALID_HANDLE_VALUE) CloseHandle(sole);
  ASSERT_NO_FATAL_FAILURE(Dismiss(box, Dismissal::kOkButton));
  holder.release();
  EXPECT_EQ(Visible(FileBytes(report)), Visible(old_report)) << "the held report was changed";
  ASSERT_NO_FATAL_FAILURE(ExpectFullRunOnNextClick(game_log, report));
  ASSERT_NO_FATAL_FAILURE(CloseAndExpectExitCodeZero());
}

INSTANTIATE_TEST_SUITE_P(Programs, DesktopProgram, ::testing::ValuesIn(kPrograms), ProgramName);

}  // namespace
