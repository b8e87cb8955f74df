// The page "Texte" over real tables: the tabs of the class's verbal subjects, every stored kind of text
// shown, the grade and level labels, "Gespräch erwünscht", deleting a text (also one held elsewhere),
// the buttons' visibility and seams, and the wording hint.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "core/settings/inifiles.h"
#include "core/startup/conventions.h"
#include "entry/printing/entry_print.h"
#include "entry/window/dlggmszeugnis.h"
#include "grade_entry_fixture.h"
#include "platform/richtext/rich_text_view.h"
#include "platform/runtime/date.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// One row of input for addTextSubjects(). The defaults describe a selected verbal subject, so a
// test writes just name and number and spells out what differs: {"Kunst", 7, "", false} clears
// auswahl, and {"Sport", 8, "", true, "N"} changes the type.
struct TextSubject {
  const char* bezeich;
  int fachNr;
  const char* kurz = "";
  bool auswahl = true;
  const char* typ = "V";
};

class TextPageTest : public GradeEntryTest {
 protected:
  // Subjects of the class's track 10, level 7 (verbal unless said); their ids follow D (1) and M (2).
  std::vector<int64_t> addTextSubjects(const std::vector<TextSubject>& subjects) {
    // The ids are worked out here, not read back from the table, and before addSubjects() runs.
    // They hold as long as the records are appended in list order: with ids 1 and 2 taken, the
    // first subject gets 3, the second 4.
    std::vector<Subject> canon;
    std::vector<int64_t> ids;
    for (const TextSubject& s : subjects) {
      canon.push_back({s.kurz, 0, s.fachNr, s.typ, s.auswahl, s.bezeich});
      // ids.size() is read before the push, so it counts the subjects already listed: 0 for the
      // first, which then gets subjectIds_ + 1.
      ids.push_back(subjectIds_ + static_cast<int64_t>(ids.size()) + 1);
    }
    addSubjects(10, 7, canon);
    return ids;
  }
  // The change goes through the Qt tab widget, as a user's click would, so that the window's own
  // reaction to the tab change fills the page. Index 1 is the second tab, since Qt counts from 0.
  TABCONTROL1_PAGE2& showTexts(DTAZEUGNIS& w) {
    w.TABCONTROL1().tabWidget()->setCurrentIndex(1);
    return w.page2();
  }
  // The index is the zero-based place among the tabs that exist, not the number in a tab's symbol.
  // With "Ethik" left out, index 1 is the tab whose symbol ends in PAGE3.
  static void selectTab(TABCONTROL1_PAGE2& page, int index) {
    page.TABCONTROLTEXTE().tabWidget()->setCurrentIndex(index);
  }
  // A missing page gives "<no page>", so a test that expects "" also proves that a tab is selected
  // and its text is empty.
  static std::string shownText(TABCONTROL1_PAGE2& page) {
    DYNTABWIN* p = page.selectedTextPage();
    return p ? p->RICHTEXTFELD().TEXTVALUE().toStdString() : std::string("<no page>");
  }
  // Works on its own copy of the list, so tab symbols can be compared without regard to case.
  static std::vector<std::string> upper(std::vector<std::string> v) {
    for (std::string& s : v) s = platform::UPPER(s);
    return v;
  }
};

TEST_F(TextPageTest, OneTabPerVerbalSubjectEthicsTakingANumberButNoTab) {
  // Each subject stands for one rule. "Ethik" uses up number 1 without a tab, while
  // "Ethikunterricht" gets one, so the whole name counts and not its beginning. "Kunst" is not
  // selected and "Sport" is not verbal, so neither appears.
  const std::vector<int64_t> ids = addTextSubjects({{"Ethik", 3},
                                                    {"Bemerkungen zum Arbeitsverhalten", 4},
                                                    {"Deutsch Bericht", 5},
                                                    {"Ethikunterricht", 6},
                                                    {"Kunst", 7, "", false},
                                                    {"Sport", 8, "", true, "N"}});
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  EXPECT_EQ(page.tabCaptions(), (std::vector<std::string>{"Bemerkungen zum Arbeitsverhalten", "Deutsch Bericht", "Ethikunterricht"}));
  // The symbols keep the running numbers, not the tab positions: "Ethik" took 1, so the first tab
  // is PAGE2.
  EXPECT_EQ(upper(page.tabSymbols()), (std::vector<std::string>{"TABTEXT_PAGE2", "TABTEXT_PAGE3", "TABTEXT_PAGE4"}));
  // AIDFACH() runs parallel to the tabs. The id of "Ethik", ids[0], must be missing here too, or
  // each tab would be paired with the subject before its own.
  EXPECT_EQ(w->AIDFACH(), (std::vector<int64_t>{ids[1], ids[2], ids[3]}));
  EXPECT_EQ(page.selectedPosition(), 1);  // no tab 1: the tab of number 2 stays selected
  EXPECT_TRUE(page.oDCPSHVERSETZT().ISVISIBLE());
  EXPECT_FALSE(page.oDCPSHPRINT().ISVISIBLE());
  EXPECT_EQ(page.TXTZUNAME().CAPTION(), "Adler");
  EXPECT_EQ(page.TXTVORNAME().CAPTION(), "Max");
  EXPECT_FALSE(page.GESPRAECH().ISVISIBLE());  // whole grades
  selectTab(page, 1);
  EXPECT_FALSE(page.oDCPSHVERSETZT().ISVISIBLE());
}

