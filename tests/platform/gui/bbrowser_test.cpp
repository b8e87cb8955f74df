// The grid over real tables: rows in the server's order, the current row in step with the server (two
// grids on one server), colour rules, cell edits accepted and refused by the stage answers, and the
// number of records read while scrolling a table of 100,000 records.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/gui/bbrowser.h"
#include "platform/gui/controls.h"
#include "platform/gui/testing.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/strings.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::gui {
namespace {

namespace fs = std::filesystem;

struct Pupil {
  const char* name;
  const char* sex;
  double grade;
  bool active;
};
constexpr Pupil kPupils[] = {
    {"Zeller", "m", 2.5, true}, {"Adam", "w", 5.0, false}, {"Maier", "w", 1.0, true},
    {"Berg", "m", 4.5, true},   {"Otto", "m", 3.0, false},
};

// Writes a small pupil table and opens it shared.
std::unique_ptr<DBSERVER> pupilTable(const fs::path& dir) {
  const std::string file = (dir / "schueler.dbf").string();
  EXPECT_TRUE(DBSERVER::DBCREATE(file, {{"NAME", 'C', 12, 0}, {"SEX", 'C', 1, 0}, {"GRADE", 'N', 4, 1},
                                        {"ACTIVE", 'L', 1, 0}, {"BORN", 'D', 8, 0}})
                  .isOk());
  auto server = std::make_unique<DBSERVER>(file, true);
  EXPECT_TRUE(server->USED()) << server->STATUS().message();
  for (const Pupil& p : kPupils) {
    EXPECT_TRUE(server->APPEND().isOk());
    server->FIELDPUT("NAME", Usual(p.name));
    server->FIELDPUT("SEX", Usual(p.sex));
    server->FIELDPUT("GRADE", Usual(p.grade));
    server->FIELDPUT("ACTIVE", Usual(p.active));
  }
  server->COMMIT();
  server->UNLOCK();
  server->GOTOP();
  return server;
}

// An order over one field, kept in memory: enough to show that the grid follows the server's order.
class FieldOrder : public OrderNavigator {
 public:
  FieldOrder(DBSERVER& server, std::string field, bool descending = false) {
    for (int64_t r = 1; r <= server.RECCOUNT(); ++r) {
      server.GOTO(r);
      keys_.push_back({server.FIELDGET(field).asString(), static_cast<uint32_t>(r)});
    }
    std::sort(keys_.begin(), keys_.end());
    if (descending) std::reverse(keys_.begin(), keys_.end());
    server.GOTOP();
  }
  std::string name() const override { return "TEST"; }
  Result<uint32_t> first() override { return keys_.empty() ? 0u : keys_.front().second; }
  Result<uint32_t> last() override { return keys_.empty() ? 0u : keys_.back().second; }
  Result<uint32_t> next(const ExprRecord& current) override { return step(current, 1); }
  Result<uint32_t> prev(const ExprRecord& current) override { return step(current, -1); }
  Result<SeekResult> seek(const Usual&, bool, bool) override { return SeekResult{}; }

 private:
  uint32_t step(const ExprRecord& current, int by) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i].second == current.recNo()) {
        const int64_t j = static_cast<int64_t>(i) + by;
        return j < 0 || j >= static_cast<int64_t>(keys_.size()) ? 0u : keys_[static_cast<size_t>(j)].second;
      }
    }
    return 0;
  }
  std::vector<std::pair<std::string, uint32_t>> keys_;
};

