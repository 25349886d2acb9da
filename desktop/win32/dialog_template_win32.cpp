// Lays out the main window's extended dialog template word by word. The
// layout of DLGTEMPLATEEX is fixed by the system: version 1 and signature
// 0xFFFF, help id, extended style, style, item count, x, y, cx, cy, menu,
// class, title, then (with DS_SETFONT) point size, weight, italic, charset
// and face name.
#include "dialog_template_win32.h"

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= alignof(DWORD));

namespace quillbox {

namespace {

constexpr WORD kExtendedVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;
constexpr WORD kNone = 0;  // no menu, the standard dialog class, no items

}  // namespace

DialogTemplate::DialogTemplate(DWORD style, short x, short y, short cx, short cy,
                               const std::string& caption, const DialogFont& font) {
  put_word(kExtendedVersion);
  put_word(kExtendedSignature);
  put_dword(0);  // help context
  put_dword(0);  // extended style
  put_dword(style);
  put_word(kNone);  // item count: the button is added after creation
  put_word(static_cast<WORD>(x));
  put_word(static_cast<WORD>(y));
  put_word(static_cast<WORD>(cx));
  put_word(static_cast<WORD>(cy));
  put_word(kNone);  // menu
  put_word(kNone);  // window class
  put_text(caption);
  if (style & DS_SETFONT) {
    put_word(font.point_size);
    put_word(font.weight);
    // Italic and charset share one word, italic in the lower byte.
    put_word(static_cast<WORD>(font.italic | (font.charset << 8)));
    put_text(font.face);
  }
}

void DialogTemplate::put_word(WORD value) { words_.push_back(value); }

void DialogTemplate::put_dword(DWORD value) {
  // Little-endian: the low word first.
  put_word(LOWORD(value));
  put_word(HIWORD(value));
}

void DialogTemplate::put_text(const std::string& ascii) {
  for (const char c : ascii) put_word(static_cast<unsigned char>(c));
  put_word(0);
}

}  // namespace quillbox