TEST_F(TextPageTest, EveryStoredKindOfTextIsShown) {
  // None of these names is one that goes without a tab, so tab i, ids[i] and expected[i] below all
  // mean the same subject. "Ohne" gets no record at all.
  const std::vector<int64_t> ids = addTextSubjects({{"Skelett", 3}, {"Editor", 4}, {"Ansicht", 5}, {"Leer", 6},
                                                    {"Beschaedigt", 7}, {"Lang", 8}, {"Ohne", 9}});
  const std::string longBody(600, 'x');
  addText("0000001", ids[0],
          "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\fs20 "
          "Max arbeitet gut.\\par}");
  addText("0000001", ids[1], "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Erster Satz.\\par Zweiter.\\par }");
  // \'fc is the hex escape for "ü" and must arrive as UTF-8. The line break after the closing
  // brace is not part of the text.
  addText("0000001", ids[2], "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\fs20 Sch\\'fcler\\par\r\n}\r\n");
  // A stored blank comes back as a blank, which keeps it apart from the subject without a record,
  // whose text is "".
  addText("0000001", ids[3], " ");
  // Two groups are left open here, and the text must still be shown as far as it goes. The blank
  // after \b ends the control word and is not text, hence "Max kommtgern".
  addText("0000001", ids[4], "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\fs20 Max kommt{\\b gern");
  addText("0000001", ids[5], "{\\rtf1\\ansi\\pard " + longBody + "\\par}");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  // A paragraph mark ends its paragraph; the last one adds no empty line.
  const std::vector<std::string> expected = {"Max arbeitet gut.", "Erster Satz.\nZweiter.", "Schüler", " ",
                                             "Max kommtgern", longBody, ""};
  // The tab has to be selected before shownText(), which reads the selected page. The caption in
  // the message tells which kind of text failed.
  for (size_t i = 0; i < expected.size(); ++i) {
    selectTab(page, static_cast<int>(i));
    EXPECT_EQ(shownText(page), expected[i]) << page.selectedCaption();
  }
  // The view takes no typing.
  selectTab(page, 0);
  ASSERT_NE(page.selectedTextPage(), nullptr);
  EXPECT_TRUE(page.selectedTextPage()->RICHTEXTFELD().view()->isReadOnly());
  screenshot(*w, "texte.png");
}