// A list window that answers the edit stages from a table and records them.
class ListWindow : public DATAWINDOW, public GridEventReceiver {
 public:
  ListWindow() {
    widget()->resize(420, 300);
    SHOW();
  }
  BBROWSER& addGrid(int id, Dimension size = {400, 260}) {
    ControlResource r;
    r.id = id;
    r.kind = ControlKind::CustomControl;
    r.name = "BBROWSER" + std::to_string(id);
    auto& grid = static_cast<BBROWSER&>(addControl(BBROWSER::create(*this, r)));
    grid.widget()->setGeometry(0, 0, size.width, size.height);
    grid.widget()->show();
    QApplication::processEvents();
    return grid;
  }
  std::optional<bool> CELLEDIT(CellEditEvent& e) override {
    stages.push_back(e.EDITMODE);
    texts.push_back(e.EDITCONTROL ? e.EDITCONTROL->TEXTVALUE().toStdString() : std::string());
    if (e.EDITMODE == EDITSTAGE_TAKE && refuseText && e.EDITCONTROL->TEXTVALUE() == refuseText) return false;
    const auto it = answers.find(e.EDITMODE);
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  bool CELLDOUBLECLICK(CellEvent& e) override {
    doubleClicks.push_back(e.recno);
    return handleDoubleClick;
  }
  bool CELLCLICK(CellEvent& e) override {
    clicks.push_back(e.recno);
    return handleClick;
  }
  void ROWSELECT(CellEvent& e) override { rowSelects.push_back(e.recno); }
  void BUTTONCLICK(ControlEvent& e) override {
    buttons.push_back(e.NAMESYM().name());
    if (onButton) onButton(e);
  }
  std::vector<int> stages;
  std::vector<std::string> texts;
  std::map<int, bool> answers;
  const char* refuseText = nullptr;
  std::vector<int64_t> doubleClicks;
  bool handleDoubleClick = false;
  std::vector<int64_t> clicks;
  bool handleClick = false;
  std::vector<int64_t> rowSelects;
  std::vector<std::string> buttons;
  std::function<void(ControlEvent&)> onButton;
};

TEST(GridTest, ShowsTheRowsOfATableInTheServersOrder) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  auto server = pupilTable(dir);
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "GRADE", "ACTIVE"}));
  ASSERT_EQ(grid.OPENCOLUMNCOUNT(), 3);
  EXPECT_EQ(grid.GETOPENCOLUMN(2)->FIELDSYM(), Symbol("GRADE"));
  ASSERT_NE(grid.GETCOLUMN(Symbol("SEX")), nullptr);  // closed, but there
  EXPECT_EQ(grid.GETOPENCOLUMN(Symbol("SEX")), nullptr);

  EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(grid.currentRow(), 0);
  struct Cell { int row, column; const char* text; };
  for (const Cell& c : {Cell{0, 1, "Zeller"}, Cell{0, 2, "2,5"}, Cell{0, 3, "Ja"}, Cell{1, 2, "5,0"}, Cell{1, 3, "Nein"}}) {
    EXPECT_EQ(grid.cellText(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "/" << c.column;
  }
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  EXPECT_TRUE(grid.cellChecked(0, 3));
  EXPECT_FALSE(grid.cellChecked(1, 3));

  // Opening a closed column, a computed column, closing a column.
  ASSERT_TRUE(grid.OPENCOLUMN(grid.GETCOLUMN(Symbol("SEX")), 2));
  EXPECT_EQ(grid.cellText(1, 2), "w");
  BDATACOLUMN* initials = grid.ADDCOLUMN(std::make_unique<BVIRTUALFIELDCOLUMN>(
      "KURZ", [](const ExprRecord& r) { return Usual(r.fieldGet(r.fieldPos("NAME")).asString().substr(0, 2)); }));
  ASSERT_TRUE(grid.OPENCOLUMN(initials));
  EXPECT_EQ(grid.cellText(3, 5), "Be");
  EXPECT_FALSE(grid.OPENCOLUMN(initials));
  EXPECT_TRUE(grid.REMOVECOLUMN(grid.GETOPENCOLUMN(Symbol("SEX"))));
  EXPECT_EQ(grid.OPENCOLUMNCOUNT(), 4);

  server->setControllingOrder(std::make_shared<FieldOrder>(*server, "NAME"));
  server->GOTOP();
  grid.REFRESH();
  EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{2, 4, 3, 5, 1}));  // Adam, Berg, Maier, Otto, Zeller
  EXPECT_EQ(grid.cellText(0, 1), "Adam");
  server->setControllingOrder(std::make_shared<FieldOrder>(*server, "NAME", true));
  server->GOTOP();
  grid.REFRESH();
  EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{1, 5, 3, 4, 2}));

  // A filter hides rows; deleted rows go when the server hides them.
  ASSERT_TRUE(server->SETFILTER("SEX='w'").isOk());
  server->GOTOP();
  grid.REFRESH();
  EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{3, 2}));
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, AnAutoWidthColumnTakesTheRoomTheOthersLeave) {
  const mv::testing::TempFolder folder;
  auto server = pupilTable(folder.path());
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "GRADE"}));
  grid.GETOPENCOLUMN(2)->WIDTH(60);
  grid.AUTOWIDTHCOLUMN(1);
  const int wide = grid.DATAAREAWIDTH();
  ASSERT_GT(wide, 200);
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), wide - 60);
  EXPECT_EQ(grid.GETOPENCOLUMN(2)->WIDTH(), 60);
  grid.widget()->setGeometry(0, 0, 300, 260);
  QApplication::processEvents();
  EXPECT_LT(grid.DATAAREAWIDTH(), wide);
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), grid.DATAAREAWIDTH() - 60);
  // Switched off, the width stays as it was at the next resize.
  grid.AUTOWIDTHCOLUMN(0);
  const int kept = grid.GETOPENCOLUMN(1)->WIDTH();
  grid.widget()->setGeometry(0, 0, 400, 260);
  QApplication::processEvents();
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), kept);
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, ColumnWidthAutoFitsOneColumnOnceAndIgnoresAFieldWithoutColumn) {
  const mv::testing::TempFolder folder;
  auto server = pupilTable(folder.path());
  ListWindow window;
  BBROWSER& grid = window.addGrid(100, {400, 260});
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "SEX", "GRADE"}));
  grid.GETOPENCOLUMN(2)->WIDTH(50);
  grid.GETOPENCOLUMN(3)->WIDTH(70);
  const int area = grid.DATAAREAWIDTH();
  ASSERT_GT(area, 200);
  ASSERT_TRUE(grid.COLUMNWIDTHAUTO(Symbol("NAME")));
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), area - 120 - 1);
  // A closed column and an unknown field change nothing.
  EXPECT_FALSE(grid.COLUMNWIDTHAUTO(Symbol("ACTIVE")));
  EXPECT_FALSE(grid.COLUMNWIDTHAUTO(Symbol("NOSUCH")));
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), area - 121);
  // Others wider than the grid: the column keeps 10 pixels.
  grid.GETOPENCOLUMN(2)->WIDTH(area);
  ASSERT_TRUE(grid.COLUMNWIDTHAUTO(Symbol("NAME")));
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 10);
  // Fitted once: a later resize does not refit it.
  grid.widget()->setGeometry(0, 0, 600, 260);
  QApplication::processEvents();
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 10);
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, TheCaptionRowGrowsForCaptionsThatWrapAndLeavesTheWidthsAsSet) {
  const mv::testing::TempFolder folder;
  auto server = pupilTable(folder.path());
  ListWindow window;
  BBROWSER& grid = window.addGrid(100, {400, 260});
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "SEX", "GRADE"}));
  const int oneRow = grid.widget()->fontMetrics().height() + 4 + 6;
  const int rows = grid.visibleRowCount();
  grid.GETOPENCOLUMN(1)->CAPTION("Name");
  grid.GETOPENCOLUMN(1)->WIDTH(100);
  grid.GETOPENCOLUMN(3)->WIDTH(100);
  grid.RECALCULATE();
  EXPECT_EQ(grid.CAPTIONHEIGHT(), oneRow);
  EXPECT_EQ(clippedGridCaptions(window.widget()), std::vector<QString>{});
  // A caption wider than its column wraps at its hyphen onto a second line; the row takes both lines
  // and the widths stay as the window set them.
  const QString area = QStringLiteral("Bereich-Nr.");
  const int twoLines = QFontMetrics(grid.widget()->font()).horizontalAdvance(QStringLiteral("Bereich-")) + 8;
  grid.GETOPENCOLUMN(2)->CAPTION(area);
  grid.GETOPENCOLUMN(2)->WIDTH(twoLines);
  grid.RECALCULATE();
  EXPECT_GT(grid.CAPTIONHEIGHT(), oneRow);
  EXPECT_EQ(grid.GETOPENCOLUMN(2)->WIDTH(), twoLines);
  EXPECT_EQ(clippedGridCaptions(window.widget()), std::vector<QString>{});
  EXPECT_LE(grid.visibleRowCount(), rows);
  // A word that no line can hold is reported; so is any caption when the window fixes a row too low.
  grid.GETOPENCOLUMN(3)->CAPTION(QStringLiteral("Notendurchschnitt"));
  grid.GETOPENCOLUMN(3)->WIDTH(20);
  grid.RECALCULATE();
  EXPECT_EQ(clippedGridCaptions(window.widget()), std::vector<QString>{QStringLiteral("Notendurchschnitt")});
  grid.GETOPENCOLUMN(3)->WIDTH(200);
  grid.CAPTIONHEIGHT(oneRow);
  EXPECT_EQ(grid.CAPTIONHEIGHT(), oneRow);
  EXPECT_EQ(clippedGridCaptions(window.widget()), std::vector<QString>{area});
  // The 10 pixels of a column fitted to the rest of the data area stay what they are.
  grid.CAPTIONHEIGHT(0);
  grid.GETOPENCOLUMN(2)->WIDTH(grid.DATAAREAWIDTH());
  ASSERT_TRUE(grid.COLUMNWIDTHAUTO(Symbol("NAME")));
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 10);
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, TheCurrentRowAndTheServersRecordMoveTogetherInEveryGrid) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  auto server = pupilTable(dir);
  ListWindow window;
  BBROWSER& a = window.addGrid(100, {400, 120});
  BBROWSER& b = window.addGrid(101, {400, 120});
  ASSERT_TRUE(a.USE(server.get(), {"NAME"}));
  ASSERT_TRUE(b.USE(server.get(), {"NAME", "GRADE"}));

  struct Step { const char* what; std::function<void()> act; int64_t recno; };
  const Step steps[] = {
      {"click row 3 of a", [&] { a.clickCell(2, 1); }, 3},
      {"Down in b", [&] { b.pressKey(VK_DOWN); }, 4},
      {"server from code", [&] { server->GOTO(2); }, 2},
      {"Ctrl+End in a", [&] { a.pressKey(VK_END, Modifiers{false, true, false}); }, 5},
      {"Down at the last row stays", [&] { a.pressKey(VK_DOWN); }, 5},
      {"Ctrl+Home in b", [&] { b.pressKey(VK_HOME, Modifiers{false, true, false}); }, 1},
      {"Up at the first row stays", [&] { b.pressKey(VK_UP); }, 1},
      {"skip from code", [&] { server->SKIP(3); }, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(server->RECNO(), s.recno);
    for (BBROWSER* g : {&a, &b}) {
      ASSERT_GE(g->currentRow(), 0);
      EXPECT_EQ(g->shownRecords()[static_cast<size_t>(g->currentRow())], s.recno);
    }
  }
  // A field written from code shows at once.
  server->FIELDPUT("NAME", Usual("Neumann"));
  EXPECT_EQ(b.cellText(b.currentRow(), 1), "Neumann");
  // An appended record shows and is current.
  ASSERT_TRUE(server->APPEND().isOk());
  server->FIELDPUT("NAME", Usual("Zuletzt"));
  server->UNLOCK();
  EXPECT_EQ(a.shownRecords().back(), 6);
  EXPECT_EQ(a.cellText(a.currentRow(), 1), "Zuletzt");
  a.USE(nullptr);
  b.USE(nullptr);
}

