// The old framework's string functions.
#include "platform/core/strings.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace pf {

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position (0-based) of `find` in `s` at or after `from`, letters compared without regard to ASCII case;
// npos when absent. `find` is not empty.
size_t findFolded(const std::string& s, const std::string& find, size_t from) {
  if (find.size() > s.size()) return std::string::npos;
  const size_t last = s.size() - find.size();
  for (size_t i = from; i <= last; ++i) {
    size_t k = 0;
    while (k < find.size() && foldAscii(s[i + k]) == foldAscii(find[k])) ++k;
    if (k == find.size()) return i;
  }
  return std::string::npos;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Mac Roman 0x80..0xFF as Unicode code points (0xDB is the euro sign, as in later system versions).
constexpr std::array<uint16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // F8
};

// Inserts a ',' between every group of three digits of a string of digits.
std::string groupThousands(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool isDigitPlace(char c) { return c == '#' || c == '0'; }

// Formats the value with one section of a mask. The sections of a "pos;neg;zero" mask (`sectioned`) are given
// the magnitude, and their '-' and '+' are plain characters.
std::string formatSection(double v, const std::string& mask, bool sectioned) {
  // The digit field runs from the first to the last digit place or point; what lies around it is copied.
  size_t first = std::string::npos, last = std::string::npos;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (isDigitPlace(mask[i]) || mask[i] == '.') {
      if (first == std::string::npos) first = i;
      last = i;
    }
  }
  const bool percent = mask.find('%') != std::string::npos;
  if (percent) v *= 100.0;

  std::string prefix, suffix, field;
  if (first == std::string::npos) {
    prefix = mask;
  } else {
    prefix = mask.substr(0, first);
    field = mask.substr(first, last - first + 1);
    suffix = mask.substr(last + 1);
  }

  const size_t point = field.find('.');
  const std::string wholeMask = field.substr(0, point);
  const std::string fracMask = point == std::string::npos ? std::string() : field.substr(point + 1);
  int fracPlaces = 0, minWhole = 0;
  bool thousands = false;
  for (char c : wholeMask) {
    if (c == '0') ++minWhole;
    if (c == ',') thousands = true;
  }
  for (char c : fracMask)
    if (isDigitPlace(c)) ++fracPlaces;
  if (fracPlaces > 15) fracPlaces = 15;

  // Round the magnitude at the last fraction place, halves away from zero.
  double scaled = std::round(std::fabs(v) * std::pow(10.0, fracPlaces));
  const bool negative = std::signbit(v) && scaled != 0.0 && !std::isnan(v);
  std::string digits;
  if (!std::isfinite(scaled)) {
    digits = std::isnan(scaled) ? "nan" : "inf";
    fracPlaces = 0;
  } else {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    digits = buf;
  }
  while (digits.size() < size_t(fracPlaces) + 1) digits.insert(digits.begin(), '0');
  std::string whole = digits.substr(0, digits.size() - fracPlaces);
  std::string frac = digits.substr(digits.size() - fracPlaces);
  // Leading zeros of the whole part are shown only for '0' places; one digit always remains.
  size_t lead = 0;
  while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
  whole.erase(0, lead);
  while (int(whole.size()) < minWhole) whole.insert(whole.begin(), '0');
  if (thousands) whole = groupThousands(whole);

  // Trailing zeros in '#' places of the fraction are dropped.
  int keep = int(frac.size());
  {
    int place = int(fracMask.size());
    int digit = int(frac.size());
    // Walk the fraction mask from the right, pairing each digit place with a digit.
    while (place > 0 && digit > 0) {
      --place;
      if (!isDigitPlace(fracMask[place])) continue;
      --digit;
      if (fracMask[place] == '#' && frac[digit] == '0' && keep == digit + 1) keep = digit;
    }
  }
  frac.resize(keep);

  std::string number = whole;
  if (!frac.empty()) number += "." + frac;
  if (first == std::string::npos) number.clear();  // a mask of literals only shows its literals

  bool signShown = false;
  auto placeSigns = [&](std::string& part) {
    std::string out;
    for (char c : part) {
      if (sectioned) {
        out += c;
      } else if (c == '-') {
        if (negative) out += '-';
        signShown = true;
      } else if (c == '+') {
        out += negative ? '-' : '+';
        signShown = true;
      } else {
        out += c;
      }
    }
    part = out;
  };
  placeSigns(prefix);
  placeSigns(suffix);
  std::string result = prefix + number + suffix;
  if (negative && !sectioned && !signShown) result.insert(result.begin(), '-');
  return result;
}

}  // namespace

