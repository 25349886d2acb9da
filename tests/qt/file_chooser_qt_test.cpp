// The Qt choosers, driven through the real QFileDialog on the offscreen
// platform: what each prompt's request shows, which names it lists, what a
// choice returns, and that nothing is kept from one showing to the next.
#include "qt/file_chooser_qt.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "file_prompts.h"
#include "modal_script.h"

using quillbox::FileChooserRequest;
using quillbox::QtFileChooser;
using namespace quillbox::testing;

namespace {

// Puts each chooser request to QtFileChooser while a scripted user answers the dialog, then
// compares what was seen and returned. Steps go into a ModalScript before choose() is called,
// because choose() returns only after the dialog has been answered; the checks follow it. Each
// data row runs between init(), which makes a new home folder and owner window, and cleanup(),
// which puts the environment back. Rows name a Prompt, and RequestFor turns it into the request
// the programs use.
enum class Prompt { kGameLog, kReport };

FileChooserRequest RequestFor(Prompt prompt, void* owner) {
  return prompt == Prompt::kGameLog ? quillbox::GameLogChooserRequest(owner)
                                    : quillbox::ReportChooserRequest(owner);
}

// The names the dialog's file view lists and lets the user pick, sorted.
QStringList ListedNames(QWidget* modal) {
  QStringList names;
  for (auto* view : modal->findChildren<QAbstractItemView*>()) {
    // QFileDialog holds a tree view and a list view of the same folder, besides other item views
    // such as its sidebar. Taking only the visible one of these two keeps each name from being
    // counted twice and leaves the sidebar's places out.
    const QString role = view->objectName();
    if (!view->isVisible() ||
        (role != QLatin1String("treeView") && role != QLatin1String("listView")))
      continue;
    const QAbstractItemModel* model = view->model();
    // The root index stands for the folder being shown, so its child rows are that folder's
    // entries, and column 0 holds their names.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
      const QModelIndex index = model->index(row, 0, root);
      // A file system model can keep a filtered-out name as a disabled row instead of dropping it,
      // so a row counts only when it is enabled.
      if (model->flags(index) & Qt::ItemIsEnabled) names << index.data().toString();
    }
  }
  // The sort is case-sensitive, capitals before small letters: GL2019.TXT, Gl2017.Txt, gl2018.txt.
  // Expected lists have to be written in that order.
  names.sort();
  return names;
}

void Touch(const QString& name) {
  QFile file(name);
  // A failed open is recorded as a test failure and leaves this helper only; the calling test goes
  // on to its next line.
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
  file.write("x");
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row.
class FileChooserQtTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();
  void RequestIsShownAsAsked_data();
  void RequestIsShownAsAsked();
  void ListsNamesWhateverTheirCase_data();
  void ListsNamesWhateverTheirCase();
  void ReturnsTheFullNameChosen_data();
  void ReturnsTheFullNameChosen();
  void CancelAndCloseGiveNoName_data();
  void CancelAndCloseGiveNoName();
  void OpenChooserRefusesMissingFile();
  void KeepsNothingBetweenShowings();
  void NameFiltersKeepOrderAndDisplayNames();

 private:
  std::unique_ptr<QTemporaryDir> home_;  // the user's home folder in each test
  std::unique_ptr<QWidget> owner_;       // stands for the main window
  QByteArray saved_home_;
  QByteArray saved_config_;
};

// The environment has to be changed before a dialog is made, since Qt takes the home and settings
// folders from these variables.
void FileChooserQtTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
  saved_home_ = qgetenv("HOME");
  saved_config_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QFile::encodeName(home_->path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->path() + QStringLiteral("/.config")));
  owner_ = std::make_unique<QWidget>();
  // Size and place are those the main window test expects of the real main window.
  owner_->resize(370, 100);
  owner_->move(300, 300);
  owner_->show();
}

void FileChooserQtTest::cleanup() {
  owner_.reset();
  qputenv("HOME", saved_home_);
  // qgetenv gives an empty array for an unset variable, so an empty saved value is put back by
  // unsetting it.
  if (saved_config_.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", saved_config_);
  }
  home_.reset();
}