TEST(GridTest, ColourRulesFirstMatchWinsColumnBeforeRow) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  auto server = pupilTable(dir);
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "GRADE"}));
  const COLOR pink(255, 200, 220), blue(197, 240, 255), red(255, 0, 0), yellow(255, 255, 187), white(255, 255, 255);
  grid.BACKGROUNDLIST({BRUSH(blue), BRUSH(white)});
  grid.ADDCOLORCONDITION(BCOLORCONDITION("SEX='w'", *server, std::nullopt, BRUSH(pink)));
  grid.ADDCOLORCONDITION(BCOLORCONDITION("NAME='Adam'", *server, std::nullopt, BRUSH(yellow)));  // never first
  grid.GETOPENCOLUMN(2)->ADDCOLORCONDITION(
      BCOLORCONDITION([](const ExprRecord& r) { return r.fieldGet(r.fieldPos("GRADE")).asFloat() > 4; }, red,
                      BRUSH(yellow)));
  BCOLORCONDITION broken("SEX=", *server, red, std::nullopt);
  EXPECT_FALSE(broken.status().isOk());
  grid.ADDCOLORCONDITION(std::move(broken));
  grid.REFRESH();

  struct Case { int row, column; QColor back; QColor fore; };
  const QColor text = grid.cellForeground(0, 1);
  const Case cases[] = {
      {0, 1, blue.toQColor(), text},             // Zeller: no rule, first stripe
      {0, 2, blue.toQColor(), text},
      {1, 1, pink.toQColor(), text},             // Adam: the first row rule that holds
      {1, 2, yellow.toQColor(), red.toQColor()}, // grade 5: the column rule comes first
      {2, 1, pink.toQColor(), text},             // Maier
      {3, 1, white.toQColor(), text},            // Berg: second stripe
      {3, 2, yellow.toQColor(), red.toQColor()}, // grade 4,5
      {4, 1, blue.toQColor(), text},             // Otto: stripes go on by row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
    EXPECT_EQ(grid.cellBackground(c.row, c.column), c.back);
    EXPECT_EQ(grid.cellForeground(c.row, c.column), c.fore);
  }
  grid.USE(nullptr);
}

