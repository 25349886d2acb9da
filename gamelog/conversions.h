// Text and number conversions that the reports and notices show byte for byte.
// Texts are byte strings: nothing here converts character sets, and no
// operation fails: odd input gives a total, documented result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillbox {

// Floating value of every calculation: 64-bit significand on x86 (x87
// extended precision), the widest long double elsewhere.
using Real = long double;

// Reads the leading number of `text`: blanks, tabs and line feeds skipped,
// one optional sign, decimal digits with at most one point (18 significant
// digits kept), an optional exponent (E, e, D or d, sign, digits; capped at
// 9999), or a based whole number introduced by "&" (&H hex, &O/&Q octal, &B
// binary, & followed by a digit octal). Reading stops at the first byte that
// does not fit; text that holds no number gives 0. Zero never carries a
// sign ("-0" gives 0); magnitudes beyond the floating range give infinity,
// those below half the smallest subnormal 0. Correctly rounded (nearest,
// halves to even) in the arithmetic mode; allocates nothing.
Real TextToNumber(std::string_view text);

// Seven significant digits: a blank before values of 0 or more, "-" before
// negative ones; whole numbers up to 9,999,999 in full, other values rounded
// to seven digits in the fixed form while it fits seven digit places, else
// the exponent form ("1E+7"). The rounding takes the value's 18-digit
// decimal expansion and looks at the eighth digit alone (above 5 up, below 5
// down, 5 to the even seventh digit). The undefined value gives " 0";
// infinities give " Infinity" and "-Infinity".
std::string NumberToText(Real value);

// The same with fifteen significant digits (the sixteenth decides), whole
// numbers up to 999,999,999,999,999 in full.
std::string NumberToText15(Real value);

// The mask "#.000": "-" for negative values, the whole part (0 when none),
// a point and exactly three decimals. The value is first taken to 18
// significant digits (nearest); exact halves of a thousandth then go to the
// even digit, so 0.0015 gives "0.002" and 0.0625 "0.062". A negative value
// keeps its "-" even when it rounds to 0 ("-0.000"). The undefined value
// gives "0.000"; infinities give "Infinity" and "-Infinity".
std::string FormatThreeDecimals(Real value);

// The characters from position `start` (counted from 1) on, at most `length`
// of them. A start of 0 or below, or beyond the end, or a length of 0 or
// below, gives the empty text; a substring that would run past the end is
// shortened.
std::string Substring(std::string_view text, std::int64_t start, std::int64_t length);

// Position (from 1, counted from the beginning of `text`) of the first
// occurrence of `look_for` that begins at or after `start`; 0 when there is
// none, when `start` is 0 or below or beyond the end, or when `text` is
// empty. An empty `look_for` is found at `start`.
std::int64_t Find(std::int64_t start, std::string_view text, std::string_view look_for);

// The text of the single byte `code` (0 to 255; other codes are taken
// modulo 256).
std::string CharText(int code);

// The bytes of `first` followed by the bytes of `second`.
std::string Join(std::string_view first, std::string_view second);

// The number of bytes in `text`.
std::int64_t Length(std::string_view text);

// Code 0 to 255 of the first byte of `text`; -1 for the empty text.
int FirstCharCode(std::string_view text);

// Same length and the same byte at every position: exact, nothing trimmed or
// read as a number.
bool TextEquals(std::string_view first, std::string_view second);

// Stores a floating value into a 32-bit signed whole number the way the
// arithmetic mode does: nearest whole number, halves to even; a value out of
// the 32-bit range or undefined gives -2147483648 (the masked "integer
// indefinite" result).
std::int32_t RoundToInt32(Real value);

}  // namespace quillbox