// The labels are filled whether they are shown or not; the school type and the tab's caption
// decide which of them can be seen. Both classes are of track 10, level 7, so they share the three
// subjects.
TEST_F(TextPageTest, GradeAndLevelLabelsFollowTheSchoolType) {
  addClass(2, "7g", 10, 7, "7");
  addPupil(2, "Gross", "Tom");  // 0000004
  const std::vector<int64_t> ids = addTextSubjects({{"Deutsch", 3}, {"Lern- und Sozialverhalten", 4}, {"Mathe", 5}});
  // The last two arguments are the grade and the level, in that order: "2" turns up in TXTNOTE and
  // "B" in TXTNIV.
  addText("0000004", ids[0], "{\\rtf1 a\\par}", "2", "B");
  addText("0000004", ids[1], "{\\rtf1 b\\par}", "3", "1");
  addText("0000001", ids[0], "{\\rtf1 c\\par}", "1", "");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  // Not a community school: all eight labels hidden.
  EXPECT_EQ(page.TXTNOTE().CAPTION(), "1");
  // The record of pupil 0000001 has an empty level, and an empty field is shown as "---".
  EXPECT_EQ(page.TXTNIV().CAPTION(), "---");
  for (CONTROL* c : std::vector<CONTROL*>{&page.NIVEAUSTUFE(), &page.TXTNIV(), &page.NOTE(), &page.TXTNOTE(), &page.LUSNOTE1(),
                                          &page.TXTLUS1(), &page.LUSNOTE2(), &page.TXTLUS2()})
    EXPECT_FALSE(c->ISVISIBLE()) << c->NAME();

  // The 2 is the place in the class box, counted from 1. That it is also the class id is a result
  // of the order here, so the id is asserted separately.
  choose(w->CMBKLASSE(), 2);
  ASSERT_EQ(w->KLASSENID(), 2);
  EXPECT_EQ(page.SCHULART(), 7u);
  EXPECT_EQ(page.TXTNOTE().CAPTION(), "2");
  EXPECT_EQ(page.TXTNIV().CAPTION(), "B");
  EXPECT_TRUE(page.NIVEAUSTUFE().ISVISIBLE());
  EXPECT_TRUE(page.TXTNOTE().ISVISIBLE());
  EXPECT_FALSE(page.LUSNOTE1().ISVISIBLE());
  // This caption switches the page to the second pair of labels, which show the same two stored
  // fields, "3" and "1", under another meaning. The ordinary grade and level labels must go at the
  // same time.
  selectTab(page, 1);  // "Lern- und Sozialverhalten"
  EXPECT_EQ(page.TXTLUS1().CAPTION(), "1");  // the level field: learning behaviour
  EXPECT_EQ(page.TXTLUS2().CAPTION(), "3");  // the grade field: social behaviour
  EXPECT_TRUE(page.LUSNOTE1().ISVISIBLE());
  EXPECT_TRUE(page.TXTLUS2().ISVISIBLE());
  EXPECT_FALSE(page.NIVEAUSTUFE().ISVISIBLE());
  EXPECT_FALSE(page.TXTNOTE().ISVISIBLE());
  EXPECT_TRUE(page.oDCPSHPRINT().ISVISIBLE());
  selectTab(page, 2);  // no text
  EXPECT_EQ(page.TXTNOTE().CAPTION(), "---");
  EXPECT_EQ(page.TXTNIV().CAPTION(), "---");
  EXPECT_EQ(shownText(page), "");
  EXPECT_FALSE(page.oDCPSHPRINT().ISVISIBLE());
}

// The class with "Infonoten" shows the box, the one with whole grades does not. The test then
// separates two things: a click on the box stores its state, while changing the box from code
// stores nothing, even when another button is clicked next.
TEST_F(TextPageTest, TheTalkBoxIsWrittenOnlyByItsOwnClick) {
  addClass(2, "7i", 10, 7, "1", "Infonoten");
  addPupil(2, "Ihle", "Ina", "w");
  addTextSubjects({{"Deutsch", 3}});
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  EXPECT_FALSE(page.GESPRAECH().ISVISIBLE());
  choose(w->CMBKLASSE(), 2);
  ASSERT_EQ(w->KLASSENID(), 2);
  EXPECT_TRUE(page.GESPRAECH().ISVISIBLE());
  const int64_t ihle = recnoOf("Ihle");
  page.GESPRAECH().CLICK();
  {
    // A separate server reads the record, so this proves that the click reached the table and not
    // just the control.
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
    t.GOTO(ihle);
    EXPECT_TRUE(t.GESPRAECH());
  }
  // Another button's event writes nothing.
  page.GESPRAECH().CHECKED(false);
  // "No" keeps the delete question from changing any text. The click matters as an event that
  // reaches the page while the box is unchecked and the table still says true.
  script.reply(BOXREPLYNO);
  page.oDCPSHKILLTEXT().CLICK();
  DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
  t.GOTO(ihle);
  EXPECT_TRUE(t.GESPRAECH());
}

// Three attempts on the same text: refused by the user, stopped by a foreign lock, then carried
// out. Both records belong to one pupil and subject, which shows that a deletion takes the one
// record shown and leaves the other.
TEST_F(TextPageTest, DeletingATextAsksAndKeepsATextHeldElsewhere) {
  const std::vector<int64_t> ids = addTextSubjects({{"Deutsch", 3}});
  addText("0000001", ids[0], "{\\rtf1 erster\\par}", "", "", 3);
  addText("0000001", ids[0], "{\\rtf1 zweiter\\par}", "", "", 3);
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  EXPECT_EQ(shownText(page), "erster");

  // Replies are queued before the click, because the box opens and is answered inside CLICK().
  // shown() keeps counting through the test: 1 box after this step, 3 after the next.
  script.reply(BOXREPLYNO);
  page.oDCPSHKILLTEXT().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), kDeleteTextQuestion);
  EXPECT_EQ(script.shown()[0].caption, QString::fromUtf8("Text löschen"));
  EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
  EXPECT_EQ(texts().size(), 2u);

  {
    // A second server holds the lock on record 1, "erster", in the way another user's program
    // would.
    DBGESAMTVERBAL_VO held(Usual(data_ + "Verbal.dbf"));
    ASSERT_TRUE(held.RLOCK(1));
    // Two boxes follow: "Yes" answers the question and "OK" the busy notice. The notice is the
    // third box of the test, hence shown()[2].
    script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    page.oDCPSHKILLTEXT().CLICK();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].text.toStdString(), kTextBusyText);
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_EQ(shownText(page), "erster");  // the text stays on the page too
    // The lock has to be given back before the next attempt, or that one would end in the busy
    // notice as well.
    held.UNLOCK();
  }
  script.reply(BOXREPLYYES);
  page.oDCPSHKILLTEXT().CLICK();
  EXPECT_EQ(texts().size(), 1u);
  EXPECT_EQ(shownText(page), "");
  // After the deletion the page stays empty and does not move on by itself. PUTVERBAL() searches
  // again and now finds the record that was second.
  page.PUTVERBAL();
  EXPECT_EQ(shownText(page), "zweiter");  // the second record of the pupil and subject
}

