// The class form assignment "Zeugnisformular festlegen" over real tables, opened by the shell command:
// the forms that fit each class and period, assignments with Ja, Nein and Abbrechen, pupil mode,
// removals, OK and the close box, and the checks of ASKYESNOCANCEL's use.
#include <gtest/gtest.h>

#include "core/shell/fenster.h"
#include "forms_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

class AssignmentDialog : public FormsTest {};

const char* const kQuestion5 = "Soll diese Auswahl für alle Klassen der Stufe 5\r\nund der gleichen Schulart eingetragen werden?";

TEST_F(AssignmentDialog, TheFormsListFitsTheClassAndThePeriod) {
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    EXPECT_EQ(d.CAPTION(), "Zeugnisformular festlegen");
    BBROWSER& classes = d.BKLASSEN();
    BBROWSER& forms = d.BFORMULARE();
    EXPECT_EQ(column(classes), (std::vector<std::string>{"5a", "5b", "5c", "10/r", "11a", "9g", "10g"}));
    EXPECT_EQ(classes.GETOPENCOLUMN(1)->CAPTION(), "Klasse");
    EXPECT_EQ(classes.GETOPENCOLUMN(2)->CAPTION(), "Zugeordnetes Zeugnisformular");
    EXPECT_EQ(forms.GETOPENCOLUMN(1)->CAPTION(), QString::fromUtf8("Verfügbare Zeugnisformulare"));
    EXPECT_EQ(classes.cellBackground(0, 1), QColor(197, 240, 255));
    EXPECT_EQ(classes.cellBackground(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(classes.CURRENTMODE(), platform::Symbol("ROW"));
    // [Setup] "Abschnitt" is missing: "Beide".
    EXPECT_TRUE(d.RBDBEIDE().PRESSED());
    EXPECT_EQ(d.RBDBEIDE().TOOLTIPTEXT(), "alle Schularten anzeigen");
    EXPECT_EQ(column(forms), (std::vector<std::string>{"A Jahreszeugnis", "B Halbjahresinformation"}));
    EXPECT_EQ(d.formTable()->DBFILTER(), "ID_Bild=592.and. Aktuell=.T..and. Von<=5.and. Bis>=5");
    screenshot(d, "zeugnisformular_festlegen.png");

    struct Step { const char* what; std::function<void()> act; std::vector<std::string> listed; const char* filter; };
    const Step steps[] = {
        {"Jahreszeugnisse", [&] { d.RBDZEUGNIS().CLICK(); }, {"A Jahreszeugnis"},
         "ID_Bild=592.and. J_Zeugnis=.T..and. Aktuell=.T..and. Von<=5.and. Bis>=5"},
        {"Zwischenzeugnisse", [&] { d.RBDINFO().CLICK(); }, {"B Halbjahresinformation"},
         "ID_Bild=592.and. J_Zeugnis=.F..and. Von<=5.and. Bis>=5.and. Aktuell=.T."},
        {"class 10/r, period kept", [&] { clickRow(classes, "10/r"); }, {"B Halbjahresinformation"},
         "ID_Bild=592.and. Aktuell=.T..and. Von<=10.and. Bis>=10.and. J_Zeugnis=.F."},
        {"Beide", [&] { d.RBDBEIDE().CLICK(); }, {"A Jahreszeugnis", "B Halbjahresinformation"},
         "ID_Bild=592.and. Von<=10.and. Bis>=10.and. Aktuell=.T."},
        {"level 11", [&] { clickRow(classes, "11a"); }, {"D Oberstufe"},
         "ID_Bild=592.and. Aktuell=.T..and. Von<=11.and. Bis>=11"},
        {"other track, by the keyboard", [&] { classes.GOTO(6); }, {"E Realschule"},
         "ID_Bild=9268.and. Aktuell=.T..and. Von<=5.and. Bis>=5"},
    };
    for (const Step& s : steps) {
      s.act();
      EXPECT_EQ(column(forms), s.listed) << s.what;
      EXPECT_EQ(d.formTable()->DBFILTER(), s.filter) << s.what;
    }
  });
  EXPECT_TRUE(boxes().shown().size() == 1u);  // the dialog itself
}

