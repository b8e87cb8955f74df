// The grade words dialog over a real "NotenWorte.dbf", and the track and profile lists of the school
// statistics through their callers BILDUNGSGANG and BASISSTUNDENTAFEL_ID.
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>

#include "data/lookup_tables.h"
#include "data/lookups_statistics.h"
#include "schoolyear/dlgauswahlbildungsgang.h"
#include "schoolyear/dlgnotenworte.h"
#include "class_setup_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

class GradeWords : public ClassSetupTest {
 protected:
  void SetUp() override {
    ClassSetupTest::SetUp();
    std::vector<TableRecord> rows;
    // The rows are deliberately out of order: "I" 2 stands before "I" 1 and "P" 2 before "P" 1, so
    // a grid that showed them in file order would fail. The first row spells out std::tuple
    // because the type of the whole list is deduced from it.
    for (auto [type, nr, note, word, value] :
         {std::tuple{"I", 2, "2", "gut", 2.0}, {"G", 1, "1", "sehr gut", 1.0}, {"I", 1, "1", "sehr gut", 1.0},
          {"P", 2, "14", "vierzehn", 0.9}, {"V", 1, "A", "vorbildlich", 1.0}, {"P", 1, "15", "fünfzehn", 0.7}})
      rows.push_back({{{"NOTENTYP", Usual(type)}, {"NR", Usual(int64_t{nr})}, {"NOTE", Usual(note)},
                       {"NOTENWORT", Usual(word)}, {"NOTENWERT", Usual(value)}}});
    writeDeclared("DBNOTENWORTE", words(), rows);
  }
  std::string words() const { return data("NotenWorte.dbf"); }
  // Reads the input column of the rows the grid shows at the moment, so the result changes with
  // the chosen kind of grade. Rows count from 0 here, columns from 1.
  static std::vector<std::string> notes(BBROWSER& grid) {
    std::vector<std::string> out;
    for (size_t row = 0; row < grid.shownRecords().size(); ++row)
      out.push_back(grid.cellText(static_cast<int>(row), 1).trimmed().toStdString());
    return out;
  }
};