// The stored text belongs to subject 1, which is not verbal, so there is no tab to take a record
// from. Even with "Yes" the question stays the one box shown, and the record remains.
TEST_F(TextPageTest, WithoutTabsDeletingStillAsksAndChangesNothing) {
  addText("0000001", 1, "{\\rtf1 x\\par}");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  EXPECT_TRUE(page.tabCaptions().empty());
  EXPECT_TRUE(w->AIDFACH().empty());
  script.reply(BOXREPLYYES);
  page.oDCPSHKILLTEXT().CLICK();
  EXPECT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(texts().size(), 1u);
}

TEST_F(TextPageTest, TabCaptionsShowTheirButtonsAndTheProjectTopicHint) {
  addTextSubjects({{"Deutsch", 3}, {"Lernen und Arbeiten", 4}, {"Thema der Projektarbeit", 5}});
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  selectTab(page, 1);
  // No text is stored in this test, so the print button is brought up by the caption "Lernen und
  // Arbeiten" and does not depend on a text.
  EXPECT_TRUE(page.oDCPSHPRINT().ISVISIBLE());
  // The hint opens during the tab change, so its answer must be waiting beforehand. The count of 1
  // below also proves that the tab selected before raised no box.
  script.reply(BOXREPLYOKAY);
  selectTab(page, 2);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), kProjectTopicHint);
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_FALSE(page.oDCPSHPRINT().ISVISIBLE());

  // The buttons of later parts run their seams; an empty one shows the notice.
  TABCONTROL1_PAGE2* asked = nullptr;
  // The seam writes to a local variable by reference, so it must not be called once this test has
  // ended.
  textPageServices().PSHEINGABE = [&asked](TABCONTROL1_PAGE2& p) { asked = &p; };
  page.oDCPSHEINGABE().CLICK();
  EXPECT_EQ(asked, &page);
  script.reply(BOXREPLYOKAY);
  // Assigning {} empties the print seams, which sends the click to the notice. The count of 2
  // below shows that the button with a filled seam raised no box.
  entryPrintServices() = {};
  page.oDCPSHPRINT().CLICK();
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(kNotBuiltText.data()));
}

