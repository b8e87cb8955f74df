// The page "Sonderfälle" over real tables: the six grids on the class's pupil view (also after every
// rebuild of the view, on every tab), the decimal grades
// typed on pages 2, 3 and 5 (read back from the file), the record lock of such an edit, the best
// subject buttons, check box and talk dates, and the transfer of decimal grades into a grade column
// (every pupil of the class, those the community-school grid hides included; the overwrite question,
// a pupil held elsewhere named).
#include <gtest/gtest.h>

#include <QTabWidget>

#include "controls/standard_edits.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "entry/window/dlggmszeugnis.h"
#include "grade_entry_fixture.h"
#include "schoolyear/dlgaddpupil.h"
#include "schoolyear/pupil_master_data.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class SpecialCasesTest : public GradeEntryTest {
 protected:
  void SetUp() override {
    GradeEntryTest::SetUp();
    // LTOP on slot 3 (NOTE05), GDG on slot 4 (NOTE06); no LPRAES.
    addSubjects(10, 7, {{"LTOP", 3, 3}, {"GDG", 4, 4}});
  }
  // The window on the tab "Sonderfälle".
  DTAZEUGNIS* openOnSpecialCases() {
    DTAZEUGNIS* w = openWindow();
    if (!w) return w;
    frameOf(*w)->resize(900, 560);
    w->TABCONTROL1().tabWidget()->setCurrentIndex(2);
    platform::gui::APP::pumpPendingEvents();
    return w;
  }
  // The inner page p shown, so its grid has its room.
  static BBROWSER& shown(DTAZEUGNIS& w, int p) {
    w.page3().TABCONTROL1().tabWidget()->setCurrentIndex(p - 1);
    platform::gui::APP::pumpPendingEvents();
    return w.page3().grid(p);
  }
  void setField(int64_t recno, const std::string& field, const Usual& value) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(false));
    t.GOTO(recno);
    ASSERT_TRUE(t.FIELDPUT(field, value));
    t.COMMIT();
    t.CLOSE();
  }
  double number(int64_t recno, const std::string& field) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
    t.GOTO(recno);
    return t.FIELDGET(field).asFloat();
  }
  bool logic(int64_t recno, const std::string& field) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"), Usual(true), Usual(true));
    t.GOTO(recno);
    return t.FIELDGET(field).asLogic();
  }
  static std::string currentSurname(BBROWSER& g) {
    return platform::RTRIM(g.SERVER()->FIELDGET("ZUNAME_S").asString());
  }
};