// The whole visit runs in one handler, started by the menu item further down. The expectations
// after the trigger read the table again from the file, to see what the edits in the grid really
// stored.
TEST_F(GradeWords, OpensFromItsMenuItemOnTheInformationGrades) {
  // Turns the keeping of window geometry on; without it the width checked after closing would stay
  // 0, as the next test shows.
  keepGeometry();
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGNOTENWORTE&>(d);
    EXPECT_EQ(d.CAPTION(), "Definition Notenworte");
    EXPECT_TRUE(dlg.RBDINFO().PRESSED());
    BBROWSER& grid = dlg.BNOTENWORTE();
    EXPECT_EQ(notes(grid), (std::vector<std::string>{"1", "2"})) << "type I in the order of NR";
    std::vector<std::string> captions;
    for (BDATACOLUMN* c : grid.COLUMNOPENLIST()) captions.push_back(c->CAPTION().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Eingabe", "Notenwort beim Druck", "Notenwert"}));
    EXPECT_FALSE(grid.GETOPENCOLUMN(1)->EDITABLE());
    EXPECT_TRUE(grid.GETOPENCOLUMN(2)->EDITABLE());
    EXPECT_TRUE(grid.GETOPENCOLUMN(3)->EDITABLE());
    // The rows alternate in colour: the first is light blue, the second white.
    EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
    EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));
    EXPECT_GE(grid.GETOPENCOLUMN(3)->WIDTH(), 10);
    screenshot(d, "definition_notenworte.png");

    dlg.oDCRBDPUNKTE().CLICK();
    // Points are ordered by NR as well: "15" has NR 1 and "14" has NR 2. An order by the note's
    // text would put "14" first.
    EXPECT_EQ(notes(grid), (std::vector<std::string>{"15", "14"}));
    dlg.oDCRBDVERHMITARBEIT().CLICK();
    EXPECT_EQ(notes(grid), (std::vector<std::string>{"A"}));
    dlg.oDCRBDINFO().CLICK();
    EXPECT_EQ(notes(grid), (std::vector<std::string>{"1", "2"}));

    // "2": the printed word and the value, the value only in the form 9.99.
    grid.GOTO(grid.shownRecords()[1]);
    // Column 3 is the grade value. The current row was set through shownRecords, because GOTO
    // takes a record and not a row of the grid: index 1 is the second row shown, the note "2".
    grid.CURRENTCOLUMN(3);
    ASSERT_TRUE(grid.EDIT());
    // Two digits before the comma do not fit the form, so EDITCLOSE refuses the value and raises
    // the message whose reply is queued next.
    grid.EDITCONTROL()->TEXTVALUE("12,5");
    boxes().reply(BOXREPLYOKAY);
    EXPECT_FALSE(grid.EDITCLOSE()) << "refused: the editor stays open";
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    EXPECT_TRUE(boxes().shown().back().text.startsWith("Der Notenwert wird in der Form 9.99 eingegeben"));
    // The editor is still open after the refusal, so the new text goes into the same edit. The
    // comma is taken as the decimal sign, and the table holds 2.25 afterwards.
    grid.EDITCONTROL()->TEXTVALUE("2,25");
    EXPECT_TRUE(grid.EDITCLOSE());
    grid.GOTO(grid.shownRecords()[1]);
    grid.CURRENTCOLUMN(2);
    ASSERT_TRUE(grid.EDIT());
    grid.EDITCONTROL()->TEXTVALUE("gut bis befriedigend");
    EXPECT_TRUE(grid.EDITCLOSE());

    // The edit button only explains that the grid is edited directly. It starts no edit and adds
    // no record, which the record count at the end confirms.
    boxes().reply(BOXREPLYOKAY);
    dlg.oDCPSHEDIT().CLICK();
    EXPECT_EQ(boxes().shown().back().text,
              "Das Notenwort beim Druck und den Notenwert können\r\ndirekt in die Tabelle eingegeben werden.");
    EXPECT_EQ(boxes().shown().back().caption, "Info");
    dlg.oDCPSHOK().CLICK();
  });
  // The trigger returns after the handler has closed the dialog, so the edits are finished when
  // the table is opened below.
  shell.menu().action(4621)->trigger();
  EXPECT_GT(keptWidth("NotenworteFenster"), 0) << "Schließen keeps the geometry";
  DBSERVER t(words(), true, true);
  // Type and NR together pick out the edited record; NR alone would not do, since "P" has a 2 as
  // well.
  for (t.GOTOP(); !t.EOF(); t.SKIP()) {
    if (text(t.FIELDGET("NOTENTYP")) != "I" || t.FIELDGET("NR").asInteger() != 2) continue;
    EXPECT_EQ(text(t.FIELDGET("NOTENWORT")), "gut bis befriedigend");
    EXPECT_DOUBLE_EQ(t.FIELDGET("NOTENWERT").asFloat(), 2.25);
  }
  EXPECT_EQ(recordCount(words()), 6) << "no row added";
}

// keepGeometry is not called here, which is the only difference that matters from the test above.
TEST_F(GradeWords, WithoutGeometrySavingItOpensAtItsOwnSizeEachTime) {
  WINSHELL shell(ShellMode::Admin);
  std::vector<int> widths;
  for (int i = 0; i < 2; ++i) {
    boxes().dialog([&](DIALOGWINDOW& d) {
      widths.push_back(d.SIZE().width);
      // The window is made 120 wider before it closes. Had the size been kept, the second width
      // would be the first plus 120 and the comparison below would fail.
      d.SIZE({d.SIZE().width + 120, d.SIZE().height + 40});
      dynamic_cast<DLGNOTENWORTE&>(d).oDCPSHOK().CLICK();
    });
    shell.dispatch("NOTENWORTE");
  }
  // Fatal, because the next line reads both elements; if a handler did not run there would be
  // fewer than two.
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_EQ(keptWidth("NotenworteFenster"), 0);
}

