// The message formatter against written-out results: where its rules are the C library's, each row
// also names the C format that gives the same text, and snprintf must agree; the other rows are this
// formatter's own rules (16-bit %d, signed %u, precision and padding of texts, escapes, missing
// arguments).
#include "utility/qorsprintf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mv {
namespace {

using platform::Usual;
using platform::UsualArray;

// A row without cFormat is checked against want alone. cFormat is applied to the first argument
// only, so it can be given only where the C format needs a single value.
struct Case {
  const char* format;
  UsualArray arguments;
  const char* want;
  const char* cFormat = nullptr;  // the C format giving the same text for the first argument
};

// C's variable arguments must have exactly the type the format names, so the cast is chosen here:
// text for a string, long if the format contains an l, otherwise int. The l is searched in the
// whole format, so in a row with a number it must not occur in the fixed text.
std::string cText(const char* format, const Usual& argument) {
  char buffer[256];
  if (argument.isString()) {
    // The temporary string lives until the call has finished, so the pointer stays valid while
    // snprintf reads it.
    std::snprintf(buffer, sizeof buffer, format, argument.asString().c_str());
  } else if (std::string(format).find('l') != std::string::npos) {
    std::snprintf(buffer, sizeof buffer, format, static_cast<long>(argument.asInteger()));
  } else {
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(argument.asInteger()));
  }
  return buffer;
}

// Numbers are cut to the size the format names. Plain %d keeps 16 signed bits: 70000 - 65536 =
// 4464 and 40000 - 65536 = -25536. %ld keeps 32 bits, so 4294967297, which is 2^32 + 1, gives 1.
// This is why the C formats beside them are %hd for %d and %u for %lu.
TEST(QorSprintfTest, FormatsAsTheTableSays) {
  // Texts are measured in characters and not in bytes, so %.2s of Äpfel gives Äp, and a precision
  // of 0 means no limit. An unsupported type such as %o or %3b uses up its argument and prints
  // only the padding of its width. An escaped \n in the format becomes CR LF, while a real line
  // feed stays as it is.
  const std::vector<Case> cases = {
      {"Laufwerk %s ist nicht verfügbar", {Usual("A:\\")}, "Laufwerk A:\\ ist nicht verfügbar",
       "Laufwerk %s ist nicht verfügbar"},
      {"Bitte legen Sie Diskette %.1d von %.1d ein", {Usual(12), Usual(3)}, "Bitte legen Sie Diskette 12 von 3 ein"},
      {"%.1d", {Usual(12)}, "12", "%.1d"},
      {"%05d", {Usual(42)}, "00042", "%05d"},
      {"%-5d|", {Usual(42)}, "42   |", "%-5d|"},
      {"%5d|", {Usual(42)}, "   42|", "%5d|"},
      {"%05d", {Usual(-42)}, "-0042", "%05d"},
      {"%-05d|", {Usual(42)}, "42   |", "%-5d|"},
      {"%.3d", {Usual(-5)}, "-005", "%.3d"},
      {"%2d", {Usual(12345)}, "12345", "%2d"},
      {"%d", {Usual(70000)}, "4464", "%hd"},
      {"%d", {Usual(40000)}, "-25536", "%hd"},
      {"%ld", {Usual(70000)}, "70000", "%ld"},
      {"%ld", {Usual(int64_t{4294967297})}, "1"},
      {"%i", {Usual(-7)}, "-7", "%i"},
      {"%u", {Usual(-1)}, "-1"},
      {"%lu", {Usual(-1)}, "4294967295", "%u"},
      {"%u", {Usual(70000)}, "70000", "%u"},
      {"%x", {Usual(255)}, "ff", "%x"},
      {"%X", {Usual(255)}, "FF", "%X"},
      {"%#x", {Usual(255)}, "0xff", "%#x"},
      {"%#X", {Usual(255)}, "0XFF", "%#X"},
      {"%x", {Usual(0)}, "0", "%x"},
      {"%x", {Usual(-1)}, "ffffffff", "%x"},
      {"%#06x", {Usual(255)}, "0x00ff", "%#06x"},
      {"%.4x", {Usual(255)}, "00ff", "%.4x"},
      {"%lx", {Usual(70000)}, "11170", "%x"},
      {"%.3s", {Usual("abcdef")}, "abc", "%.3s"},
      {"%-6s|", {Usual("abc")}, "abc   |", "%-6s|"},
      {"%6s|", {Usual("abc")}, "   abc|", "%6s|"},
      {"%06s|", {Usual("abc")}, "000abc|"},
      {"%.0s", {Usual("abc")}, "abc"},
      {"%.2s", {Usual("Äpfel")}, "Äp"},
      {"%4s|", {Usual("Öl")}, "  Öl|"},
      {"%c", {Usual("abc")}, "a", "%.1s"},
      {"%3c|", {Usual("xyz")}, "  x|"},
      {"%s", {Usual(42)}, "42"},
      {"%d", {Usual("17 Disketten")}, "17"},
      {"%d", {Usual(3.9)}, "3"},
      {"%d", {Usual(true)}, "0"},
      {"%o%s", {Usual("a"), Usual("b")}, "b"},
      {"%3b|%s", {Usual("a"), Usual("b")}, "   |b"},
      {"100%%", {Usual(1)}, "100%", "100%%"},
      {"a\\nb\nc", {Usual(1)}, "a\r\nb\nc"},
      {"\\t\\r\\v\\f\\b\\a|", {Usual(1)}, "\t\r\v\f\b|"},
      {"\\\\ \\' \\\" \\? \\q", {Usual(1)}, "\\ ' \" ? \\q"},
      {"Ende\\", {Usual(1)}, "Ende\\"},
      {"%. 3d", {Usual(7)}, "007"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QORSPRINTF(c.format, c.arguments), c.want) << c.format;
    if (c.cFormat != nullptr) {
      // The C library has to produce the same expected text, so a wrong entry in want cannot pass
      // just because the formatter shares the mistake.
      EXPECT_EQ(cText(c.cFormat, c.arguments[0]), c.want) << "C: " << c.cFormat;
    }
  }
}

