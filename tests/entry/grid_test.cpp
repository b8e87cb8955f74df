// The grade grid of the entry window and its grade columns: pupil order by the sort setting, row and
// cell colours, the columns each builder makes from the subject canon (as a plan and in the grid),
// the keys for the special-case pages, the community-school report kinds of levels 9 and 10, and
// what the grid reads of a large pupil table.
#include <gtest/gtest.h>

#include "big_class.h"
#include "controls/standard_edits.h"
#include "entry/grades/grade_columns.h"
#include "entry/window/dlggmszeugnis.h"
#include "entry_fixture.h"
#include "tests/support/file_times.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Opens the entry window in an administrator's shell over tables that each test fills itself.
// Classes, subjects, pupils and settings have to be written before open(), because the tests
// expect the grid to show them straight afterwards.
class GradeGridTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    activePeriod();
    addWholeGrades();
    standIn("DLGSTART");
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
  }
  void TearDown() override {
    // Torn down in the reverse order of SetUp: the shell goes before the base fixture it was built
    // on.
    shell_.reset();
    EntryTest::TearDown();
  }
  // Answers the report-kind question with the option (1 or 2) and records its second caption.
  void answerKind(BoxScript& script, int option) {
    // The handler runs when the dialog appears, after this method has returned, so option is
    // captured by value. The captured this and the script must both still exist then.
    script.dialog([this, option](DIALOGWINDOW& d) {
      // The cast to a reference throws if another dialog comes up, so a wrong dialog cannot pass
      // unnoticed.
      auto& g = dynamic_cast<DLGGMSZEUGNIS&>(d);
      secondCaption_ = g.RBNOTEN().CAPTION().toStdString();
      // Option 1 clicks no radio button and confirms the dialog's preselected choice.
      if (option == 2) g.RBNOTEN().CLICK();
      g.oDCPSHOK().CLICK();
    });
  }
  // The field symbols in column order. They differ from the table's field names where a field is
  // shown twice, as with NOTE03_1 for the second column on NOTE03.
  static std::vector<std::string> fields(BBROWSER& grid) {
    std::vector<std::string> out;
    for (BDATACOLUMN* c : grid.COLUMNOPENLIST()) out.push_back(c->FIELDSYM().name());
    return out;
  }

  std::unique_ptr<WINSHELL> shell_;
  std::string secondCaption_;
};

// The pupils are added in an order that matches neither expected result, so an unsorted grid
// fails. With "1" or no setting the boys come first, then the girls, then Kuhn with "x", by name
// within each group; "2" and "0" sort by name alone.
TEST_F(GradeGridTest, PupilsComeInTheSchoolsOrderWithTheirRowColours) {
  addClass(1, "5a", 10, 5);
  addPupil(1, "Berg", "Eva", "w");
  addPupil(1, "Zorn", "Tim", "m");
  addPupil(1, "Czerny", "Ida", "w");
  addPupil(1, "Adler", "Max", "m");
  addPupil(1, "Kuhn", "Alex", "x");
  struct Case {
    const char* setting;  // nullptr: the key is missing
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {nullptr, {"Adler", "Zorn", "Berg", "Czerny", "Kuhn"}},
      {"1", {"Adler", "Zorn", "Berg", "Czerny", "Kuhn"}},
      {"2", {"Adler", "Berg", "Czerny", "Kuhn", "Zorn"}},
      {"0", {"Adler", "Berg", "Czerny", "Kuhn", "Zorn"}},
  };
  const HVRCOLORS colours;
  for (const Case& c : cases) {
    // Written before the window opens, since the order is checked right after opening. The nullptr
    // case is passed on as empty text.
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Sortierung", c.setting ? c.setting : ""));
    DTAZEUGNIS* w = open(*shell_);
    ASSERT_NE(w, nullptr);
    BBROWSER& grid = w->page1().BROWSER();
    EXPECT_EQ(surnames(grid), c.order) << (c.setting ? c.setting : "(none)");
    for (size_t row = 0; row < c.order.size(); ++row) {
      const std::string& name = c.order[row];
      // Rows count from 0 here but open columns from 1, so column 1 is Zuname.
      const QColor back = grid.cellBackground(static_cast<int>(row), 1);
      if (name == "Berg" || name == "Czerny") {
        EXPECT_EQ(back, colours.BR_FEMALE().toQColor()) << name;
      }
      if (name == "Adler" || name == "Zorn") {
        EXPECT_EQ(back, colours.BR_MALE().toQColor()) << name;
      }
      // For a sex other than "m" and "w" the test fixes no particular colour, just that it is
      // neither of the two.
      if (name == "Kuhn") {
        EXPECT_NE(back, colours.BR_FEMALE().toQColor());
        EXPECT_NE(back, colours.BR_MALE().toQColor());
      }
    }
    EXPECT_EQ(grid.FREEZE(), 2);
    EXPECT_EQ(grid.CAPTIONHEIGHT(), 30);
    EXPECT_EQ(grid.CURRENTMODE(), Symbol("CELL"));
    EXPECT_TRUE(grid.ENABLESELECTOR());
    EXPECT_EQ(captions(grid), (std::vector<std::string>{"Zuname", "Vorname"}));  // no subjects: no grade columns
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 100);
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->WIDTH(), 100);
    // Closed so that the next case opens a new window under its own setting.
    w->PSHCLOSE();
  }
}

