// Picks the main window's font from the faces fontconfig actually has, so
// the button text is never cut whatever fonts a machine happens to carry.
#include "window_font_qt.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <array>

namespace quillbox {

namespace {

constexpr int kPointSize = 8;                                  // "MS Sans Serif" 8 points
constexpr std::array<int, 3> kFallbackPointSizes = {8, 7, 6};  // smaller only when needed

QFont FontOf(const QString& family, int point_size, int stretch) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(point_size);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setStretch(stretch);
  return font;
}

int TextAdvance(const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text);
}

// The sans face to narrow when no face of the right widths is there: DejaVu
// Sans, which Debian always has and which comes with a condensed form, else
// what fontconfig gives for a generic sans-serif request.
QString FallbackFamily(const QStringList& installed) {
  const QString dejavu = QStringLiteral("DejaVu Sans");
  if (installed.contains(dejavu, Qt::CaseInsensitive)) return dejavu;
  QFont generic;
  generic.setStyleHint(QFont::SansSerif);
  generic.setFamilies({QStringLiteral("sans-serif")});
  return QFontInfo(generic).family();
}

}  // namespace

QStringList MetricCompatibleFaces() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")};
}

QFont ChooseWindowFont(const QString& text, int text_width, const QStringList& faces) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& face : faces) {
    if (!installed.contains(face, Qt::CaseInsensitive)) continue;
    const QFont font = FontOf(face, kPointSize, QFont::Unstretched);
    if (TextAdvance(font, text) <= text_width) return font;
  }

  // No face of the right widths: the system's sans face, narrowed step by
  // step. A condensed form is tried before a smaller size, since it keeps
  // the text's height.
  const QString family = FallbackFamily(installed);
  QFont narrowest;
  int narrowest_advance = -1;
  for (const int size : kFallbackPointSizes) {
    for (const int stretch : {int(QFont::Unstretched), int(QFont::Condensed)}) {
      const QFont font = FontOf(family, size, stretch);
      const int advance = TextAdvance(font, text);
      if (advance <= text_width) return font;
      if (narrowest_advance < 0 || advance < narrowest_advance) {
        narrowest = font;
        narrowest_advance = advance;
      }
    }
  }
  return narrowest;
}

}  // namespace quillbox
