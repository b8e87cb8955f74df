// The language levels dialog over the school's "Merovista.ini": opened by name as the setup checklist
// does, the twenty edits filled from [Sprachniveau], OK writing all twenty as typed (umlauts read back
// unchanged, blanks around a value dropped as by every settings read), the close box writing nothing, and a text the file cannot hold refused whole.
#include <QFile>

#include "assessment/dlgsprachniveau.h"
#include "assessment_fixture.h"
#include "controls/inifile.h"
#include "platform/gui/testing.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

const char* const kKeys[20] = {"HS_E1", "HS_E2", "HS_F1", "HS_F2", "HS_S1", "HS_S2", "WR_E1",
                               "WR_E2", "RS_E1", "RS_E2", "RS_F1", "RS_F2", "RS_S1", "RS_S2",
                               "GM_E1", "GM_E2", "GM_F1", "GM_F2", "GM_S1", "GM_S2"};

class LanguageLevelsTest : public AssessmentTest {
 protected:
  std::string level(const char* key) const { return INIFILE(schoolIniFile()).GETSTRING("Sprachniveau", key); }
  std::vector<std::string> section() const { return INIFILE(schoolIniFile()).GETSECTION("Sprachniveau"); }
  QByteArray fileBytes() const {
    QFile f(QString::fromStdString(schoolIniFile()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // Opens the dialog by its window class and lets work act on it; returns the modal result.
  int open(const std::function<void(DLGSPRACHNIVEAU&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) { work(dynamic_cast<DLGSPRACHNIVEAU&>(d)); });
    return shell.openWindowClass("DLGSPRACHNIVEAU");
  }
};

TEST_F(LanguageLevelsTest, EditsInKeyOrderAndMissingSectionGivesTwentyEmptyKeys) {
  ASSERT_TRUE(section().empty());
  std::vector<std::string> texts, names;
  const int result = open([&](DLGSPRACHNIVEAU& d) {
    EXPECT_EQ(d.CAPTION(), "Sprachniveaus");
    for (size_t i = 0; i < 20; ++i) {
      texts.push_back(d.edit(i).TEXTVALUE().toStdString());
      names.push_back(std::string(languageLevelKeys()[i].edit));
    }
    EXPECT_EQ(&d.edit(0), &d.SLEHS_E1());
    EXPECT_EQ(&d.edit(6), &d.SLEWR_E1());
    EXPECT_EQ(&d.edit(19), &d.SLEGM_S2());
    screenshot(d.dialog(), "sprachniveaus.png");
    d.oDCPSHOK().CLICK();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(texts, std::vector<std::string>(20, ""));
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(names[i], std::string("SLE") + kKeys[i]);
  EXPECT_EQ(section(), std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
  for (const char* k : kKeys) EXPECT_EQ(level(k), "") << k;
}

TEST_F(LanguageLevelsTest, OkWritesAllTwentyAsTypedAndTheyReadBackSo) {
  INIFILE ini(schoolIniFile());
  for (const char* k : kKeys) ASSERT_TRUE(ini.WRITESTRING("Sprachniveau", k, "A1"));
  ASSERT_TRUE(ini.WRITESTRING("Sprachniveau", "HS_F2", "A2"));
  std::string openedWith;
  open([&](DLGSPRACHNIVEAU& d) {
    openedWith = d.SLEHS_F2().TEXTVALUE().toStdString();
    d.SLEHS_E1().TEXTVALUE(" B1 ");
    d.SLERS_F1().TEXTVALUE("Französisch: B1 (gemäß GER)");
    d.SLEGM_S2().TEXTVALUE("");
    d.SLEWR_E2().TEXTVALUE("\"A2\"");
    d.oDCPSHOK().CLICK();
  });
  EXPECT_EQ(openedWith, "A2");
  EXPECT_EQ(level("HS_E1"), "B1");
  EXPECT_EQ(level("RS_F1"), "Französisch: B1 (gemäß GER)");
  EXPECT_EQ(level("GM_S2"), "");
  EXPECT_EQ(level("WR_E2"), "\"A2\"");
  EXPECT_EQ(level("HS_F2"), "A2");
  EXPECT_EQ(level("RS_S1"), "A1");
  // The opened dialog shows the values as stored.
  std::string shown;
  open([&](DLGSPRACHNIVEAU& d) {
    shown = d.SLEHS_E1().TEXTVALUE().toStdString();
    d.dialog()->close();
  });
  EXPECT_EQ(shown, "B1");
}

TEST_F(LanguageLevelsTest, CloseBoxAndRefusedTextWriteNothing) {
  INIFILE ini(schoolIniFile());
  ASSERT_TRUE(ini.WRITESTRING("Sprachniveau", "HS_E1", "A1"));
  const QByteArray before = fileBytes();
  const int result = open([&](DLGSPRACHNIVEAU& d) {
    d.SLEHS_E1().TEXTVALUE("B2");
    d.dialog()->close();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fileBytes(), before);

  // "ł" has no place in code page 1252: the box, the dialog stays open, nothing is written.
  bool stillOpen = false;
  {
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& w) {
      auto& d = dynamic_cast<DLGSPRACHNIVEAU&>(w);
      d.SLEHS_E1().TEXTVALUE("B2");
      d.SLEGM_F1().TEXTVALUE("Łódź");
      d.oDCPSHOK().CLICK();
      stillOpen = d.isRunning();
      d.dialog()->close();
    });
    script.reply(1);
    EXPECT_EQ(shell.openWindowClass("DLGSPRACHNIVEAU"), 0);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, "Hinweis");
    EXPECT_EQ(script.shown()[1].text.toStdString(),
              "Der Wert für \"GM_F1\" enthält Zeichen, die in der INI-Datei nicht gespeichert werden können.");
  }
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(fileBytes(), before);
}

}  // namespace
}  // namespace mv::testing