// Calls the planner directly, without a window. An entry holds the counted flag, the kind "N" or
// "V", the name, the grade slot and the sort position. The field number is the slot plus 2: "M  "
// with slot 10 and position 3 becomes the third subject column, on Note12, with its blanks cut. An
// empty name is shown as "?", and the uncounted "E" and the "V" entry get no column from NEU.
TEST_F(GradeGridTest, ColumnPlansPerBuilderGradeTypeAndLevel) {
  using K = GradeColumnKind;
  const std::vector<ClassCanonEntry> grades = {
      {true, "N", "M  ", 10, 3}, {true, "N", "D", 1, 1}, {true, "N", "", 2, 2}, {false, "N", "E", 4, 4}, {true, "V", "BEM", 5, 5}};
  // Sorted by position the "V" entries are BEM, B, the empty name, Deu, Ma, TPAX. GMS leaves out
  // the first three and keeps TPAX. GMS_PLUS drops the first and the last of the list, whatever
  // their names, and keeps the four between. "Sp" is of kind "N" and appears in neither plan.
  const std::vector<ClassCanonEntry> verbal = {{true, "V", "Deu", 1, 4}, {true, "V", "BEM", 2, 1}, {true, "V", "B", 3, 2},
                                            {true, "V", "", 4, 3},    {true, "V", "TPAX", 5, 6}, {true, "V", "Ma", 6, 5},
                                            {true, "N", "Sp", 7, 7}};
  const GradeColumn verh{K::Conduct, "Note01", "Verh", 60, true};
  const GradeColumn mit{K::Conduct, "Note02", "Mit", 60, true};
  // For whole grades at level 6 the conduct columns stay in the plan, hidden and with width 0. For
  // information grades and points they are missing altogether, which shifts the positions of the
  // subject columns.
  const GradeColumn hiddenVerh{K::Conduct, "Note01", "Verh", 0, false};
  const GradeColumn hiddenMit{K::Conduct, "Note02", "Mit", 0, false};
  auto subject = [](const char* field, const char* caption) { return GradeColumn{K::Subject, field, caption, 60, true}; };
  struct Case {
    const char* what;
    ColumnBuilder builder;
    std::vector<ClassCanonEntry> canon;
    const char* type;
    int64_t level;
    std::vector<GradeColumn> columns;
  };
  // Some edges: without a counted subject NEU plans nothing, not even conduct columns. GMS_PLUS
  // with two subjects drops both as first and last but still plans Verh and Mit for whole grades.
  // Two subjects on one slot give two columns on the same field. Slots 1 to 48 are usable, so 48
  // becomes Note50 while 0 and 49 are skipped.
  const Case cases[] = {
      {"whole grades at level 7", ColumnBuilder::NEU, grades, "G", 7,
       {verh, mit, subject("Note03", "D"), subject("Note04", "?"), subject("Note12", "M")}},
      {"whole grades at level 6", ColumnBuilder::NEU, grades, "G", 6,
       {hiddenVerh, hiddenMit, subject("Note03", "D"), subject("Note04", "?"), subject("Note12", "M")}},
      {"information grades", ColumnBuilder::NEU, grades, "I", 8,
       {subject("Note03", "D"), subject("Note04", "?"), subject("Note12", "M")}},
      {"points", ColumnBuilder::NEU, grades, "P", 8, {subject("Note03", "D"), subject("Note04", "?"), subject("Note12", "M")}},
      {"no counted subject", ColumnBuilder::NEU, {{true, "V", "D", 1, 1}, {false, "N", "M", 2, 2}}, "G", 8, {}},
      {"community school", ColumnBuilder::GMS, verbal, "G", 9,
       {verh, mit, subject("Note03", "Deu"), subject("Note08", "Ma"), subject("Note07", "TPAX")}},
      {"community school plus", ColumnBuilder::GMS_PLUS, verbal, "I", 8,
       {subject("Note05", "B"), subject("Note06", "?"), subject("Note03", "Deu"), subject("Note08", "Ma")}},
      {"plus with two subjects", ColumnBuilder::GMS_PLUS, {{true, "V", "A", 1, 1}, {true, "V", "B", 2, 2}}, "G", 8, {verh, mit}},
      {"plus with one subject", ColumnBuilder::GMS_PLUS, {{true, "V", "A", 1, 1}}, "I", 8, {}},
      {"one slot twice", ColumnBuilder::NEU, {{true, "N", "D", 5, 1}, {true, "N", "DaZ", 5, 2}}, "I", 8,
       {subject("Note07", "D"), subject("Note07", "DaZ")}},
      {"slots 0 and 49", ColumnBuilder::NEU, {{true, "N", "X", 0, 1}, {true, "N", "D", 48, 2}, {true, "N", "Y", 49, 3}}, "G", 7,
       {verh, mit, subject("Note50", "D")}},
  };
  for (const Case& c : cases) {
    const GradeColumnPlan plan = planGradeColumns(c.builder, c.canon, c.type, c.level);
    EXPECT_EQ(plan.columns, c.columns) << c.what;
  }
  // Index 10 is the case "slots 0 and 49". A case inserted before it shifts the index, and the
  // warnings of another canon would be checked.
  const GradeColumnPlan skipped = planGradeColumns(ColumnBuilder::NEU, cases[10].canon, "G", 7);
  ASSERT_EQ(skipped.warnings.size(), 2u);
  // The blank behind the number belongs to the search text, so that a longer number starting with
  // the same digits does not match. The warnings are expected in the order of the subjects.
  EXPECT_NE(skipped.warnings[0].find("Notenspalte 0 "), std::string::npos) << skipped.warnings[0];
  EXPECT_NE(skipped.warnings[1].find("Notenspalte 49 "), std::string::npos) << skipped.warnings[1];
  EXPECT_TRUE(planGradeColumns(ColumnBuilder::NEU, grades, "G", 7).warnings.empty());
}

