// The string list: cutting a text into lines at CR LF, the text view, line breaks kept out of the lines
// its editing stores, tabs, and the case-insensitive search.
#include "utility/qorstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv {
namespace {

using platform::Usual;

std::vector<std::string> lines(const QORSTRINGLIST& list) {
  std::vector<std::string> out;
  for (const Usual& u : *list.CONTENTS()) out.push_back(u.asString());
  return out;
}

// Only the pair CR LF separates lines; a single CR or LF stays inside its line. A rest of nothing
// but spaces after the last pair is dropped, but the same spaces in front of a pair form a line.
// TEXTVALUE ends each line with CR LF, so a text without a final pair comes back two characters
// longer.
TEST(QorStringListTest, TextIsCutAtCrLfPairs) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    const char* textBack;
  };
  const std::vector<Case> cases = {
      {"a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"a\r\n   ", {"a"}, "a\r\n"},
      {"   ", {}, ""},
      {"   \r\nb", {"   ", "b"}, "   \r\nb\r\n"},
      {"a\nb", {"a\nb"}, "a\nb\r\n"},
      {"a\rb\r\n\t\r\n", {"a\rb", "\t"}, "a\rb\r\n\t\r\n"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    QORSTRINGLIST list{Usual(c.text)};
    EXPECT_EQ(lines(list), c.lines) << c.text;
    EXPECT_EQ(list.COUNT(), c.lines.size()) << c.text;
    EXPECT_EQ(list.POS(), c.lines.empty() ? 1u : c.lines.size()) << "the cursor rests on the last line: " << c.text;
    EXPECT_EQ(list.TEXTVALUE(), c.textBack) << c.text;
  }
}

// PUT, INS and REPLACE remove CR and LF from the text, ADD stores it unchanged. Traced: PUT turns
// zwei into xy, ADD appends a fourth line, INS pushes all down by one, so REPLACE at 4 hits drei,
// and 12 is stored last.
TEST(QorStringListTest, EditingKeepsLineBreaksOutOfLines) {
  QORSTRINGLIST list{Usual("eins\r\nzwei\r\ndrei")};
  list.PUT(2, Usual("x\r\ny"));
  list.ADD(Usual("x\r\ny"));
  list.INS(Usual("v\r\nw"), 1);
  list.REPLACE(Usual("\r\r\n\nz"), 4);
  list.ADD(Usual(12));
  EXPECT_EQ(lines(list), (std::vector<std::string>{"vw", "eins", "xy", "z", "x\r\ny", "12"}));
  EXPECT_EQ(list.TEXTVALUE(), "vw\r\neins\r\nxy\r\nz\r\nx\r\ny\r\n12\r\n") << "ADD's text shows two lines";
  // The list has six lines at this point, so the appended empty one is number 7.
  list.APPEND();
  EXPECT_EQ(list.GET(7).asString(), "");
  QORSTRINGLIST empty;
  EXPECT_TRUE(empty.CURRENT(Usual("x")).isNil());
  EXPECT_EQ(empty.COUNT(), 0u);
}

TEST(QorStringListTest, TabsBecomeSpacesOnlyWhereTheFlagSaysSo) {
  QORSTRINGLIST tabs(Usual("a\tb\r\nc"), true);
  EXPECT_EQ(lines(tabs), (std::vector<std::string>{"a b", "c"}));
  tabs.ADD(Usual("d\te"));
  tabs.INS(Usual("f\tg"), 1);
  tabs.PUT(3, Usual("h\ti"));
  EXPECT_EQ(lines(tabs), (std::vector<std::string>{"f\tg", "a b", "h i", "d\te"}));
  QORSTRINGLIST plain(Usual("a\tb"));
  plain.PUT(1, Usual("c\td"));
  EXPECT_EQ(lines(plain), (std::vector<std::string>{"c\td"}));
}

TEST(QorStringListTest, ScanLowerAndFillUsing) {
  QORSTRINGLIST list{Usual("Eins\r\nabc\r\nÄrger")};
  // Puts the cursor on a known line, so that the later check of POS can show that searching left
  // it there. Results count from 1, and 0 means not found.
  list.GOTOP();
  EXPECT_EQ(list.SCANLOWER("ABC"), 2u);
  EXPECT_EQ(list.SCANLOWER("ärger"), 3u);
  EXPECT_EQ(list.SCANLOWER("zwei"), 0u);
  EXPECT_EQ(list.POS(), 1u) << "the search does not move the cursor";
  EXPECT_EQ(QORSTRINGLIST().SCANLOWER("abc"), 0u);

  // FILLUSING returns the text from before the call. An argument that is no text changes nothing,
  // so the next call still returns the same three lines while it replaces them with neu.
  EXPECT_EQ(list.FILLUSING(Usual(5)).asString(), "Eins\r\nabc\r\nÄrger\r\n");
  EXPECT_EQ(list.COUNT(), 3u);
  EXPECT_EQ(list.POS(), 3u);
  EXPECT_EQ(list.FILLUSING(Usual("neu")).asString(), "Eins\r\nabc\r\nÄrger\r\n");
  EXPECT_EQ(lines(list), (std::vector<std::string>{"neu"}));
}

}  // namespace
}  // namespace mv
