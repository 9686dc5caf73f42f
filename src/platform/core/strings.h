// The string functions the course uses, with the old framework's semantics (1-based positions).
#pragma once

#include <cstdint>
#include <string>

namespace pf {

std::string Str(int64_t v);
std::string Str(double v);
std::string Chr(int code);  // one byte for 0..255
// Format(value, "#") rounds to the nearest whole number (halves away from zero) and gives "0" for zero.
// Also "0", "#.##", "0.00", "-#" style masks as far as the course needs them.
std::string Format(double v, const std::string& mask);
// 1-based position of `find` in `s` from `start` (1-based); 0 when absent. An empty `find` gives `start`.
int InStr(const std::string& s, const std::string& find);
int InStr(int start, const std::string& s, const std::string& find);
int CountFields(const std::string& s, const std::string& sep);
// The n-th field (1-based); empty for n out of range.
std::string NthField(const std::string& s, const std::string& sep, int n);

struct EndOfLine {
  static constexpr const char* Windows = "\r\n";
};

// Text bytes as UTF-8 for display: kept if valid UTF-8, else read as Mac Roman.
std::string displayText(const std::string& bytes);

}  // namespace pf