void FileChooserQtTest::RequestIsShownAsAsked_data() {
  QTest::addColumn<Prompt>("prompt");
  QTest::addColumn<QString>("shown");
  // There is no "c:\" folder here, so both open in the home folder.
  QTest::newRow("game log")
      << Prompt::kGameLog
      << QStringLiteral(
             "file dialog 'Open File' accept=open mode=existing-file filters=[Text (GL*.txt)] "
             "shown='Text (GL*.txt)' name='' folder=<home> suffix='txt' native=no "
             "overwrite-question=no modality=application owner=main offset=100,100");
  // The default suffix is txt although the csv filter is the one shown, so a report typed without
  // an extension becomes a .txt file.
  QTest::newRow("report")
      << Prompt::kReport
      << QStringLiteral(
             "file dialog 'Save File' accept=save mode=any-file filters=[Comma Separated Values "
             "(*.csv)|TEXT (*.txt)] shown='Comma Separated Values (*.csv)' name='' folder=<home> "
             "suffix='txt' native=no overwrite-question=no modality=application owner=main "
             "offset=100,100");
}

void FileChooserQtTest::RequestIsShownAsAsked() {
  QFETCH(Prompt, prompt);
  QFETCH(QString, shown);

  ModalScript script(owner_.get());
  script.then(CancelDialog());
  QtFileChooser chooser;
  const std::string name = chooser.choose(RequestFor(prompt, owner_.get()));

  // Zero pending steps shows that the dialog did come up and took its answer; an empty name alone
  // would not prove that.
  QCOMPARE(script.pending(), 0);
  QCOMPARE(script.seen(), QStringList{shown});
  QCOMPARE(QString::fromStdString(name), QString());
}

void FileChooserQtTest::ListsNamesWhateverTheirCase_data() {
  QTest::addColumn<Prompt>("prompt");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("listed");
  // Near misses are included on purpose: GL2016.csv has the prefix but not the extension, and
  // xgl2015.txt has the prefix letters in the wrong place. A trailing slash marks a folder to be
  // made.
  const QStringList files = {"GL2019.TXT",  "gl2018.txt", "Gl2017.Txt", "GL2016.csv", "notes.txt",
                             "xgl2015.txt", "report.csv", "OLD.CSV",    "season/"};
  QTest::newRow("game log: GL*.txt in any case, and folders")
      << Prompt::kGameLog << files
      << QStringList{"GL2019.TXT", "Gl2017.Txt", "gl2018.txt", "season"};
  QTest::newRow("report: *.csv in any case, and folders")
      << Prompt::kReport << files << QStringList{"GL2016.csv", "OLD.CSV", "report.csv", "season"};
}

void FileChooserQtTest::ListsNamesWhateverTheirCase() {
  QFETCH(Prompt, prompt);
  QFETCH(QStringList, files);
  QFETCH(QStringList, listed);
  for (const QString& file : files) {
    if (file.endsWith(QLatin1Char('/'))) {
      QVERIFY(QDir(home_->path()).mkdir(file.chopped(1)));
    } else {
      Touch(home_->filePath(file));
    }
  }

  // The folder is read in the background: wait until the listing holds
  // "season" and has stayed the same for a while.
  QStringList names;
  // Counts polls in a row that gave the same listing. A changed listing sets it to 0, so the wait
  // ends at the twentieth repeat after the last change, and only if "season" is there. Both
  // prompts list folders, so that marker works for either.
  int same_polls = 0;
  ModalScript script(owner_.get());
  script.then(Inspect(
      [&](QWidget* modal) {
        const QStringList now = ListedNames(modal);
        same_polls = now == names ? same_polls + 1 : 0;
        names = now;
        return names.contains(QStringLiteral("season")) && same_polls >= 20;
      },
      CancelDialog()));
  QtFileChooser chooser;
  (void)chooser.choose(RequestFor(prompt, owner_.get()));

  QCOMPARE(script.pending(), 0);
  // This is the listing from the last poll, the one that had settled.
  QCOMPARE(names, listed);
}

