// What data windows inside the shell use of the window library beyond the list windows: several grid
// columns opened with one read of the rows, a menu bar and a toolbar inside the window itself, and the
// control that takes the room the window grows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>

#include "platform/gui/anchoring.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/menu.h"
#include "platform/gui/resource.h"
#include "platform/gui/toolbar.h"
#include "platform/gui/window_kinds.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::gui {
namespace {

const DialogResource& gridResource() {
  static const DialogResource d = [] {
    DialogResource r;
    r.name = "GRIDWINDOW";
    r.width = 200;
    r.height = 120;
    ControlResource grid;
    grid.id = 100;
    grid.kind = ControlKind::CustomControl;
    grid.name = "GRID";
    grid.create = &BBROWSER::create;
    r.controls.push_back(grid);
    return r;
  }();
  return d;
}

class GridWindow : public DATAWINDOW {
 public:
  GridWindow() : DATAWINDOW(nullptr, gridResource()) {}
  BBROWSER& grid() const { return *controlAs<BBROWSER>(100); }
  int steps = 0;
};

TEST(InsideDataWindow, SeveralColumnsOpenWithOneReadOfTheRows) {
  const mv::testing::TempFolder folder;
  const std::string file = (folder.path() / "noten.dbf").string();
  ASSERT_TRUE(DBSERVER::DBCREATE(file, {{"NAME", 'C', 10, 0}, {"NOTE01", 'C', 4, 0}, {"NOTE02", 'C', 4, 0}}).isOk());
  DBSERVER server(file, true);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(server.APPEND().isOk());
  server.COMMIT();
  server.UNLOCK();
  server.GOTOP();
  GridWindow window;
  window.widget()->resize(400, 300);
  window.SHOW();
  QApplication::processEvents();
  BBROWSER& grid = window.grid();
  ASSERT_TRUE(grid.USE(&server, {"NAME"}));
  BDATACOLUMN* first = grid.GETCOLUMN(Symbol("NOTE01"));
  BDATACOLUMN* second = grid.GETCOLUMN(Symbol("NOTE02"));
  // Refused as a whole: a column listed twice, a column open already.
  EXPECT_FALSE(grid.OPENCOLUMNS({first, first}));
  EXPECT_FALSE(grid.OPENCOLUMNS({first, grid.GETCOLUMN(Symbol("NAME"))}));
  EXPECT_EQ(grid.OPENCOLUMNCOUNT(), 1);
  const int64_t before = grid.rowsRead();
  const int rows = static_cast<int>(grid.shownRecords().size());
  ASSERT_GT(rows, 1);
  ASSERT_TRUE(grid.OPENCOLUMNS({second, first}));
  EXPECT_EQ(grid.OPENCOLUMNCOUNT(), 3);
  EXPECT_EQ(grid.GETOPENCOLUMN(2), second);
  EXPECT_EQ(grid.GETOPENCOLUMN(3), first);
  EXPECT_LE(grid.rowsRead() - before, rows + 1);  // one view of rows, not one per column
  grid.USE(nullptr);
}

TEST(InsideDataWindow, MenuBarToolbarAndShortcutsLiveInTheWindow) {
  GridWindow window;
  auto resource = parseMenuResource(
      "menu m\npopup BEARBEITEN \"Bearbeiten\"\n item 11 VOR \"Nächster\\tF7\"\nend\naccelerator 11 F7\n");
  ASSERT_TRUE(resource);
  MENU menu(*resource);
  menu.attachInside(window);
  TOOLBAR toolbar;
  toolbar.MENU(&menu);
  toolbar.APPENDITEM(1, 11, QStringLiteral("Weiter"));
  toolbar.attachInside(window);
  window.registerHandler("VOR", [&window] { ++window.steps; });
  QLayout* layout = window.surface()->layout();
  ASSERT_NE(layout, nullptr);
  ASSERT_NE(qobject_cast<QMenuBar*>(layout->menuBar()), nullptr);
  EXPECT_EQ(layout->itemAt(0)->widget(), toolbar.toolBar());  // the toolbar's row above the controls
  EXPECT_TRUE(menu.choose(11));
  EXPECT_TRUE(toolbar.click(11));
  EXPECT_TRUE(menu.pressKey(VK_F7, Modifiers()));
  EXPECT_EQ(window.steps, 3);
}

TEST(InsideDataWindow, TheAnchoredControlTakesTheGrowth) {
  GridWindow window;
  window.widget()->resize(300, 200);
  anchorToGrow(window, window.grid());
  window.SHOW();
  QApplication::processEvents();
  const QSize small = window.grid().widget()->size();
  window.widget()->resize(600, 500);
  QApplication::processEvents();
  const QSize large = window.grid().widget()->size();
  EXPECT_GT(large.width(), small.width() + 200);
  EXPECT_GT(large.height(), small.height() + 200);
  EXPECT_EQ(windowFrame(window), window.widget());  // outside a shell its own widget
}

}  // namespace
}  // namespace mv::platform::gui