// The planner also reports the grade fields of three special subjects, again as slot plus 2: GDG
// on slot 4 gives Note06. "LTOPX" counts as LTOP, whereas the shorter "LTO" does not. A subject
// that is missing from the canon leaves its field name empty.
TEST_F(GradeGridTest, TheSpecialSubjectsGradeFields) {
  struct Case {
    std::vector<ClassCanonEntry> canon;
    const char* gltop;
    const char* ggdg;
    const char* glpraes;
  };
  const Case cases[] = {
      {{{true, "N", "LTOP", 10, 1}}, "Note12", "", ""},
      {{{true, "N", "LTOPX", 3, 1}, {true, "N", "GDG", 4, 2}, {true, "N", "LPRAES", 48, 3}}, "Note05", "Note06", "Note50"},
      {{{true, "N", "LTOP", 3, 1}, {true, "N", "LTOP", 7, 2}}, "Note09", "", ""},  // the later one counts
      {{{true, "N", "LTO", 3, 1}, {true, "N", "D", 4, 2}}, "", "", ""},
  };
  for (const Case& c : cases) {
    const GradeColumnPlan plan = planGradeColumns(ColumnBuilder::NEU, c.canon, "G", 8);
    EXPECT_EQ(plan.gltop, c.gltop);
    EXPECT_EQ(plan.ggdg, c.ggdg);
    EXPECT_EQ(plan.glpraes, c.glpraes);
  }
}

