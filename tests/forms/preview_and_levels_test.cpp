// The preview, the hint and the community-school levels of the class form assignment: the order of
// what the preview hands on (options stored, print values, builders, preview with the print table's
// name), its refusals, the sample table for no class, and the fixed forms of levels 9 and 10 by
// half-year with their messages; a missing fixed form or an unset half-year changes nothing.
#include <gtest/gtest.h>

#include "forms_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Drives the class form assignment dialog through runAssignment and compares the strings recorded
// in calls, the message boxes and the stored tables. A reply has to be queued in boxes() before
// the step that opens the box, and calls is emptied shortly before the button under test, so a
// comparison sees only that button's work. The two helpers supply the pupils of 9g and 10g and
// count the forms they end up with.
class PreviewAndLevels : public FormsTest {
 protected:
  // 9g: three pupils with the HS choice (1) and twenty others; 10g: 3, 3, 4, 0 and 2.
  void communitySchool() {
    std::vector<PupilRow> rows = {{"0000001", 11, "Muster", "Max", "m"}};
    // i runs from 0 to 22: 0 to 2 get choice 1, then the odd ones get 2 and the even ones 0, ten
    // of each, so the twenty others cover both remaining values.
    for (int i = 0; i < 23; ++i)
      rows.push_back({"9" + std::to_string(100 + i), 21, "Neun", "Kind", "m", i < 3 ? 1 : (i % 2 ? 2 : 0)});
    // By the expected messages, 3 counts as HS (two pupils) and 4 as RS (one pupil); 0 and 2 fall
    // under the others.
    const int64_t tens[] = {3, 3, 4, 0, 2};
    for (int i = 0; i < 5; ++i)
      rows.push_back({"T" + std::to_string(i), 22, "Zehn", "Kind", "w", tens[i]});
    writePupils(rows);
  }
  // Maps each form ID to the number of pupils holding it, for barcodes that start with prefix.
  // With "9" that is 9100 to 9122, with "T" T0 to T4; 0000001 matches neither.
  std::map<int64_t, int> formsOfClass(const char* prefix) const {
    std::map<int64_t, int> count;
    for (const auto& [barcode, form] : pupilForms())
      if (barcode.rfind(prefix, 0) == 0) ++count[form];
    return count;
  }
};

TEST_F(PreviewAndLevels, PreviewStoresTheOptionsThenBuildsFillsAndHandsOnTheTable) {
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    d.CHKWAPPEN().CHECKED(true);
    clickRow(d.BKLASSEN(), "10/r");
    calls.clear();
    d.PSHVORSCHAU();
    // 10/r reaches the fill call unchanged, but the table is named 10_r: the slash becomes an
    // underscore, and the preview must receive that same table name.
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 101", "create 15", "fill 10/r 15 10_r",
                                               "preview A.crd 10_r Arial 10.500000 2"}));
    EXPECT_EQ(classField("WAPPEN")["9g"], "T");  // stored before the engine runs
    // [TEMP] is written for the other programs, the font name trimmed.
    EXPECT_EQ(iniString(ini(), "TEMP", "Fontname"), "Arial");
    EXPECT_EQ(iniString(ini(), "TEMP", "Fontsize"), "10.5");
    EXPECT_EQ(iniString(ini(), "TEMP", "Ausdruck"), "2");

    // Community school level 9: the community-school builders; level 10: the plain ones.
    clickRow(d.BKLASSEN(), "9g");
    calls.clear();
    d.PSHVORSCHAU();
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 200", "create_gms 21", "fill_gms 9g 21 9g",
                                               "preview G.crd 9g Arial 10.500000 2"}));
    clickRow(d.BKLASSEN(), "10g");
    calls.clear();
    d.PSHVORSCHAU();
    EXPECT_EQ(calls[1], "create 22");

    // A class the cache does not know: built, not filled, no preview, no message.
    SETGLOBAL(key::GLKLASSENDBF, Usual());
    calls.clear();
    d.PSHVORSCHAU();
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 200", "create 22"}));
    EXPECT_EQ(boxes().shown().size(), 1u);

    // The hint.
    calls.clear();
    d.PSHHINWEIS();
    EXPECT_EQ(calls, (std::vector<std::string>{"hints " + dir("001") + "Hinweise_zur_Zeugnisvorschau.rtf"}));
  });
}

