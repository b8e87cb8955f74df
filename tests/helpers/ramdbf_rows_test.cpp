// The in-memory table as the grid's row source: the table server's navigation rules (phantom row,
// first row with BOF, GOTO out of range), the structure it reports, writes cut at the field width,
// notifications, an indexed table in an order; and a grid over it: rows, ticks in place written into
// the table, a colour rule, a re-read after the table changed behind the source's back, and scrolling
// a thousand rows.
#include <gtest/gtest.h>

#include <QApplication>

#include "helpers/indexedramdbf.h"
#include "helpers/ramdbf_rows.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/window_kinds.h"

namespace mv {
namespace {

namespace gui = platform::gui;
using platform::Notification;
using platform::Symbol;
using platform::Usual;

// Builds a table with records 1..count and leaves it on the first. APPEND makes the new record
// current, so the writes after it land there. Tick is true for even numbers; Wert and Tag are not
// written.
std::unique_ptr<RAMDBF> rows(int count) {
  auto t = std::make_unique<RAMDBF>();
  EXPECT_TRUE(t->CREATE({{Symbol("Tick"), RAMLOGIC}, {Symbol("Nr"), RAMSTRING, 2}, {Symbol("Text"), RAMSTRING, 5},
                         {Symbol("Menge"), RAMLONG}, {Symbol("Wert"), RAMREAL8}, {Symbol("Tag"), RAMDATE}}));
  for (int i = 1; i <= count; ++i) {
    t->APPEND();
    t->FIELDPUTLOGIC(1, i % 2 == 0);
    // Nr is two characters wide, so one digit gets a leading zero and larger numbers keep their
    // remainder by 100: 3 gives "03", 42 gives "42", 105 gives "5". Nr is therefore no unique key
    // in a long table.
    t->FIELDPUTSTRING(2, i < 10 ? "0" + std::to_string(i) : std::to_string(i % 100));
    t->FIELDPUTSTRING(3, "T" + std::to_string(i));
    t->FIELDPUTLONG(4, i);
  }
  t->GOTOP();
  return t;
}

// Keeps the kinds of notification in the order they arrive, so a test can compare the whole
// sequence, including what must not be heard.
class Recorder : public platform::RowObserver {
 public:
  void notify(platform::RowSource&, Notification what) override { heard.push_back(what); }
  std::vector<Notification> heard;
};

TEST(RamRowSourceTest, NavigatesAsTheTableServerDoes) {
  auto table = rows(3);
  RamRowSource source(*table);
  EXPECT_TRUE(source.USED());
  EXPECT_EQ(source.RECCOUNT(), 3);
  EXPECT_EQ(source.RECNO(), 1);
  // The steps run in sequence on one source, and each starts where the one before left off, so
  // reordering them changes the expected numbers. With three rows the phantom row is number 4:
  // SKIP(-2) from there gives 2, while SKIP(-9) from row 3 stops at 1 with BOF set.
  const struct {
    const char* step;
    std::function<void()> move;
    int64_t recno;
    bool eof, bof;
  } steps[] = {
      {"SKIP 2", [&] { source.SKIP(2); }, 3, false, false},
      {"SKIP past the end", [&] { source.SKIP(1); }, 4, true, false},
      {"SKIP past the end again", [&] { source.SKIP(5); }, 4, true, false},
      {"back from the phantom row", [&] { source.SKIP(-1); }, 3, false, false},
      {"back two from the phantom row", [&] { source.GOTO(0); source.SKIP(-2); }, 2, false, false},
      {"before the first", [&] { source.GOTOP(); source.SKIP(-1); }, 1, false, true},
      {"far before the first", [&] { source.GOTO(3); source.SKIP(-9); }, 1, false, true},
      {"GOTO in range", [&] { source.GOTO(2); }, 2, false, false},
      {"GOTO out of range", [&] { source.GOTO(7); }, 4, true, false},
      {"GOBOTTOM", [&] { source.GOBOTTOM(); }, 3, false, false},
  };
  for (const auto& s : steps) {
    s.move();
    EXPECT_EQ(source.RECNO(), s.recno) << s.step;
    EXPECT_EQ(source.EOF(), s.eof) << s.step;
    EXPECT_EQ(source.BOF(), s.bof) << s.step;
  }
  // The phantom row reads empty and takes no write.
  source.GOTO(0);
  // GOTO(0) went to the phantom row, where Nr reads as two spaces, its full width.
  EXPECT_EQ(source.FIELDGET(2).asString(), "  ");
  EXPECT_FALSE(source.FIELDGET(1).asLogic());
  EXPECT_FALSE(source.FIELDPUT("Nr", Usual("99")));
  // An empty table stands on the phantom row at once.
  auto empty = rows(0);
  RamRowSource none(*empty);
  EXPECT_TRUE(none.EOF());
  // The phantom row is one past the row count, so with no rows it is number 1.
  EXPECT_EQ(none.RECNO(), 1);
  none.GOTOP();
  EXPECT_TRUE(none.EOF() && none.BOF());
}

TEST(RamRowSourceTest, ReportsATableStructureAndCutsAtTheFieldWidth) {
  auto table = rows(2);
  RamRowSource source(*table);
  const platform::DbStruct s = source.DBSTRUCT();
  // Must stop the test on a mismatch, because the loop below runs to s.size() and would index past
  // the six expected entries.
  ASSERT_EQ(s.size(), 6u);
  const struct {
    const char* name;
    char type;
    int length, decimals;
  } expected[] = {{"TICK", 'L', 1, 0}, {"NR", 'C', 2, 0}, {"TEXT", 'C', 5, 0},
                  {"MENGE", 'N', 11, 0}, {"WERT", 'N', 20, 2}, {"TAG", 'D', 8, 0}};
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].name, expected[i].name);
    EXPECT_EQ(s[i].type, expected[i].type);
    EXPECT_EQ(s[i].length, expected[i].length);
    EXPECT_EQ(s[i].decimals, expected[i].decimals);
  }
  EXPECT_EQ(source.FIELDPOS("text"), 3) << "any letter case";
  EXPECT_EQ(source.FIELDPOS("fehlt"), 0);
  Recorder recorder;
  source.attach(&recorder);
  platform::FieldFit fit = platform::FieldFit::Exact;
  // A text that is too long is still written and the call succeeds; only the fit value tells that
  // "Überlang" was cut to its first five characters.
  ASSERT_TRUE(source.FIELDPUT("Text", Usual("Überlang"), &fit));
  EXPECT_EQ(fit, platform::FieldFit::Cut);
  EXPECT_EQ(table->FIELDGETSTRING(3), "Überl");
  // Neither refused write may notify: the list below holds a single FieldChanged, from the write
  // of Text.
  EXPECT_FALSE(source.FIELDPUT("Tick", Usual("kein Wahrheitswert")));
  EXPECT_FALSE(source.FIELDPUT("fehlt", Usual(1)));
  source.SKIP(1);
  // The GOTOP and ROWSCHANGED made while notifications are suspended leave one FileChanged in the
  // record, and no second RecordMoved for the GOTOP.
  source.SUSPENDNOTIFICATION();
  source.GOTOP();
  source.ROWSCHANGED();
  source.RESETNOTIFICATION();
  EXPECT_EQ(recorder.heard, (std::vector<Notification>{Notification::FieldChanged, Notification::RecordMoved,
                                                        Notification::FileChanged}));
  EXPECT_TRUE(source.rowsInRecordOrder());
  // The recorder is declared after the source and so is destroyed before it; detaching keeps the
  // source from holding a dead pointer.
  source.detach(&recorder);
}

