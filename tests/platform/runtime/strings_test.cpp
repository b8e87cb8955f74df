// The xBase string and number functions against the results xBase gives, on ASCII and on UTF-8 text
// with umlauts (positions and widths count characters).
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::platform {
namespace {

// One row of the STR table. The value -1 in length or decimals stands for an omitted argument: an
// integer then gets ten places, while 3.14159 gets thirteen, ten plus the point and two decimals.
struct StrCase {
  Usual n;
  // The width counts sign and decimal point. A result that does not fit becomes that many
  // asterisks, so -5 in one place gives "*", and width 0 gives an empty string.
  int length;
  // With a width given, -1 means no decimals: 3.14159 in six places prints as 3, not as 3.14.
  int decimals;
  const char* want;
};

// Rounding comes before the width check: 9.999 with two decimals is 10.00, five characters, so
// width 4 gives asterisks. The zero before the point is never dropped to make room, hence "***"
// for 0.5 in three places. The smallest int64_t has no positive counterpart, so an STR that
// negated it to get the digits would overflow; its 20 characters just fill the width.
TEST(StringsTest, StrMatchesXBase) {
  const std::vector<StrCase> cases = {
      {123, 2, -1, "**"},
      {123, 3, -1, "123"},
      {-5, 3, -1, " -5"},
      {-5, 2, -1, "-5"},
      {-5, 1, -1, "*"},
      {5, -1, -1, "         5"},
      {0, -1, -1, "         0"},
      {1234567890, -1, -1, "1234567890"},
      {int64_t{12345678901}, -1, -1, "**********"},
      {3.14159, 6, 2, "  3.14"},
      {3.14159, -1, -1, "         3.14"},
      {3.14159, 6, 0, "     3"},
      {3.14159, 6, -1, "     3"},
      {2.5, 3, 0, "  3"},     // half away from zero
      {-2.5, 3, 0, " -3"},
      {0.5, 1, 0, "1"},
      {2.675, 5, 2, " 2.68"},  // decimal value, not binary 2.67499...
      {1.005, 5, 2, " 1.01"},
      {-0.004, 5, 2, " 0.00"},  // no "-0.00"
      {-0.005, 5, 2, "-0.01"},
      {9.999, 5, 2, "10.00"},
      {9.999, 4, 2, "****"},
      {99.95, 5, 1, "100.0"},
      {5, 6, 2, "  5.00"},
      {-5, 6, 2, " -5.00"},
      {42, 8, 0, "      42"},
      {42.0, 8, 0, "      42"},
      {0.5, 3, 2, "***"},
      {1e300, 10, 0, "**********"},
      {1.0 / 0.0, 4, 0, "****"},
      {123, 0, 0, ""},
      {int64_t{-9223372036854775807} - 1, 20, 0, "-9223372036854775808"},
      {123456789.125, 14, 2, "  123456789.13"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(STR(c.n, c.length, c.decimals), c.want) << VALTYPE(c.n) << " len " << c.length << " dec " << c.decimals;
  EXPECT_EQ(STR(3.14159, 6, 2), "  3.14");
  EXPECT_EQ(STR(Usual("12")), "");  // not a number
}

// The zeros go between the sign and the digits: -5 in four places is "-005", where merely swapping
// STR's leading blanks for zeros would give "00-5". A number too wide still gives asterisks and is
// not cut.
TEST(StringsTest, StrzeroAndNtrim) {
  EXPECT_EQ(STRZERO(5, 4), "0005");
  EXPECT_EQ(STRZERO(-5, 4), "-005");
  EXPECT_EQ(STRZERO(3.5, 6, 2), "003.50");
  EXPECT_EQ(STRZERO(12345, 3), "***");
  EXPECT_EQ(STRZERO(7, 1), "7");
  EXPECT_EQ(NTRIM(42), "42");
  EXPECT_EQ(NTRIM(-42), "-42");
  // A float keeps the two decimals of STR's default, only without the leading blanks.
  EXPECT_EQ(NTRIM(3.14159), "3.14");
  EXPECT_EQ(NTRIM(int64_t{123456789012345}), "123456789012345");  // never asterisks
}

// VAL reads the longest number at the start and ignores the rest, so a comma ends it ("3,5" is 3)
// and text without digits gives 0. A decimal point after digits makes the result a float even with
// nothing behind it, as in "7.". Twenty digits exceed int64_t, so that row expects a float too.
TEST(StringsTest, Val) {
  struct Case {
    const char* text;
    // The C++ type of the literal matters here: 7.0 expects a float, 7 would expect an integer.
    Usual want;
  };
  const std::vector<Case> cases = {
      {"123", 123},      {"  42abc", 42},    {"-17", -17},   {"+8", 8},     {"", 0},
      {"abc", 0},        {"-", 0},           {".", 0},       {"3,5", 3},    {"1.5", 1.5},
      {"-0.25", -0.25},  {".5", 0.5},        {"7.", 7.0},    {"\t9", 9},    {"1 2", 1},
      {"12345678901234567890", 12345678901234567890.0},
  };
  for (const auto& c : cases) {
    const Usual got = VAL(c.text);
    // The type is compared separately because exactEquals takes 3 and 3.0 as equal; without it an
    // integer returned for "7." would go unnoticed.
    EXPECT_TRUE(exactEquals(got, c.want) && got.type() == c.want.type()) << '"' << c.text << "\" gave " << VALTYPE(got) << ' ' << got.asFloat();
  }
}

TEST(StringsTest, Trims) {
  struct Case {
    const char* in;
    const char* all;
    const char* left;
    const char* right;
  };
  const std::vector<Case> cases = {
      {"  ab c  ", "ab c", "ab c  ", "  ab c"},
      {"", "", "", ""},
      {"    ", "", "", ""},
      {"x", "x", "x", "x"},
      {" Müller ", "Müller", "Müller ", " Müller"},
      {"\tx ", "\tx", "\tx ", "\tx"},  // only blanks are trimmed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ALLTRIM(c.in), c.all) << c.in;
    EXPECT_EQ(LTRIM(c.in), c.left) << c.in;
    EXPECT_EQ(RTRIM(c.in), c.right) << c.in;
    EXPECT_EQ(TRIM(c.in), c.right) << c.in;
  }
}

// Start counts from 1, and 0 is taken as 1. A negative start counts from the end, so -2 in "Größe"
// begins at ß, and one that reaches before the text begins at the first character. Count -1 takes
// the rest, and a count past the end stops there.
TEST(StringsTest, SubstrLeftRightCountCharacters) {
  struct Case {
    const char* s;
    int64_t start, count;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"abcdef", 2, 3, "bcd"},   {"abcdef", 2, -1, "bcdef"}, {"abcdef", 0, 2, "ab"},
      {"abcdef", 7, 1, ""},      {"abcdef", 6, 5, "f"},      {"abcdef", -2, -1, "ef"},
      {"abcdef", -9, 2, "ab"},   {"abcdef", 3, 0, ""},       {"", 1, 1, ""},
      {"Jürgen", 2, 2, "ür"},    {"äöü", 3, 1, "ü"},         {"€uro", 1, 1, "€"},
      {"Größe", -2, -1, "ße"},
  };
  for (const auto& c : cases) EXPECT_EQ(SUBSTR(c.s, c.start, c.count), c.want) << c.s << ' ' << c.start;
  EXPECT_EQ(SUBSTR("abc", 2), "bc");
  EXPECT_EQ(LEFT("Jürgen", 2), "Jü");
  EXPECT_EQ(LEFT("ab", 5), "ab");
  // Unlike the count of SUBSTR, a negative length here means nothing, not the rest.
  EXPECT_EQ(LEFT("ab", -1), "");
  EXPECT_EQ(RIGHT("Jürgen", 5), "ürgen");
  EXPECT_EQ(RIGHT("ab", 5), "ab");
  EXPECT_EQ(RIGHT("ab", 0), "");
  EXPECT_EQ(LEN("Jürgen"), 6u);
  EXPECT_EQ(LEN(""), 0u);
  EXPECT_EQ(LEN("€\xFF"), 2u);  // a stray byte is one character
}

TEST(StringsTest, MalformedBytesNeverSplitOrOverrun) {
  const std::string cut = "ab\xC3";  // a sequence cut off at the end
  EXPECT_EQ(LEN(cut), 3u);
  EXPECT_EQ(SUBSTR(cut, 3, 5), "\xC3");
  EXPECT_EQ(RIGHT(cut, 1), "\xC3");
  EXPECT_EQ(UPPER(cut), "AB\xC3");
  // The literals are split because a hex escape takes in every hex digit that follows: "\xC3a"
  // would be read as one escape, not as a byte and the letter a.
  EXPECT_EQ(UPPER("\xC3" "a\xC5"), "\xC3" "A\xC5");  // a stray lead byte does not swallow the next letter
  EXPECT_EQ(LOWER("\xC5" "A"), "\xC5" "a");
  EXPECT_EQ(AT("\xA4", "\xC3\xA4"), 0);  // the byte of a character is not a match
  EXPECT_EQ(AT("\xA4", "\xA4"), 1);
}

// Text longer than the width loses its end in all three functions, so PADL keeps "abc" of "abcdef"
// as well. When the blanks cannot be shared evenly, PADC puts the extra one on the right: "ab" in
// 5 gets one before and two after.
TEST(StringsTest, Pads) {
  struct Case {
    const char* s;
    int64_t width;
    const char* r;
    const char* l;
    const char* c;
  };
  const std::vector<Case> cases = {
      {"ab", 5, "ab   ", "   ab", " ab  "},
      {"abcdef", 3, "abc", "abc", "abc"},
      {"ab", 2, "ab", "ab", "ab"},
      {"ab", 0, "", "", ""},
      {"ab", -3, "", "", ""},
      {"Öl", 4, "Öl  ", "  Öl", " Öl "},
      {"", 3, "   ", "   ", "   "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PADR(c.s, c.width), c.r) << c.s << ' ' << c.width;
    EXPECT_EQ(PADL(c.s, c.width), c.l) << c.s << ' ' << c.width;
    EXPECT_EQ(PADC(c.s, c.width), c.c) << c.s << ' ' << c.width;
  }
  EXPECT_EQ(PADL("7", 3, '0'), "007");
  EXPECT_EQ(PADR("7", 3, '.'), "7..");
}

// AT gives the first match and RAT the last, which may overlap others: "aa" in "aaaa" is found at
// 1 and 3. Positions count characters, so "de" in "Müsli müde" is at 9, though two more bytes
// precede it. An empty needle gives 0.
TEST(StringsTest, AtRatStrtran) {
  struct Case {
    const char* needle;
    const char* hay;
    int64_t at, rat;
  };
  const std::vector<Case> cases = {
      {"b", "abcabc", 2, 5},  {"x", "abc", 0, 0},   {"", "abc", 0, 0},      {"abc", "ab", 0, 0},
      {"aa", "aaaa", 1, 3},   {"ü", "Müsli müde", 2, 8}, {"de", "Müsli müde", 9, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AT(c.needle, c.hay), c.at) << c.needle << " in " << c.hay;
    EXPECT_EQ(RAT(c.needle, c.hay), c.rat) << c.needle << " in " << c.hay;
  }
  EXPECT_EQ(STRTRAN("a,b,,c", ","), "abc");
  EXPECT_EQ(STRTRAN("a,b", ",", ";;"), "a;;b");
  // STRTRAN goes on behind each match: the first two letters become b, and the single a left over
  // no longer matches.
  EXPECT_EQ(STRTRAN("aaa", "aa", "b"), "ba");
  EXPECT_EQ(STRTRAN("abc", "", "x"), "abc");
  EXPECT_EQ(STRTRAN("Straße", "ß", "ss"), "Strasse");
  EXPECT_EQ(STRTRAN("xx", "x", "xx"), "xxxx");  // replacement is not searched again
}

// Each pair is checked in both directions, so a letter missing from only one of the two mappings
// shows up.
TEST(StringsTest, UpperLowerOfCodePage1252Letters) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  const std::vector<Case> pairs = {
      {"abcxyz", "ABCXYZ"}, {"äöü", "ÄÖÜ"},     {"àáâãåæç", "ÀÁÂÃÅÆÇ"}, {"èéêëìíîï", "ÈÉÊËÌÍÎÏ"},
      {"ðñòóôõøùúûýþ", "ÐÑÒÓÔÕØÙÚÛÝÞ"},          {"ÿ", "Ÿ"},             {"š", "Š"},
      {"œ", "Œ"},           {"ž", "Ž"},         {"müller-lüdenscheidt", "MÜLLER-LÜDENSCHEIDT"},
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(UPPER(p.lower), p.upper);
    EXPECT_EQ(LOWER(p.upper), p.lower);
  }
  // No partner in the code page, or not a letter: unchanged both ways.
  for (const char* same : {"ß", "µ", "×", "÷", "€", "1-2 +", "ı", "ł", "Ł"}) {
    EXPECT_EQ(UPPER(same), same);
    EXPECT_EQ(LOWER(same), same);
  }
  // ß is not widened to SS, so the number of characters stays the same.
  EXPECT_EQ(UPPER("Straße"), "STRAßE");
}

TEST(StringsTest, SpaceAndReplicate) {
  EXPECT_EQ(SPACE(3), "   ");
  EXPECT_EQ(SPACE(0), "");
  EXPECT_EQ(SPACE(-2), "");
  EXPECT_EQ(REPLICATE("ab", 3), "ababab");
  EXPECT_EQ(REPLICATE("ä", 2), "ää");
  EXPECT_EQ(REPLICATE("ab", 0), "");
  EXPECT_EQ(REPLICATE("", 5), "");
  // An absurd request is cut to the limit instead of failing the allocation.
  EXPECT_EQ(SPACE(int64_t{1} << 40).size(), static_cast<size_t>(kMaxStringChars));
  // Only an upper bound is checked, since the limit need not be a multiple of the three characters
  // repeated.
  EXPECT_LE(REPLICATE("abc", int64_t{1} << 40).size(), static_cast<size_t>(kMaxStringChars));
}

TEST(StringsTest, StrtranWithStartAndCountAndStuff) {
  struct Case {
    // Both numbers count occurrences of the needle, not characters: start 2 with count 1 replaces
    // just the second a. Count -1 replaces all from start on, 0 none, and start 0 acts as 1.
    int64_t start, count;
    const char* want;
  };
  const std::vector<Case> cases = {
      {1, -1, "x-x-x-x"}, {2, -1, "a-x-x-x"}, {2, 1, "a-x-a-a"}, {0, 2, "x-x-a-a"},
      {5, -1, "a-a-a-a"}, {1, 0, "a-a-a-a"},
  };
  for (const auto& c : cases) EXPECT_EQ(STRTRAN("a-a-a-a", "a", "x", c.start, c.count), c.want) << c.start << ',' << c.count;
  EXPECT_EQ(STRTRAN("äöäö", "ä", "ae", 2), "äöaeö");

  // For STUFF, start is a character position. Past the end it appends, 0 acts as 1, a negative
  // remove deletes nothing, and one too large stops at the end of the text.
  struct StuffCase {
    const char* s;
    int64_t start, remove;
    const char* insert;
    const char* want;
  };
  const std::vector<StuffCase> stuff = {
      {"abcdef", 2, 3, "XY", "aXYef"}, {"abcdef", 1, 0, ">", ">abcdef"}, {"abcdef", 0, 1, "", "bcdef"},
      {"abc", 9, 2, "!", "abc!"},      {"abc", 2, -4, "-", "a-bc"},      {"Bär", 2, 1, "ae", "Baer"},
      {"abc", 2, 99, "", "a"},
  };
  for (const auto& c : stuff) EXPECT_EQ(STUFF(c.s, c.start, c.remove, c.insert), c.want) << c.s << ' ' << c.start;
}

// Only the first character decides, so "a1" is alphabetic and "7a" a digit. ß counts as lower case
// although UPPER leaves it alone; ISLOWER therefore cannot be replaced by testing whether UPPER
// changes the text.
TEST(StringsTest, ClassificationAscChr) {
  struct Case {
    const char* s;
    bool alpha, digit, upper, lower;
  };
  const std::vector<Case> cases = {
      {"a1", true, false, false, true}, {"Z", true, false, true, false},  {"ä", true, false, false, true},
      {"Öl", true, false, true, false}, {"ß", true, false, false, true},  {"Ÿ", true, false, true, false},
      {"7a", false, true, false, false}, {" a", false, false, false, false}, {"", false, false, false, false},
      {"€", false, false, false, false}, {"×", false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ISALPHA(c.s), c.alpha) << c.s;
    EXPECT_EQ(ISDIGIT(c.s), c.digit) << c.s;
    EXPECT_EQ(ISUPPER(c.s), c.upper) << c.s;
    EXPECT_EQ(ISLOWER(c.s), c.lower) << c.s;
  }
  struct AscCase {
    const char* s;
    int64_t asc;
  };
  // ASC gives the code page 1252 number, so € is 128. Ł lies outside that page and gives its
  // Unicode number, and a stray byte gives its own value.
  const std::vector<AscCase> asc = {{"A", 65}, {"ab", 97}, {"ä", 228}, {"€", 128}, {"", 0}, {"Ł", 0x141}, {"\xFC", 252}};
  for (const auto& c : asc) EXPECT_EQ(ASC(c.s), c.asc) << c.s;
  for (int64_t n = 0; n < 256; ++n) EXPECT_EQ(ASC(CHR(n)), n) << n;
  EXPECT_EQ(CHR(228), "ä");
  EXPECT_EQ(CHR(128), "€");
  // The code is taken modulo 256: 321 becomes 65, and -1 in the next check becomes 255, which is
  // ÿ.
  EXPECT_EQ(CHR(256 + 65), "A");
  EXPECT_EQ(CHR(-1), "ÿ");
}

TEST(StringsTest, RoundAgreesWithStr) {
  struct Case {
    Usual n;
    int decimals;
    Usual want;
  };
  const std::vector<Case> cases = {
      {2.675, 2, 2.68},   {1.005, 2, 1.01},  {-2.5, 0, -3.0},  {2.4999, 0, 2.0}, {1234.5678, -2, 1200.0},
      {1250, -2, 1300},   {-1250, -2, -1300}, {1249, -2, 1200}, {7, 2, 7},        {-0.004, 2, 0.0},
      {Usual("x"), 2, 0}, {2.5, -2147483647 - 1, 0.0}, {2.5, 2147483647, 2.5},
  };
  for (const auto& c : cases) {
    const Usual got = ROUND(c.n, c.decimals);
    EXPECT_TRUE(exactEquals(got, c.want) && got.type() == c.want.type()) << STR(c.n, 12, 4) << " to " << c.decimals << " gave " << STR(got, 12, 4);
  }
  for (double x : {0.125, 0.375, 2.345, 10.005, 99.995, 123456.785}) {
    // Rounding first and printing afterwards must give the same digits as leaving the rounding to
    // STR.
    EXPECT_EQ(STR(ROUND(x, 2), 12, 2), STR(x, 12, 2)) << x;
  }
}

// Text keeps its trailing blank, a float shows two decimals, an array shows its length instead of
// its elements, and a symbol shows its upper-case name.
TEST(StringsTest, AsStringGivesTheDisplayString) {
  const std::vector<std::pair<Usual, const char*>> cases = {
      {Usual(), "NIL"},
      {Usual("Text "), "Text "},
      {Usual(42), "42"},
      {Usual(-7), "-7"},
      {Usual(1.5), "1.50"},
      {Usual(Date::fromYmd(2025, 3, 9)), "09.03.2025"},
      {Usual(true), ".T."},
      {Usual(false), ".F."},
      {Usual::makeArray(3), "{[3]}"},
      {Usual(Symbol("cdatpfad")), "CDATPFAD"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(ASSTRING(value), want) << VALTYPE(value);
}

}  // namespace
}  // namespace mv::platform
