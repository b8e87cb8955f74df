// VALUE2HEX: whole numbers, floating-point numbers and texts.
#include "utility/value2hex.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

using platform::Usual;

TEST(Value2Hex, NumbersAndTexts) {
  struct Case {
    Usual value;
    const char* want;
  } cases[] = {
      {42, "0000002A"},
      {-1, "FFFFFFFF"},
      {-2147483648LL, "80000000"},
      {0x1'2345'6789LL, "23456789"},    // the low 32 bits of a larger number
      {255.0, "000000FF"},              // a float with no fraction in the 32-bit range
      {-2.0, "FFFFFFFE"},
      {4294967295.0, "FFFFFFFF"},
      {1.5, "3FF8000000000000"},        // any other float: its eight bytes
      {4294967296.0, "41F0000000000000"},
      {"AZ\x01", "415A01"},
      {"", ""},
      {true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VALUE2HEX(c.value), c.want) << c.want;
  EXPECT_EQ(hexByte(0xAB), "AB");
  EXPECT_EQ(shortHex(0), "0");
  EXPECT_EQ(shortHex(0x00ABC0), "abc0");
  EXPECT_EQ(shortHex(0xFFFFFFFF), "ffffffff");
}

}  // namespace
}  // namespace mv