TEST_F(SpecialCasesTest, SixGridsShowTheGradeGridsPupilsWithOneCurrentRow) {
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  TABCONTROL1_PAGE3& page = w->page3();
  EXPECT_EQ(page.MYSERVER(), w->SCHUELERSERVER());
  const std::vector<std::string> tabs = {"Bestes Fach aus MSG",  "Projektnote (Dez.)",
                                         "Abschluss-Prüfung: Durchschnitt", "Schulfremden-Prüfung",
                                         "Präsentationsnote (Dez.)", "GMS: Gesprächs-Datum/-Daten"};
  ASSERT_EQ(page.TABCONTROL1().tabWidget()->count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(page.TABCONTROL1().tabWidget()->tabText(i).toStdString(), tabs[i]);
  EXPECT_EQ(page.TABCONTROL1().tabWidget()->currentIndex(), 0);

  const std::vector<std::string> specials = {"Bestes Fach aus MSG", "Projektnote als Dezimale",
                                             "Abschluss-Prüfung: Durchschnitt", "Projektprüfung",
                                             "Präsentationsnote als Dezimale", "Gesprächs-Datum/-Daten"};
  const HVRCOLORS colours;
  for (int p = 1; p <= 6; ++p) {
    SCOPED_TRACE(p);
    BBROWSER& g = shown(*w, p);
    EXPECT_EQ(g.SERVER(), w->SCHUELERSERVER());
    EXPECT_EQ(captions(g), (std::vector<std::string>{"Zuname", "Vorname", specials[p - 1]}));
    EXPECT_EQ(surnames(g), (std::vector<std::string>{"Adler", "Berg", "Czerny"}));
    EXPECT_EQ(g.GETOPENCOLUMN(1)->WIDTH(), 100);
    EXPECT_EQ(g.GETOPENCOLUMN(2)->WIDTH(), 100);
    EXPECT_EQ(g.GETOPENCOLUMN(3)->WIDTH(), std::max(10, g.DATAAREAWIDTH() - 201));
    EXPECT_EQ(g.EDITABLE(), p != 1);
    if (p != 1) {
      EXPECT_FALSE(g.GETOPENCOLUMN(1)->EDITABLE());
      EXPECT_FALSE(g.GETOPENCOLUMN(2)->EDITABLE());
    }
    EXPECT_EQ(g.cellBackground(0, 1), colours.BR_MALE().toQColor());
    EXPECT_EQ(g.cellBackground(1, 1), colours.BR_FEMALE().toQColor());
  }
  // One current pupil in all seven grids.
  w->SKIPNEXT();
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(page.grid(p).currentRow(), 1) << p;
  EXPECT_EQ(w->page1().BROWSER().currentRow(), 1);
  shown(*w, 2);
  screenshot(*w, "sonderfaelle.png");
}

// Every rebuild of the class's pupil view (another class chosen, a pupil added, a pupil deleted), made
// on each of the three tabs, then a walk through every tab and every inner page: each grid shows the
// class shown on the one view of the window, and nothing reads a view that went (the test build runs
// under the address sanitizer, which ends the test at such a read).
TEST_F(SpecialCasesTest, EveryTabAfterEveryRebuildShowsTheClassShown) {
  addClass(2, "4b", 10, 4);
  addPupil(2, "Dorn", "Udo", "m");
  addPupil(2, "Ernst", "Ute", "w");
  DTAZEUGNIS* w = openOnSpecialCases();  // on 4b, the first class
  ASSERT_NE(w, nullptr);
  QTabWidget* tabs = w->TABCONTROL1().tabWidget();
  choose(w->CMBKLASSE(), 2);
  const auto walk = [&](const std::vector<std::string>& pupils, const std::string& when) {
    SCOPED_TRACE(when);
    for (int tab : {0, 2, 1, 2, 0}) {
      tabs->setCurrentIndex(tab);
      platform::gui::APP::pumpPendingEvents();
    }
    EXPECT_EQ(surnames(grid(*w)), pupils);
    tabs->setCurrentIndex(2);
    for (int p = 1; p <= 6; ++p) {
      BBROWSER& g = shown(*w, p);
      EXPECT_EQ(g.SERVER(), w->SCHUELERSERVER()) << p;
      EXPECT_EQ(surnames(g), pupils) << p;
    }
    w->SKIPNEXT();
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(w->page3().grid(p).currentRow(), grid(*w).currentRow()) << p;
  };
  const std::vector<std::string> seven = {"Adler", "Berg", "Czerny"};
  const std::vector<std::string> four = {"Dorn", "Ernst"};
  BoxScript script;
  for (int tab : {2, 0, 1}) {
    const std::string on = " on tab " + std::to_string(tab + 1);
    tabs->setCurrentIndex(tab);
    platform::gui::APP::pumpPendingEvents();
    choose(w->CMBKLASSE(), 1);  // in the order "Art_Stufe" 4b comes first
    walk(four, "4b chosen" + on);
    tabs->setCurrentIndex(tab);
    choose(w->CMBKLASSE(), 2);
    walk(seven, "7a chosen" + on);

    tabs->setCurrentIndex(tab);
    script.dialog([](DIALOGWINDOW& d) {
      auto& c = dynamic_cast<DLGSCHUELERDATENWAHL&>(d);
      c.RBDADD().CLICK();
      c.oDCPSHOK().CLICK();
    });
    script.dialog([](DIALOGWINDOW& d) {
      auto& p = dynamic_cast<DLGADDPUPIL&>(d);
      p.ZUNAME("Bauer");
      p.VORNAME("Lea");
      p.GESCHLECHT("weibl.");
      p.oDCPSHOK().CLICK();
    });
    w->oDCPSHSCHUELERDATEN().CLICK();
    EXPECT_EQ(platform::RTRIM(w->SCHUELERSERVER()->FIELDGET("ZUNAME_S").asString()), "Bauer");
    if (tab == 2) {
      // Added on the page "Sonderfälle": its grids show the new pupil at once.
      for (int p = 1; p <= 6; ++p)
        EXPECT_EQ(surnames(w->page3().grid(p)), (std::vector<std::string>{"Adler", "Bauer", "Berg", "Czerny"})) << p;
    }
    walk({"Adler", "Bauer", "Berg", "Czerny"}, "pupil added" + on);

    tabs->setCurrentIndex(tab);
    platform::gui::APP::pumpPendingEvents();
    w->GOTOP();
    w->SKIPNEXT();  // Bauer
    script.dialog([](DIALOGWINDOW& d) {
      auto& c = dynamic_cast<DLGSCHUELERDATENWAHL&>(d);
      c.RBDKILL().CLICK();
      c.oDCPSHOK().CLICK();
    });
    script.reply(BOXREPLYYES);
    w->oDCPSHSCHUELERDATEN().CLICK();
    walk(seven, "pupil deleted" + on);
  }
}

TEST_F(SpecialCasesTest, ChoosingTheTabAgainRebuildsWidthsAndShowsTheCheckBoxes) {
  setField(recnoOf("Berg"), "SF_PAR16", Usual(true));
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  BBROWSER& g = shown(*w, 4);
  EXPECT_FALSE(g.cellChecked(0, 3));
  EXPECT_TRUE(g.cellChecked(1, 3));
  g.GETOPENCOLUMN(1)->WIDTH(40);  // the user drags a column
  w->TABCONTROL1().tabWidget()->setCurrentIndex(0);
  w->TABCONTROL1().tabWidget()->setCurrentIndex(2);
  EXPECT_EQ(g.GETOPENCOLUMN(1)->WIDTH(), 100);
  // Built while shown: the special column fills the rest of the data area.
  EXPECT_EQ(g.GETOPENCOLUMN(3)->WIDTH(), std::max(10, g.DATAAREAWIDTH() - 201));
  EXPECT_TRUE(g.cellChecked(1, 3));
}

// The decimal grade typed on page 2, as the file holds it afterwards (0 for "not stored").
struct DecimalCase {
  const char* typed;
  bool taken;
  double stored;
};

TEST_F(SpecialCasesTest, DecimalGradesAreCheckedAndCommittedAtOnce) {
  const DecimalCase cases[] = {{"2,5", true, 2.5}, {"0", true, 0},    {"", true, 0},      {"0,5", false, 1.5},
                               {"6,1", false, 1.5}, {"7", false, 1.5}, {"-1", false, 1.5}, {"abc", true, 0},
                               {"1", true, 1},      {"6", true, 6},    {" 3,7 ", true, 3.7}};
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  BBROWSER& g = shown(*w, 2);
  const int64_t adler = recnoOf("Adler");
  for (const DecimalCase& c : cases) {
    SCOPED_TRACE(c.typed);
    setField(adler, "PROJEKTDEZ", Usual(1.5));
    g.GOTOP();
    g.CURRENTCOLUMN(3);
    ASSERT_TRUE(g.EDIT());
    EXPECT_EQ(w->page3().page2().lockedRecord(), adler);
    EXPECT_EQ(type(g, c.typed), c.taken);
    if (c.taken) {
      EXPECT_EQ(g.EDITCONTROL(), nullptr);
      EXPECT_EQ(w->page3().page2().lockedRecord(), 0);
      EXPECT_DOUBLE_EQ(number(adler, "PROJEKTDEZ"), c.stored);
    } else {
      ASSERT_NE(g.EDITCONTROL(), nullptr);  // the editor stays open with the typed text
      EXPECT_EQ(g.EDITCONTROL()->TEXTVALUE().toStdString(), c.typed);
      EXPECT_EQ(w->page3().page2().lockedRecord(), adler);
      g.EDITABANDON();
      EXPECT_EQ(w->page3().page2().lockedRecord(), 0);
      EXPECT_DOUBLE_EQ(number(adler, "PROJEKTDEZ"), c.stored);
    }
  }
  EXPECT_FALSE(w->LNOTENEINGABE());  // taken while grade entry is off
}

TEST_F(SpecialCasesTest, ADecimalEditHoldsThePupilAndAHeldPupilGetsNoEditor) {
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  BBROWSER& g = shown(*w, 3);
  const int64_t adler = recnoOf("Adler");
  const int64_t berg = recnoOf("Berg");
  g.GOTOP();
  g.CURRENTCOLUMN(3);
  ASSERT_TRUE(g.EDIT());
  OtherWorkstation other(data_);
  EXPECT_FALSE(other.lock(adler));
  EXPECT_TRUE(type(g, "4,2"));
  EXPECT_DOUBLE_EQ(number(adler, "SCHNITT_HS"), 4.2);
  EXPECT_TRUE(other.lock(adler));  // free after the commit
  other.unlock();

  ASSERT_TRUE(other.lock(berg));
  w->SCHUELERSERVER()->GOTO(berg);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_FALSE(g.EDIT());
  EXPECT_EQ(g.EDITCONTROL(), nullptr);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), kPupilBusyText);
  EXPECT_EQ(script.shown()[0].caption, "Info");
  other.unlock();
}

