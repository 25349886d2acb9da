// The Linux open-file and save-file choosers: Qt's own widget dialog, never
// the desktop's native one, so that every user and every test meets the same
// dialog. Only the settings of the request are honoured; nothing is kept
// from one showing to the next.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "file_chooser.h"

namespace quillbox {

// The dialog's name filters for a request's filters, one per pair and in
// the same order. Each is the display name exactly as given, then "(", the
// pattern, ")", with one blank between name and "(" unless the name already
// ends with one: "Text (GL*.txt)" for "Text ", "Comma Separated Values
// (*.csv)". Qt reads the patterns from the parentheses and shows the whole
// text with runs of blanks made single, so each entry is shown as built and
// begins with its display name. Patterns joined by ";" become patterns
// joined by blanks, as Qt writes them.
QStringList ChooserNameFilters(const std::vector<ChooserFilter>& filters);

// The folder a chooser opens first: for the drive root, which a system
// without drive letters has not, the user's home folder.
QString ChooserInitialFolder(StartFolder folder);

class QtFileChooser : public FileChooser {
 public:
  // Shows a modal QFileDialog owned by the request's owner (a QWidget*, or
  // null), placed at the owner's outer corner plus (x, y) where the window
  // system allows it, with the request's title, filters (the first shown),
  // start name and default extension; a request whose file must exist takes
  // only an existing file. The list shows the names the shown
  // filter's patterns match whatever their case, as on Windows, and folders;
  // the full name of any existing file typed into the name box is taken even
  // when no pattern matches it. A save chooser adds the default extension to
  // a typed name without one; choosing an existing file asks no question,
  // and nothing is created or changed on disk. Returns the chosen file's
  // full name in the file system's bytes, or "" when the dialog was
  // cancelled or closed.
  std::string choose(const FileChooserRequest& request) override;
};

}  // namespace quillbox