// The cases share one open dialog, so each starts from the state the one before it left, and their
// order matters.
TEST_F(PreviewAndLevels, PreviewRefusals) {
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    const char* const missing = "Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!";
    struct Case { const char* what; std::function<void()> prepare; const char* text; const char* caption; };
    const Case cases[] = {
        {"pupil mode", [&] {
           boxes().reply(BOXREPLYNO);
           clickRow(d.BFORMULARE(), "A Jahreszeugnis", true);
           d.CHKSCHUELER().CLICK();
         }, "Bitte zuvor 'Zuordnung auf Schülerebene' ausschalten.", "Information"},
        {"no form file", [&] {
           // A second click switches off the pupil mode of the previous case; otherwise its
           // refusal would come again.
           d.CHKSCHUELER().CLICK();
           std::filesystem::remove(dir("001/Formulare") + "A.crd");
           // Ticked only here, as the evidence for the ZENTRIERT check after the loop.
           d.CHKZENTRIERT().CHECKED(true);
         }, missing, "Hinweis"},
        {"no form listed", [&] {
           clickRow(d.BKLASSEN(), "11a");
           d.RBDINFO().CLICK();
           EXPECT_TRUE(d.BFORMULARE().shownRecords().empty());
         }, missing, "Hinweis"},
    };
    for (const Case& c : cases) {
      c.prepare();
      calls.clear();
      boxes().reply(BOXREPLYOKAY);
      d.PSHVORSCHAU();
      EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8(c.text)) << c.what;
      EXPECT_EQ(boxes().shown().back().caption, c.caption) << c.what;
      // A refused preview may look up the form but must not create, fill or preview. An empty list
      // passes too.
      for (const std::string& call : calls) EXPECT_EQ(call.rfind("formOf", 0), 0u) << c.what << ": " << call;
    }
    EXPECT_EQ(classField("ZENTRIERT")["5a"], "F");  // the options were not stored
  });
}

TEST_F(PreviewAndLevels, NoClassPreviewsTheSampleTable) {
  writeDeclared("DBKLASSEN", data("Klassen.dbf"), {});
  {
    platform::DBSERVER forms(dir("001/Formulare") + "Formulare.dbf", true);
    forms.GOTO(1);
    forms.FIELDPUT("ID_BILD", Usual(int64_t{0}));
    forms.FIELDPUT("VON", Usual(int64_t{0}));
  }
  runAssignment([&](DLGKLASSENFORMULAR& d) {
    calls.clear();
    d.PSHVORSCHAU();
    // Neither create nor fill appears: the sample builder replaces both, and the table is called
    // Temp since no class lends its name.
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 101", "sample 0 0", "preview A.crd Temp Arial 10.500000 2"}));
  });
}

