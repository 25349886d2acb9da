// The Qt choosers: a request mapped onto a non-native QFileDialog. No hook
// is needed: the dialog is placed before it is shown, and Qt keeps the
// working folder as it was.
#include "file_chooser_qt.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QWidget>

#include "text_qt.h"

namespace quillbox {

namespace {

// Qt's dialog records its history, last folder and view in the user's
// settings file when it is destroyed, and reads them back the next time.
// The programs keep no settings and write nothing but the report, so the
// user settings are pointed at a place where no folder can ever be made:
// nothing is written there and nothing is read back. Done once, before the
// first dialog of the process.
void KeepNoDialogSettings() {
  static const bool pointed = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    return true;
  }();
  (void)pointed;
}

// The Windows chooser takes the full name of any existing file typed into
// its name box, whether a pattern matches it or not. Qt's dialog knows only
// the files its model keeps, and its model drops the names no pattern
// matches, so it would refuse such a name. Its model is therefore told to
// keep them, greyed out, and this proxy hides the greyed-out names from the
// views: the list shows what the patterns match, and any typed name counts.
class MatchedNamesOnly : public QSortFilterProxyModel {
 public:
  explicit MatchedNamesOnly(QObject* parent) : QSortFilterProxyModel(parent) {}

  // The model's own order (folders first), not the proxy's.
  void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    return (sourceModel()->flags(sourceModel()->index(row, 0, parent)) & Qt::ItemIsEnabled) != 0;
  }
};

void TakeAnyTypedName(QFileDialog& dialog) {
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (files == nullptr) return;  // another dialog inside: Qt's own rules hold
  files->setNameFilterDisables(true);
  dialog.setProxyModel(new MatchedNamesOnly(&dialog));
}

// The chooser's corner at the owner's outer corner plus (x, y), as the
// Windows chooser is placed; on the screen at (x, y) without an owner.
// Moving it before it is shown keeps Qt from centring it over the owner.
void Place(QFileDialog& dialog, const QWidget* owner, int x, int y) {
  const QPoint corner = owner != nullptr ? owner->frameGeometry().topLeft() : QPoint(0, 0);
  dialog.move(corner + QPoint(x, y));
}

}  // namespace

QStringList ChooserNameFilters(const std::vector<ChooserFilter>& filters) {
  QStringList list;
  for (const ChooserFilter& filter : filters) {
    QString patterns = TextFromBytes(filter.pattern);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString entry = TextFromBytes(filter.display_name);
    if (!entry.endsWith(QLatin1Char(' '))) entry += QLatin1Char(' ');
    list.append(entry + QLatin1Char('(') + patterns + QLatin1Char(')'));
  }
  return list;
}

QString ChooserInitialFolder(StartFolder folder) {
  switch (folder) {
    case StartFolder::kDriveRoot:
      return QDir::homePath();
  }
  return QDir::homePath();
}

std::string QtFileChooser::choose(const FileChooserRequest& request) {
  KeepNoDialogSettings();
  auto* owner = static_cast<QWidget*>(request.owner);
  const bool save = request.kind == ChooserKind::kSave;

  QFileDialog dialog(owner, TextFromBytes(request.title),
                     ChooserInitialFolder(request.start_folder));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // No question before an existing file is written over: the report is
  // simply replaced, as the Windows chooser without its overwrite prompt does.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt matches name patterns by case only when asked to; the patterns are
  // Windows patterns, which never are, so GL2019.TXT shows under "GL*.txt".
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const QStringList name_filters = ChooserNameFilters(request.filters);
  dialog.setNameFilters(name_filters);
  if (!name_filters.isEmpty()) dialog.selectNameFilter(name_filters.first());
  TakeAnyTypedName(dialog);
  dialog.setDefaultSuffix(TextFromBytes(request.default_extension));
  // The Windows chooser's name buffer takes 259 characters of start name.
  if (!request.start_name.empty())
    dialog.selectFile(TextFromBytes(request.start_name.substr(0, 259)));
  dialog.setWindowModality(Qt::ApplicationModal);
  Place(dialog, owner, request.x, request.y);

  // Brought to the front once it shows, as the Windows chooser's hook does,
  // so that typing goes straight into its name box.
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.raise();
    dialog.activateWindow();
  });
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return QFile::encodeName(chosen.first()).toStdString();
}

}  // namespace quillbox