TEST(GridTest, EditStagesAcceptAndRefuseTheValue) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  auto server = pupilTable(dir);
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "GRADE", "ACTIVE"}));
  grid.CURRENTMODE(Symbol("CELL"));
  grid.CURRENTCOLUMN(2);
  testing::BoxScript boxes;

  // Stage 1 refused: no editor, nothing written.
  window.answers = {{EDITSTAGE_OPEN, false}};
  EXPECT_FALSE(grid.EDIT());
  EXPECT_EQ(grid.EDITCONTROL(), nullptr);
  EXPECT_EQ(window.stages, (std::vector<int>{1}));

  // Stage 2 refused: the edit ends without a value (and says so).
  window.stages.clear();
  window.texts.clear();
  window.answers = {{EDITSTAGE_STARTED, false}};
  EXPECT_FALSE(grid.EDIT());
  EXPECT_EQ(window.stages, (std::vector<int>{1, 2, 8}));
  EXPECT_EQ(window.texts[1], "2,5");  // the editor held the present text

  // Stage 3 refused: the editor stays open with the typed text; then a value the page accepts.
  window.stages.clear();
  window.texts.clear();
  window.answers.clear();
  window.refuseText = "7";
  ASSERT_TRUE(grid.EDIT());
  ASSERT_NE(grid.EDITCONTROL(), nullptr);
  grid.EDITCONTROL()->lineEdit()->setText("7");
  EXPECT_FALSE(grid.EDITCLOSE());
  ASSERT_NE(grid.EDITCONTROL(), nullptr);
  EXPECT_EQ(grid.EDITCONTROL()->TEXTVALUE(), "7");
  EXPECT_DOUBLE_EQ(server->FIELDGET("GRADE").asFloat(), 2.5);
  grid.EDITCONTROL()->lineEdit()->setText("1,5");
  EXPECT_TRUE(grid.EDITCLOSE());
  EXPECT_EQ(grid.EDITCONTROL(), nullptr);
  EXPECT_EQ(window.stages, (std::vector<int>{1, 2, 3, 3, 7}));
  EXPECT_DOUBLE_EQ(server->FIELDGET("GRADE").asFloat(), 1.5);
  EXPECT_EQ(grid.cellText(0, 2), "1,5");

  // Text that is no number is refused with a message; Escape abandons.
  window.stages.clear();
  boxes.reply(BOXREPLYOKAY);
  ASSERT_TRUE(grid.EDIT());
  grid.EDITCONTROL()->lineEdit()->setText("gut");
  EXPECT_FALSE(grid.EDITCLOSE());
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().text, "Bitte eine Zahl eingeben.");
  grid.EDITABANDON();
  EXPECT_EQ(window.stages, (std::vector<int>{1, 2, 3, 8}));
  EXPECT_DOUBLE_EQ(server->FIELDGET("GRADE").asFloat(), 1.5);

  // Values by field kind, as typed.
  struct Typed { int column; const char* text; Usual stored; };
  const Typed typed[] = {
      {2, "4-", Usual(4.0)},        // the leading numeric part
      {2, " 3,25 ", Usual(3.3)},    // rounded to the field's decimal
      {1, "Müller-Lüdenscheidt", Usual("Müller-Lüden")},  // the editor takes 12 characters
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    grid.CURRENTCOLUMN(t.column);
    ASSERT_TRUE(grid.EDIT());
    grid.EDITCONTROL()->lineEdit()->clear();
    grid.EDITCONTROL()->lineEdit()->insert(QString::fromUtf8(t.text));
    ASSERT_TRUE(grid.EDITCLOSE());
    const Usual got = server->FIELDGET(std::string(grid.GETOPENCOLUMN(t.column)->FIELDSYM().name()));
    if (t.stored.isString()) EXPECT_EQ(RTRIM(got.asString()), t.stored.asString());
    else EXPECT_NEAR(got.asFloat(), t.stored.asFloat(), 1e-9);
  }

  // A logic cell shown as check box toggles.
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.CURRENTCOLUMN(3);
  EXPECT_TRUE(grid.EDIT());
  EXPECT_FALSE(server->FIELDGET("ACTIVE").asLogic());
  EXPECT_FALSE(grid.cellChecked(0, 3));

  // #EXCEL: typing starts the edit and a stored value moves one row down.
  grid.AUTOEDIT(Symbol("EXCEL"));
  grid.CURRENTCOLUMN(2);
  grid.pressKey('2', Modifiers{}, "2");
  ASSERT_NE(grid.EDITCONTROL(), nullptr);
  EXPECT_EQ(grid.EDITCONTROL()->TEXTVALUE(), "2");
  EXPECT_TRUE(grid.EDITCLOSE());
  EXPECT_EQ(server->RECNO(), 2);
  server->GOTO(1);
  EXPECT_DOUBLE_EQ(server->FIELDGET("GRADE").asFloat(), 2.0);

  // A handled double click opens no editor; an unhandled one does.
  window.handleDoubleClick = true;
  grid.clickCell(2, 2, true);
  EXPECT_EQ(grid.EDITCONTROL(), nullptr);
  window.handleDoubleClick = false;
  grid.clickCell(2, 2, true);
  EXPECT_NE(grid.EDITCONTROL(), nullptr);
  grid.EDITABANDON();
  EXPECT_EQ(window.doubleClicks, (std::vector<int64_t>{3, 3}));

  // Computed and read-only columns take no edits; neither does a read-only grid.
  grid.GETOPENCOLUMN(1)->EDITABLE(false);
  grid.CURRENTCOLUMN(1);
  EXPECT_FALSE(grid.EDIT());
  grid.CURRENTCOLUMN(2);
  grid.EDITABLE(false);
  EXPECT_FALSE(grid.EDIT());
  EXPECT_EQ(grid.GETNEWEDITABLECOLUMN(1, Symbol("FIRST")), 2);
  EXPECT_EQ(grid.GETNEWEDITABLECOLUMN(2, Symbol("NEXT")), 3);
  EXPECT_EQ(grid.GETNEWEDITABLECOLUMN(2, Symbol("PREVIOUS")), 0);
  grid.USE(nullptr);
}