TEST(GradeValueText, TheForm999) {
  // An empty or blank text counts as valid, blanks around a number are ignored, and both comma and
  // point separate the decimals.
  for (const char* good : {"", "  ", "2", "1,5", "0.75", "9,99", " 3,0 "}) EXPECT_TRUE(isGradeValueText(good)) << good;
  // Refused are a second digit before the comma ("12"), a third one after it ("1,234"), a sign, a
  // second comma and letters.
  for (const char* bad : {"12", "1,234", "abc", "-1", "1,2,3", ",5x"}) EXPECT_FALSE(isGradeValueText(bad)) << bad;
}

// The callers open their list themselves and hand back a SelectionChoice, so each test queues a
// handler first and then calls BILDUNGSGANG or BASISSTUNDENTAFEL_ID. Every table is made by the
// test that needs it, which lets a missing table be tested as well as an empty one.
class SelectionLists : public ClassSetupTest {
 protected:
  void tracks() const {
    // The ids are stored as 592, 594, 590, so the lists below can show that entries keep the
    // table's order and are not sorted by id or name.
    makeTable(data("XQ_Bildungsgang.dbf"),
              {{"BGANG_ID", 'N', 8, 0}, {"KURZ_BEZ", 'C', 10, 0}, {"KUERZEL", 'C', 4, 0}, {"SCHLUESSEL", 'C', 3, 0}},
              {{{{"BGANG_ID", Usual(int64_t{592})}, {"KURZ_BEZ", Usual("Hauptsch")}, {"KUERZEL", Usual("HS")}, {"SCHLUESSEL", Usual("02")}}},
               {{{"BGANG_ID", Usual(int64_t{594})}, {"KURZ_BEZ", Usual("Realsch")}, {"KUERZEL", Usual("RS")}, {"SCHLUESSEL", Usual("04")}}},
               {{{"BGANG_ID", Usual(int64_t{590})}, {"KURZ_BEZ", Usual("Grundsch")}, {"KUERZEL", Usual("GS")}, {"SCHLUESSEL", Usual("01")}}}});
  }
  // Writes the ids just as given, repeated ones included, so a test can check that the list drops
  // duplicates.
  void assigned(const std::vector<int64_t>& ids) const {
    std::vector<TableRecord> rows;
    for (int64_t id : ids) rows.push_back({{{"BGANG_ID", Usual(id)}}});
    makeTable(data("XQ_ZUORD_BLDGANG_DIENSTSTELLE.DBF"), {{"BGANG_ID", 'N', 8, 0}}, rows);
  }
  static std::vector<std::string> entries(LISTBOX& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.ITEMCOUNT(); ++i) out.push_back(list.GETITEM(i).toStdString());
    return out;
  }
  // Selecting a row in code does not raise itemClicked, and a click is what makes the choice, so
  // the signal is emitted as well. Rows count from 0.
  static void click(LISTBOX& list, int row) {
    list.listWidget()->setCurrentRow(row);
    emit list.listWidget()->itemClicked(list.listWidget()->item(row));  // as the user's click
  }
  void SetUp() override {
    ClassSetupTest::SetUp();
    shell_.emplace(ShellMode::Admin);  // the callers open their lists over the shell
  }
  void TearDown() override {
    // The shell was created after the base fixture had set up, so it goes before the base fixture
    // is torn down. The optional makes that order possible; a plain member would live until the
    // test object is destroyed.
    shell_.reset();
    ClassSetupTest::TearDown();
  }
  std::optional<WINSHELL> shell_;
};

