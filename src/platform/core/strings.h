// The string functions the course uses, with the old framework's semantics (1-based positions).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

std::string Str(int64_t v);
inline std::string Str(int v) { return Str(static_cast<int64_t>(v)); }
// A double as the old framework printed it: at most 7 significant digits, no trailing zeros, and no decimal
// point for a whole number (3.0 gives "3", 0.25 gives "0.25", 2.0/3 gives "0.6666667"). Magnitudes of 1e7 and
// above, or below 1e-4, use exponent notation as printf's %g does ("1.234568e+07"). -0 gives "0".
std::string Str(double v);
// One byte for 0..255; a code point above 255 is encoded as UTF-8; a negative code or a surrogate gives "".
std::string Chr(int code);
// Format(value, "#") rounds to the nearest whole number (halves away from zero) and gives "0" for zero, and
// never "-0". A mask is made of digit places ('#' shows a digit if there is one, '0' always shows one), one
// '.' for the decimal point, ',' anywhere in the whole part for thousands separators, '%' to show the value
// times 100, '-' (a minus sign for a negative value, nothing otherwise) or '+' (always a sign); other characters
// are copied. A negative value whose mask shows no sign gets a leading '-'. The whole part always shows at least
// one digit ("#.##" of 0.5 gives "0.5"); trailing zeros in '#' places of the fraction are dropped, and the point
// with them when no fraction digit is left. "pos;neg;zero" sections choose a mask by sign (every section is
// given the magnitude, and a '-' or '+' in it is a plain character). An empty mask gives Str(v).
std::string Format(double v, const std::string& mask);
// 1-based position of `find` in `s` from `start` (1-based); 0 when absent. An empty `find` gives `start`
// (0 when `start` lies beyond the end + 1). As in the old framework, letters match without regard to ASCII case.
int InStr(const std::string& s, const std::string& find);
int InStr(int start, const std::string& s, const std::string& find);
// The number of fields of `s` cut at every `sep` (found without regard to ASCII case, as InStr).
// An empty `s` has no fields (0); otherwise there is one more field than separators. An empty `sep` gives 1.
int CountFields(const std::string& s, const std::string& sep);
// The n-th field (1-based); empty for n out of range.
std::string NthField(const std::string& s, const std::string& sep, int n);
// All fields at once, in order, by the same rules as CountFields/NthField (an empty `s` gives none). Reading a
// file of N lines through NthField costs N scans; this costs one.
std::vector<std::string> SplitFields(const std::string& s, const std::string& sep);

struct EndOfLine {
  static constexpr const char* Windows = "\r\n";
};

// Text bytes as UTF-8 for display: kept if valid UTF-8, else read as Mac Roman.
std::string displayText(const std::string& bytes);
// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const std::string& bytes);

}  // namespace pf
