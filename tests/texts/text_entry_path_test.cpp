// "Text bearbeiten" of the entry window with this library registered: the rich-edit dialog opens when
// [Setup] "Editor" is not 1 (and stays open with the typed text when it is not stored), and in the word-processing dialog "Noten zuordnen" asks the range in this
// library's "Note zuordnen" and writes the grade into the wordings.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <filesystem>

#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/texts/text_entry.h"
#include "entry/texts/verbal_records.h"
#include "platform/richtext/rtf_text.h"
#include "tests/entry/grade_entry_fixture.h"
#include "texts/dlgnotezuordnen.h"
#include "texts/dlgtexteingabe2.h"
#include "texts/registration.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class TextEntryPath : public GradeEntryTest {
 protected:
  void SetUp() override {
    GradeEntryTest::SetUp();
    addSubjects(10, 7, {{"", 0, 3, "V", true, "Deutsch Bericht"}});
    registerTextsCommands();
    std::filesystem::create_directories(wordingFolder());
    ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol("DBMRVTEXTE"))->info, wordingTablePath()));
    DBMRVTEXTE_VO t(Usual(wordingTablePath()), Usual(true));
    for (const char* rank : {"01", "02", "03"}) {
      ASSERT_TRUE(t.APPEND());
      t.TEXTE_ID(2);
      t.BEREICHNR("01");
      t.RANG(rank);
      t.SORTER("001");
      t.BEREICH("Lesen");
      t.TEXTE(std::string("liest Satz ") + rank + ".");
    }
    ASSERT_TRUE(t.COMMIT());
    t.CLOSE();
  }
  void TearDown() override {
    textEntryDialogs() = {};
    GradeEntryTest::TearDown();
  }
  void editor(int value) { ASSERT_TRUE(iniWriteInt(editionIniFile(), "Setup", "Editor", value)); }
  TABCONTROL1_PAGE2& texts(DTAZEUGNIS& w) {
    w.TABCONTROL1().tabWidget()->setCurrentIndex(1);
    return w.page2();
  }
  static std::vector<std::string> grades() {
    DBMRVTEXTE_VO t(Usual(wordingTablePath()), Usual(true), Usual(true));
    std::vector<std::string> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(t.RANG() + ":" + platform::RTRIM(t.NOTE()));
    return out;
  }
};

TEST_F(TextEntryPath, AnotherEditorValueOpensTheRichEditDialog) {
  editor(0);
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) {
    auto* dlg = dynamic_cast<DLGTEXTEINGABE2*>(&d);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->CAPTION(), "Texteingabe: Deutsch Bericht");
    dlg->PSHCANCEL();
  });
  texts(*w).oDCPSHEINGABE().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].dialogName, "dlgTextEingabe2_vo");
}

// Another workstation (a second handle on the table) saves the pupil's text while the rich-edit
// dialog is open: "Nein" to the overwrite question keeps that text and leaves the dialog open with the
// text typed here; "Abbrechen" then ends it without storing.
TEST_F(TextEntryPath, NoToTheOverwriteQuestionKeepsTheRichEditDialogOpenWithTheTypedText) {
  editor(0);
  addText("0000001", subjectIds_, platform::newTextRtf("Arial", 10, "Alt."));
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE2&>(d);
    dlg.MYRE().TEXTVALUE(QString::fromUtf8("Meiner, lange getippt."));
    {
      DBGESAMTVERBAL_VO other(Usual(data_ + "Verbal.dbf"), Usual(true), Usual(false));
      other.GOTOP();
      ASSERT_TRUE(other.RLOCK(other.RECNO()));
      ASSERT_TRUE(other.FIELDPUT("INHALT", Usual(platform::newTextRtf("Arial", 10, "Fremd."))));
      ASSERT_TRUE(other.COMMIT());
      other.UNLOCK();
    }
    script.reply(BOXREPLYNO);
    dlg.PSHSAVE();
    EXPECT_EQ(script.shown().back().text, QString::fromUtf8(kTextChangedElsewhere.data()));
    EXPECT_TRUE(dlg.isRunning());
    EXPECT_EQ(dlg.MYRE().TEXTVALUE(), QString::fromUtf8("Meiner, lange getippt."));
    dlg.PSHCANCEL();
  });
  texts(*w).oDCPSHEINGABE().CLICK();
  EXPECT_EQ(platform::RTF2STRING(readVerbalText("0000001", subjectIds_).inhalt), "Fremd.");
}

TEST_F(TextEntryPath, GradesOfTheWordProcessingDialogAreAssignedThroughTheRangeDialog) {
  SETGLOBAL(key::LTESSARON, true);  // the teacher-input edition shows "Noten zuordnen"
  editor(1);
  int hints = 0;
  textPageServices().showHint = [&hints](WINDOW&, const std::string&) { ++hints; };
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([&script](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    dlg.CMBTEXTE().SELECTITEM(2);
    ControlEvent select{&dlg.CMBTEXTE()};
    dlg.LISTBOXSELECT(select);
    script.dialog([](DIALOGWINDOW& r) {
      auto& range = dynamic_cast<DLGNOTEZUORDNEN&>(r);
      EXPECT_EQ(range.TXTBEREICH().CAPTION(), "Lesen");
      range.CBRANG1().SELECTITEM(range.CBRANG1().FINDITEM("02"));
      range.CBRANG2().SELECTITEM(range.CBRANG2().FINDITEM("03"));
      range.CBNOTE().SELECTITEM(range.CBNOTE().FINDITEM("4"));
      range.PSHOK();
    });
    dlg.PSHNOTE();
    EXPECT_EQ(dlg.BBROWSERTEXT().cellText(1, 3).trimmed(), "4");
    dlg.PSHCANCEL();
  });
  texts(*w).oDCPSHEINGABE().CLICK();
  EXPECT_EQ(grades(), (std::vector<std::string>{"01:", "02:4", "03:4"}));
  EXPECT_EQ(hints, 1);  // the text page's wording hint came first
}

}  // namespace
}  // namespace mv::testing