// Without arguments the format is not processed at all: escapes and even %% come back as written.
// A value that is no array, here nil, is treated the same way, while an array wrapped in a Usual
// supplies its elements.
TEST(QorSprintfTest, EmptyArgumentsLeaveTheFormatUnchanged) {
  for (const char* format : {"Diskette %d von %d\\n", "100%% \\t", ""}) {
    EXPECT_EQ(QORSPRINTF(format, UsualArray{}), format);
    EXPECT_EQ(QORSPRINTF(format, Usual()), format) << "no array counts as empty";
  }
  EXPECT_EQ(QORSPRINTF("%s-%s", Usual::makeArray({Usual("a"), Usual("b")})), "a-b");
}

// Processing stops at the first specification that finds no argument, and everything from there on
// is copied, escapes included: in the first row \n stays two characters. In the third row %o uses
// up the 9, so nothing is left for %d.
TEST(QorSprintfTest, MissingArgumentsLeaveTheRestAsItStands) {
  const std::vector<Case> cases = {
      {"Diskette %d von %d\\n", {Usual(2)}, "Diskette 2 von %d\\n"},
      {"%s %s %s", {Usual("a")}, "a %s %s"},
      {"%o %d", {Usual(9)}, " %d"},
      {"Rest %5.2", {Usual(1)}, "Rest %5.2"},
      {"%-", {Usual(1)}, "%-"},
      {"%", {Usual(1)}, "%"},
  };
  for (const Case& c : cases) EXPECT_EQ(QORSPRINTF(c.format, c.arguments), c.want) << c.format;
}

}  // namespace
}  // namespace mv