TEST_F(GradeGridTest, TheGridGetsTheClassesColumnsKeysAndColours) {
  addClass(1, "8a", 20, 8);
  addClass(2, "8b", 21, 8, "1", "Infonoten");
  // The 20 ties these subjects to class 8a. They are given out of order, M before D, so the
  // captions prove the sorting. "Mu" is not counted and must not appear.
  addSubjects(20, 8, {{"M", 2, 2}, {"D", 1, 1}, {"LTOP", 10, 3}, {"Mu", 5, 4, "N", false}, {"DaZ", 1, 5}});
  addSubjects(21, 8, {{"E", 3, 1}});
  addPupil(1, "Adler", "Max", "m", 0, {{"NOTE01", "5"}, {"NOTE02", "4-"}, {"NOTE03", "5"}, {"NOTE04", "4"}});
  addPupil(1, "Berg", "Eva", "w", 0, {{"NOTE01", "0"}, {"NOTE03", "4"}, {"NOTE04", "x"}, {"NOTE12", "G5"}});
  // With boys first, Adler is row 0 and Berg row 1; the cell table below depends on it.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Sortierung", "1"));
  SETGLOBAL(key::GGDG, Usual(std::string("Note30")));  // from a build before: emptied
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  BBROWSER& grid = w->page1().BROWSER();
  EXPECT_EQ(captions(grid), (std::vector<std::string>{"Zuname", "Vorname", "Verh", "Mit", "D", "M", "LTOP", "DaZ"}));
  // "DaZ" has the grade slot of "D": a second column showing the same field.
  EXPECT_EQ(fields(grid),
            (std::vector<std::string>{"ZUNAME_S", "VORNAME_S", "NOTE01", "NOTE02", "NOTE03", "NOTE04", "NOTE12", "NOTE03_1"}));
  EXPECT_EQ(grid.cellText(0, 8), "5");
  EXPECT_EQ(grid.cellBackground(0, 8), COLOR(COLORRED).toQColor());
  EXPECT_EQ(grid.GETOPENCOLUMN(3)->WIDTH(), 60);
  EXPECT_EQ(grid.GETOPENCOLUMN(5)->DATAVIEW().alignment, ALIGNCENTER);
  EXPECT_EQ(globalString(key::GLTOP), "Note12");
  EXPECT_EQ(globalString(key::GGDG), "");
  // The threshold between the row colour and red in the subject columns: 4 stays below 4.1 and
  // keeps the row colour, 5 lies above it and turns red.
  EXPECT_DOUBLE_EQ(GETGLOBAL(key::NDEZIMALNOTE).asFloat(), 4.1);

  // Colours at the threshold 4.1: rows Adler (m), Berg (w).
  const HVRCOLORS colours;
  const QColor white = COLOR(COLORWHITE).toQColor(), red = COLOR(COLORRED).toQColor(), black = COLOR(COLORBLACK).toQColor();
  struct Cell {
    int row;
    int column;
    QColor fore;  // invalid: not checked
    QColor back;
  };
  // Conduct and subject columns treat a zero differently: conduct "0" is white, while the subject
  // grade "x", also worth 0, gets the row colour. Empty cells are white in both. "G5" counts as 5,
  // which is above 4.1, so it is red.
  const Cell cells[] = {
      {0, 3, white, red},                           // conduct 5
      {0, 4, QColor(), colours.BR_MALE().toQColor()},  // conduct 4-: the row colour
      {1, 3, black, white},                         // conduct 0
      {1, 4, QColor(), white},                      // conduct empty
      {0, 5, white, red},                           // D 5
      {0, 6, black, colours.BR_MALE().toQColor()},  // M 4, a boy
      {1, 5, black, colours.BR_FEMALE().toQColor()},  // D 4, a girl
      {1, 6, black, colours.BR_FEMALE().toQColor()},  // M "x": value 0, at most the threshold
      {1, 7, white, red},                           // LTOP "G5": the level letter is dropped
      {0, 7, QColor(), white},                      // empty
  };
  for (const Cell& c : cells) {
    // A default-constructed QColor is invalid, which marks the cells whose text colour is left
    // open.
    if (c.fore.isValid()) {
      EXPECT_EQ(grid.cellForeground(c.row, c.column), c.fore) << c.row << "/" << c.column;
    }
    EXPECT_EQ(grid.cellBackground(c.row, c.column), c.back) << c.row << "/" << c.column;
  }

  // Another class: its own columns, the keys of the class last shown.
  choose(w->CMBKLASSE(), 2);
  EXPECT_EQ(captions(grid), (std::vector<std::string>{"Zuname", "Vorname", "E"}));
  // Class 8b has no LTOP subject, so the "Note12" of the class shown before must be gone. A key
  // left standing would point to a field of the wrong class.
  EXPECT_EQ(globalString(key::GLTOP), "");
}

