// The free table browser and its command: administrator mode only, the table opened shared and
// writable with the grid's settings, "Bestand.dbf" in order "Bereich", the window's geometry and
// anchoring, two browsers on one file, and the record lock of a cell edit (a record held elsewhere is
// not written; the value typed is in the file after the edit).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMdiSubWindow>
#include <filesystem>
#include <string>

#include "core/common/fileutils.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/app.h"
#include "platform/runtime/strings.h"
#include "startwindows/dtwfreebrowser.h"
#include "tests/startwindows/free_browser_workstation.h"
#include "tests/startwindows/startwindows_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::gui;
using platform::Symbol;
using platform::gui::testing::BoxScript;

// Drives the free table browser through the shell's command and checks what reaches the table, the
// ini file and the frame. SetUp turns administrator mode on, writes a pupil table of two rows and
// registers a maker that notes each browser. open() scripts the answer to the file dialog,
// dispatches the command and hands back the browser noted last. The tests then work on the grid
// and its server, and look at the same file through a second server or a second process. The
// settings and the table have to stand before open() is called.
class FreeBrowserTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    SETGLOBAL(key::ADMIN, true);
    // The size TheTableInTheGrid reads back as the grid's POINTSIZE.
    SETGLOBAL(key::BROWSERSCHRIFT, int64_t(12));
    mv::testing::writeFreeBrowserPupils(data_ + "Schueler.dbf");
    // The window the command makes, as the program's registration makes it, noted for the test.
    CommandRegistry::instance().registerWindowClass(
        "DTWFREEBROWSER", [this](WINSHELL&, WINDOW& owner, const platform::Usual&) -> std::unique_ptr<WINDOW> {
          // The window's ownership goes back to the caller with the return; the test keeps a plain
          // pointer, which is good only while the window lives.
          auto made = createFreeBrowser(&owner);
          browsers_.push_back(made.get());
          return made;
        });
  }
  // FREIERZUGRIFF with the file chosen; the browser it opened (null when none).
  DTWFREEBROWSER* open(WINSHELL& shell, const std::string& file) {
    // Emptied first, so that a refused command gives null and not the browser of an earlier call.
    // A test with two browsers therefore keeps the first by the pointer it was given.
    browsers_.clear();
    BoxScript script;
    // The answer must be waiting before the dispatch, which asks for the file while it runs. The
    // script ends with this method, so a box shown later needs a script of the test's own.
    script.files({QString::fromStdString(file)});
    shell.dispatch("FREIERZUGRIFF");
    return browsers_.empty() ? nullptr : browsers_.back();
  }
  static QWidget* frame(DTWFREEBROWSER& b) { return windowFrame(b); }

  // Holds what the latest open() made, without owning it.
  std::vector<DTWFREEBROWSER*> browsers_;
};

// Tries both ways to the window, the command and the window class, and expects the same box from
// each.
TEST_F(FreeBrowserTest, AdministratorModeOnly) {
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  {
    // This script has its own scope, so the count below belongs to the command alone: one entry
    // means the refusal came in place of the file dialog and not after it.
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    shell.dispatch("FREIERZUGRIFF");
    ASSERT_EQ(script.shown().size(), 1u) << "no file dialog";
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kFreeBrowserAdminOnlyText));
    EXPECT_EQ(script.shown()[0].caption, "Freier Zugriff");
  }
  // The window class of the program's registration refuses as well.
  registerStartWindowCommands();
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  // A refusal gives a null window besides the box, so callers of the class must expect null.
  EXPECT_EQ(shell.createWindowClass(Symbol("DTWFREEBROWSER")), nullptr);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kFreeBrowserAdminOnlyText));
  // The same shell, still made for user mode, now gets its browser: the registered maker goes by
  // the global at the time of the call, not by the shell's mode or the state at registration.
  SETGLOBAL(key::ADMIN, true);
  auto made = shell.createWindowClass(Symbol("DTWFREEBROWSER"));
  EXPECT_NE(dynamic_cast<DTWFREEBROWSER*>(made.get()), nullptr);
}