TEST_F(SpecialCasesTest, BestSubjectButtonsWriteAndMoveOn) {
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  TABSONDER_PAGE1& page = w->page3().page1();
  page.oDCPSHSPORT().CLICK();
  EXPECT_EQ(stored(recnoOf("Adler"), "BESTE_MSG"), "Sport");
  EXPECT_EQ(currentSurname(page.BROWSER()), "Berg");
  EXPECT_EQ(w->page1().BROWSER().currentRow(), 1);
  page.oDCPSHBK().CLICK();
  page.oDCPSHMUSIK().CLICK();
  EXPECT_EQ(stored(recnoOf("Berg"), "BESTE_MSG"), "Bildende Kunst");
  EXPECT_EQ(stored(recnoOf("Czerny"), "BESTE_MSG"), "Musik");
  EXPECT_EQ(currentSurname(page.BROWSER()), "Czerny");  // the last pupil stays current
  page.oDCPSHKILL().CLICK();
  EXPECT_EQ(stored(recnoOf("Czerny"), "BESTE_MSG"), "");
  // The grid takes no typing.
  page.BROWSER().CURRENTCOLUMN(3);
  EXPECT_FALSE(page.BROWSER().EDIT());
}

TEST_F(SpecialCasesTest, TickAndTalkDatesReachThePupilRecord) {
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  BBROWSER& talks = shown(*w, 6);
  talks.GOTOP();
  talks.CURRENTCOLUMN(3);
  ASSERT_TRUE(talks.EDIT());
  EXPECT_TRUE(type(talks, "12.03.2026, mit Mutter"));
  EXPECT_EQ(stored(recnoOf("Adler"), "GMS_DATEN"), "12.03.2026, mit Mutter");
  BBROWSER& ticks = shown(*w, 4);
  ticks.clickCell(1, 3);
  EXPECT_TRUE(logic(recnoOf("Berg"), "SF_PAR16"));
}

