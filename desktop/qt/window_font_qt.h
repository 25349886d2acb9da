// The face the Linux main window draws its caption text and button with:
// "MS Sans Serif" 8 points where a face of its metrics is installed, else a
// face in which the button text still fits. It decides nothing else.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quillbox {

// Faces with the widths of "MS Sans Serif" (the face itself, its successor,
// and the metric-compatible faces Debian packages), in order of preference.
QStringList MetricCompatibleFaces();

// The window font for a button whose text area is `text_width` pixels wide:
// the first of `faces` that is installed, at 8 points, normal weight, not
// italic, if `text` fits in `text_width` with it. Otherwise DejaVu Sans (or
// the system's sans-serif face where it is missing), then its condensed
// form, then each at 7 and 6 points, taking the first in which `text` fits;
// when none fits, the narrowest of them. Faces that are not installed are
// never taken, so the font's family is the face drawn.
QFont ChooseWindowFont(const QString& text, int text_width,
                       const QStringList& faces = MetricCompatibleFaces());

}  // namespace quillbox