std::string Str(int64_t v) { return std::to_string(v); }

std::string Str(double v) {
  if (v == 0.0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

std::string Chr(int code) {
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  if (code <= 255) return std::string(1, static_cast<char>(code));
  std::string out;
  appendUtf8(out, static_cast<uint32_t>(code));
  return out;
}

std::string Format(double v, const std::string& mask) {
  if (mask.empty()) return Str(v);
  std::vector<std::string> sections;
  size_t from = 0;
  for (;;) {
    size_t semi = mask.find(';', from);
    sections.push_back(mask.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  if (sections.size() == 1) return formatSection(v, sections[0], false);
  // With sections, a value that rounds to zero in the first section's places uses the zero section.
  const std::string zeroProbe = formatSection(std::fabs(v), sections[0], true);
  bool roundsToZero = true;
  for (char c : zeroProbe)
    if (c >= '1' && c <= '9') roundsToZero = false;
  if (roundsToZero && sections.size() >= 3) return formatSection(0.0, sections[2], true);
  if (std::signbit(v) && !roundsToZero) return formatSection(std::fabs(v), sections[1], true);
  return formatSection(std::fabs(v), sections[0], true);
}

int InStr(const std::string& s, const std::string& find) { return InStr(1, s, find); }

int InStr(int start, const std::string& s, const std::string& find) {
  if (start < 1) start = 1;
  if (size_t(start) > s.size() + 1) return 0;
  if (find.empty()) return start;
  size_t at = findFolded(s, find, size_t(start) - 1);
  return at == std::string::npos ? 0 : int(at) + 1;
}

std::vector<std::string> SplitFields(const std::string& s, const std::string& sep) {
  std::vector<std::string> fields;
  if (s.empty()) return fields;
  if (sep.empty()) {
    fields.push_back(s);
    return fields;
  }
  size_t from = 0;
  for (;;) {
    size_t at = findFolded(s, sep, from);
    if (at == std::string::npos) {
      fields.push_back(s.substr(from));
      return fields;
    }
    fields.push_back(s.substr(from, at - from));
    from = at + sep.size();
  }
}

int CountFields(const std::string& s, const std::string& sep) {
  if (s.empty()) return 0;
  if (sep.empty()) return 1;
  int n = 1;
  size_t from = 0;
  for (;;) {
    size_t at = findFolded(s, sep, from);
    if (at == std::string::npos) return n;
    ++n;
    from = at + sep.size();
  }
}

std::string NthField(const std::string& s, const std::string& sep, int n) {
  if (n < 1 || s.empty()) return {};
  if (sep.empty()) return n == 1 ? s : std::string();
  size_t from = 0;
  for (int k = 1;; ++k) {
    size_t at = findFolded(s, sep, from);
    if (k == n) return s.substr(from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) return {};
    from = at + sep.size();
  }
}

bool isValidUtf8(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;  // a continuation byte out of place, an overlong lead (C0, C1) or F5..FF
    }
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;  // overlong
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;                            // surrogate
    if (cp > 0x10FFFF) return false;
    i += len;
  }
  return true;
}

std::string displayText(const std::string& bytes) {
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out += ch;
    else
      appendUtf8(out, kMacRoman[c - 0x80]);
  }
  return out;
}

}  // namespace pf
