// The second text-entry dialog "Texteingabe": the level and grade lists by school type and subject,
// "Speichern", "Abbrechen" and "Text für alle" with their results and the window geometry, the font of
// the text field, the button of the teacher edition; and the wording suggestions: kind and grade
// filters, colours, area steps, the jump field, the insertion of a wording and "Noten zuordnen".
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/inifile.h"
#include "core/shell/fenster.h"
#include "platform/gui/testing.h"
#include "platform/richtext/rich_text_area.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "texts/dlgnotezuordnen.h"
#include "texts/dlgtexteingabe2.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;
using platform::Symbol;

// A short RTF text with traits the dialog is expected to change: the face Times New Roman, a size
// of 22 half-points (11 pt) and one bold word. `\'df` is the Windows-1252 code for ß, so reading
// it back as "fleißig" also checks the decoding.
const char* const kBold =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard\\f0\\fs22 Anna ist \\b flei\\'dfig\\b0 .\\par}";

// Gives the tests one stock of wordings and helpers to open, show and operate the dialog. The
// tests name wordings by their row number in SetUp, so a new row belongs at the end; one inserted
// higher up would shift the numbers used below.
class TextEntryTest : public WordingTest {
 protected:
  void SetUp() override {
    // The inherited set-up runs first, because the rows below are added through the inherited
    // addWordings.
    WordingTest::SetUp();
    // kind 1 (no grades), 4, 5 with three areas, 10
    recnos_ = addWordings({
        {1, "01", "01", "001", "", "Bemerkung eins."},                          // 1
        {1, "01", "02", "001", "", "arbeitet sorgfältig, er ist fleißig."},     // 2
        {1, "01", "03", "001", "", "\nzeigt Interesse."},                       // 3
        {4, "01", "01", "001", "", "nimmt an der Theater-AG teil."},            // 4
        {5, "01", "01", "001", "Arbeitsverhalten", "arbeitet zügig.", "1"},     // 5
        {5, "01", "02", "001", "Arbeitsverhalten", "arbeitet meist zügig."},    // 6
        {5, "01", "03", "001", "Arbeitsverhalten", "arbeitet langsam.", "6"},   // 7
        {5, "02", "01", "002", "Sozialverhalten", "hilft anderen.", "3"},       // 8
        {5, "02", "02", "002", "Sozialverhalten", "streitet selten.", "3"},     // 9
        {5, "03", "01", "003", "Ordnung", "Ordnung 01"},                         // 10
        {5, "03", "02", "003", "Ordnung", "Ordnung 02"},                         // 11
        {5, "03", "03", "003", "Ordnung", "Ordnung 03"},                         // 12
        {5, "03", "04", "003", "Ordnung", "Ordnung 04"},                         // 13
        {5, "03", "05", "003", "Ordnung", "Ordnung 05"},                         // 14
        {5, "03", "06", "003", "Ordnung", "Ordnung 06"},                         // 15
        {5, "03", "07", "003", "Ordnung", "Ordnung 07"},                         // 16
        {5, "03", "08", "003", "Ordnung", "Ordnung 08"},                         // 17
        {5, "03", "12", "003", "Ordnung", "Ordnung 12"},                         // 18
        {10, "01", "01", "001", "Lesen", "liest flüssig.", "3"},                 // 19
        {10, "01", "02", "001", "Lesen", "liest stockend."},                     // 20
        {1, "01", "04", "001", "", "Tex {mit} Klammern \\ und Strich.", "2"},   // 21: a kind-1 wording with a grade
    });
  }