// Follows the report-kind question through the whole window: the answer decides which pupils are
// shown, which grade type is stored with the class and which columns are built. Level 9 with
// option 1 shows the pupils with GMS_ELT_N 0, 3 and 4, with option 2 the one with 1. Level 10 in
// the first half-year splits them into 0 and 1 against 3 and 4. Without a question all four are
// shown.
TEST_F(GradeGridTest, CommunitySchoolReportKinds) {
  struct Case {
    const char* what;
    int64_t level;
    int halfYear;
    bool lebPlus;
    int answer;  // 0: no question asked
    std::vector<std::string> pupils;
    const char* gradeType;
    unsigned kind9;
    std::vector<std::string> columns;  // grade captions behind the names
  };
  // Pupils by GMS_ELT_N: A 0, B 1, C 3, D 4. Subjects: N "D", N "M"; V "BEM" (listed), "Deu", "Eng", "Ma".
  const std::vector<std::string> all = {"A", "B", "C", "D"};
  // The plus setting changes the columns at level 8 and in the level 9 development report: of BEM,
  // Deu, Eng and Ma the first and last drop out, leaving Deu and Eng. At level 10 in the second
  // half-year and at level 11 it is on as well, but the "N" subjects D and M are shown.
  const Case cases[] = {
      {"level 9, learning-development report", 9, 2, false, 1, {"A", "C", "D"}, "Infonoten", 1, {"D", "M"}},
      {"level 9, learning-development report, plus", 9, 2, true, 1, {"A", "C", "D"}, "Infonoten", 1, {"Deu", "Eng"}},
      {"level 9, report with grades", 9, 1, false, 2, {"B"}, "Ganze Noten", 2, {"Verh", "Mit", "Deu", "Eng", "Ma"}},
      {"level 10, first half-year, information", 10, 1, false, 1, {"A", "B"}, "Infonoten", 0, {"D", "M"}},
      {"level 10, first half-year, report", 10, 1, false, 2, {"C", "D"}, "Ganze Noten", 0, {"Verh", "Mit", "D", "M"}},
      {"level 10, second half-year", 10, 2, true, 0, all, "Ganze Noten", 0, {"Verh", "Mit", "D", "M"}},
      {"level 8 plus", 8, 2, true, 0, all, "Punkte", 0, {"Deu", "Eng"}},
      {"level 11 plus", 11, 2, true, 0, all, "Punkte", 0, {"D", "M"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying a table needs it opened for exclusive use, so servers still open from the case
    // before are closed first.
    platform::DBSERVER::closeAll();
    for (const char* t : {"Klassen.dbf", "Schueler.dbf", "FaecherKanon.dbf"}) {
      platform::DBSERVER table(data_ + t, false);
      ASSERT_TRUE(table.ZAP());
    }
    // The class starts with "Punkte", which neither answer stores, so a changed grade type must
    // come from the window. At level 10 in the second half-year it becomes "Ganze Noten" without a
    // question; levels 8 and 11 keep "Punkte".
    addClass(7, "G" + std::to_string(c.level), 30, c.level, "7", "Punkte");
    addSubjects(30, c.level, {{"D", 1, 1}, {"M", 2, 2}, {"BEM", 3, 3, "V"}, {"Deu", 4, 4, "V"}, {"Eng", 5, 5, "V"},
                              {"Ma", 6, 6, "V"}});
    addPupil(7, "A", "a", "m", 0);
    addPupil(7, "B", "b", "m", 1);
    addPupil(7, "C", "c", "m", 3);
    addPupil(7, "D", "d", "m", 4);
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeitabschnitt",
                               c.halfYear == 1 ? "2025_26_1. Halbjahr" : "2025_26_2. Halbjahr"));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "LEB_Plus_Noten", c.lebPlus ? "1" : "0"));
    // Cleared for each case, because an empty caption is the sign that no question was asked; one
    // left over from the case before would hide that.
    secondCaption_.clear();
    BoxScript script;
    if (c.answer) answerKind(script, c.answer);
    DTAZEUGNIS* w = open(*shell_);
    ASSERT_NE(w, nullptr);
    // Compares both ways: a question that fails to come is an error, and so is one that comes
    // where none is expected.
    EXPECT_EQ(!secondCaption_.empty(), c.answer != 0);
    if (c.answer && c.level == 10) {
      EXPECT_EQ(secondCaption_, "Halbjahres-Zeugnis (Ganze Noten)");
    }
    if (c.answer && c.level == 9) {
      EXPECT_EQ(secondCaption_, "Notenzeugnis");
    }
    BBROWSER& grid = w->page1().BROWSER();
    EXPECT_EQ(surnames(grid), c.pupils);
    EXPECT_EQ(gradeTypeOf(7), c.gradeType);
    EXPECT_EQ(w->GMSZEUGNISKLASSE9(), c.kind9);
    // The value is 1 for the level 9 report with grades and 0 for all other cases, the level 10
    // report with grades included.
    EXPECT_EQ(w->NGMSSPALTEN(), c.kind9 == 2 ? 1 : 0);
    EXPECT_EQ(w->SCHULART(), 7u);
    std::vector<std::string> grades = captions(grid);
    // Removes Zuname and Vorname, which stand in front of the grade columns.
    grades.erase(grades.begin(), grades.begin() + 2);
    EXPECT_EQ(grades, c.columns);
    if (c.answer) {
      // Shown as the buttons name it.
      EXPECT_EQ(w->TXTNOTENTYP().CAPTION().toStdString(), c.gradeType == std::string("Infonoten") ? "Info-Noten" : c.gradeType);
    }
    w->PSHCLOSE();
  }
}

