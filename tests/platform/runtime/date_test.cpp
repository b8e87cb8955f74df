#include "platform/runtime/date.h"

#include <gtest/gtest.h>

using namespace mv::platform;

TEST(Date, TextForms) {
  struct Case { const char* ctoc; const char* dtos; };
  const Case cases[] = {
      {"11.12.1998", "19981211"}, {"29.02.2000", "20000229"}, {"01.01.0001", "00010101"},
      {"31.12.9999", "99991231"}, {"  .  .    ", "        "},
  };
  for (const auto& c : cases) {
    Date d = CTOD(c.ctoc);
    EXPECT_EQ(DTOS(d), c.dtos) << c.ctoc;
    EXPECT_EQ(DTOC(STOD(c.dtos)), c.ctoc);
  }
  for (const char* bad : {"29.02.1900", "32.01.2000", "1.1", "aa.bb.cccc", "", "12.13.2020"})
    EXPECT_TRUE(CTOD(bad).isEmpty()) << bad;
  EXPECT_EQ(DTOS(CTOD("1.2.05")), "20050201");
  EXPECT_EQ(DTOS(CTOD("1.2.45")), "19450201");
  EXPECT_TRUE(STOD("2020013").isEmpty());
}

TEST(Date, ReportDayNumberAndArithmetic) {
  EXPECT_EQ(reportDayNumber(CTOD("11.12.1998")), 2451158);
  EXPECT_EQ(reportDayNumber(CTOD("12.12.1998")), 2451159);
  EXPECT_EQ(reportDayNumber(Date()), 0);
  EXPECT_EQ(DTOC(CTOD("28.02.2024").addDays(1)), "29.02.2024");
  EXPECT_EQ(CTOD("16.12.2026").dayOfWeek(), 4);  // a Wednesday
  EXPECT_LT(CTOD("01.01.2020"), CTOD("02.01.2020"));
  EXPECT_TRUE(Date().addDays(5).isEmpty());
}