  // Creates the dialog without showing it; many tests work on it in this state. The defaults
  // describe a girl in Deutsch at school type 7, the combination for which the level and grade
  // lists are visible.
  std::unique_ptr<DLGTEXTEINGABE2> open(const std::string& text = "", const std::string& name = "Anna",
                                        const std::string& sex = "w", const std::string& subject = "Deutsch",
                                        const std::string& level = "M", const std::string& grade = "2",
                                        int schoolType = 7) {
    return createWindow<DLGTEXTEINGABE2>(nullptr, text, name, sex, subject, level, grade, schoolType);
  }
  // Writes one key of the "Setup" section. Tests call it before open(), as the settings have taken
  // effect by the time the dialog is created. A failing ASSERT_TRUE leaves just this helper, so
  // the test itself would run on.
  void ini(const char* file, const char* key, const char* value) {
    ASSERT_TRUE(INIFILE(folder_.withSep() + file).WRITESTRING("Setup", key, value));
  }
  // Runs work while the dialog is shown (laid out, its grid reading rows), then cancels it.
  static void whileShown(DLGTEXTEINGABE2& dlg, const std::function<void()>& work) {
    // The callback has to be queued before SHOW, since SHOW does not come back until the dialog is
    // closed.
    BoxScript script;
    script.dialog([&](DIALOGWINDOW&) {
      work();
      // The work may have closed the dialog itself; cancelling is needed only while it still runs,
      // as SHOW would otherwise not return.
      if (dlg.isRunning()) dlg.PSHCANCEL();
    });
    dlg.SHOW();
  }
  // The user types text into the jump field one character after the other.
  static void typeJump(DLGTEXTEINGABE2& dlg, const std::string& text) {
    // The field is read again for each character because the dialog may change it in between.
    // After "03" it holds "03-", so typing "12" hands over "03-1" and then "03-12". The text is
    // cut byte by byte, so it must be plain ASCII.
    for (size_t n = 1; n <= text.size(); ++n) {
      const QString now = dlg.oDCSLEZIEL().TEXTVALUE() + QString::fromStdString(text.substr(n - 1, 1));
      // The second argument is the cursor position, here behind the last character as in real
      // typing.
      dlg.oDCSLEZIEL().typedText(now, static_cast<int>(now.size()));
    }
  }
  // Records shown by the grid, top to bottom.
  static std::vector<int64_t> shown(DLGTEXTEINGABE2& dlg) { return dlg.BBROWSERTEXT().shownRecords(); }
  // Turns the one-based row number of the SetUp comments into the record number: rec(1) reads
  // recnos_[0]. There is no bounds check, so n must lie between 1 and the number of rows.
  int64_t rec(int n) const { return recnos_[n - 1]; }
  static std::string plain(DLGTEXTEINGABE2& dlg) { return dlg.MYRE().TEXTVALUE().toStdString(); }

  // Record numbers in the order of the rows in SetUp; rec() depends on that order.
  std::vector<int64_t> recnos_;
};

// ---- the dialog ----