// Writes a table of n records (NR N6, NAME C10) directly, much faster than appending one by one.
std::string bigTable(const fs::path& dir, uint32_t n) {
  const std::string file = (dir / "gross.dbf").string();
  std::ofstream out(file, std::ios::binary);
  const uint16_t headerLength = 32 + 2 * 32 + 1;
  const uint16_t recordLength = 1 + 6 + 10;
  unsigned char header[32] = {0x03, 126, 1, 1};
  std::memcpy(header + 4, &n, 4);
  std::memcpy(header + 8, &headerLength, 2);
  std::memcpy(header + 10, &recordLength, 2);
  out.write(reinterpret_cast<const char*>(header), 32);
  auto field = [&out](const char* name, char type, unsigned char length, uint32_t offset) {
    unsigned char d[32] = {};
    std::memcpy(d, name, std::strlen(name));
    d[11] = static_cast<unsigned char>(type);
    std::memcpy(d + 12, &offset, 4);
    d[16] = length;
    out.write(reinterpret_cast<const char*>(d), 32);
  };
  field("NR", 'N', 6, 1);
  field("NAME", 'C', 10, 7);
  out.put(0x0D);
  char record[recordLength + 1];
  for (uint32_t r = 1; r <= n; ++r) {
    std::snprintf(record, sizeof record, " %6u%-10s", r, ("Name" + std::to_string(r)).c_str());
    out.write(record, recordLength);
  }
  out.put(0x1A);
  return file;
}

