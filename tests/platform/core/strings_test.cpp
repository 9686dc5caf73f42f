/*
 * Pins down the pf string helpers with table-driven cases: number printing with Str, one-character
 * strings from Chr, mask formatting with Format, one-based case-insensitive search with InStr,
 * splitting with CountFields, SplitFields and NthField, and conversion of stored bytes to
 * displayable UTF-8 with displayText. Each row is checked in a loop that streams its input into
 * the failure message, so a failing row names itself. These expected strings are the contract: any
 * change to a helper that alters one of them changes the text it returns to every caller.
 */
#include "platform/core/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Doubles print with at most seven significant digits and no trailing zeros, and switch to
// exponent form once the integer part needs more than seven: 1234567.0 stays plain while
// 12345678.0 becomes 1.234568e+07. Negative zero prints as 0.
TEST(Strings, StrPrintsIntegersPlainAndDoublesShort) {
  EXPECT_EQ(pf::Str(0), "0");
  EXPECT_EQ(pf::Str(-17), "-17");
  EXPECT_EQ(pf::Str(int64_t{9000000000}), "9000000000");
  struct Case {
    double v;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.0, "0"},          {-0.0, "0"},           {3.0, "3"},
      {-12.0, "-12"},      {0.5, "0.5"},          {0.25, "0.25"},
      {2.0 / 3.0, "0.6666667"}, {1234567.0, "1234567"}, {1234.5678, "1234.568"},
      {12345678.0, "1.234568e+07"}, {0.0001, "0.0001"}, {100.10, "100.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::Str(c.v), c.text) << c.v;
}

// Values up to 255 give one raw byte, so 0xE9 is a single byte and not UTF-8; larger code points
// give their UTF-8 bytes, as 0x20AC does. Negative values, the surrogate 0xD800 and anything past
// 0x10FFFF give an empty string.
TEST(Strings, ChrGivesOneByteUpTo255) {
  EXPECT_EQ(pf::Chr(13), "\r");
  EXPECT_EQ(pf::Chr(0), std::string(1, '\0'));
  EXPECT_EQ(pf::Chr(65), "A");
  EXPECT_EQ(pf::Chr(0xE9), "\xE9");
  EXPECT_EQ(pf::Chr(255).size(), 1u);
  EXPECT_EQ(pf::Chr(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(pf::Chr(-1), "");
  EXPECT_EQ(pf::Chr(0xD800), "");
  EXPECT_EQ(pf::Chr(0x110000), "");
}

// Halves round away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3, and a value that
// rounds to zero prints 0 with no sign. In the masks, 0 forces a digit, a comma groups thousands,
// % multiplies by 100, other text is copied, and sections after semicolons serve negatives
// (without their sign) and values that round to zero.
TEST(Strings, FormatRoundsHalvesAwayFromZero) {
  struct Case {
    double v;
    const char* mask;
    const char* text;
  };
  const std::vector<Case> cases = {
      // The course's mask.
      {0.0, "#", "0"},
      {-0.0, "#", "0"},
      {0.4, "#", "0"},
      {-0.4, "#", "0"},
      {0.5, "#", "1"},
      {-0.5, "#", "-1"},
      {1.5, "#", "2"},
      {2.5, "#", "3"},
      {-2.5, "#", "-3"},
      {2.49999, "#", "2"},
      {66.666666, "#", "67"},
      {100.0, "#", "100"},
      {1234567.0, "#", "1234567"},
      // Other masks.
      {5.0, "000", "005"},
      {1234.0, "#,###", "1,234"},
      {1234567.0, "#,##0", "1,234,567"},
      {12.0, "#,###", "12"},
      {3.14159, "#.##", "3.14"},
      {3.1, "#.##", "3.1"},
      {3.0, "#.##", "3"},
      {0.5, "#.##", "0.5"},
      {3.0, "0.00", "3.00"},
      {2.675, "0.0", "2.7"},
      {-3.0, "-#", "-3"},
      {3.0, "-#", "3"},
      {3.0, "+#", "+3"},
      {-3.0, "+#", "-3"},
      {-3.0, "#", "-3"},
      {0.256, "#%", "26%"},
      {42.0, "# points", "42 points"},
      {-5.0, "#;(#)", "(5)"},
      {5.0, "#;(#)", "5"},
      {0.2, "#;(#);zero", "zero"},
      {-0.2, "#;(#);zero", "zero"},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::Format(c.v, c.mask), c.text) << c.v << " with " << c.mask;
  // An empty mask prints the value plainly instead of rounding it: 2.5 stays 2.5.
  EXPECT_EQ(pf::Format(2.5, ""), "2.5");
  // Nothing strange for values no mask can hold.
  EXPECT_FALSE(pf::Format(std::numeric_limits<double>::infinity(), "#").empty());
  // Infinity and NaN only have to give some text, but 1e20 must print every digit rather than an
  // exponent form.
  EXPECT_FALSE(pf::Format(std::nan(""), "#").empty());
  EXPECT_EQ(pf::Format(1e20, "#"), "100000000000000000000");
}

// Positions count from 1, and 0 means not found. A start below 1 counts as 1. An empty search
// string is found at the start itself, up to one past the end: start 4 in abc gives 4, start 5
// gives 0. Positions count bytes, so the two-byte character in the last case puts x at 3.
TEST(Strings, InStrIsOneBasedAndIgnoresCase) {
  struct Case {
    int start;
    const char* s;
    const char* find;
    int pos;
  };
  const std::vector<Case> cases = {
      {1, "RIGHT01.WAV", ".WAV", 8},  {1, "right01.wav", ".WAV", 8}, {1, "M005T.WAV", "m005t", 1},
      {1, "abc", "abc", 1},           {1, "abc", "d", 0},           {1, "", "a", 0},
      {1, "abc", "abcd", 0},          {2, "abcabc", "abc", 4},      {4, "abcabc", "abc", 4},
      {5, "abcabc", "abc", 0},        {0, "abc", "a", 1},           {-3, "abc", "c", 3},
      {1, "abc", "", 1},              {3, "abc", "", 3},            {4, "abc", "", 4},
      {5, "abc", "", 0},              {9, "abc", "c", 0},           {1, "\xC3\xA9X", "x", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pf::InStr(c.start, c.s, c.find), c.pos) << c.start << " '" << c.s << "' '" << c.find << "'";
  // The two-argument form searches from position 1.
  EXPECT_EQ(pf::InStr("P01.WAV", ".wav"), 4);
}

// A text with n separators has n+1 fields, but an empty text has none, and a trailing separator
// leaves an empty last field. Matches are taken left to right without overlap, so splitting
// a--b---c on -- leaves -c as the third field. NthField is one-based and gives an empty string for
// 0, for negatives and past the last field.
TEST(Strings, FieldsAreCutAtEverySeparator) {
  struct Case {
    std::string s;
    std::string sep;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"", "\r\n", {}},
      {"one", "\r\n", {"one"}},
      {"one\r\ntwo", "\r\n", {"one", "two"}},
      {"one\r\ntwo\r\n", "\r\n", {"one", "two", ""}},
      {"\r\n", "\r\n", {"", ""}},
      {"a\rb\nc", "\r\n", {"a\rb\nc"}},  // a lone CR or LF is text
      {"a\r\n\r\nb", "\r\n", {"a", "", "b"}},
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {"aXbxc", "x", {"a", "b", "c"}},  // letters in the separator match either case
      {"abc", "", {"abc"}},
      {"a--b---c", "--", {"a", "b", "-c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.s) + " by " + ::testing::PrintToString(c.sep));
    EXPECT_EQ(pf::CountFields(c.s, c.sep), int(c.fields.size()));
    EXPECT_EQ(pf::SplitFields(c.s, c.sep), c.fields);
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(pf::NthField(c.s, c.sep, int(i) + 1), c.fields[i]);
    EXPECT_EQ(pf::NthField(c.s, c.sep, 0), "");
    EXPECT_EQ(pf::NthField(c.s, c.sep, -1), "");
    EXPECT_EQ(pf::NthField(c.s, c.sep, int(c.fields.size()) + 1), "");
  }
  // Windows is the CR LF separator that the first cases split on.
  EXPECT_EQ(std::string(pf::EndOfLine::Windows), "\r\n");
}

// Only text that is valid UTF-8 throughout passes unchanged. Otherwise every byte is read as Mac
// Roman, so one bad byte also changes how the valid sequences around it look. Overlong forms,
// surrogates and truncated sequences count as invalid.
TEST(Strings, DisplayTextKeepsUtf8AndReadsTheRestAsMacRoman) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                // valid UTF-8 stays
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},      // four bytes
      {"caf\x8E", "caf\xC3\xA9"},                    // Mac Roman e acute
      {"\x80\x9F", "\xC3\x84\xC3\xBC"},              // A diaeresis, u diaeresis
      {"\xA5", "\xE2\x80\xA2"},                      // bullet
      {"\xC9", "\xE2\x80\xA6"},                      // ellipsis
      {"\xD2\xD3", "\xE2\x80\x9C\xE2\x80\x9D"},      // curly double quotes
      {"\xDB", "\xE2\x82\xAC"},                      // euro
      {"\xF0", "\xEF\xA3\xBF"},                      // the maker's logo, a private-use character
      {"\xFF", "\xCB\x87"},                          // caron
      {"\xC0\xAF", "\xC2\xBF\xC3\x98"},              // an overlong slash is not UTF-8
      {"\xED\xA0\x80", "\xC3\x8C\xE2\x80\xA0\xC3\x84"},  // nor is a surrogate
      {"\xC3", "\xE2\x88\x9A"},                      // nor a truncated sequence
      {"ok\xC3\xA9\x8E", "ok\xE2\x88\x9A\xC2\xA9\xC3\xA9"},  // one bad byte makes the whole text Mac Roman
  };
  for (const Case& c : cases) EXPECT_EQ(pf::displayText(c.bytes), c.shown) << ::testing::PrintToString(c.bytes);

  // Every byte above 0x7F maps to a distinct character, and each comes out valid UTF-8.
  std::vector<std::string> seen;
  // Each high byte on its own is invalid UTF-8, so each goes through the Mac Roman table. These
  // checks require the table to give distinct results, each at least two bytes long.
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string shown = pf::displayText(std::string(1, char(b)));
    EXPECT_TRUE(pf::isValidUtf8(shown)) << b;
    EXPECT_GE(shown.size(), 2u) << b;
    for (const std::string& s : seen) EXPECT_NE(s, shown) << b;
    seen.push_back(shown);
  }
}

}  // namespace