TEST_F(TextEntryTest, LevelAndGradeListsBySchoolTypeAndSubject) {
  // The level and grade arguments serve two pairs of lists. For "Lern- und Sozialverhalten" the
  // values "2" and "3" arrive in the two behaviour lists, while the level list stays blank and the
  // grade list still takes the "3". The "---" case shows that a value outside the lists is kept as
  // it is.
  const struct {
    const char* name;
    int schoolType;
    const char* subject;
    const char* level;
    const char* grade;
    bool levelShown;
    bool behaviourShown;
    const char* niveau;
    const char* note;
    const char* lus1;
    const char* lus2;
  } cases[] = {
      // A list given no value shows its first entry, the blank.
      {"community school", 7, "Deutsch", "M", "2", true, false, "M", "2", " ", " "},
      {"community school, behaviour", 7, "Lern- und Sozialverhalten", "2", "3", false, true, " ", "3", "2", "3"},
      {"other school type", 3, "Deutsch", "M", "2", false, false, "M", "2", " ", " "},
      {"not in the lists", 7, "Deutsch", "---", "---", true, false, "---", "---", " ", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dlg = open("", "Anna", "w", c.subject, c.level, c.grade, c.schoolType);
    EXPECT_EQ(dlg->CAPTION().toStdString(), std::string("Texteingabe: ") + c.subject);
    // The element type is spelled out because the labels and lists are of different classes, and a
    // bare braced list of their pointers would have no common type to deduce.
    for (CONTROL* ctl : std::initializer_list<CONTROL*>{&dlg->TXTNIVEAU(), &dlg->CMBNIVEAU(), &dlg->TXTNOTE(), &dlg->CMBNOTE()})
      EXPECT_EQ(ctl->ISVISIBLE(), c.levelShown) << ctl->NAME();
    // The behaviour lists are checked in each case too, so a case fails if both groups show at
    // once or if the third one shows either.
    for (CONTROL* ctl : std::initializer_list<CONTROL*>{&dlg->TXTLUSNOTE1(), &dlg->CMBLUSNOTE1(), &dlg->TXTLUSNOTE2(),
                                                        &dlg->CMBLUSNOTE2()})
      EXPECT_EQ(ctl->ISVISIBLE(), c.behaviourShown) << ctl->NAME();
    EXPECT_EQ(dlg->NIVEAU(), c.niveau);
    EXPECT_EQ(dlg->NOTE(), c.note);
    EXPECT_EQ(dlg->LUSNOTE1(), c.lus1);
    EXPECT_EQ(dlg->LUSNOTE2(), c.lus2);
  }
}

TEST_F(TextEntryTest, GradeListsFollowTheHalfYear) {
  // The grades with tendencies, expected in the first half-year. Entries such as "2-3" lie between
  // two whole grades.
  const std::vector<std::string> tendencies = {" ",   "1", "1-",  "1-2", "2+", "2",   "2-", "2-3",
                                               "3+",  "3", "3-",  "3-4", "4+", "4",   "4-", "4-5",
                                               "5+",  "5", "5-",  "5-6", "6+", "6"};
  const std::vector<std::string> whole = {" ", "1", "2", "3", "4", "5", "6"};
  // The value 0 stands for neither half-year and is expected to give the whole grades, just like
  // 2.
  for (int halfYear : {1, 2, 0}) {
    SCOPED_TRACE(halfYear);
    // The half-year has to be set before open(), because the lists are already filled when the
    // dialog has been created.
    SETGLOBAL(key::NHALBJAHR, halfYear);
    auto dlg = open();
    for (COMBOBOX* list : {&dlg->CMBNOTE(), &dlg->CMBLUSNOTE1(), &dlg->CMBLUSNOTE2()})
      EXPECT_EQ(items(*list), halfYear == 1 ? tendencies : whole);
    EXPECT_EQ(items(dlg->CMBNIVEAU()), (std::vector<std::string>{" ", "G", "M", "E", "Z"}));
    // The filter list CBNOTE keeps the whole grades in the first half-year as well, unlike the
    // three entry lists above.
    EXPECT_EQ(items(dlg->CBNOTE()), whole);
    // The order matters: the one-based position of an entry is the number that the filter compares
    // with Texte_ID. "Verhalten 1" is fifth, and choosing it gives "Texte_ID=5".
    EXPECT_EQ(items(dlg->CMBTEXTE()),
              (std::vector<std::string>{"Bemerkungen", "Verbale Beurteilungen 1", "Verbale Beurteilungen 2",
                                        "AGs / EBAs", "Verhalten 1", "Verhalten 2", "Arbeiten 1", "Arbeiten 2",
                                        "Lernen 1", "Lernen 2", "Projektbeurteilung", "Lernentwicklungsbericht"}));
  }
}

TEST_F(TextEntryTest, TypedLevelAndGradeComeBackAsTyped) {
  auto dlg = open();
  // setEditText changes the text of the list without selecting an entry, so NIVEAU and NOTE must
  // read the text and not the selection.
  dlg->CMBNIVEAU().comboBox()->setEditText("E");
  dlg->CMBNOTE().comboBox()->setEditText("2-3");
  EXPECT_EQ(dlg->NIVEAU(), "E");
  EXPECT_EQ(dlg->NOTE(), "2-3");
}

TEST_F(TextEntryTest, SaveHandsBackTheTextAndKeepsTheGeometry) {
  // Switches on the storing of the window geometry. The test of "Abbrechen" sets it too, so the
  // different outcome there comes from the button and not from the setting.
  ini("Merovista.ini", "Fenstersicherung", "1");
  auto dlg = open(kBold);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    screenshot(d, "texteingabe.png");
    // Without this move the new words would go in at the current cursor position and not behind
    // the full stop.
    dlg->MYRE().area()->moveCursor(QTextCursor::End);
    dlg->MYRE().area()->insertPlainText(" Gut.");
    // Goes through the button, so its link to the save handler is tested along with the handler.
    dlg->oDCPSHSAVE().CLICK();
  });
  dlg->SHOW();
  EXPECT_EQ(dlg->RESULT(), 1);
  EXPECT_EQ(dlg->MODUS(), 1);
  // RTF2STRING strips the formatting; the comparison covers the words and leaves the font chosen
  // by the dialog out of it.
  EXPECT_EQ(platform::RTF2STRING(dlg->NEUERTEXT()), "Anna ist fleißig. Gut.");
  EXPECT_EQ(dlg->NIVEAU(), "M");
  EXPECT_EQ(dlg->NOTE(), "2");
  // Opened after SHOW has returned, so that it reads what closing the dialog has written.
  const INIFILE file(folder_.withSep() + "Merovista.ini");
  EXPECT_GT(file.GETINT(fensterSection(kTextEntryWindowKey), "Width"), 0);
  EXPECT_GT(file.GETINT(fensterSection(kTextEntryWindowKey), "Height"), 0);
}

