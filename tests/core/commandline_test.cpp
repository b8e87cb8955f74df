// Edition by program name and the switches of the school edition.
#include "core/startup/commandline.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Each row gives a program path and its switches. The edition depends on the last path part
// without ".exe", whatever its case, so "tessaron2" does not match.
TEST(CommandLineTest, EditionAndSwitches) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    bool tessaron, admin;
    // Expected as three digits with leading zeros. At most three characters after "/S:" count, and
    // of these the leading digits: "0031" gives 003 and "12a" gives 012. No digits, or the value
    // 0, give 001.
    const char* school;
  };
  const Case cases[] = {
      {"/opt/mv/merovista", {"/Admin", "/S:002"}, false, true, "002"},
      {"/opt/mv/merovista", {}, false, false, "001"},
      {"merovista", {"/admin"}, false, true, "001"},
      {"merovista", {"/S:7"}, false, false, "007"},
      {"merovista", {"/S:abc"}, false, false, "001"},
      {"merovista", {"/S:000"}, false, false, "001"},
      {"merovista", {"/s:12a"}, false, false, "012"},
      {"merovista", {"/S:0031"}, false, false, "003"},
      {"merovista", {"/S:"}, false, false, "001"},
      {"merovista", {"/Administrator", "x"}, false, false, "001"},
      {"C:\\Programme\\Tessaron.exe", {}, true, false, "001"},
      {"/media/stick/tessaron", {"/Admin"}, true, false, "001"},  // never admin in the teacher edition
      {"/media/stick/TESSARON.EXE", {"/S:004"}, true, false, "004"},
      {"/opt/tessaron2", {}, false, false, "001"},
  };
  for (const Case& c : cases) {
    StartOptions o = parseCommandLine(c.program, c.args);
    EXPECT_EQ(o.tessaron, c.tessaron) << c.program;
    EXPECT_EQ(o.admin, c.admin) << c.program;
    EXPECT_EQ(o.school, c.school) << c.program;
  }
  EXPECT_EQ(programBaseName("C:\\a.b\\Merovista.exe"), "Merovista");
  // A dot at the start of the name belongs to the name and does not begin an extension.
  EXPECT_EQ(programBaseName("/x/.hidden"), ".hidden");
}

}  // namespace
}  // namespace mv