TEST_F(PreviewAndLevels, CommunitySchoolLevelsGiveTheFixedFormsByHalfYear) {
  struct Case {
    const char* klasse;
    int64_t halfYear;
    const char* prefix;
    std::map<int64_t, int> forms;
    const char* message;
  };
  // The totals follow from communitySchool(): 3 + 20 pupils in 9g and 5 in 10g. In the first
  // half-year the HS and RS choices of 10g share form 71499 (2 + 1 = 3); in the second they part
  // into 73024 for two pupils and 80004 for one.
  const Case cases[] = {
      {"9g", 1, "9", {{71504, 3}, {71000, 20}},
       "Den Schülern, die den HS-Abschluss als Abschluss gewählt haben (Anzahl: 3), wurde das Halbjahreszeugnis "
       "zugeordnet. Den anderen Schülern jeweils der Lernentwicklungsbericht."},
      {"9g", 2, "9", {{73026, 3}, {71001, 20}},
       "Den Schülern, die den HS-Abschluss als Abschluss gewählt haben (Anzahl: 3), wurde das Abschlusszeugnis "
       "zugeordnet. Den anderen Schülern jeweils der Lernentwicklungsbericht."},
      {"10g", 1, "T", {{71499, 3}, {71502, 2}},
       "Den Schülern, die den HS-Abschluss (Anzahl: 2) bzw. RS-Abschluss (Anzahl: 1) als Abschluss gewählt haben, "
       "wurde das jeweilige Halbjahreszeugnis zugeordnet. Den anderen Schülern jeweils die Halbjahresinformation."},
      {"10g", 2, "T", {{73024, 2}, {80004, 1}, {71539, 2}},
       "Den Schülern, die den HS-Abschluss (Anzahl: 2) bzw. RS-Abschluss (Anzahl: 1) als Abschluss gewählt haben, "
       "wurde das jeweilige Abschlusszeugnis zugeordnet. Den anderen Schülern jeweils das Zeugnis der "
       "Gemeinschaftsschule."},
  };
  // Written once for all cases: the second half-year must replace the forms of the first, since
  // formsOfClass counts every form found and a leftover would break the comparison.
  communitySchool();
  for (const Case& c : cases) {
    SETGLOBAL(key::NHALBJAHR, c.halfYear);
    runAssignment([&](DLGKLASSENFORMULAR& d) {
      clickRow(d.BKLASSEN(), c.klasse);
      const int64_t recno = d.classTable()->RECNO();
      const size_t before = boxes().shown().size();
      boxes().reply(BOXREPLYOKAY);
      clickRow(d.BFORMULARE(), "G Gemeinschaftsschule", true);
      // A failed ASSERT_EQ leaves only this lambda; the checks after runAssignment still run.
      ASSERT_EQ(boxes().shown().size(), before + 1) << "no question, one message";
      EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8(c.message));
      EXPECT_EQ(boxes().shown().back().caption, "Info");
      EXPECT_EQ(d.classTable()->RECNO(), recno);
    });
    EXPECT_EQ(formsOfClass(c.prefix), c.forms) << c.klasse << " " << c.halfYear;
    // The class keeps the ID of the chosen form, 200, while its pupils hold the fixed ones.
    EXPECT_EQ(classField("ID_FORM")[c.klasse], "200");
    EXPECT_EQ(pupilForms()["0000001"], 0);  // another class's pupil
  }
}

TEST_F(PreviewAndLevels, AMissingFixedFormOrAnUnsetHalfYearChangesNothing) {
  communitySchool();
  {
    platform::DBSERVER forms(dir("001/Formulare") + "Formulare.dbf", true);
    for (forms.GOTOP(); !forms.EOF(); forms.SKIP())
      if (forms.FIELDGET("ID_FORM").asInteger() == 80004) forms.DELETE();
  }
  struct Case { int64_t halfYear; const char* klasse; const char* text; };
  // Form 80004 would go to only one of the five pupils of 10g, yet its absence must stop the
  // assignment for the whole class. It is still deleted in the second case, but 9g does not use
  // it, so there the half-year alone is the cause.
  const Case cases[] = {
      {2, "10g", "Im Formularverzeichnis fehlen die Zeugnisformulare mit der ID 80004.\r\n"
                 "Die Zeugnisformulare der Gemeinschaftsschule wurden deshalb nicht eingetragen."},
      {0, "9g", "Das Halbjahr des aktiven Zeugnisabschnitts ist weder 1 noch 2.\r\n"
                "Die Zeugnisformulare der Gemeinschaftsschule wurden deshalb nicht eingetragen."},
  };
  for (const Case& c : cases) {
    SETGLOBAL(key::NHALBJAHR, c.halfYear);
    // Snapshots are taken per case, before the dialog opens, and cover all classes and pupils, not
    // only the clicked class.
    const auto classesBefore = classField("ID_FORM");
    const auto pupilsBefore = pupilForms();
    runAssignment([&](DLGKLASSENFORMULAR& d) {
      clickRow(d.BKLASSEN(), c.klasse);
      boxes().reply(BOXREPLYOKAY);
      clickRow(d.BFORMULARE(), "G Gemeinschaftsschule", true);
      EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8(c.text));
      EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    });
    EXPECT_EQ(classField("ID_FORM"), classesBefore) << c.klasse;
    EXPECT_EQ(pupilForms(), pupilsBefore) << c.klasse;
  }
}

}  // namespace
}  // namespace mv::testing