TEST_F(TextEntryTest, CancelHandsBackNothing) {
  ini("Merovista.ini", "Fenstersicherung", "1");
  auto dlg = open(kBold);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW&) {
    // The edit makes the test meaningful: without it, an unchanged NEUERTEXT would not show that
    // the contents of the field were dropped.
    dlg->MYRE().area()->insertPlainText("anders ");
    dlg->oDCPSHCANCEL().CLICK();
  });
  dlg->SHOW();
  EXPECT_EQ(dlg->RESULT(), 2);
  EXPECT_EQ(dlg->MODUS(), 0);
  // The comparison is with the RTF source itself, including its Times New Roman, and not just with
  // its words.
  EXPECT_EQ(dlg->NEUERTEXT(), kBold);
  // No width was stored, and GETINT yields 0 for the absent entry.
  EXPECT_EQ(INIFILE(folder_.withSep() + "Merovista.ini").GETINT(fensterSection(kTextEntryWindowKey), "Width"), 0);
}

TEST_F(TextEntryTest, TextForAllHandsBackTheStoredWording) {
  const std::string question = "Soll der ausgewählte Text bei ALLEN Schüler der Klasse eingetragen werden?";
  {
    // No: the dialog stays open.
    auto dlg = open(kBold);
    // "Text für alle" takes the wording on which the grid stands, so the position is set before
    // the call.
    dlg->BBROWSERTEXT().GOTO(rec(2));
    BoxScript script;
    // The reply must be waiting before PSHALLE opens its question.
    script.reply(BOXREPLYNO);
    dlg->PSHALLE();
    // An ASSERT, because the lines below index the first box and would read past the end if none
    // had appeared.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), question);
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    // "No" is preset, so confirming in haste does not put the text in for the whole class.
    EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_EQ(dlg->MODUS(), 0);
    EXPECT_EQ(dlg->RESULT(), 0);
  }
  {
    // Yes after an edit: the question says the edit is dropped; the wording as stored, masculine, no name.
    auto dlg = open(kBold);
    dlg->BBROWSERTEXT().GOTO(rec(2));
    // This edit is what adds the second paragraph to the question; the block above, without an
    // edit, gets the bare question.
    dlg->MYRE().area()->insertPlainText("Neu ");
    BoxScript script;
    script.reply(BOXREPLYYES);
    dlg->PSHALLE();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              question + "\r\n\r\nIhre Änderungen im Textfeld werden dabei nicht gespeichert.");
    EXPECT_EQ(dlg->RESULT(), 1);
    EXPECT_EQ(dlg->MODUS(), 2);
    EXPECT_EQ(dlg->NEUERTEXT(), "arbeitet sorgfältig, er ist fleißig.");
  }
}

TEST_F(TextEntryTest, TextForAllIsOffWhileTheGridShowsNoWording) {
  auto dlg = open();
  EXPECT_TRUE(dlg->oDCPSHALLE().ISENABLED());
  choose(dlg->CBNOTE(), 7);  // grade 6: no wording of kind 1 has it
  EXPECT_TRUE(dlg->BBROWSERTEXT().SERVER()->EOF());
  EXPECT_FALSE(dlg->oDCPSHALLE().ISENABLED());
  BoxScript script;
  // Calls the handler directly, past the disabled button: it must refuse by itself, without a
  // question and without setting a mode.
  dlg->PSHALLE();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(dlg->MODUS(), 0);
  // The grade filter "6" stays in force when the kind changes, so the grid now holds just wording
  // 7. That is enough to enable the button again.
  choose(dlg->CMBTEXTE(), 5);  // Verhalten 1 has a wording with grade 6
  EXPECT_TRUE(dlg->oDCPSHALLE().ISENABLED());
}