TEST(GridTest, RowSelectComesWithEveryNewCurrentRecordButNotFromUseOrWhileSuspended) {
  const mv::testing::TempFolder folder;
  auto server = pupilTable(folder.path());
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME"}));
  EXPECT_TRUE(window.rowSelects.empty());
  grid.SKIP(1);               // the grid moves
  server->GOTO(4);            // the server moves from code
  server->GOTO(4);            // no change, no event
  grid.clickCell(0, 1);       // the user clicks
  EXPECT_EQ(window.rowSelects, (std::vector<int64_t>{2, 4, 1}));
  EXPECT_EQ(window.clicks, (std::vector<int64_t>{1}));
  // Suspended: nothing while the server walks; after it only when it stands elsewhere.
  server->SUSPENDNOTIFICATION();
  for (server->GOTOP(); !server->EOF(); server->SKIP()) {
  }
  server->GOTO(1);
  server->RESETNOTIFICATION();
  EXPECT_EQ(window.rowSelects.size(), 3u);
  server->SUSPENDNOTIFICATION();
  server->GOTO(5);
  server->RESETNOTIFICATION();
  EXPECT_EQ(window.rowSelects.back(), 5);
  // A filter that hides the record: the grid's re-read lands on another one.
  ASSERT_TRUE(server->SETFILTER("SEX='w'"));
  server->GOTOP();
  EXPECT_EQ(window.rowSelects.back(), 2);  // Adam, the first "w"
  // Binding anew announces nothing.
  const size_t before = window.rowSelects.size();
  ASSERT_TRUE(grid.USE(server.get(), {"NAME"}));
  EXPECT_EQ(window.rowSelects.size(), before);

  // The list windows' mode number 49 is the row cursor, any other the cell cursor.
  grid.CURRENTMODE(BBROWSER::kCurrentModeRow);
  EXPECT_EQ(grid.CURRENTMODE(), Symbol("ROW"));
  grid.CURRENTMODE(1);
  EXPECT_EQ(grid.CURRENTMODE(), Symbol("CELL"));
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, ATickIsStoredInTheFileBeforeButtonClickNamedAfterItsField) {
  const mv::testing::TempFolder folder;
  auto server = pupilTable(folder.path());
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "ACTIVE"}));
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  // What the handler sees: the grid, the field's name, the value in the server and in the file.
  std::vector<std::string> seen;
  window.onButton = [&](ControlEvent& e) {
    EXPECT_EQ(e.CONTROL(), &grid);
    DBSERVER other(server->fullPath(), true, true);
    other.GOTO(server->RECNO());
    seen.push_back(std::to_string(server->RECNO()) + (server->FIELDGET("ACTIVE").asLogic() ? "T" : "F") +
                   (other.FIELDGET("ACTIVE").asLogic() ? "T" : "F"));
  };
  grid.clickCell(1, 2);  // Adam: off -> on
  EXPECT_TRUE(grid.cellChecked(1, 2));
  grid.clickCell(0, 2);  // Zeller: on -> off
  EXPECT_FALSE(grid.cellChecked(0, 2));
  grid.clickCell(1, 1);  // the name column ticks nothing
  EXPECT_EQ(window.buttons, (std::vector<std::string>{"ACTIVE", "ACTIVE"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"2TT", "1FF"}));
  EXPECT_EQ(window.stages, (std::vector<int>{EDITSTAGE_OPEN, EDITSTAGE_STARTED, EDITSTAGE_TAKE, EDITSTAGE_WRITTEN,
                                             EDITSTAGE_OPEN, EDITSTAGE_STARTED, EDITSTAGE_TAKE, EDITSTAGE_WRITTEN}));

  // Nothing is ticked or announced: a click the owner takes, a refused stage, a read-only column,
  // and a double click after its press (which ticked once).
  struct Case { const char* what; std::function<void()> prepare; bool toggles; };
  const Case cases[] = {
      {"owner takes the click", [&] { window.handleClick = true; }, false},
      {"stage 3 refused", [&] { window.handleClick = false; window.answers[EDITSTAGE_TAKE] = false; }, false},
      {"read-only column", [&] { window.answers.clear(); grid.GETOPENCOLUMN(2)->EDITABLE(false); }, false},
  };
  for (const Case& c : cases) {
    c.prepare();
    window.buttons.clear();
    const bool was = grid.cellChecked(2, 2);
    grid.clickCell(2, 2);
    EXPECT_EQ(grid.cellChecked(2, 2), was) << c.what;
    EXPECT_TRUE(window.buttons.empty()) << c.what;
  }
  grid.GETOPENCOLUMN(2)->EDITABLE(true);
  window.buttons.clear();
  grid.clickCell(3, 2);
  grid.clickCell(3, 2, /*doubleClick=*/true);
  EXPECT_EQ(window.buttons.size(), 1u);
  EXPECT_FALSE(grid.cellChecked(3, 2));  // Berg: on -> off, once
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, ClosedColumnsAreStillReadByColourConditions) {
  const mv::testing::TempFolder folder;
  auto server = pupilTable(folder.path());
  ListWindow window;
  BBROWSER& grid = window.addGrid(100);
  ASSERT_TRUE(grid.USE(server.get(), {"NAME", "GRADE", "ACTIVE"}));
  const COLOR red(255, 0, 0), grey(200, 200, 200);
  ASSERT_TRUE(grid.REMOVECOLUMN(grid.GETOPENCOLUMN(Symbol("ACTIVE"))));
  ASSERT_TRUE(grid.REMOVECOLUMN(grid.GETOPENCOLUMN(Symbol("GRADE"))));
  grid.ADDCOLORCONDITION(BCOLORCONDITION("Active=.F.", *server, red, BRUSH(grey)));
  grid.GETOPENCOLUMN(1)->ADDCOLORCONDITION(BCOLORCONDITION("GRADE>=4.5", *server, std::nullopt, BRUSH(red)));
  grid.REFRESH();
  ASSERT_EQ(grid.OPENCOLUMNCOUNT(), 1);
  // Zeller 2.5 active, Adam 5.0 not, Maier 1.0, Berg 4.5, Otto 3.0 not.
  const QColor backs[] = {grid.cellBackground(0, 1), grid.cellBackground(1, 1), grid.cellBackground(2, 1),
                          grid.cellBackground(3, 1), grid.cellBackground(4, 1)};
  EXPECT_NE(backs[0], red.toQColor());
  EXPECT_EQ(backs[1], red.toQColor());
  EXPECT_NE(backs[2], red.toQColor());
  EXPECT_EQ(backs[3], red.toQColor());
  EXPECT_EQ(backs[4], grey.toQColor());
  EXPECT_EQ(grid.cellForeground(1, 1), red.toQColor());  // the row rule's colour where the column set none
  EXPECT_EQ(grid.cellForeground(4, 1), red.toQColor());
  grid.USE(nullptr);
  server->CLOSE();
}