TEST_F(SelectionLists, TheTrackListOffersTheAssignedTracksAndAClickChooses) {
  tracks();
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& list = dynamic_cast<DLGAUSWAHLBILDUNGSGANG&>(d);
    EXPECT_EQ(d.CAPTION(), "Bildungsgang");
    // An entry is made of the fields at their full table widths: "Hauptsch" filled to 10, "HS" to
    // 4 and "02" to 3, 17 characters in all. With the fixed-width font checked below, the parts
    // stand in columns.
    EXPECT_EQ(entries(list.LISTBOX1()), (std::vector<std::string>{"Hauptsch  HS  02 ", "Realsch   RS  04 ",
                                                                   "Grundsch  GS  01 "}))
        << "no assignment table: every track";
    EXPECT_EQ(list.LISTBOX1().FONT().FONTNAME(), "Courier New");
    screenshot(d, "bildungsgang.png");
    // The click alone chooses and ends the dialog; OK is not pressed. Row 1 is the second track,
    // id 594.
    click(list.LISTBOX1(), 1);
  });
  // The name comes back with the blanks of its 10-character field, not trimmed.
  EXPECT_EQ(BILDUNGSGANG(nullptr), (SelectionChoice{true, 594, "Realsch   "}));

  // 592 is left out and 594 comes twice, so the list has to filter by assignment and also drop the
  // repetition.
  assigned({594, 590, 594});
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& list = dynamic_cast<DLGAUSWAHLBILDUNGSGANG&>(d);
    EXPECT_EQ(entries(list.LISTBOX1()), (std::vector<std::string>{"Realsch   RS  04 ", "Grundsch  GS  01 "}))
        << "the assigned ones, each once";
    list.oDCPSHOK().CLICK();  // nothing chosen
  });
  EXPECT_EQ(BILDUNGSGANG(nullptr), (SelectionChoice{false, 0, ""}));

  boxes().dialog([](DIALOGWINDOW& d) {
    auto& list = dynamic_cast<DLGAUSWAHLBILDUNGSGANG&>(d);
    // An entry is selected first, to show that Escape discards it: the answer is the same as for
    // OK without a choice.
    list.LISTBOX1().SELECTITEM(1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(list.LISTBOX1().listWidget(), &escape);
  });
  EXPECT_EQ(BILDUNGSGANG(nullptr), (SelectionChoice{false, 0, ""})) << "Escape is Abbrechen";

  boxes().dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  // The caller has to tell two cases apart: no value at all when the window was closed, and a
  // value with false in it when a button or Escape ended the dialog without a choice.
  EXPECT_FALSE(BILDUNGSGANG(nullptr).has_value()) << "the close box gives no answer";
}

TEST_F(SelectionLists, MissingTablesAreNamedAndAMissingAssignmentCountsAsEmpty) {
  boxes().reply(BOXREPLYOKAY);
  boxes().dialog([](DIALOGWINDOW& d) {
    // The list still opens after the message about the missing table, only without entries, and OK
    // then means nothing chosen.
    EXPECT_EQ(dynamic_cast<DLGAUSWAHLBILDUNGSGANG&>(d).LISTBOX1().ITEMCOUNT(), 0);
    dynamic_cast<DLGAUSWAHLBILDUNGSGANG&>(d).oDCPSHOK().CLICK();
  });
  EXPECT_EQ(BILDUNGSGANG(nullptr), (SelectionChoice{false, 0, ""}));
  EXPECT_EQ(boxes().shown()[0].text, "Datei XQ_Bildungsgang.dbf fehlt!");
  EXPECT_EQ(boxes().shown()[0].caption, "Hinweis");

  boxes().reply(BOXREPLYOKAY);
  boxes().dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGAUSWAHLPROFIL&>(d).oDCPSHCANCEL().CLICK(); });
  EXPECT_EQ(BASISSTUNDENTAFEL_ID(nullptr, 592), (SelectionChoice{false, 0, ""}));
  // The first call left its message and its dialog at 0 and 1, so the message of the second call
  // stands at 2.
  EXPECT_EQ(boxes().shown()[2].text, "Datei XQ_Bsst_Bldg.dbf fehlt!");

  // An empty track table: an empty list and no message.
  makeTable(data("XQ_Bildungsgang.dbf"), {{"BGANG_ID", 'N', 8, 0}, {"KURZ_BEZ", 'C', 10, 0}}, {});
  // Earlier boxes stay in the record, so only the growth from here on is compared.
  const size_t before = boxes().shown().size();
  boxes().dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGAUSWAHLBILDUNGSGANG&>(d).oDCPSHCANCEL().CLICK(); });
  BILDUNGSGANG(nullptr);
  EXPECT_EQ(boxes().shown().size(), before + 1) << "the dialog only";
}

