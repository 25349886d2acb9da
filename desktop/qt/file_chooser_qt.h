// The Linux open-file and save-file choosers: Qt's own widget dialog, never
// the desktop's native one, so that every user and every test meets the same
// dialog. Only the settings of the request are honoured; nothing is kept
// from one showing to the next.
#pragma once

#include <QStringList>
#include <string>

#include "file_chooser.h"

namespace quillbox {

// The dialog's name filters for a request's filter text (display name, NUL,
// pattern, NUL, ...), one per pair and in the same order. Each is the display
// name exactly as given, then "(", the pattern, ")", with one blank between
// name and "(" unless the name already ends with one: "Text (GL*.txt)" for
// "Text ", "Comma Separated Values (*.csv)". Qt reads the patterns from the
// parentheses and shows the whole text with runs of blanks made single, so
// each entry is shown as built and begins with its display name. Patterns
// joined by ";" become patterns joined by blanks, as Qt writes them. The list
// ends at the first empty display name or at the end of the text; a last
// display name without its pattern is dropped.
QStringList ChooserNameFilters(const std::string& filters);

// The folder a chooser opens first: the request's folder when it exists,
// else the user's home folder (there is no "c:\" without drive letters).
QString ChooserInitialFolder(const std::string& folder);

class QtFileChooser : public FileChooser {
 public:
  // Shows a modal QFileDialog owned by the request's owner (a QWidget*, or
  // null), placed at the owner's outer corner plus (x, y) where the window
  // system allows it, with the request's title, filters (the first shown),
  // start name and default extension; an open request with the must-exist
  // bit takes only an existing file. The list shows the names the shown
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