TEST(GridTest, ScrollingAHugeTableReadsOnlyTheRowsShown) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  constexpr uint32_t kRecords = 100000;
  DBSERVER server(bigTable(dir, kRecords), true);
  ASSERT_TRUE(server.USED()) << server.STATUS().message();
  // The filter lets every record through and counts how often the server looked at one.
  int64_t looked = 0;
  server.SETFILTER([&looked](const ExprRecord&) { ++looked; return true; }, "alle");
  server.GOTOP();
  ListWindow window;
  BBROWSER& grid = window.addGrid(100, {400, 400});
  ASSERT_TRUE(grid.USE(&server));
  const int rows = grid.visibleRowCount();
  ASSERT_GT(rows, 5);
  EXPECT_EQ(grid.shownRecords().front(), 1);

  looked = 0;
  for (int i = 0; i < 50; ++i) grid.pressKey(VK_NEXT);
  const int64_t page = rows - 1;
  EXPECT_EQ(server.RECNO(), 1 + 50 * page);
  grid.pressKey(VK_END, Modifiers{false, true, false});
  EXPECT_EQ(server.RECNO(), kRecords);
  EXPECT_EQ(grid.shownRecords().back(), kRecords);
  EXPECT_EQ(static_cast<int>(grid.shownRecords().size()), rows);
  for (int i = 0; i < 20; ++i) grid.pressKey(VK_UP);
  EXPECT_EQ(server.RECNO(), kRecords - 20);
  grid.scrollView(-5 * rows);
  EXPECT_EQ(server.RECNO(), kRecords - 20);  // scrolling the view leaves the record alone
  grid.pressKey(VK_HOME, Modifiers{false, true, false});
  EXPECT_EQ(grid.shownRecords().front(), 1);
  EXPECT_EQ(server.RECNO(), 1);
  // 50 pages of about `rows` records each, plus a few views for the jumps: far from 100,000.
  const int64_t bound = 50 * (page + 3 * rows) + 20 * 3 * rows + 10 * rows;
  RecordProperty("records_looked_at", std::to_string(looked));
  RecordProperty("rows_read", std::to_string(grid.rowsRead()));
  RecordProperty("bound", std::to_string(bound));
  EXPECT_LT(looked, bound);
  EXPECT_LT(grid.rowsRead(), bound);
  grid.USE(nullptr);
}

}  // namespace
}  // namespace mv::platform::gui