TEST_F(AssignmentDialog, AssigningWritesTheClassAndItsPupilsAsAnswered) {
  writePupils({{"0000001", 11, "Muster", "Max", "m"}, {"0000002", 11, "Albers", "Anna", "w"},
               {"0000004", 12, "Carl", "Clara", "w"}, {"0000005", 13, "Dorn", "Dirk", "m"},
               {"0000006", 15, "Ernst", "Eva", "w"}});
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    // Abbrechen: nothing.
    boxes().reply(BOXREPLYCANCEL);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    const ShownRecord& asked = boxes().shown().back();
    EXPECT_EQ(asked.text, QString::fromUtf8(kQuestion5));
    EXPECT_EQ(asked.caption, "Abfrage");
    EXPECT_EQ(asked.defaultButton, BOXREPLYCANCEL);
    EXPECT_EQ(asked.icon, BoxIcon::Question);  // a question, not an error
    EXPECT_EQ(classField("ID_FORM")["5a"], "0");
    // Nein: the class and its pupils.
    boxes().reply(BOXREPLYNO);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    EXPECT_EQ(d.BKLASSEN().cellText(0, 2).trimmed(), "A Jahreszeugnis");  // the list shows the new value
    EXPECT_EQ(classField("FORMULAR"), (std::map<std::string, std::string>{{"5a", "A Jahreszeugnis"}, {"5b", ""}, {"5c", ""},
                                       {"10/r", ""}, {"11a", ""}, {"9g", ""}, {"10g", ""}}));
    EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{{"0000001", 101}, {"0000002", 101}, {"0000004", 0},
                                                            {"0000005", 0}, {"0000006", 0}}));
    // Ja on 5b: the classes of level 5, ART "2" and the form's track; 5c (another track) and 10/r keep theirs.
    clickRow(d.BKLASSEN(), "5b");
    boxes().reply(BOXREPLYYES);
    clickRow(d.BFORMULARE(), "B Halbjahresinformation", true);
    EXPECT_EQ(classField("ID_FORM"), (std::map<std::string, std::string>{{"5a", "102"}, {"5b", "102"}, {"5c", "0"},
                                       {"10/r", "0"}, {"11a", "0"}, {"9g", "0"}, {"10g", "0"}}));
    EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{{"0000001", 102}, {"0000002", 102}, {"0000004", 102},
                                                            {"0000005", 0}, {"0000006", 0}}));
    EXPECT_EQ(d.classTable()->RECNO(), 4);  // back on 5b
  });
}

// A pupil held by another workstation: the class and all its pupils keep their form, the box names him;
// with Ja the other classes of the level take the form all the same.
TEST_F(AssignmentDialog, APupilHeldElsewhereKeepsHisWholeClassAsItWas) {
  platform::DBSERVER other(data("Schueler.dbf"), true);  // the other workstation
  ASSERT_TRUE(other.RLOCK(2));                            // Albers, Anna of 5a
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    boxes().reply(BOXREPLYNO).reply(BOXREPLYOKAY);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Das Formular konnte nicht zugeordnet werden:\r\n\r\n5a: Der Schüler Albers, Anna wird an "
                                "einem anderen Arbeitsplatz bearbeitet.\r\nDas Formular wurde deshalb keinem Schüler der "
                                "Klasse zugeordnet. Bitte versuchen Sie es später noch einmal."));
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    EXPECT_EQ(classField("ID_FORM")["5a"], "0");
    EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{{"0000001", 0}, {"0000002", 0}, {"0000003", 0},
                                                            {"0000004", 0}, {"0000005", 0}}));
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    EXPECT_EQ(classField("ID_FORM"), (std::map<std::string, std::string>{{"5a", "0"}, {"5b", "101"}, {"5c", "0"},
                                       {"10/r", "0"}, {"11a", "0"}, {"9g", "0"}, {"10g", "0"}}));
    EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{{"0000001", 0}, {"0000002", 0}, {"0000003", 0},
                                                            {"0000004", 101}, {"0000005", 0}}));
  });
}

