// The main window's in-memory extended dialog template: style, place, size,
// caption and font, no controls. It builds the bytes and creates nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quillbox {

// The font a dialog template asks for.
struct DialogFont {
  std::string face;  // ASCII face name
  WORD point_size = 0;
  WORD weight = 0;  // 400 is normal
  BYTE italic = 0;
  BYTE charset = 0;  // 0 is ANSI
};

// A DLGTEMPLATEEX with no items, laid out in a DWORD-aligned buffer as
// CreateDialogIndirectParamA expects.
class DialogTemplate {
 public:
  // `caption` and the font's face are ASCII; place and size are in dialog
  // template units. The window class and menu are the standard ones (none).
  DialogTemplate(DWORD style, short x, short y, short cx, short cy, const std::string& caption,
                 const DialogFont& font);

  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void put_word(WORD value);
  void put_dword(DWORD value);
  void put_text(const std::string& ascii);  // as UTF-16 with its NUL

  // The template's words. The system reads the header's DWORD fields in
  // place; a vector's storage comes from operator new, aligned far beyond a
  // DWORD.
  std::vector<WORD> words_;
};

}  // namespace quillbox