// Sizes are stored in points but RTF counts half-points, so "12" is expected as 24. A size without
// a face is ignored: "14" still gives the standard 20, that is 10 pt.
TEST_F(TextEntryTest, FontOfTheTextField) {
  const struct {
    const char* name;
    const char* face;
    const char* size;
    const char* wantFace;
    int wantHalfPoints;  // -1: not checked (size 0 has no fallback of its own)
  } cases[] = {
      {"nothing stored", nullptr, nullptr, "Trebuchet MS", 20},
      {"no face, a size", nullptr, "14", "Trebuchet MS", 20},
      {"face and size", "Arial", "12", "Arial", 24},
      {"face without size", "Verdana", nullptr, "Verdana", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the file. Otherwise the keys of the case before would remain, and
    // "face without size" would find the size 12 of the Arial case.
    std::filesystem::remove(folder_.path() / "Merovista.ini");
    if (c.face) ini("Merovista.ini", "Schrift", c.face);
    if (c.size) ini("Merovista.ini", "Schriftgroesse", c.size);
    auto dlg = open(kBold);
    const platform::RtfDocument doc = platform::readRtf(dlg->MYRE().RTFVALUE());
    ASSERT_FALSE(doc.paragraphs.empty());
    // All runs are checked, as the bold word forms a run of its own and must take the new font as
    // well.
    for (const platform::Run& r : doc.paragraphs[0].runs) {
      EXPECT_EQ(r.format.font, c.wantFace);
      if (c.wantHalfPoints >= 0) {
        EXPECT_EQ(r.format.halfPoints, c.wantHalfPoints);
      }
    }
    // Changing the font while loading must not count as an edit by the user.
    EXPECT_FALSE(dlg->MYRE().MODIFIED());
  }
}

TEST_F(TextEntryTest, GradeButtonOnlyInTheTeacherEditionWithItsSettingsFile) {
  ini("Merovista.ini", "Schrift", "Arial");
  // The two files name different faces, so the font found in the field tells which file was read.
  ini("Tessaron.ini", "Schrift", "Verdana");
  {
    auto dlg = open(kBold);
    EXPECT_FALSE(dlg->oDCPSHNOTE().ISVISIBLE());
    EXPECT_EQ(platform::readRtf(dlg->MYRE().RTFVALUE()).paragraphs[0].runs[0].format.font, "Arial");
  }
  // Set before the second open(), since the edition decides on the button and the settings file
  // while the dialog is being created.
  SETGLOBAL(key::LTESSARON, true);
  auto dlg = open(kBold);
  EXPECT_TRUE(dlg->oDCPSHNOTE().ISVISIBLE());
  EXPECT_EQ(platform::readRtf(dlg->MYRE().RTFVALUE()).paragraphs[0].runs[0].format.font, "Verdana");
}

TEST_F(TextEntryTest, RunTextEntryGivesTheOutcome) {
  BoxScript script;
  // runTextEntry2 creates the dialog itself, so the callback's argument is the test's way to reach
  // it. The cast is unchecked and relies on this being the first dialog to appear.
  script.dialog([](DIALOGWINDOW& d) { static_cast<DLGTEXTEINGABE2&>(d).PSHSAVE(); });
  TextEntryRequest request;
  request.text = kBold;
  request.subject = "Lern- und Sozialverhalten";
  request.level = "2";
  request.grade = "3";
  request.schoolType = 7;
  const TextEntryOutcome out = runTextEntry2(nullptr, request);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.mode, 1);
  EXPECT_EQ(platform::RTF2STRING(out.text), "Anna ist fleißig.");
  // The level of the request comes back as the first behaviour grade and its grade as the second;
  // the grade is also returned in the ordinary field, as checked below.
  EXPECT_EQ(out.lusGrade1, "2");
  EXPECT_EQ(out.lusGrade2, "3");
  EXPECT_EQ(out.grade, "3");
}

TEST_F(TextEntryTest, OpeningSizeIsTheSmallestAndOnlyTheGridGrows) {
  auto dlg = open(kBold);
  whileShown(*dlg, [&] {
    QDialog* d = dlg->dialog();
    EXPECT_EQ(d->minimumSize(), d->size());
    // Measured while the dialog is shown, because the sizes are not settled before the layout has
    // run.
    const QSize grid = dlg->BBROWSERTEXT().widget()->size();
    const QSize text = dlg->MYRE().widget()->size();
    d->resize(d->width() + 100, d->height() + 100);
    // Lets Qt deliver the pending resize and layout events; without it the old sizes could still
    // be read.
    QApplication::processEvents();
    // The whole extra height goes to the grid. For the width the test just asks for growth, not
    // for the full 100 pixels.
    EXPECT_EQ(dlg->BBROWSERTEXT().widget()->height(), grid.height() + 100);
    EXPECT_GT(dlg->BBROWSERTEXT().widget()->width(), grid.width());
    EXPECT_EQ(dlg->MYRE().widget()->height(), text.height());
  });
}