TEST_F(AssignmentDialog, PupilModeNeedsAClassFormAndWritesSinglePupils) {
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    // 5a has no form yet: refused, the box unticked, still class mode.
    boxes().reply(BOXREPLYOKAY);
    d.CHKSCHUELER().CLICK();
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Bevor Sie bei einzelnen Schülern ein Zeugnisformular zuordnen können, müssen Sie der "
                                "gesamten Klasse eines zuordnen."));
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    EXPECT_FALSE(d.CHKSCHUELER().CHECKED());
    EXPECT_FALSE(d.LSCHUELERMODUS());

    boxes().reply(BOXREPLYNO);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    d.CHKSCHUELER().CLICK();
    ASSERT_TRUE(d.LSCHUELERMODUS());
    EXPECT_TRUE(globalLogic(key::NOROWSELECT));
    BBROWSER& pupils = d.BKLASSEN();
    EXPECT_EQ(pupils.GETOPENCOLUMN(1)->CAPTION(), "Zuname");
    EXPECT_EQ(pupils.GETOPENCOLUMN(2)->CAPTION(), "Vorname");
    EXPECT_EQ(pupils.GETOPENCOLUMN(3)->CAPTION(), "Zugeordnetes Zeugnisformular");
    // "Sortierung" missing: order "Bestand1", by the sex letter ("m" before "w"), then the names.
    EXPECT_EQ(column(pupils), (std::vector<std::string>{"Berger", "Muster", "Albers"}));
    EXPECT_EQ(column(pupils, 3), (std::vector<std::string>{"A Jahreszeugnis", "A Jahreszeugnis", "A Jahreszeugnis"}));
    screenshot(d, "zeugnisformular_festlegen_schueler.png");

    // A row selection changes nothing in pupil mode; a double click writes only the pupil.
    const std::string filter = d.formTable()->DBFILTER();
    pupils.GOTO(1);
    EXPECT_EQ(d.formTable()->DBFILTER(), filter);
    clickRow(pupils, "Muster");
    clickRow(d.BFORMULARE(), "B Halbjahresinformation", true);
    EXPECT_EQ(pupilForms()["0000001"], 102);
    EXPECT_EQ(pupilForms()["0000002"], 101);
    EXPECT_EQ(classField("ID_FORM")["5a"], "101");
    EXPECT_EQ(d.pupilTable()->RECNO(), 1);  // the list stays on the pupil
    EXPECT_EQ(column(pupils, 3)[1], "B Halbjahresinformation");
    // An unknown form id shows an empty description.
    {
      platform::DBSERVER t(data("Schueler.dbf"), true);
      t.GOTO(3);
      t.FIELDPUT("ID_FORM", Usual(int64_t{999}));
    }
    pupils.REFRESH();
    EXPECT_EQ(column(pupils, 3)[0], "");

    // Removal of one pupil's form.
    boxes().reply(BOXREPLYYES);
    clickRow(pupils, "Albers");
    d.PSHKILL();
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Soll die Formularzuordnung für den Schüler Albers, Anna gelöscht werden?"));
    EXPECT_EQ(boxes().shown().back().defaultButton, BOXREPLYNO);
    EXPECT_EQ(pupilForms()["0000002"], 0);
    EXPECT_EQ(pupilForms()["0000001"], 102);

    // Back to class mode: the first class is current, the forms list keeps its filter.
    d.CHKSCHUELER().CLICK();
    EXPECT_FALSE(d.LSCHUELERMODUS());
    EXPECT_FALSE(globalLogic(key::NOROWSELECT));
    EXPECT_EQ(column(d.BKLASSEN())[0], "5a");
    EXPECT_EQ(d.formTable()->DBFILTER(), filter);
    // A later class assignment replaces the single pupils' forms.
    boxes().reply(BOXREPLYNO);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    EXPECT_EQ(pupilForms()["0000001"], 101);
    EXPECT_EQ(pupilForms()["0000002"], 101);
  });
}

TEST_F(AssignmentDialog, RemovingAClassFormAsksAndClearsItsPupils) {
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    d.PSHKILL();  // 5a has no form: nothing, no question
    EXPECT_EQ(boxes().shown().size(), 1u);
    boxes().reply(BOXREPLYNO);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    boxes().reply(BOXREPLYNO);
    d.PSHKILL();
    EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8("Soll die Formularzuordnung für die Klasse 5a gelöscht werden?"));
    EXPECT_EQ(classField("ID_FORM")["5a"], "101");
    boxes().reply(BOXREPLYYES);
    d.PSHKILL();
    EXPECT_EQ(classField("ID_FORM")["5a"], "0");
    EXPECT_EQ(classField("FORMULAR")["5a"], "");
    EXPECT_EQ(pupilForms()["0000001"], 0);
    EXPECT_EQ(pupilForms()["0000003"], 0);
  });
}

