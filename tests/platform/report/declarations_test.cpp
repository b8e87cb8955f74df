// Declarations: replacing, case-folded names, the two separate sets, and the readable text of every
// value type; the conversion of table fields by type letter.
#include <gtest/gtest.h>

#include "platform/report/declarations.h"
#include "platform/report/report_codes.h"
#include "platform/runtime/usual.h"

namespace mv::platform::report {
namespace {

TEST(Declarations, LaterDefinitionReplacesAndKeepsFirstPlaceAndSpelling) {
  Declarations d;
  ASSERT_TRUE(d.define(DeclKind::Variable, "Noten.D", "2", kTypeText));
  ASSERT_TRUE(d.define(DeclKind::Variable, "Noten.M", "3", kTypeText));
  ASSERT_TRUE(d.define(DeclKind::Variable, "NOTEN.d", "1", kTypeNumber));
  ASSERT_EQ(d.list(DeclKind::Variable).size(), 2u);
  const Declared& first = d.list(DeclKind::Variable)[0];
  EXPECT_EQ(first.name, "Noten.D");
  EXPECT_EQ(first.value, "1");
  EXPECT_EQ(first.type, kTypeNumber);
  ASSERT_NE(d.find(DeclKind::Variable, "noten.m"), nullptr);
  EXPECT_EQ(d.find(DeclKind::Variable, "noten.m")->value, "3");
  EXPECT_TRUE(d.define(DeclKind::Variable, QStringLiteral("Sprachniveau.HS_Französisch_1"), "A2", kTypeText));
  EXPECT_NE(d.find(DeclKind::Variable, QStringLiteral("SPRACHNIVEAU.HS_FRANZÖSISCH_1")), nullptr);
}

TEST(Declarations, SetsAreSeparateAndBeginEmptiesOnlyItsOwn) {
  Declarations d;
  d.define(DeclKind::Variable, "Sonstiges.NoteDezimale", "4.1", kTypeText);
  d.define(DeclKind::Field, "Zuname_s", "Müller", kTypeText);
  EXPECT_EQ(d.find(DeclKind::Field, "Sonstiges.NoteDezimale"), nullptr);
  d.begin(DeclKind::Field);
  EXPECT_TRUE(d.list(DeclKind::Field).empty());
  EXPECT_EQ(d.list(DeclKind::Variable).size(), 1u);
  d.begin(DeclKind::Variable);
  EXPECT_TRUE(d.empty());
}

TEST(Declarations, EmptyNameIsRefused) {
  Declarations d;
  EXPECT_FALSE(d.define(DeclKind::Variable, "", "x", kTypeText));
  EXPECT_FALSE(d.define(DeclKind::Variable, "   ", "x", kTypeText));
  EXPECT_TRUE(d.empty());
}

TEST(Declarations, DisplayTextPerType) {
  struct Case {
    uint32_t type;
    QString value;
    QString shown;
  } cases[] = {
      {kTypeNumber, "   2.50", "2.50"},
      {kTypeDate, "2451158", "11.12.1998"},
      {kTypeDate, "2451544", "01.01.2000"},
      {kTypeDate, "", ""},
      {kTypeDate, "abc", ""},
      {kTypeDate, "-5", ""},
      {kTypeLogic, "TRUE", "Ja"},
      {kTypeLogic, "FALSE", "Nein"},
      {kTypeText, "Müller  ", "Müller  "},
      {kTypeText, R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Gut gemacht\par Weiter so\par})", "Gut gemacht\r\nWeiter so"},
      {kTypeRtf, R"({\rtf1 \'e4rgerlich\par})", QStringLiteral("ärgerlich")},
      {0x12345u, "frei", "frei"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(displayText(Declared{"X.Y", c.value, c.type}), c.shown) << c.value.toStdString();
  }
}

TEST(Declarations, FieldValueByTypeLetter) {
  struct Case {
    Usual value;
    char letter;
    int decimals;
    QString text;
    uint32_t type;
  } cases[] = {
      {Usual(std::string("Meier     ")), 'C', -1, "Meier", kTypeText},
      {Usual(std::string("Text mit Blanks   ")), 'M', -1, "Text mit Blanks   ", kTypeText},
      {Usual(Date::fromYmd(1998, 12, 11)), 'D', -1, "2451158", kTypeDate},
      {Usual(Date::fromYmd(2000, 1, 1)), 'D', -1, "2451544", kTypeDate},
      {Usual(Date()), 'D', -1, "", kTypeDate},
      {Usual(true), 'L', -1, "TRUE", kTypeLogic},
      {Usual(false), 'L', -1, "FALSE", kTypeLogic},
      {Usual(2.5), 'N', 1, "2.5", kTypeNumber},
      {Usual(2.0), 'N', 2, "2.00", kTypeNumber},
      {Usual(int64_t{12}), '?', 0, "12", kTypeNumber},
      {Usual(), 'C', -1, "", kTypeText},
  };
  for (const Case& c : cases) {
    const Declared d = fieldValue("F", c.value, c.letter, c.decimals);
    EXPECT_EQ(d.value, c.text) << c.letter;
    EXPECT_EQ(d.type, c.type) << c.letter;
  }
}

}  // namespace
}  // namespace mv::platform::report