// ---- the suggestions ----

TEST_F(TextEntryTest, KindsAndGradeFilter) {
  auto dlg = open();
  whileShown(*dlg, [&] {
    BBROWSER& grid = dlg->BBROWSERTEXT();
    EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=1");
    EXPECT_EQ(shown(*dlg), (std::vector<int64_t>{rec(1), rec(2), rec(3), rec(21)}));
    // The column is hidden by a width of 0 and not removed, so it can still be fetched by name and
    // the column numbers below stay the same.
    EXPECT_EQ(grid.GETOPENCOLUMN(Symbol("NOTE"))->WIDTH(), 0);
    EXPECT_EQ(grid.GETOPENCOLUMN(Symbol("BEREICHNR"))->CAPTION(), "Bereich-Nr.");
    EXPECT_EQ(grid.FREEZE(), 3);

    choose(dlg->CMBTEXTE(), 5);
    EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=5");
    EXPECT_EQ(grid.GETOPENCOLUMN(Symbol("NOTE"))->WIDTH(), 50);
    EXPECT_EQ(dlg->GETBEREICH(), "Arbeitsverhalten");
    EXPECT_EQ(dlg->oDCBEREICH().TEXTVALUE(), "Arbeitsverhalten");
    const std::vector<int64_t> rows = shown(*dlg);
    // Guards the colour checks, which reach down to row 3. Rows count from 0: rows 0 to 2 are
    // wordings 5 to 7 with grades 1, none and 6, and row 3 is wording 8, the first of area 02.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(grid.cellBackground(0, 3), QColor(0, 255, 0));    // grade 1 on "Note"
    EXPECT_EQ(grid.cellBackground(0, 4), QColor(0, 255, 0));    // and on "Texte"
    EXPECT_EQ(grid.cellBackground(2, 4), QColor(255, 0, 0));    // grade 6
    const QColor plainRow = grid.cellBackground(1, 4);  // no grade: a row background
    // Either row background is accepted, so the test does not depend on which row the alternation
    // starts with.
    EXPECT_TRUE(plainRow == QColor(197, 240, 255) || plainRow == QColor(255, 255, 255)) << plainRow.name().toStdString();
    EXPECT_EQ(grid.cellBackground(0, 1), QColor(102, 153, 255));  // area 01 on blue
    EXPECT_EQ(grid.cellBackground(3, 1), QColor(255, 255, 0));  // area 02 on yellow

    // Positions in the list are one-based and the first entry is the blank, so the fourth is "3".
    choose(dlg->CBNOTE(), 4);  // "3"
    EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=5.and.NOTE='3'");
    EXPECT_EQ(shown(*dlg), (std::vector<int64_t>{rec(8), rec(9)}));
    choose(dlg->CMBTEXTE(), 10);
    EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=10.and.NOTE='3'");
    EXPECT_EQ(shown(*dlg), (std::vector<int64_t>{rec(19)}));
    // The blank first entry takes the grade condition out of the filter and leaves the kind.
    choose(dlg->CBNOTE(), 1);
    EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=10");
    EXPECT_EQ(shown(*dlg), (std::vector<int64_t>{rec(19), rec(20)}));

    // Back on an ungraded kind: no "Note" column, but the grade colour stays on "Texte".
    choose(dlg->CMBTEXTE(), 1);
    EXPECT_EQ(grid.GETOPENCOLUMN(Symbol("NOTE"))->WIDTH(), 0);
    // Row 3 is wording 21, the one of kind 1 that has a grade, namely 2.
    EXPECT_EQ(grid.cellBackground(3, 4), QColor(102, 255, 0));
  });
}