TEST(RamRowSourceTest, AnIndexedTableIsWalkedInItsOrderAfterAGoto) {
  INDEXEDRAMDBF table;
  ASSERT_TRUE(table.CREATE({{Symbol("Name"), RAMSTRING, 5, true}}));
  for (const char* n : {"Cora", "Anna", "Doro", "Bert"}) {
    table.APPEND();
    table.FIELDPUTSTRING(1, n);
  }
  // By name the records run Anna 2, Bert 4, Cora 1, Doro 3. Walking by record number instead would
  // take SKIP(1) from Cora to record 2, so the numbers below tell the two walks apart.
  ASSERT_TRUE(table.SETORDER(1));
  RamRowSource source(table);
  EXPECT_FALSE(source.rowsInRecordOrder());
  source.GOTO(1);  // "Cora"
  source.SKIP(1);
  EXPECT_EQ(source.RECNO(), 3) << "Doro follows Cora in the order";
  source.SKIP(-2);
  EXPECT_EQ(source.RECNO(), 4) << "then Bert";
}

// A shown window that creates its one grid on the first call of grid() and collects the names
// carried by the button clicks the grid reports.
class GridWindow : public gui::DATAWINDOW {
 public:
  GridWindow() {
    widget()->resize(420, 300);
    SHOW();
  }
  gui::BBROWSER& grid() {
    if (!grid_) {
      gui::ControlResource r;
      r.id = 100;
      r.kind = gui::ControlKind::CustomControl;
      r.name = "BBROWSER1";
      grid_ = &static_cast<gui::BBROWSER&>(addControl(gui::BBROWSER::create(*this, r)));
      grid_->widget()->setGeometry(0, 0, 400, 260);
      grid_->widget()->show();
      // Lets the pending show and resize events run, so the grid has its real size before a test
      // asks which rows fit.
      QApplication::processEvents();
    }
    return *grid_;
  }
  void BUTTONCLICK(gui::ControlEvent& e) override { clicked.push_back(e.NAMESYM().name()); }
  std::vector<std::string> clicked;

