// The zip option sets: the write rules that keep exclusive options consistent, and the flag byte of
// the self-extractor header.
#include "utility/zip/qorzipoptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mv {
namespace {

// The add options in one string, in this order: MOVE FRESHEN UPDATE DISKSPAN DISKSPANERASE DIRNAMES
// SEPARATEDIRS RECURSEDIRS ZIPTIME FORCEDOS SYSTEM; "1" for true.
std::string state(const QORADDOPTIONS& o) {
  std::string s;
  // The order must match the one given above, since the expected strings are read by position:
  // "00011000000" means DISKSPAN and DISKSPANERASE, the fourth and fifth flags.
  for (bool b : {o.MOVE(), o.FRESHEN(), o.UPDATE(), o.DISKSPAN(), o.DISKSPANERASE(), o.DIRNAMES(), o.SEPARATEDIRS(),
                 o.RECURSEDIRS(), o.ZIPTIME(), o.FORCEDOS(), o.SYSTEM()}) {
    s += b ? '1' : '0';
  }
  return s;
}

// Looks the setter up by name so that the cases can be written as data. The lambdas hold
// references and are called before the map goes away. An unknown name makes at() throw, so a
// misspelled option fails the test.
void write(QORADDOPTIONS& o, const std::string& option, bool value) {
  const std::map<std::string, std::function<void()>> writes = {
      {"MOVE", [&] { o.MOVE(value); }},           {"FRESHEN", [&] { o.FRESHEN(value); }},
      {"UPDATE", [&] { o.UPDATE(value); }},       {"DISKSPAN", [&] { o.DISKSPAN(value); }},
      {"DISKSPANERASE", [&] { o.DISKSPANERASE(value); }}, {"DIRNAMES", [&] { o.DIRNAMES(value); }},
      {"SEPARATEDIRS", [&] { o.SEPARATEDIRS(value); }},   {"RECURSEDIRS", [&] { o.RECURSEDIRS(value); }},
      {"ZIPTIME", [&] { o.ZIPTIME(value); }},     {"FORCEDOS", [&] { o.FORCEDOS(value); }},
      {"SYSTEM", [&] { o.SYSTEM(value); }},
  };
  writes.at(option)();
}

TEST(ZipOptions, AddOptionWritesKeepExclusiveOptionsApart) {
  struct Case {
    std::vector<std::pair<std::string, bool>> writes;
    std::string expected;
  };
  // The order of writes matters. MOVE, FRESHEN and UPDATE displace one another, the last one
  // winning. Switching DISKSPAN on, directly or through DISKSPANERASE, clears FRESHEN or UPDATE,
  // but a later UPDATE leaves DISKSPAN alone: hence "00010000000" in one order and "00110000000"
  // in the other.
  const Case cases[] = {
      {{}, "00000000000"},
      {{{"MOVE", true}, {"FRESHEN", true}}, "01000000000"},
      {{{"FRESHEN", true}, {"UPDATE", true}}, "00100000000"},
      {{{"UPDATE", true}, {"MOVE", true}}, "10000000000"},
      {{{"DISKSPANERASE", true}}, "00011000000"},
      {{{"DISKSPANERASE", true}, {"DISKSPAN", false}}, "00000000000"},
      {{{"FRESHEN", true}, {"DISKSPAN", true}}, "00010000000"},
      {{{"UPDATE", true}, {"DISKSPANERASE", true}}, "00011000000"},
      {{{"DISKSPAN", true}, {"UPDATE", true}}, "00110000000"},  // the add then refuses with 10303
      {{{"SEPARATEDIRS", true}}, "00000110000"},
      {{{"SEPARATEDIRS", true}, {"DIRNAMES", false}}, "00000000000"},
      {{{"DIRNAMES", true}, {"SEPARATEDIRS", false}}, "00000100000"},
      // Writing false changes no other option, except through DISKSPAN and DIRNAMES.
      {{{"MOVE", true}, {"RECURSEDIRS", true}, {"ZIPTIME", true}, {"FORCEDOS", true}, {"SYSTEM", true},
        {"FRESHEN", false}, {"UPDATE", false}, {"DISKSPANERASE", false}, {"SEPARATEDIRS", false}},
       "10000001111"},
  };
  for (const Case& c : cases) {
    // A fresh object per case, so that only the listed writes shape the result. The trace repeats
    // them in a failure, for example "MOVE:=T FRESHEN:=T ".
    QORADDOPTIONS o;
    std::string trace;
    for (const auto& [option, value] : c.writes) {
      write(o, option, value);
      trace += option + (value ? ":=T " : ":=F ");
    }
    EXPECT_EQ(state(o), c.expected) << trace;
  }
}

// Switching one of the three on clears whichever was on before: TEST removes UPDATE, FRESHEN
// removes TEST, and UPDATE removes FRESHEN.
TEST(ZipOptions, ExtractOptionsTestFreshenAndUpdateExcludeEachOther) {
  QOREXTRACTOPTIONS o;
  o.UPDATE(true);
  (o.TEST)(true);
  EXPECT_TRUE((o.TEST)());
  EXPECT_FALSE(o.UPDATE());
  EXPECT_FALSE(o.FRESHEN());
  o.FRESHEN(true);
  EXPECT_FALSE((o.TEST)());
  EXPECT_TRUE(o.FRESHEN());
  o.UPDATE(true);
  EXPECT_FALSE(o.FRESHEN());
  o.OVERWRITE(true);
  o.DIRNAMES(true);
  o.UPDATE(false);
  EXPECT_TRUE(o.OVERWRITE() && o.DIRNAMES()) << "OVERWRITE and DIRNAMES only store";
}

TEST(ZipOptions, SelfExtractorFlagByte) {
  QORSFXOPTIONS fresh;
  EXPECT_TRUE(fresh.CHECKSIZE());
  EXPECT_EQ(fresh.CAPTION(), "Self-extracting Archive");
  EXPECT_EQ(fresh.headerFlags(), 0x00);
  QORSFXOPTIONS noCheck;
  // This bit is inverted: it is set when the check is switched off, so the default options give a
  // zero byte.
  noCheck.CHECKSIZE(false);
  EXPECT_EQ(noCheck.headerFlags(), 0x20);
  QORSFXOPTIONS autoRun;
  // 0x10 for overwrite mode 2 plus 0x40 for AUTORUN gives 0x50.
  autoRun.OVERWRITEMODE(2);
  autoRun.AUTORUN(true);
  EXPECT_EQ(autoRun.headerFlags(), 0x50);
  QORSFXOPTIONS asking;
  // The three switches give 0x01, 0x02 and 0x04, and mode 1 adds 0x08, together 0x0F. Changing to
  // mode 3 removes the 0x08 again and leaves 0x07.
  asking.ASKCMDLINE(true);
  asking.ASKFILES(true);
  asking.HIDEOVERWRITEBOX(true);
  asking.OVERWRITEMODE(1);
  EXPECT_EQ(asking.headerFlags(), 0x0F);
  asking.OVERWRITEMODE(3);
  EXPECT_EQ(asking.headerFlags(), 0x07) << "a mode other than 1 and 2 sets neither bit";
}

}  // namespace
}  // namespace mv