TEST_F(TextEntryTest, AreaStepsAndJumpField) {
  auto dlg = open();
  whileShown(*dlg, [&] {
    choose(dlg->CMBTEXTE(), 5);
    // A reference to the dialog's own table, so RECNO follows each step without being fetched
    // anew.
    DBMRVTEXTE_VO& t = *dlg->server();
    // Choosing the kind has put the grid on wording 5 in area 01. The step skips the rest of that
    // area and lands on the first wording of area 02.
    dlg->PSHNEXT();
    EXPECT_EQ(t.RECNO(), rec(8));
    EXPECT_EQ(dlg->oDCBEREICH().TEXTVALUE(), "Sozialverhalten");
    dlg->PSHNEXT();
    EXPECT_EQ(t.RECNO(), rec(10));
    dlg->PSHNEXT();  // from the last area to the first wording
    EXPECT_EQ(t.RECNO(), rec(5));
    dlg->PSHPREVIOUS();  // from the first area: the first wording
    EXPECT_EQ(t.RECNO(), rec(5));
    dlg->BBROWSERTEXT().GOTO(rec(13));
    dlg->PSHPREVIOUS();  // from inside area 03: the last wording of area 02
    EXPECT_EQ(t.RECNO(), rec(9));
    EXPECT_EQ(dlg->oDCBEREICH().TEXTVALUE(), "Sozialverhalten");

    // Two digits complete the area: the dialog adds the dash, puts the cursor behind it and goes
    // to the first wording of that area.
    typeJump(*dlg, "03");
    EXPECT_EQ(dlg->oDCSLEZIEL().TEXTVALUE(), "03-");
    EXPECT_EQ(dlg->oDCSLEZIEL().lineEdit()->cursorPosition(), 3);
    EXPECT_EQ(t.RECNO(), rec(10));
    EXPECT_EQ(dlg->oDCBEREICH().TEXTVALUE(), "Ordnung");
    // Continues the same field to "03-12". Area 03 has a gap between ranks 08 and 12, so reaching
    // wording 18, ninth in the area, proves that the rank is looked up and not counted off.
    typeJump(*dlg, "12");
    EXPECT_EQ(t.RECNO(), rec(18));
    dlg->oDCSLEZIEL().typedText("09-", 3);  // no such area: the wording stays
    EXPECT_EQ(t.RECNO(), rec(18));
    dlg->oDCSLEZIEL().typedText("03-44", 5);  // no such rank
    EXPECT_EQ(t.RECNO(), rec(18));
    // Two digits, the dash and two digits: a full entry such as "03-12" has five characters.
    EXPECT_EQ(dlg->oDCSLEZIEL().TEXTLIMIT(), 5);
  });
}