 private:
  gui::BBROWSER* grid_ = nullptr;
};

TEST(RamRowSourceTest, AGridShowsTheRowsAndTicksThemInPlace) {
  auto table = rows(4);
  RamRowSource source(*table);
  GridWindow window;
  gui::BBROWSER& grid = window.grid();
  ASSERT_TRUE(grid.USE(&source, {"Tick", "Text"}));
  EXPECT_EQ(grid.SERVER(), nullptr) << "no table server behind it";
  EXPECT_EQ(grid.SOURCE(), &source);
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.CURRENTMODE(Symbol("CELL"));
  grid.GETOPENCOLUMN(2)->EDITABLE(false);
  // The position is looked up once and captured by value. Nr is not among the grid's columns, so
  // the rule also shows that a condition can read a field that is not displayed.
  const int nr = source.FIELDPOS("Nr");
  grid.ADDCOLORCONDITION(gui::BCOLORCONDITION(
      [nr](const platform::ExprRecord& r) { return r.fieldGet(nr).asString() == "03"; }, std::nullopt,
      gui::BRUSH(gui::COLOR(158, 211, 253))));
  EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{1, 2, 3, 4}));
  // Grid rows count from 0 and columns from 1, so (2, 2) is record 3 in the Text column, the one
  // row whose Nr is "03".
  EXPECT_EQ(grid.cellText(2, 2), "T3");
  EXPECT_EQ(grid.cellBackground(2, 2), QColor(158, 211, 253));
  EXPECT_FALSE(grid.cellChecked(0, 1));
  EXPECT_TRUE(grid.cellChecked(1, 1));

  grid.clickCell(0, 1);  // a tick
  EXPECT_TRUE(grid.cellChecked(0, 1));
  // The table is positioned directly, so the check reads record 1 wherever the click left it.
  table->GOTO(1);
  EXPECT_TRUE(table->FIELDGETLOGIC(1)) << "written into the table";
  EXPECT_EQ(window.clicked, std::vector<std::string>{"TICK"});
  grid.clickCell(0, 2);  // the text takes no edit
  EXPECT_EQ(grid.EDITCONTROL(), nullptr);
  EXPECT_EQ(grid.cellText(0, 2), "T1");

  // Rows changed on the table itself show once the source says so.
  table->GOTO(4);
  table->FIELDPUTSTRING(3, "Neu");
  // A write made on the table itself bypasses the source and notifies nobody; this call is what
  // makes the grid read its rows again.
  source.ROWSCHANGED();
  EXPECT_EQ(grid.cellText(3, 2), "Neu");
  // Releases the source from the grid while both still exist.
  grid.USE(nullptr);
}

TEST(RamRowSourceTest, AGridReadsOnlyTheRowsItShows) {
  auto table = rows(1000);
  RamRowSource source(*table);
  GridWindow window;
  gui::BBROWSER& grid = window.grid();
  ASSERT_TRUE(grid.USE(&source, {"Text"}));
  const int fitting = grid.visibleRowCount();
  // The bound grows with the visible rows, not with the table: if ten rows fit, fewer than 40 may
  // be read out of 1000.
  EXPECT_LT(grid.rowsRead(), 3 * fitting + 10);
  grid.GOBOTTOM();
  EXPECT_EQ(grid.shownRecords().back(), 1000);
  EXPECT_EQ(grid.currentRow(), static_cast<int>(grid.shownRecords().size()) - 1);
  grid.GOTOP();
  EXPECT_EQ(grid.shownRecords().front(), 1);
  // Looser after the jumps to both ends: with ten rows fitting, fewer than 160 reads, still far
  // from a pass over the table.
  EXPECT_LT(grid.rowsRead(), 12 * fitting + 40);
  grid.USE(nullptr);
}

}  // namespace
}  // namespace mv
