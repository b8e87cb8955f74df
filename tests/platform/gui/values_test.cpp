// Field specs, colours, brushes and fonts: the value types of the window library.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/gui/drawing.h"
#include "platform/gui/fieldspec.h"
#include "platform/runtime/date.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;
using mv::platform::Date;
using mv::platform::Usual;

TEST(FieldSpec, TextToValue) {
  struct Case { char type; int len; int dec; const char* text; bool ok; Usual want; };
  const Case cases[] = {
      {'N', 5, 2, "12,5", true, Usual(12.5)},
      {'N', 5, 2, "12.5", true, Usual(12.5)},
      {'N', 10, 2, "1.234,56", true, Usual(1234.56)},
      {'N', 3, 0, " 42 ", true, Usual(42)},
      {'N', 3, 0, "", true, Usual(0)},
      {'N', 3, 0, "1234", false, Usual()},
      {'N', 5, 0, "abc", false, Usual()},
      {'D', 10, 0, "24.12.2025", true, Usual(Date::fromYmd(2025, 12, 24))},
      {'D', 10, 0, "  .  .    ", true, Usual(Date())},
      {'D', 10, 0, "31.02.2025", false, Usual()},
      {'L', 1, 0, "j", true, Usual(true)},
      {'L', 1, 0, "N", true, Usual(false)},
      {'L', 1, 0, "?", false, Usual()},
      {'C', 3, 0, "Äpf", true, Usual("Äpf")},
      {'C', 3, 0, "Äpfel", false, Usual()},
  };
  for (const Case& c : cases) {
    const FIELDSPEC spec("F", c.type, c.len, c.dec);
    const auto v = spec.VAL(QString::fromUtf8(c.text));
    ASSERT_EQ(v.isOk(), c.ok) << c.type << " '" << c.text << "'";
    if (!c.ok) {
      EXPECT_FALSE(v.status().message().empty());
      continue;
    }
    EXPECT_TRUE(exactEquals(v.value(), c.want) || (v.value().isNumber() && v.value().asFloat() == c.want.asFloat()))
        << c.type << " '" << c.text << "'";
  }
}

TEST(FieldSpec, ValueToTextRoundTrips) {
  struct Case { char type; int dec; Usual value; const char* text; };
  const Case cases[] = {
      {'N', 2, Usual(3.5), "3,50"}, {'N', 0, Usual(7), "7"}, {'D', 0, Usual(Date::fromYmd(2024, 2, 29)), "29.02.2024"},
      {'L', 0, Usual(true), "J"},   {'C', 0, Usual("Straße"), "Straße"}, {'N', 2, Usual("x"), ""},
  };
  for (const Case& c : cases) {
    const FIELDSPEC spec("F", c.type, 10, c.dec);
    EXPECT_EQ(spec.TRANSFORM(c.value), QString::fromUtf8(c.text)) << c.type;
    if (*c.text) {
      EXPECT_TRUE(spec.VAL(spec.TRANSFORM(c.value)).isOk()) << c.type;
    }
  }
}

TEST(Colors, PredefinedNumbersAndColorRef) {
  struct Case { int number; COLOR want; };
  const Case cases[] = {{COLORBLACK, COLOR(0, 0, 0)}, {COLORBLUE, COLOR(0, 0, 255)}, {COLORCYAN, COLOR(0, 255, 255)},
                        {COLORRED, COLOR(255, 0, 0)}, {COLORWHITE, COLOR(255, 255, 255)}, {99, COLOR(0, 0, 0)}};
  for (const Case& c : cases) EXPECT_EQ(COLOR(c.number), c.want) << c.number;
  EXPECT_EQ(COLOR(52, 109, 199).RGB(), 0xC76D34u) << "red in the lowest byte";
  EXPECT_EQ(COLOR::fromRgbValue(0xC76D34u), COLOR(52, 109, 199));
  EXPECT_EQ(COLOR(300, -5, 10), COLOR(255, 0, 10));
  EXPECT_EQ(BRUSH::predefined(BRUSHBLACK).color(), COLOR(0, 0, 0));
  EXPECT_FALSE(BRUSH::predefined(BRUSHBLACK).isClear());
  EXPECT_TRUE(BRUSH::predefined(12345).isClear());
}

TEST(Fonts, WindowsFacesMapToMetricCompatibleInstalledFaces) {
  struct Case { const char* face; const char* want; };
  const Case cases[] = {{"Arial", "Liberation Sans"},         {"MS Sans Serif", "Liberation Sans"},
                        {"MS Shell Dlg", "Liberation Sans"},  {"Microsoft Sans Serif", "Liberation Sans"},
                        {"Tahoma", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
                        {"Courier New", "Liberation Mono"},   {"KeineSolcheSchrift", "Liberation Sans"}};
  for (const Case& c : cases) {
    EXPECT_EQ(mapFontFace(c.face), c.want) << c.face;
    const FONT f(FONTANY, 9, c.face);
    EXPECT_EQ(QFontInfo(f.toQFont()).family(), c.want) << c.face << " is installed";
  }
  EXPECT_EQ(mapFontFace("", FONTROMAN), "Liberation Serif");
  EXPECT_EQ(mapFontFace("", FONTMODERN), "Liberation Mono");
}

TEST(Fonts, CreationFieldsAndHeight) {
  FONT f(FONTSWISS, 9, "Courier New");
  EXPECT_EQ(f.FONTNAME(), "Courier New");
  EXPECT_EQ(f.FACENAME_X(), "Courier New");
  EXPECT_EQ(f.PUNKTE(), 9);
  EXPECT_EQ(f.HEIGHT_X(), -12);
  EXPECT_EQ(f.WEIGHT_X(), 400);
  f.BOLD(true);
  EXPECT_EQ(f.WEIGHT_X(), 700);
  EXPECT_TRUE(f.toQFont().bold());
  EXPECT_EQ(f.HEIGHT_X(-16), -16);
  EXPECT_EQ(f.PUNKTE(), 9) << "assigning the height changes nothing else";
  EXPECT_DOUBLE_EQ(f.toQFont().pointSizeF(), 12.0);
}

}  // namespace
}  // namespace mv::test
