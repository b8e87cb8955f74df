// Code page 1252 <-> UTF-8: byte-exact for every byte value, the characters of 0x80-0x9F, and the
// marking of characters the code page cannot hold.
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::platform {
namespace {

TEST(CodepageTest, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string utf8 = cp1252ToUtf8(one);
    bool lossy = true;
    EXPECT_EQ(utf8ToCp1252(utf8, &lossy), one) << "byte " << b;
    EXPECT_FALSE(lossy) << "byte " << b;
    EXPECT_EQ(utf8CharAt(utf8, 0), utf8.size()) << "byte " << b << " is one character";
    all += one;
  }
  EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(CodepageTest, KnownCharacters) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  const std::vector<Case> cases = {
      {"M\xFCller", "Müller"},
      {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "ÄÖÜäöüß"},
      {"\x80", "€"},
      {"\x84\x93", "„“"},
      {"\x8A\x9A\x8C\x9C\x8E\x9E\x9F", "ŠšŒœŽžŸ"},
      {"\x96\x97\x85", "–—…"},
      {"\xA0\xA7\xB0", "\u00A0§°"},
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
      {"plain ASCII", "plain ASCII"},
      {"", ""},
      // the first non-ASCII byte before, at and behind the eighth and sixteenth place
      {"abcdef\xFC", "abcdefü"},
      {"abcdefg\xFC", "abcdefgü"},
      {"abcdefgh\xFCi", "abcdefghüi"},
      {"abcdefghijklmno\xFC", "abcdefghijklmnoü"},
      {"abcdefghijklmnop\xFCqrstuvwxyz", "abcdefghijklmnopüqrstuvwxyz"},
      {"abcdefghijklmnopq", "abcdefghijklmnopq"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(CodepageTest, CharactersOutsideTheCodePageAreMarked) {
  struct Case {
    const char* utf8;
    const char* want;
    bool lossy;
  };
  const std::vector<Case> cases = {
      {"Łódź", "?\xF3" "d?", true},
      {"日本", "??", true},
      {"a😀b", "a?b", true},
      {"\u0080", "?", true},  // a C1 control Windows does not map
      {"Größe €", "Gr\xF6\xDF" "e \x80", false},
      // Not UTF-8: the bytes are taken as code page 1252 bytes and nothing is lost.
      {"M\xFCller", "M\xFCller", false},
      {"\xC3", "\xC3", false},
      {"\xC3(", "\xC3(", false},
      {"\xE2\x82", "\xE2\x82", false},
      {"\xC0\xAF", "\xC0\xAF", false},      // overlong form of '/'
      {"\xED\xA0\x80", "\xED\xA0\x80", false},  // a surrogate
  };
  for (const auto& c : cases) {
    bool lossy = !c.lossy;
    EXPECT_EQ(utf8ToCp1252(c.utf8, &lossy), c.want) << c.utf8;
    EXPECT_EQ(lossy, c.lossy) << c.utf8;
  }
  EXPECT_EQ(utf8ToCp1252("x\xE2\x82\xAC"), "x\x80");  // no flag pointer needed
}

TEST(CodepageTest, CharacterSplitting) {
  struct Case {
    const char* text;
    size_t len;
    char32_t cp;
  };
  const std::vector<Case> cases = {
      {"A", 1, U'A'},         {"ä", 2, U'ä'},           {"€", 3, U'€'},
      {"😀", 4, U'\U0001F600'}, {"\xFC", 1, U'ü'},        {"\x80", 1, U'€'},
      {"\xF4\x90\x80\x80", 1, U'ô'},  // beyond U+10FFFF: the byte alone
      {"\xF0\x9F\x98", 1, U'ð'},      // cut off
  };
  for (const auto& c : cases) {
    char32_t cp = 0;
    EXPECT_EQ(utf8CharAt(c.text, 0, &cp), c.len) << c.text;
    EXPECT_EQ(cp, c.cp) << c.text;
  }
  for (char32_t cp : {U'\0', U'A', U'\u007F', U'\u0080', U'ß', U'\u07FF', U'\u0800', U'€', U'\uFFFD',
                      U'\U00010000', U'\U0010FFFF'}) {
    std::string s;
    appendUtf8(s, cp);
    char32_t back = 0;
    EXPECT_EQ(utf8CharAt(s, 0, &back), s.size()) << static_cast<uint32_t>(cp);
    EXPECT_EQ(back, cp);
  }
  EXPECT_EQ(codePointToCp1252(U'€'), 0x80);
  EXPECT_EQ(codePointToCp1252(U'ÿ'), 0xFF);
  EXPECT_EQ(codePointToCp1252(U'Ł'), -1);
}

}  // namespace
}  // namespace mv::platform