void FileChooserQtTest::ReturnsTheFullNameChosen_data() {
  QTest::addColumn<Prompt>("prompt");
  QTest::addColumn<QStringList>("existing");  // files made first, inside home
  QTest::addColumn<QString>("typed");         // inside home
  QTest::addColumn<QString>("returned");      // inside home
  QTest::newRow("game log, upper-case name")
      << Prompt::kGameLog << QStringList{"GL2019.TXT"} << "GL2019.TXT"
      << "GL2019.TXT";
  QTest::newRow("game log in a folder with accents")
      << Prompt::kGameLog << QStringList{"Saison \u00E9t\u00E9/GL2019.TXT"}
      << "Saison \u00E9t\u00E9/GL2019.TXT"
      << "Saison \u00E9t\u00E9/GL2019.TXT";
  // The filter limits what is listed, not what may be typed: an existing notes.md is accepted and
  // gets no added suffix.
  QTest::newRow("game log not matching the filter")
      << Prompt::kGameLog << QStringList{"notes.md"} << "notes.md"
      << "notes.md";
  QTest::newRow("new report without extension gets .txt")
      << Prompt::kReport << QStringList{} << "comebacks"
      << "comebacks.txt";
  QTest::newRow("new report with .csv") << Prompt::kReport << QStringList{} << "comebacks.csv"
                                        << "comebacks.csv";
  QTest::newRow("existing report: no question")
      << Prompt::kReport << QStringList{"comebacks.csv"} << "comebacks.csv"
      << "comebacks.csv";
}

void FileChooserQtTest::ReturnsTheFullNameChosen() {
  QFETCH(Prompt, prompt);
  QFETCH(QStringList, existing);
  QFETCH(QString, typed);
  QFETCH(QString, returned);
  for (const QString& file : existing) {
    // Makes the parent folder of the file. For a plain name that is home itself, where mkpath
    // succeeds without doing anything.
    QVERIFY(QDir(home_->path()).mkpath(QFileInfo(home_->filePath(file)).path()));
    Touch(home_->filePath(file));
  }
  const QString working_folder = QDir::currentPath();

  ModalScript script(owner_.get());
  script.then(TypeNameAndAccept(home_->filePath(typed)));
  QtFileChooser chooser;
  const std::string name = chooser.choose(RequestFor(prompt, owner_.get()));

  // Only the dialog itself came up (an overwrite question would be a second
  // modal window and end the test), the working folder stayed, and the
  // chooser made no file of its own.
  QCOMPARE(script.pending(), 0);
  QCOMPARE(script.seen().size(), 1);
  QCOMPARE(QDir::currentPath(), working_folder);
  const QByteArray expected = (home_->path() + QLatin1Char('/') + returned).toUtf8();
  QCOMPARE(QByteArray::fromStdString(name), expected);
  // The file must exist afterwards exactly when the row made it first: comebacks.txt must still be
  // absent, while the existing comebacks.csv must still be there.
  QCOMPARE(QFile::exists(home_->filePath(returned)), existing.contains(returned));
}

void FileChooserQtTest::CancelAndCloseGiveNoName_data() {
  QTest::addColumn<Prompt>("prompt");
  QTest::addColumn<int>("way");
  // Two prompts times three ways give six rows. The number stored as way is an index into the
  // answers array of the test, so both must keep the same order.
  for (const Prompt prompt : {Prompt::kGameLog, Prompt::kReport}) {
    const char* kind = prompt == Prompt::kGameLog ? "game log" : "report";
    QTest::addRow("%s: Cancel button", kind) << prompt << 0;
    QTest::addRow("%s: Escape key", kind) << prompt << 1;
    QTest::addRow("%s: close box", kind) << prompt << 2;
  }
}

void FileChooserQtTest::CancelAndCloseGiveNoName() {
  QFETCH(Prompt, prompt);
  QFETCH(int, way);
  // The typed name belongs to a real file, so accepting it would return a name; an empty result
  // can then only come from the dismissal.
  Touch(home_->filePath(QStringLiteral("GL2019.TXT")));
  const ModalScript::Action answers[] = {CancelDialog(), PressEscape(), CloseWindow()};

  ModalScript script(owner_.get());
  // A name typed but not accepted is no answer either.
  script.then(Inspect(
      [&](QWidget* modal) {
        TypeText(modal->findChild<QWidget*>(QStringLiteral("fileNameEdit")),
                 QStringLiteral("GL2019.TXT"));
        // Typing can open the completer's popup, which would take the Escape or click meant for
        // the dialog itself.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        return true;
      },
      answers[way]));
  QtFileChooser chooser;
  const std::string name = chooser.choose(RequestFor(prompt, owner_.get()));

  QCOMPARE(script.pending(), 0);
  QCOMPARE(QString::fromStdString(name), QString());
}

