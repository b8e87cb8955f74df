// The school name lines: what opening shows, the eight keys "OK" writes in their order, a stored value
// other than 1 for the first names, keys in other letter case, "Abbruch" and the close box, a settings
// file that cannot be written, and the openers (the shell's SCHULNAME, the setup checklist).
#include <gtest/gtest.h>

#include "startwindows/dlgschulname.h"
#include "tests/startwindows/startwindows_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

using mv::testing::iniKeys;
using mv::testing::Keys;

class SchoolNamesTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    SETGLOBAL(key::ADMIN, true);
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    ini_ = folder_.withSep() + "Merovista.ini";
  }
  void TearDown() override {
    shell_.reset();
    StartWindowsTest::TearDown();
  }
  // Opens the dialog through the shell's command; work runs on it; its result is kept.
  void run(BoxScript& script, const std::function<void(DLGSCHULNAME&)>& work) {
    script.dialog([this, work](DIALOGWINDOW& d) {
      work(dynamic_cast<DLGSCHULNAME&>(d));
      result_ = d.RESULT();
    });
    shell_->dispatch("SCHULNAME");
  }

  std::unique_ptr<WINSHELL> shell_;
  std::string ini_;
  int result_ = -1;
};

TEST_F(SchoolNamesTest, WithoutKeysTheFieldsAreEmptyAndOkWritesAllEightInOrder) {
  BoxScript script;
  run(script, [](DLGSCHULNAME& d) {
    EXPECT_EQ(d.CAPTION(), QString::fromUtf8("Angaben für Zeugnisdruck"));
    for (CONTROL* edit : {static_cast<CONTROL*>(&d.SLESCHULNAME1()), static_cast<CONTROL*>(&d.SLESCHULNAME2()),
                          static_cast<CONTROL*>(&d.SLESCHULNAME3()), static_cast<CONTROL*>(&d.SLESCHULLEITER()),
                          static_cast<CONTROL*>(&d.SLEVORSITZENDER()), static_cast<CONTROL*>(&d.SLESBBZ()),
                          static_cast<CONTROL*>(&d.SLEORTDATUM_LEB())})
      EXPECT_TRUE(edit->CAPTION().isEmpty()) << edit->NAME();
    EXPECT_FALSE(d.ALLESCHUELERVORNAMEN());
    EXPECT_EQ(d.SLESBBZ().TOOLTIPTEXT(), QString::fromUtf8("z.Bsp. Förderschwerpunkt Lernen"));
    d.SLESCHULNAME1().TEXTVALUE(QString::fromUtf8("Grundschule am Mühlbach"));
    d.SLESCHULLEITER().TEXTVALUE(QString::fromUtf8("Renate Köhler"));
    d.SLEORTDATUM_LEB().TEXTVALUE(QString::fromUtf8("Würzburg"));
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "angaben_fuer_zeugnisdruck"));
    d.oDCPSHOK().CLICK();
  });
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(iniKeys(ini_, "Setup"), (Keys{{"Schulname_Zeile1", "Grundschule am Mühlbach"},
                                   {"Schulname_Zeile2", ""},
                                   {"Schulname_Zeile3", ""},
                                   {"Schulleiter", "Renate Köhler"},
                                   {"Vorsitzender", ""},
                                   {"SBBZ_Foerderschwerpunkt", ""},
                                   {"OrtDatum_LEB", "Würzburg"},
                                   {"AlleVornamen", "0"}}));
}

TEST_F(SchoolNamesTest, StoredValuesInAnyLetterCaseAndFirstNamesOtherThanOne) {
  for (const char* stored : {"2", "1"}) {
    mv::testing::writeFile(ini_, std::string("[SETUP]\r\nSchulName_Zeile1=Realschule Nord\r\nSCHULLEITER=Hr. Ott\r\n"
                                             "AlleVornamen=") + stored + "\r\n");
    BoxScript script;
    run(script, [&](DLGSCHULNAME& d) {
      EXPECT_EQ(d.SLESCHULNAME1().TEXTVALUE(), "Realschule Nord");
      EXPECT_EQ(d.SLESCHULLEITER().TEXTVALUE(), "Hr. Ott");
      EXPECT_EQ(d.ALLESCHUELERVORNAMEN(), std::string(stored) == "1") << stored;
      d.oDCPSHOK().CLICK();
    });
    const Keys keys = iniKeys(ini_, "Setup");
    ASSERT_EQ(keys.size(), 8u) << "the same keys, not new ones beside them";
    EXPECT_EQ(keys[0], (std::pair<std::string, std::string>{"SchulName_Zeile1", "Realschule Nord"}));
    EXPECT_EQ(keys[2], (std::pair<std::string, std::string>{"AlleVornamen", std::string(stored) == "1" ? "1" : "0"}));
  }
}

TEST_F(SchoolNamesTest, AbbruchAndTheCloseBoxWriteNothing) {
  const std::string stored = "[Setup]\r\nSchulname_Zeile1=Alt\r\nAlleVornamen=1\r\n";
  mv::testing::writeFile(ini_, stored);
  for (bool closeBox : {false, true}) {
    BoxScript script;
    run(script, [&](DLGSCHULNAME& d) {
      d.SLESCHULNAME1().TEXTVALUE("Neu");
      d.ALLESCHUELERVORNAMEN(false);
      if (closeBox) d.CLOSE();
      else d.oDCPSHCANCEL().CLICK();
    });
    EXPECT_EQ(result_, closeBox ? 0 : 2);
    EXPECT_EQ(mv::testing::readFile(ini_), stored);
  }
}

TEST_F(SchoolNamesTest, AFailedWriteIsToldOnceAndTheDialogCloses) {
  BoxScript script;
  script.dialog([this](DIALOGWINDOW& d) {
    SETGLOBAL(key::CINIPFAD, folder_.withSep() + "weg/");
    dynamic_cast<DLGSCHULNAME&>(d).oDCPSHOK().CLICK();
    result_ = d.RESULT();
  });
  script.reply(BOXREPLYOKAY);
  shell_->dispatch("SCHULNAME");
  EXPECT_EQ(result_, 1);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].caption, "Bitte beachten");
}

TEST_F(SchoolNamesTest, TheChecklistOpensItOverItself) {
  BoxScript script;
  WINDOW* checklist = nullptr;
  WINDOW* owner = nullptr;
  script.dialog([&](DIALOGWINDOW& c) {
    checklist = &c;
    dynamic_cast<PUSHBUTTON*>(c.controlByName("PSHSONSTIGES"))->CLICK();
    dynamic_cast<PUSHBUTTON*>(c.controlByName("PSHCLOSE"))->CLICK();
  });
  script.dialog([&](DIALOGWINDOW& d) {
    owner = d.OWNER();
    dynamic_cast<DLGSCHULNAME&>(d).oDCPSHCANCEL().CLICK();
  });
  shell_->dispatch("EINRICHTEN");
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].dialogName, "dlgSchulname_vo");
  EXPECT_EQ(owner, checklist);
}

}  // namespace
}  // namespace mv::testing