// ---- transfer ----

TEST(WholeGrade, RoundsHalvesUpAndKeepsNegativeValues) {
  const std::pair<double, const char*> cases[] = {{2.5, "3"}, {2.4, "2"}, {1.0, "1"}, {6.0, "6"},
                                                  {0.0, ""},  {1.5, "2"}, {5.5, "6"}, {3.9, "4"}};
  for (const auto& [value, grade] : cases) EXPECT_EQ(wholeGradeOf(value), std::optional<std::string>(grade)) << value;
  EXPECT_EQ(wholeGradeOf(-1.0), std::nullopt);
}

TEST_F(SpecialCasesTest, TransferWritesWholeGradesAfterAskingOnce) {
  setField(recnoOf("Adler"), "PROJEKTDEZ", Usual(2.5));
  setField(recnoOf("Berg"), "PROJEKTDEZ", Usual(2.4));
  setField(recnoOf("Berg"), "NOTE05", Usual(std::string("5")));   // changed
  setField(recnoOf("Czerny"), "NOTE05", Usual(std::string("1"))); // emptied (no decimal grade)
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(globalString(key::GLTOP), "Note05");
  {
    BoxScript script;
    script.reply(BOXREPLYNO);
    w->page3().page2().oDCPSHTRANSFER().CLICK();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "In der Spalte LTOP sind bei 2 Schülern bereits Noten eingetragen, die dabei geändert oder gelöscht "
              "werden.\r\nSollen die Noten trotzdem übertragen werden?");
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    EXPECT_EQ(stored(recnoOf("Adler"), "NOTE05"), "");
    EXPECT_EQ(stored(recnoOf("Berg"), "NOTE05"), "5");
  }
  BoxScript script;
  script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  w->page3().page2().oDCPSHTRANSFER().CLICK();
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text.toStdString(),
            "Eintragung beendet. Sie finden die Noten nun im Karteireiter NOTEN, und zwar in der Spalte LTOP "
            "(=Leistung im themenorientierten Projekt).");
  EXPECT_EQ(script.shown()[1].caption, "Hinweis");
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE05"), "3");
  EXPECT_EQ(stored(recnoOf("Berg"), "NOTE05"), "2");
  EXPECT_EQ(stored(recnoOf("Czerny"), "NOTE05"), "");
  EXPECT_DOUBLE_EQ(number(recnoOf("Adler"), "PROJEKTDEZ"), 2.5);  // the source stays
}