TEST_F(SelectionLists, TheProfileListNamesEachProfileByTheValueList) {
  // Track 592 has the profiles 7 and 8, track 594 only 7. Asking for 592 must therefore give two
  // entries and leave out the row with 1003.
  makeTable(data("XQ_Bsst_Bldg.dbf"), {{"BGANG_ID", 'N', 8, 0}, {"PROFIL_ID", 'N', 8, 0}, {"BLDG_ID", 'N', 8, 0}},
            {{{{"BGANG_ID", Usual(int64_t{592})}, {"PROFIL_ID", Usual(int64_t{7})}, {"BLDG_ID", Usual(int64_t{1001})}}},
             {{{"BGANG_ID", Usual(int64_t{594})}, {"PROFIL_ID", Usual(int64_t{7})}, {"BLDG_ID", Usual(int64_t{1003})}}},
             {{{"BGANG_ID", Usual(int64_t{592})}, {"PROFIL_ID", Usual(int64_t{8})}, {"BLDG_ID", Usual(int64_t{1002})}}}});
  // Without a value list: one message for the whole fill, not one per profile.
  boxes().reply(BOXREPLYOKAY);
  boxes().dialog([](DIALOGWINDOW& d) {
    EXPECT_EQ(entries(dynamic_cast<DLGAUSWAHLPROFIL&>(d).LISTBOX1()), (std::vector<std::string>{"", ""}));
    dynamic_cast<DLGAUSWAHLPROFIL&>(d).oDCPSHCANCEL().CLICK();
  });
  BASISSTUNDENTAFEL_ID(nullptr, 592);
  // The one message and the dialog itself. A message for each profile would make it three.
  ASSERT_EQ(boxes().shown().size(), 2u);
  EXPECT_EQ(boxes().shown()[0].text, "Es sind keine Wertelisten vorhanden!");

  // The value list knows only profile 7. Its name is trimmed to "Musik", while profile 8, which
  // has no entry, is shown as "--".
  makeTable(data("XQ_Werteliste.dbf"), {{"LISTE_ID", 'N', 8, 0}, {"SCHLUESSEL", 'C', 5, 0}, {"KURZ_BEZ", 'C', 20, 0}},
            {{{{"LISTE_ID", Usual(int64_t{7})}, {"SCHLUESSEL", Usual("7")}, {"KURZ_BEZ", Usual(" Musik ")}}}});
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& list = dynamic_cast<DLGAUSWAHLPROFIL&>(d);
    EXPECT_EQ(d.CAPTION(), "Profil");
    EXPECT_EQ(entries(list.LISTBOX1()), (std::vector<std::string>{"Musik", "--"}));
    click(list.LISTBOX1(), 1);
  });
  // Row 1 is profile 8 of track 592. The id handed back is that row's BLDG_ID, 1002, not its
  // PROFIL_ID, and a profile without a name can be chosen all the same.
  EXPECT_EQ(BASISSTUNDENTAFEL_ID(nullptr, 592), (SelectionChoice{true, 1002, "--"}));

  const size_t before = boxes().shown().size();
  boxes().dialog([](DIALOGWINDOW& d) {
    EXPECT_EQ(dynamic_cast<DLGAUSWAHLPROFIL&>(d).LISTBOX1().ITEMCOUNT(), 0) << "a track without base timetables";
    dynamic_cast<DLGAUSWAHLPROFIL&>(d).oDCPSHOK().CLICK();
  });
  // The table exists but has no row for 590, so the list is empty and no message comes up; the
  // only new box is the dialog.
  EXPECT_EQ(BASISSTUNDENTAFEL_ID(nullptr, 590), (SelectionChoice{false, 0, ""}));
  EXPECT_EQ(boxes().shown().size(), before + 1);
}

}  // namespace
}  // namespace mv::testing