void FileChooserQtTest::OpenChooserRefusesMissingFile() {
  const QString missing = home_->filePath(QStringLiteral("GL1999.TXT"));
  ModalScript script(owner_.get());
  // Open does not take the name: the dialog stays, with the name still in
  // its box, until the user cancels.
  script.then(TypeNameAndAccept(missing)).then(CancelDialog());
  QtFileChooser chooser;
  const std::string name = chooser.choose(quillbox::GameLogChooserRequest(owner_.get()));

  QCOMPARE(script.pending(), 0);
  // The script records one entry for each step it answers, not for each dialog, so one dialog that
  // stays open gives two.
  QCOMPARE(script.seen().size(), 2);
  // The second entry being the file dialog again shows that no message box about the missing file
  // came between.
  QCOMPARE(script.seen()[1],
           QStringLiteral("file dialog 'Open File' accept=open mode=existing-file "
                          "filters=[Text (GL*.txt)] shown='Text (GL*.txt)' name='%1' "
                          "folder=<home> suffix='txt' native=no overwrite-question=no "
                          "modality=application owner=main offset=100,100")
               .arg(missing));
  QCOMPARE(QString::fromStdString(name), QString());
  QVERIFY(!QFile::exists(missing));
}

void FileChooserQtTest::KeepsNothingBetweenShowings() {
  QVERIFY(QDir(home_->path()).mkdir(QStringLiteral("season")));
  const QString season = home_->filePath(QStringLiteral("season"));
  const QString fresh = QStringLiteral(
      "file dialog 'Open File' accept=open mode=existing-file filters=[Text (GL*.txt)] "
      "shown='Text (GL*.txt)' name='' folder=<home> suffix='txt' native=no "
      "overwrite-question=no modality=application owner=main offset=100,100");

  // First showing: the user goes into another folder (a folder's name with
  // Open enters it), then cancels. The second showing starts afresh.
  QString entered;
  ModalScript script(owner_.get());
  script.then(TypeNameAndAccept(season))
      .then(Inspect(
          [&](QWidget* modal) {
            entered = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
            return true;
          },
          CancelDialog()))
      .then(CancelDialog());
  // One chooser object serves both showings, so anything remembered in the object would show up as
  // well as anything saved to disk.
  QtFileChooser chooser;
  (void)chooser.choose(quillbox::GameLogChooserRequest(owner_.get()));
  (void)chooser.choose(quillbox::GameLogChooserRequest(owner_.get()));

  QCOMPARE(script.pending(), 0);
  // Proves the first showing really left the home folder; otherwise finding the second one at home
  // would say nothing.
  QCOMPARE(entered, season);
  QCOMPARE(script.seen().size(), 3);
  QCOMPARE(script.seen()[0], fresh);
  QCOMPARE(script.seen()[2], fresh);
  // No settings file where Qt keeps the dialog's settings, nor anywhere
  // under the home folder: the programs keep none.
  const QString settings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  QVERIFY2(!QFile::exists(settings), qPrintable(settings));
  QStringList left;
  // Hidden entries are included because init() points XDG_CONFIG_HOME at .config inside home,
  // where saved settings would land. Only the folder made by this test may be left.
  for (const QFileInfo& info :
       QDir(home_->path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    left << info.fileName();
  }
  QCOMPARE(left, QStringList{"season"});
}

void FileChooserQtTest::NameFiltersKeepOrderAndDisplayNames() {
  struct Case {
    const char* name;
    std::vector<quillbox::ChooserFilter> filters;
    QStringList expected;
  };
  // A display name ending in a blank still gets a single blank before the bracket. Patterns joined
  // by ; come out separated by blanks, the form Qt's name filters take, and no filters give an
  // empty list.
  const Case cases[] = {
      {"one pair, name ending in a blank", {{"Text ", "GL*.txt"}}, {"Text (GL*.txt)"}},
      {"two pairs in order",
       {{"Comma Separated Values", "*.csv"}, {"TEXT", "*.txt"}},
       {"Comma Separated Values (*.csv)", "TEXT (*.txt)"}},
      {"patterns joined by ;", {{"Logs", "GL*.txt;GL*.TXT"}}, {"Logs (GL*.txt GL*.TXT)"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    QCOMPARE(quillbox::ChooserNameFilters(c.filters), c.expected);
    Q_UNUSED(c.name);
  }
}

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(FileChooserQtTest)
#include "file_chooser_qt_test.moc"