TEST_F(SpecialCasesTest, TransferWithoutTheSubjectsColumnWarnsAndWritesNothing) {
  setField(recnoOf("Adler"), "PRAESDEZ", Usual(2.0));
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(globalString(key::GLPRAES), "");
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  w->page3().page5().oDCPSHTRANSFER().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Das Fach LPRAES muss im Fächerkanon ausgewählt sein, so dass es in der Tabelle für die Noteneingabe "
            "erscheint. Ansonsten ist eine Notenübertragung nicht möglich!");
  EXPECT_EQ(script.shown()[0].caption, "Bitte beachten!");
  for (const char* field : {"NOTE01", "NOTE02", "NOTE03", "NOTE04", "NOTE05", "NOTE06"})
    EXPECT_EQ(stored(recnoOf("Adler"), field), std::string(field) == "NOTE03" ? "3" : "") << field;
}

TEST_F(SpecialCasesTest, TransferNamesAHeldPupilAndWritesTheOthers) {
  setField(recnoOf("Adler"), "SCHNITT_HS", Usual(1.2));
  setField(recnoOf("Berg"), "SCHNITT_HS", Usual(3.5));
  setField(recnoOf("Czerny"), "SCHNITT_HS", Usual(5.0));
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  OtherWorkstation other(data_);
  ASSERT_TRUE(other.lock(recnoOf("Berg")));
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  w->page3().page3().oDCPSHTRANSFER().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Eintragung beendet. Sie finden die Noten nun im Karteireiter NOTEN, und zwar in der Spalte GDG "
            "(=Durchschnitt der Gesamtleistung).\r\n\r\nBei 1 Schüler konnte die Note nicht eingetragen werden "
            "(Datensatz im Moment in Bearbeitung):\r\nBerg, Eva");
  other.unlock();
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE06"), "1");
  EXPECT_EQ(stored(recnoOf("Berg"), "NOTE06"), "");
  EXPECT_EQ(stored(recnoOf("Czerny"), "NOTE06"), "5");
}