TEST_F(FreeBrowserTest, TheTableInTheGrid) {
  // Noted before the command runs, to show that choosing a file elsewhere does not move the
  // process to that folder.
  const fs::path before = fs::current_path();
  WINSHELL shell(ShellMode::Admin);
  shell.SHOW();
  DTWFREEBROWSER* b = open(shell, data_ + "Schueler.dbf");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(fs::current_path(), before) << "the current folder stays";
  EXPECT_EQ(b->CAPTION().toStdString(), "Freier Zugriff: " + data_ + "Schueler.dbf");
  BBROWSER& grid = b->BROWSER();
  ASSERT_NE(b->server(), nullptr);
  EXPECT_TRUE(b->server()->isShared());
  EXPECT_FALSE(b->server()->isReadOnly());
  EXPECT_EQ(b->server()->RECNO(), 1);
  EXPECT_TRUE(grid.ENABLESELECTOR());
  EXPECT_EQ(grid.CURRENTMODE(), Symbol("CELL"));
  EXPECT_EQ(grid.FONT().FACENAME_X(), "Arial");
  EXPECT_EQ(grid.FONT().POINTSIZE(), 12);
  // One column for each field of the pupil table: ZUNAME, VORNAME, AKTIV.
  EXPECT_EQ(grid.OPENCOLUMNCOUNT(), 3);
  // Rows count from 0 and columns from 1: (0, 1) is ZUNAME of the first pupil, (1, 3) further down
  // is AKTIV of the second.
  EXPECT_EQ(grid.cellText(0, 1).trimmed(), "Abel");
  EXPECT_TRUE(grid.cellChecked(0, 3)) << "logic fields as check boxes";
  EXPECT_FALSE(grid.cellChecked(1, 3));
  EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
  EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));
  EXPECT_EQ(b->helpDisplay().FILE(), folder_.withSep() + "Merovista.chm");
  EXPECT_TRUE(b->helpDisplay().ENABLEHTMLHELP());
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(frame(*b))->isMaximized()) << "the screen is narrower than 1024 pixels";
  APP::pumpPendingEvents();
  EXPECT_TRUE(mv::testing::saveScreenshot(shell.widget(), "freier_zugriff_schueler"));
  {  // help at its keyword: the missing file is said
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    b->oDCPSHHILFE().CLICK();
    ASSERT_EQ(script.shown().size(), 1u);
  }
  // A typed value is in the file once the edit ends; the lock is gone with it.
  grid.CURRENTCOLUMN(2);
  // The edit works on the current cell: the grid still stands on record 1, and column 2 is
  // VORNAME. The lock it takes is therefore on record 1, the one the second server asks for below.
  ASSERT_TRUE(grid.EDIT());
  grid.EDITCONTROL()->TEXTVALUE("Geaendert");
  ASSERT_TRUE(grid.EDITCLOSE());
  // A second server on the same file plays the other workstation. It reads from the table and not
  // from the grid, so it finds the new name only if the edit wrote it.
  platform::DBSERVER other(data_ + "Schueler.dbf", true);
  ASSERT_TRUE(other.USED());
  EXPECT_EQ(platform::RTRIM(other.FIELDGET("VORNAME").asString()), "Geaendert");
  // This serves two ends: it shows that record 1 was free again, and it keeps the record locked
  // for the refused edit in the next block.
  EXPECT_TRUE(other.RLOCK(1)) << "the edit's lock was given back";
  {  // held elsewhere: the box, and nothing written
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_FALSE(grid.EDIT());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kRecordBusyText));
    EXPECT_FALSE(grid.EDITCONTROL());
  }
  other.UNLOCK(1);
  // Bestand.dbf is shown in order "Bereich".
  mv::testing::writeFreeBrowserStock(data_ + "BESTAND.DBF");
  // open() forgets the pupils' browser in browsers_, but that window stays open, so b and grid can
  // still be used below.
  DTWFREEBROWSER* stock = open(shell, data_ + "BESTAND.DBF");
  ASSERT_NE(stock, nullptr);
  // Compared in capitals, so the spelling in which the order's name comes back does not matter.
  EXPECT_EQ(platform::UPPER(stock->server()->ORDNAME()), "BEREICH");
  EXPECT_EQ(grid.SERVER(), b->server()) << "each browser has its own server";
  EXPECT_NE(stock->server(), b->server());
}