TEST_F(GradeGridTest, AnUnchangedReportKindLeavesTheClassRecordAlone) {
  addClass(7, "9g", 30, 9, "7", "Ganze Noten");
  addPupil(7, "B", "b", "m", 1);
  const std::string classes = data_ + "Klassen.dbf";
  // Set far into the past, so that even a write in the same instant as the test would change the
  // time visibly.
  ASSERT_TRUE(setWriteTime(classes, localTime(2020, 1, 2, 3, 4)));
  // Read back instead of reusing the value set, since a file system may store times more coarsely.
  const auto before = std::filesystem::last_write_time(classes);
  {
    BoxScript script;
    answerKind(script, 2);  // whole grades: as stored
    DTAZEUGNIS* w = open(*shell_);
    ASSERT_NE(w, nullptr);
    w->PSHCLOSE();
  }
  EXPECT_EQ(std::filesystem::last_write_time(classes), before);
  {
    BoxScript script;
    // The counterpart: option 1 differs from the stored type and has to be written. Without it the
    // test would also pass if the window stored nothing at all. Pupil B, with GMS_ELT_N 1, is not
    // among those shown for this kind, yet the type is still stored.
    answerKind(script, 1);
    DTAZEUGNIS* w = open(*shell_);
    ASSERT_NE(w, nullptr);
    w->PSHCLOSE();
  }
  EXPECT_EQ(gradeTypeOf(7), "Infonoten");
}

