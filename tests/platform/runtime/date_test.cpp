/*
 * Checks how dates are read from and written to their two text forms, "dd.mm.yyyy" and "yyyymmdd",
 * and how day arithmetic behaves. The tables send a text through CTOD or STOD and compare the
 * result as text. The empty date stands for bad input and for results outside the calendar, so
 * callers test isEmpty() and get no error.
 */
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
  // 1900 is no leap year, since a century year needs to be divisible by 400.
  for (const char* bad : {"29.02.1900", "32.01.2000", "1.1", "aa.bb.cccc", "", "12.13.2020"})
    EXPECT_TRUE(CTOD(bad).isEmpty()) << bad;
  // Two-digit years fall into two centuries: 05 becomes 2005, but 45 becomes 1945.
  EXPECT_EQ(DTOS(CTOD("1.2.05")), "20050201");
  EXPECT_EQ(DTOS(CTOD("1.2.45")), "19450201");
  EXPECT_TRUE(STOD("2020013").isEmpty());
}

TEST(Date, ReportDayNumberAndArithmetic) {
  EXPECT_EQ(reportDayNumber(CTOD("11.12.1998")), 2451158);
  EXPECT_EQ(reportDayNumber(CTOD("12.12.1998")), 2451159);
  EXPECT_EQ(reportDayNumber(Date()), 0);
  EXPECT_EQ(DTOC(CTOD("28.02.2024").addDays(1)), "29.02.2024");
  // Wednesday as 4 means that the count starts with Sunday as 1.
  EXPECT_EQ(CTOD("16.12.2026").dayOfWeek(), 4);  // a Wednesday
  EXPECT_LT(CTOD("01.01.2020"), CTOD("02.01.2020"));
  EXPECT_TRUE(Date().addDays(5).isEmpty());
}

// Date texts and day counts from outside (a file, an expression) that lie outside 1.1.0001-31.12.9999
// give the empty date and never overflow.
TEST(Date, OutsideTheCalendarIsTheEmptyDate) {
  struct Text { const char* text; const char* dtos; };
  const Text ctod[] = {
      {"0.1.2777777702", "        "},  // ten year digits: once a signed overflow
      {"1.1.99999999999999999999", "        "},
      {"1.1.10000", "        "},
      {"1.1.0000", "        "},
      {"1.1.123", "        "},
      {"31.12.9999", "99991231"},
      {"1.1.0001", "00010101"},
      {"999.1.2000", "        "},
  };
  for (const Text& c : ctod) EXPECT_EQ(DTOS(CTOD(c.text)), c.dtos) << c.text;
  const Text stod[] = {
      {"00000101", "        "}, {"99991231", "99991231"}, {"00010101", "00010101"},
      {"99991232", "        "}, {"2020-1-1", "        "}, {"202001011", "        "},
  };
  for (const Text& c : stod) EXPECT_EQ(DTOS(STOD(c.text)), c.dtos) << c.text;
  struct Move { const char* from; int64_t days; const char* dtos; };
  // The calendar has 3652059 days, so 3652058 steps lead from its first day to its last, and one
  // more leaves it. The INT64 limits need a range check that does not itself overflow.
  const Move moves[] = {
      {"31.12.9999", 1, "        "},
      {"01.01.0001", -1, "        "},
      {"01.01.0001", 3652058, "99991231"},
      {"31.12.9999", -3652058, "00010101"},
      {"01.01.2000", INT64_MAX, "        "},
      {"01.01.2000", INT64_MIN, "        "},
      {"31.12.9999", INT64_MAX, "        "},
  };
  for (const Move& m : moves) EXPECT_EQ(DTOS(CTOD(m.from).addDays(m.days)), m.dtos) << m.from << " + " << m.days;
}