TEST_F(FreeBrowserTest, GeometryAndAnchoring) {
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Fenstersicherung", "1"));
  const std::string section = SYSINFO_GETCOMPUTERNAME() + "_FreierZugriff";
  WINSHELL shell(ShellMode::Admin);
  shell.SHOW();
  // Leaves room for the larger frame: at 10, 20 with 1000 x 650 it grows by 200 and 150 and ends
  // at 1210, 820, inside 1400 x 1000.
  shell.widget()->resize(1400, 1000);
  DTWFREEBROWSER* b = open(shell, data_ + "Schueler.dbf");
  ASSERT_NE(b, nullptr);
  QWidget* f = frame(*b);
  // The browser may open maximized, and a fixed geometry needs a normal window first.
  f->showNormal();
  f->setGeometry(10, 20, 1000, 650);
  APP::pumpPendingEvents();
  // Taken after the events have been handled, so these are the places of the settled layout and
  // not those from before the resize.
  const QRect grid0 = b->BROWSER().widget()->geometry();
  const QRect close0 = b->oDCPSHCLOSE().widget()->geometry();
  const QRect help0 = b->oDCPSHHILFE().widget()->geometry();
  EXPECT_LT(help0.x(), close0.x()) << "help at the left";
  const QSize size0 = f->size();
  f->resize(size0.width() + 200, size0.height() + 150);
  APP::pumpPendingEvents();
  // Stops the test if the frame did not take the size, since the differences below would then say
  // nothing about anchoring.
  ASSERT_EQ(f->size(), QSize(size0.width() + 200, size0.height() + 150));
  const QRect grid1 = b->BROWSER().widget()->geometry();
  const QRect close1 = b->oDCPSHCLOSE().widget()->geometry();
  const QRect help1 = b->oDCPSHHILFE().widget()->geometry();
  // The grid hangs on all four sides and takes the whole growth of 200 and 150. The close button
  // moves by both amounts, being held right and below; help moves down by 150 and keeps its x,
  // being held left and below.
  EXPECT_EQ(grid1.width() - grid0.width(), 200);
  EXPECT_EQ(grid1.height() - grid0.height(), 150);
  EXPECT_EQ(close1.x() - close0.x(), 200);
  EXPECT_EQ(close1.y() - close0.y(), 150);
  EXPECT_EQ(help1.x(), help0.x());
  EXPECT_EQ(help1.y() - help0.y(), 150);
  // Closed by its frame: nothing kept.
  frame(*b)->close();
  APP::pumpPendingEvents();
  // The frame was 1200 wide when it closed, so any width kept here would show as a number other
  // than 0.
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Width"), 0) << "asked for (written as 0), not kept";
  // "&Schließen" keeps size and place; the next browser opens with them.
  b = open(shell, data_ + "Schueler.dbf");
  ASSERT_NE(b, nullptr);
  frame(*b)->showNormal();
  frame(*b)->setGeometry(30, 40, 720, 480);
  b->oDCPSHCLOSE().CLICK();
  APP::pumpPendingEvents();
  // The four numbers are those given to setGeometry above, 30, 40, 720, 480. They are all
  // different, so a mix-up of two keys would show.
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Width"), 720);
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Height"), 480);
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Pos_x"), 30);
  EXPECT_EQ(iniInt(schoolIniFile(), section, "Pos_y"), 40);
}

TEST_F(FreeBrowserTest, TwoBrowsersOnOneFile) {
  WINSHELL shell(ShellMode::Admin);
  DTWFREEBROWSER* first = open(shell, data_ + "Schueler.dbf");
  DTWFREEBROWSER* second = open(shell, data_ + "Schueler.dbf");
  ASSERT_TRUE(first && second);
  // Fetched before the first browser closes, so the check below looks at the server the second one
  // had all along.
  platform::DBSERVER* secondServer = second->server();
  first->oDCPSHCLOSE().CLICK();
  APP::pumpPendingEvents();
  // Pumping events outside a running event loop need not carry out Qt's deferred deletions. They
  // are sent here by name, so that the first browser is really gone before the second one's table
  // is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(secondServer->USED()) << "the other browser's table stays open";
  EXPECT_EQ(second->BROWSER().cellText(0, 1).trimmed(), "Abel");
}

// Two workstations edit the first pupil: the second is told, the first's value is in the file.
TEST_F(FreeBrowserTest, TwoWorkstationsOneRecord) {
  MV_REQUIRE_TOOL(mv::testing::haveDbfread(), "python3-dbfread");
  const std::string held = folder_.withSep() + "gehalten";
  const std::string go = folder_.withSep() + "weiter";
  const std::string report = folder_.withSep() + "bericht.txt";
  // The arguments after "--workstation" are read by position in runFreeBrowserWorkstation: "edit"
  // is its a[0], the value "Erste" its a[6].
  const pid_t child = mv::testing::startSelf(
      "test_startwindows", {"--workstation", "edit", folder_.withSep(), data_, report, held, go, "Erste"});
  // The held file appears after the child has started its edit. Without this wait the browser here
  // could reach the record first, and the refusal below would be a matter of luck.
  ASSERT_TRUE(mv::testing::waitForFile(held));
  WINSHELL shell(ShellMode::Admin);
  DTWFREEBROWSER* b = open(shell, data_ + "Schueler.dbf");
  ASSERT_NE(b, nullptr);
  b->BROWSER().CURRENTCOLUMN(2);
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_FALSE(b->BROWSER().EDIT());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kRecordBusyText));
  }
  // The child ends its edit only after this file appears, so its lock covered the whole refused
  // attempt.
  mv::testing::writeWhole(go, "los");
  // Waiting for the child's end comes before reading: by then its report and its change to the
  // table are written.
  EXPECT_EQ(mv::testing::waitChild(child), 0);
  // Exactly one line: a failed step or an unanswered box in the child would add another and fail
  // the comparison.
  EXPECT_EQ(mv::testing::fileLines(report), std::vector<std::string>{"written"});
  EXPECT_EQ(mv::testing::dbfreadField(data_ + "Schueler.dbf", 0, "VORNAME"), "Erste");
}

}  // namespace
}  // namespace mv::testing