// The button in a community-school class of level 9 whose grid shows the learning-development group:
// the pupils of the whole-grade group, whom the grid hides, get their whole grades as well.
TEST_F(SpecialCasesTest, TheButtonTransfersForEveryPupilOfTheClassThoseTheGridHidesIncluded) {
  platform::DBSERVER::closeAll();
  for (const char* t : {"Klassen.dbf", "Schueler.dbf", "FaecherKanon.dbf"}) {
    platform::DBSERVER table(data_ + t, false);
    ASSERT_TRUE(table.ZAP());
  }
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "LEB_Plus_Noten", "0"));
  addClass(7, "9g", 30, 9, "7", "Ganze Noten");
  addSubjects(30, 9, {{"D", 1, 1}, {"M", 2, 2}, {"LTOP", 3, 3}});
  addPupil(7, "Dorn", "Uwe", "m", 1, {{"NOTE05", "4"}});  // whole-grade group: hidden
  addPupil(7, "Ernst", "Lea", "w", 0);                    // learning-development group: shown
  addPupil(7, "Fuchs", "Tom", "m", 1);                    // hidden
  const struct {
    const char* name;
    double decimal;
    const char* grade;
  } pupils[] = {{"Dorn", 1.6, "2"}, {"Ernst", 2.5, "3"}, {"Fuchs", 4.4, "4"}};
  for (const auto& p : pupils) setField(recnoOf(p.name), "PROJEKTDEZ", Usual(p.decimal));
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGGMSZEUGNIS&>(d).oDCPSHOK().CLICK(); });  // the first option
  DTAZEUGNIS* w = openOnSpecialCases();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GMSZEUGNISKLASSE9(), 1u);
  EXPECT_EQ(surnames(shown(*w, 2)), std::vector<std::string>{"Ernst"});
  EXPECT_EQ(globalString(key::GLTOP), "Note05");
  script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  w->page3().page2().oDCPSHTRANSFER().CLICK();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[1].text.toStdString(),
            "In der Spalte LTOP ist bei 1 Schüler bereits eine Note eingetragen, die dabei geändert oder gelöscht "
            "wird.\r\nSollen die Noten trotzdem übertragen werden?");
  for (const auto& p : pupils) EXPECT_EQ(stored(recnoOf(p.name), "NOTE05"), p.grade) << p.name;
}

// Given one group's condition, the transfer writes that group alone.
TEST_F(SpecialCasesTest, TransferForOneGroupsConditionLeavesTheOtherGroupAlone) {
  addPupil(1, "Dorn", "Uwe", "m", 1, {{"NOTE05", "4"}});
  addPupil(1, "Ernst", "Lea", "w", 1);
  for (const char* name : {"Adler", "Dorn", "Ernst"}) setField(recnoOf(name), "PROJEKTDEZ", Usual(1.6));
  int asked = -1;
  const TransferOutcome outcome =
      transferWholeGrades({1, CommunityGroup::NotCode1}, "PROJEKTDEZ", "Note05", [&asked](int n) {
        asked = n;
        return true;
      });
  EXPECT_EQ(asked, -1);  // no grade of the shown pupils would change
  EXPECT_EQ(outcome.written, 3);  // Adler, Berg, Czerny
  EXPECT_TRUE(outcome.failed.empty());
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE05"), "2");
  EXPECT_EQ(stored(recnoOf("Dorn"), "NOTE05"), "4");
  EXPECT_EQ(stored(recnoOf("Ernst"), "NOTE05"), "");
}

}  // namespace
}  // namespace mv::testing