TEST_F(GradeGridTest, AClassOf40Among100000PupilsReadsOnlyItsRows) {
  // The pupil file is replaced as a whole next, so no server may keep the old one open.
  platform::DBSERVER::closeAll();
  ASSERT_TRUE(writeBigPupilTable(data_ + "Schueler.dbf", 100000, 40));
  // With 40 pupils to a class, class 1200 starts behind 1199 * 40 = 47,960 records. The 40 in this
  // call is the key of the subjects added below, not the class size.
  addClass(1200, "12x", 40, 8);  // pupils 47,961 .. 48,000 of the table
  addSubjects(40, 8, {{"D", 1, 1}, {"M", 2, 2}, {"E", 3, 3}});
  DTAZEUGNIS* w = open(*shell_);
  ASSERT_NE(w, nullptr);
  BBROWSER& grid = w->page1().BROWSER();
  PupilView* view = w->OSCHUELERDB();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->DBFILTER(), "ID_Klasse=1200");
  // The loop below would pass without testing anything if the grid showed no records.
  ASSERT_FALSE(grid.shownRecords().empty());
  auto inClass = [](int64_t recno) { return recno >= 47961 && recno <= 48000; };
  for (int64_t recno : grid.shownRecords()) {
    EXPECT_TRUE(inClass(recno)) << recno;
  }
  const int64_t first = w->SCHUELERSERVER()->RECNO();
  EXPECT_TRUE(inClass(first));
  w->GOBOTTOM();
  EXPECT_TRUE(inClass(w->SCHUELERSERVER()->RECNO()));
  EXPECT_NE(w->SCHUELERSERVER()->RECNO(), first);
  // Returns to the start before the counters are read, so they cover opening the window and the
  // moves to both ends.
  w->GOTOP();
  // Every record looked at belongs to the class: the scope keeps the others out of reach, so the
  // count is a small multiple of the class (one read per build step and move), nowhere near 100,000.
  RecordProperty("records_looked_at", std::to_string(view->recordsLookedAt()));
  RecordProperty("rows_read", std::to_string(grid.rowsRead()));
  // The limit is 40 * 25 = 1,000 records, one hundredth of the table, so a single pass over all
  // pupils exceeds it.
  EXPECT_LT(view->recordsLookedAt(), 40 * 25);
  EXPECT_LT(grid.rowsRead(), 40 * 25);
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), first);
}

}  // namespace
}  // namespace mv::testing
