// Path, text and version helpers, as tables of cases. Paths are written with the platform separator.
#include "core/common/utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/startup/conventions.h"

namespace mv {

using platform::kPathSeparator;

namespace {

// "|" in a case stands for the platform separator.
std::string P(std::string s) {
  for (char& c : s) {
    if (c == '|') c = kPathSeparator;
  }
  return s;
}

TEST(PathTest, CheckPathAndGetRoot) {
  struct Case { const char* in; const char* checkpath; const char* root; };
  const Case cases[] = {
      {"  |a  ", "|a|", "|"},
      {"|a|", "|a|", "|"},
      {"", "|", "|"},
      {"|a|b|", "|a|b|", "|a|"},
      {"|a|b", "|a|b|", "|a|"},
      {"|a||", "|a||", "|a|"},  // two separators are kept; the parent of "|a|" is "|"
      {"name", "name|", "|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CHECKPATH(P(c.in)), P(c.checkpath)) << c.in;
    EXPECT_EQ(GETROOT(P(c.in)), P(c.root)) << c.in;
  }
}

TEST(PathTest, GetPathRoot) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"c:\\x", "C:"}, {"d:/daten/x", "D:"}, {"\\\\srv\\share\\x", "\\\\srv\\share"},
      {"\\\\srv\\share", "\\\\srv\\share"}, {"x", ""}, {"c:", ""}, {"/home/x", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GETPATHROOT(c.in), c.out) << c.in;
}

TEST(TextTest, ReplaceSlashAndValidFileName) {
  for (char c : std::string(".\\/':*\"<>|")) {
    std::string in = std::string("7a") + c + "b";
    EXPECT_EQ(REPLACESLASH(in), "7a_b") << in;
  }
  EXPECT_EQ(REPLACESLASH("7a-b"), "7a-b");
  EXPECT_EQ(REPLACESLASH("Klasse 4ä"), "Klasse 4ä");
  for (char c : std::string("/\\:*?<>\"")) {
    EXPECT_FALSE(CHECKVALIDFILENAME(std::string("a") + c)) << c;
  }
  EXPECT_TRUE(CHECKVALIDFILENAME("Zeugnis 4a.crd"));
}

TEST(TextTest, FindSonderzeichen) {
  struct Case { const char* in; bool blanks; char found; };
  const Case cases[] = {
      {"Klasse", false, 0}, {"", true, 0}, {"  a b  ", false, 0}, {"  a b  ", true, ' '},
      {"a/b", false, '/'}, {"a.b;c", false, ';'},  // the last one met is reported
      {"x\"y", false, '"'}, {"a?b c", true, ' '},
  };
  for (const Case& c : cases) EXPECT_EQ(findSonderzeichen(c.in, c.blanks), c.found) << c.in;
}

TEST(TextTest, Myascan) {
  EXPECT_TRUE(MYASCAN({" abc "}, "ABC"));
  EXPECT_TRUE(MYASCAN({"x", "größe"}, " GRÖßE"));
  EXPECT_FALSE(MYASCAN({}, "ABC"));
  EXPECT_FALSE(MYASCAN({"abcd"}, "abc"));  // equal, not begins-with
}

TEST(TextTest, StringToArray) {
  using V = std::vector<std::string>;
  EXPECT_EQ(STRING2ARRAYSPEZIAL("a||b||", "||"), (V{"a", "b", ""}));
  EXPECT_EQ(STRING2ARRAYSPEZIAL("||a|||| b ", "||"), (V{"", "a", "", "b"}));
  EXPECT_EQ(STRING2ARRAYSPEZIAL("", "||"), (V{""}));
  EXPECT_EQ(STRING2ARRAY(" a , b ,"), (V{"a", "b", ""}));
  EXPECT_EQ(STRING2ARRAY("a,,b"), (V{"a", "", "b"}));
  EXPECT_EQ(STRING2ARRAY("ohne"), (V{"ohne"}));
  EXPECT_EQ(STRING2ARRAY(""), (V{""}));
  EXPECT_EQ(STRING2ARRAY("1;2", ';'), (V{"1", "2"}));
}

TEST(VersionTest, CheckVersion) {
  struct Case { const char* offered; const char* installed; bool newer; };
  const Case cases[] = {
      {"9.2.010", "9.2.006", true},   {"9.2.006", "9.2.006", false}, {"10.0.0", "9.9.9", true},
      {"9.2.006.9", "9.2.006", false}, {"9.2.005", "9.2.006", false}, {"9.3", "9.2.999", true},
      {" 9 . 2 . 7 ", "9.2.6", true},  {"", "9.2.6", false},          {"9.2.6", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CHECKVERSION(c.offered, c.installed), c.newer) << c.offered << " vs " << c.installed;
  }
}

TEST(VersionTest, TimestampNamesDifferentMomentsApart) {
  // Without leading zeros 12 January and 2 November would give the same text.
  EXPECT_NE(timestampOf(2024, 1, 12, 10, 0, 0), timestampOf(2024, 11, 2, 10, 0, 0));
  EXPECT_EQ(timestampOf(2024, 3, 5, 8, 7, 6), "20240305_08_07_06");
  EXPECT_EQ(TIMESTAMP().size(), 17u);
  EXPECT_TRUE(CHECKPARAMETER(1));
  EXPECT_FALSE(CHECKPARAMETER(0));
}

TEST(ConventionsTest, DatesAndNumbers) {
  platform::Date d = platform::Date::fromYmd(2024, 3, 5);
  EXPECT_EQ(dateToText(d), "05.03.2024");
  EXPECT_EQ(textToDate("05.03.2024"), d);
  EXPECT_EQ(textToDate(dateToText(d)), d);
  EXPECT_TRUE(textToDate("").isEmpty());
  EXPECT_TRUE(textToDate("  .  .    ").isEmpty());
  EXPECT_EQ(dateToText(platform::Date()), "");

  struct Num { const char* text; double value; };
  const Num reads[] = {{"2,5", 2.5}, {" 1.234,5 ", 1234.5}, {"-0,25", -0.25}, {"", 0},
                       {"abc", 0},   {"3", 3},               {"7,5 Punkte", 7.5}};
  for (const Num& n : reads) EXPECT_DOUBLE_EQ(textToNumber(n.text), n.value) << n.text;

  struct Fmt { double value; int decimals; bool thousands; const char* text; };
  const Fmt writes[] = {{2.5, 1, false, "2,5"},      {1234.5, 2, true, "1.234,50"},
                        {-1234567, 0, true, "-1.234.567"}, {0.05, 1, false, "0,1"},
                        {-0.01, 1, false, "0,0"},    {2.5, 0, false, "3"},
                        {0.5, 3, false, "0,500"}};
  for (const Fmt& f : writes) EXPECT_EQ(numberToText(f.value, f.decimals, f.thousands), f.text);
}

}  // namespace
}  // namespace mv