TEST_F(TextPageTest, TheWordingHintComesAfterFourteenDays) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> shownFiles;
  // The recorder takes the place of the hint's display and is set after the window has opened, so
  // it collects what the direct calls below ask for.
  textPageServices().showHint = [&shownFiles](WINDOW&, const std::string& file) { shownFiles.push_back(file); };
  const platform::Date today = platform::TODAY();
  struct Case {
    std::string date;
    bool due;
  };
  // The limit is strict: 14 days back is not yet due, 15 is. A date in the future is not due
  // either, while text that is no date, such as 31 February, and an empty entry are.
  const std::vector<Case> cases = {{dateToText(today.addDays(-14)), false}, {dateToText(today.addDays(-15)), true},
                                   {dateToText(today.addDays(3)), false},   {"31.02.2024", true},
                                   {"", true}};
  for (const Case& c : cases) {
    // Cleared for each case so that the counts don't add up. The check after the loop reads what
    // the last case left, so a case that is due must stay at the end of the list.
    shownFiles.clear();
    ASSERT_TRUE(iniWriteString(schoolIniFile(), std::string(kHintSection), "Datum", c.date));
    w->page2().CHECKFORMULIERUNGEN();
    EXPECT_EQ(shownFiles.size(), c.due ? 1u : 0u) << c.date;
    // A hint that is due stores today's date, which starts the waiting time again; one that is not
    // due must leave the stored text as it was.
    EXPECT_EQ(iniString(schoolIniFile(), kHintSection, "Datum"), c.due ? dateToText(today) : c.date) << c.date;
  }
  EXPECT_EQ(shownFiles, std::vector<std::string>{folder_.withSep() + "Hinweis_Formulierungen.rtf"});
}

}  // namespace
}  // namespace mv::testing

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class CommunityTextPageTest : public GradeEntryTest {
 protected:
  // A community-school class of level 9 (track 30) with verbal subjects {name, short name}.
  void communityClass(const std::vector<std::pair<const char*, const char*>>& subjects) {
    addClass(2, "9g", 30, 9, "7", "Ganze Noten");
    addPupil(2, "Gerber", "Gil", "m", 2);
    addPupil(2, "Haas", "Hans", "m", 1);
    std::vector<Subject> canon;
    int nr = 0;
    // The subjects are numbered 1, 2, 3 in list order. The tests rely on this, since both the
    // symbols and the learning report's limit depend on the place in the list.
    for (const auto& [name, kurz] : subjects) canon.push_back({kurz, 0, ++nr, "V", true, name});
    addSubjects(30, 9, canon);
  }
  // Chooses the class, answering the report-kind question, then the page "Texte".
  TABCONTROL1_PAGE2& texts(DTAZEUGNIS& w, BoxScript& script, int kind) {
    // The handler is set before the class is chosen, because the dialog opens and must be ended
    // inside choose(). Kind 2 clicks the second option; another value leaves the first one
    // selected.
    script.dialog([kind](DIALOGWINDOW& d) {
      // The cast to a reference throws if a different dialog comes up, so a wrong dialog can't be
      // answered unnoticed.
      auto& g = dynamic_cast<DLGGMSZEUGNIS&>(d);
      if (kind == 2) g.RBNOTEN().CLICK();
      g.oDCPSHOK().CLICK();
    });
    choose(w.CMBKLASSE(), 2);
    w.TABCONTROL1().tabWidget()->setCurrentIndex(1);
    return w.page2();
  }
};

TEST_F(CommunityTextPageTest, TheGradesReportTakesOnlyItsShortNames) {
  communityClass({{"Bemerkungen", "BEM"}, {"AG Theater", "AG"}, {"Deutsch", "D"}, {"Praktikum", "PRKX"}});
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = texts(*w, script, 2);
  ASSERT_EQ(w->GMSZEUGNISKLASSE9(), 2u);
  EXPECT_EQ(page.tabCaptions(), (std::vector<std::string>{"Bemerkungen", "AG Theater", "Praktikum"}));
  std::vector<std::string> symbols = page.tabSymbols();
  for (std::string& s : symbols) s = platform::UPPER(s);
  // "Deutsch" gets no tab but still counts, so "Praktikum" is PAGE4 although it is the third tab.
  EXPECT_EQ(symbols, (std::vector<std::string>{"TABTEXT_PAGE1", "TABTEXT_PAGE2", "TABTEXT_PAGE4"}));
  EXPECT_FALSE(page.oDCPSHVERSETZT().ISVISIBLE());  // hidden by this layout until the tab changes
}

TEST_F(CommunityTextPageTest, TheLearningReportStopsFourRecordsBeforeTheCanonsEnd) {
  // With 7 records the limit is 7 - 4 = 3. "Deutsch" and "Englisch" have the numbers 1 and 2 and
  // lie below it; "Mathe" with 3 does not.
  communityClass({{"Deutsch", "D"}, {"Englisch", "E"}, {"Mathe", "M"}, {"AG Theater", "AG"}, {"Biologie", "BIO"},
                  {"Chemie", "CH"}, {"Physik", "PH"}});
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = texts(*w, script, 1);
  ASSERT_EQ(w->GMSZEUGNISKLASSE9(), 1u);
  // 7 canon records: running numbers below 3 get their tab; "AG" takes no number.
  EXPECT_EQ(page.tabCaptions(), (std::vector<std::string>{"Deutsch", "Englisch"}));
}

// Five records give a limit of 5 - 4 = 1. Numbering starts at 1, so no subject lies below it, and
// the list of ids stays empty along with the tabs.
TEST_F(CommunityTextPageTest, AShortCanonGivesTheLearningReportNoTab) {
  communityClass({{"Deutsch", "D"}, {"Englisch", "E"}, {"Mathe", "M"}, {"Biologie", "BIO"}, {"Chemie", "CH"}});
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = texts(*w, script, 1);
  EXPECT_TRUE(page.tabCaptions().empty());
  EXPECT_TRUE(w->AIDFACH().empty());
}

}  // namespace
}  // namespace mv::testing