TEST_F(TextEntryTest, DoubleClickAppendsTheWordingForThePupil) {
  // A wording that starts with a small letter gets a subject: the name in an empty field, the
  // pronoun when text is already there. Wording 2 for Anna thus begins "Anna arbeitet" and then
  // "Sie arbeitet", with "er" inside turned into "sie". Without a sex code the second insertion
  // gets no pronoun. A capital letter at the start means that nothing is put in front.
  const struct {
    const char* name;
    const char* pupil;
    const char* sex;
    int wording;
    int times;
    const char* text;  // the field's plain text afterwards
  } cases[] = {
      {"girl, twice", "Anna", "w", 2, 2,
       "Anna arbeitet sorgfältig, sie ist fleißig. Sie arbeitet sorgfältig, sie ist fleißig. "},
      {"boy, twice", " Max ", "m", 2, 2, "Max arbeitet sorgfältig, er ist fleißig. Er arbeitet sorgfältig, er ist fleißig. "},
      {"capital letter", "Anna", "w", 1, 2, "Bemerkung eins. Bemerkung eins. "},
      {"leading line feed", "Anna", "w", 3, 1, "Anna zeigt Interesse. "},
      {"no sex code", "Kim", "", 2, 2, "Kim arbeitet sorgfältig, er ist fleißig. arbeitet sorgfältig, er ist fleißig. "},
      {"braces and backslash", "Anna", "w", 21, 1, "Tex {mit} Klammern \\ und Strich. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dlg = open("", c.pupil, c.sex);
    dlg->BBROWSERTEXT().GOTO(rec(c.wording));
    // Column 4 is the one with the wording text; the record matches the position set by GOTO.
    CellEvent event{&dlg->BBROWSERTEXT(), 4, rec(c.wording)};
    for (int i = 0; i < c.times; ++i) EXPECT_TRUE(dlg->CELLDOUBLECLICK(event));
    EXPECT_EQ(plain(*dlg), c.text);
    // Checked through the RTF as well, where braces and the backslash are control characters and
    // must be escaped to survive.
    EXPECT_EQ(platform::RTF2STRING(dlg->MYRE().RTFVALUE()), c.text);
    EXPECT_TRUE(dlg->MYRE().MODIFIED());
  }
}

TEST_F(TextEntryTest, InsertionMakesTheTextPlainInTheSchoolFont) {
  // Face and size differ from those in kBold or from the standard, so the runs below show that the
  // stored settings were applied.
  ini("Merovista.ini", "Schrift", "Arial");
  ini("Merovista.ini", "Schriftgroesse", "11");
  auto dlg = open(kBold);
  dlg->BBROWSERTEXT().GOTO(rec(2));
  CellEvent event{&dlg->BBROWSERTEXT(), 4, rec(2)};
  dlg->CELLDOUBLECLICK(event);
  // A blank between the text and the wording, which the former program left out.
  EXPECT_EQ(plain(*dlg), "Anna ist fleißig. Sie arbeitet sorgfältig, sie ist fleißig. ");
  // Covers the old text as well as the new wording: the insertion also removes the bold from
  // "fleißig". 11 points appear as 22 half-points.
  for (const platform::Paragraph& p : platform::readRtf(dlg->MYRE().RTFVALUE()).paragraphs)
    for (const platform::Run& r : p.runs) {
      EXPECT_FALSE(r.format.bold) << r.text;
      EXPECT_EQ(r.format.font, "Arial");
      EXPECT_EQ(r.format.halfPoints, 22);
    }
}

TEST_F(TextEntryTest, GradesForARangeOfTheCurrentArea) {
  SETGLOBAL(key::LTESSARON, true);
  int hints = 0;
  auto dlg = open();
  // Counts the calls of the hook. It is expected once per press of the button in the two steps
  // below, even when the kind allows no grades and just a message appears.
  dlg->CHECKFORMULIERUNGEN = [&hints] { ++hints; };
  {
    choose(dlg->CMBTEXTE(), 4);
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    dlg->PSHNOTE();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Bei Bemerkungen bzw. AGs/EBAs sind keine Noten möglich");
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(hints, 1);
  }
  choose(dlg->CMBTEXTE(), 5);
  // Wording 13 lies in the middle of area 03; it fixes the area for the range dialog and is the
  // position to which the grid must return.
  dlg->BBROWSERTEXT().GOTO(rec(13));
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      // The cast to a reference throws if another window opens, so the callback cannot go on with
      // the wrong dialog.
      auto& range = dynamic_cast<DLGNOTEZUORDNEN&>(d);
      EXPECT_EQ(range.TXTBEREICH().CAPTION(), "Ordnung");
      EXPECT_EQ(range.ranks(), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "12"}));
      // Ranks are picked by their text, because position and rank part ways at the gap: "12" is
      // the ninth rank.
      range.CBRANG1().SELECTITEM(range.CBRANG1().FINDITEM("03"));
      range.CBRANG2().SELECTITEM(range.CBRANG2().FINDITEM("05"));
      range.CBNOTE().SELECTITEM(range.CBNOTE().FINDITEM("2"));
      range.PSHOK();
    });
    dlg->PSHNOTE();
  }
  EXPECT_EQ(hints, 2);
  // Filter and position must be as they were before the range dialog, so the user stays on the
  // same wording.
  EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=5");
  EXPECT_EQ(dlg->server()->RECNO(), rec(13));
  const std::vector<Wording> after = wordings();
  // Wordings 10 to 18 make up area 03. Ranks 03 to 05 are wordings 12 to 14, both ends included,
  // and the rest stay without a grade.
  for (int n = 10; n <= 18; ++n)
    EXPECT_EQ(after[n - 1].grade, n >= 12 && n <= 14 ? "2" : "") << after[n - 1];
  EXPECT_EQ(after[4].grade, "1");  // other areas keep theirs

  // Under a grade filter the range is still that of the whole area.
  choose(dlg->CBNOTE(), 7);  // "6"
  // Grade "6" leaves just wording 7 of area 01 in the grid. If the position were different, the
  // ranks expected below would belong to another area.
  ASSERT_EQ(dlg->server()->RECNO(), rec(7));
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      auto& range = dynamic_cast<DLGNOTEZUORDNEN&>(d);
      EXPECT_EQ(range.ranks(), (std::vector<std::string>{"01", "02", "03"}));
      range.PSHCANCEL();
    });
    dlg->PSHNOTE();
  }
  // Cancelling also brings back the grade filter and the position, although the ranks were
  // gathered from the whole area.
  EXPECT_EQ(dlg->server()->DBFILTER(), "Texte_ID=5.and.NOTE='6'");
  EXPECT_EQ(dlg->server()->RECNO(), rec(7));
}

}  // namespace
}  // namespace mv::testing