TEST_F(AssignmentDialog, OkStoresOptionsPeriodAndGeometryTheCloseBoxNothing) {
  ASSERT_TRUE(iniWriteInt(ini(), "Setup", "Fenstersicherung", 1));
  ASSERT_TRUE(iniWriteInt(ini(), "Setup", "Abschnitt", 1));
  const std::string cdx = dir("001/Formulare") + "Formulare.cdx";
  const auto old = std::filesystem::last_write_time(cdx) - std::chrono::hours(1);
  std::filesystem::last_write_time(cdx, old);
  // The close box: the period stays, assignments already made stay, the index is not rebuilt.
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    EXPECT_TRUE(d.RBDINFO().PRESSED());
    EXPECT_EQ(d.formTable()->DBFILTER(), "ID_Bild=592.and. Aktuell=.T..and. Von<=5.and. Bis>=5.and. J_Zeugnis=.F.");
    d.RBDZEUGNIS().CLICK();
    boxes().reply(BOXREPLYNO);
    clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
    d.CHKZENTRIERT().CHECKED(true);
  });
  EXPECT_EQ(iniInt(ini(), "Setup", "Abschnitt"), 1);
  EXPECT_EQ(classField("ID_FORM")["5a"], "101");
  EXPECT_EQ(classField("ZENTRIERT")["5b"], "F");
  EXPECT_EQ(std::filesystem::last_write_time(cdx), old);
  // OK: every class gets both options, the period and the geometry are written, the index rebuilt.
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    d.CHKZENTRIERT().CHECKED(true);
    d.CHKWAPPEN().CHECKED(true);
    d.RBDZEUGNIS().CLICK();
    d.oDCPSHOK().CLICK();
    EXPECT_EQ(d.RESULT(), 1);
  });
  EXPECT_EQ(iniInt(ini(), "Setup", "Abschnitt"), 2);
  for (const auto& [name, value] : classField("ZENTRIERT")) EXPECT_EQ(value, "T") << name;
  for (const auto& [name, value] : classField("WAPPEN")) EXPECT_EQ(value, "T") << name;
  EXPECT_GT(iniInt(ini(), fensterSection("KlassenFormularFenster"), "Width"), 0);
  EXPECT_GT(std::filesystem::last_write_time(cdx), old);
  // The options shown are those of the first class; an unknown period presses none and writes none.
  ASSERT_TRUE(iniWriteInt(ini(), "Setup", "Abschnitt", 5));
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    EXPECT_TRUE(d.CHKZENTRIERT().CHECKED());
    EXPECT_FALSE(d.RBDBEIDE().PRESSED() || d.RBDINFO().PRESSED() || d.RBDZEUGNIS().PRESSED());
    EXPECT_EQ(d.formTable()->DBFILTER(), "ID_Bild=592.and. Aktuell=.T..and. Von<=5.and. Bis>=5");
    d.oDCPSHOK().CLICK();
  });
  EXPECT_EQ(iniInt(ini(), "Setup", "Abschnitt"), 5);
}

TEST_F(AssignmentDialog, AnEmptyClassTableFiltersWithTrackAndLevelZeroAndWritesNothing) {
  writeDeclared("DBKLASSEN", data("Klassen.dbf"), {});
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    EXPECT_TRUE(d.BKLASSEN().shownRecords().empty());
    EXPECT_EQ(d.formTable()->DBFILTER(), "ID_Bild=0.and. Aktuell=.T..and. Von<=0.and. Bis>=0");
    EXPECT_TRUE(d.BFORMULARE().shownRecords().empty());
    d.PSHKILL();
    EXPECT_EQ(boxes().shown().size(), 1u);
  });
  EXPECT_TRUE(readLive(data("Klassen.dbf")).empty());
}

}  // namespace
}  // namespace mv::testing
