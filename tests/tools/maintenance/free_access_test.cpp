// The helper's "Freier Datenzugriff" on the pupil table while a workstation of the program works on it
// (its own open of the table, as a second program holds it): the warning, the file dialog in the data
// folder, the grid with check boxes, record selector and the two row colours; an edit under the
// record's lock read back by dbfread; a record another program holds refused; a table held
// exclusively, a damaged one and the warning's "Nein" open nothing.
#include <QColor>
#include <QMainWindow>

#include "datacheck/filecheck.h"
#include "platform/gui/testing.h"
#include "platform/runtime/strings.h"
#include "tests/support/outside_tool.h"
#include "tests/tools/maintenance/helper_fixture.h"
#include "startwindows/dtwfreebrowser.h"
#include "users/backup_dialogs.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::DBSERVER;
using platform::Usual;

class FreeAccess : public HelperTest {
 protected:
  void SetUp() override {
    HelperTest::SetUp();
    pointAtSchool();
    {
      BoxScript quiet;
      FILECHECK(nullptr);
    }
    table_ = data_ + "Schueler.dbf";
    DBSERVER t(table_, false);
    ASSERT_TRUE(t.USED());
    for (const char* name : {"Mustermann", "Özdemir", "Weiß"}) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("ZUNAME_S", Usual(std::string(name))));
      ASSERT_TRUE(t.FIELDPUT("LOB", Usual(std::string(name) == "Özdemir")));
    }
    t.CLOSE();
    platform::DBSERVER::closeAll();
  }
  // The warning answered with "Ja" (or "Nein") and the file dialog with the table.
  static void chooseTable(BoxScript& script, const std::string& file, bool yes = true) {
    script.dialog([yes](gui::DIALOGWINDOW& d) {
      auto* warning = dynamic_cast<DLGWARNING*>(&d);
      ASSERT_NE(warning, nullptr);
      EXPECT_NE(warning->TXTWARNING().CAPTION().indexOf("BITTE BEACHTEN!"), -1);
      EXPECT_TRUE(warning->TXTWARNING().CAPTION().endsWith(QString::fromUtf8("Wollen Sie einen Freien Datenzugriff durchführen?")));
      d.ENDDIALOG(yes ? 1 : 2);
    });
    if (yes) script.files({QString::fromStdString(file)});
  }
  static int column(gui::BBROWSER& grid, const char* field) {
    for (int i = 1; i <= grid.OPENCOLUMNCOUNT(); ++i)
      if (grid.GETOPENCOLUMN(i)->FIELDSYM() == platform::Symbol(field)) return i;
    return 0;
  }
  std::string table_;
};

TEST_F(FreeAccess, AnEditUnderTheRecordLockIsReadBackByDbfread) {
  const std::string python = systemPython();
  MV_REQUIRE_TOOL(commandSucceeds(python + " -c 'import dbfread'"), "dbfread (python3-dbfread)");
  DBSERVER program(table_, true);  // the program works on the table meanwhile
  ASSERT_TRUE(program.USED());
  BoxScript script;
  chooseTable(script, table_);
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    shell.mainWindow()->resize(1100, 720);  // room for the window's 526 x 279 dialog units
    EXPECT_TRUE(shell.menu().choose(11503));
    ASSERT_EQ(shell.freeBrowsers().size(), 1u);
    DTWFREEBROWSER& w = *shell.freeBrowsers()[0];
    EXPECT_EQ(w.CAPTION().toStdString(), "Freier Zugriff: " + table_);
    gui::BBROWSER& grid = w.GRID();
    EXPECT_TRUE(grid.ENABLESELECTOR());
    const int name = column(grid, "ZUNAME_S"), lob = column(grid, "LOB");
    ASSERT_GT(name, 0);
    ASSERT_GT(lob, 0);
    EXPECT_EQ(grid.cellText(0, name).trimmed(), "Mustermann");
    EXPECT_FALSE(grid.cellChecked(0, lob));
    EXPECT_TRUE(grid.cellChecked(1, lob)) << "logical fields as check boxes";
    EXPECT_EQ(grid.cellBackground(0, name), QColor(197, 240, 255));
    EXPECT_NE(grid.cellBackground(1, name), QColor(197, 240, 255)) << "rows alternate";
    EXPECT_EQ(grid.cellBackground(2, name), QColor(197, 240, 255));
    EXPECT_TRUE(saveScreenshot(w.widget()->window(), "maintenance_dtwfreebrowser"));
    // An edit of the first pupil's name: its record is locked while the editor is open.
    grid.GOTOP();
    grid.CURRENTCOLUMN(name);
    ASSERT_TRUE(grid.EDIT());
    EXPECT_EQ(w.lockedRecord(), 1);
    {
      DBSERVER other(table_, true);
      EXPECT_FALSE(other.RLOCK(1)) << "held by the editor";
    }
    grid.EDITCONTROL()->TEXTVALUE(QString::fromUtf8("Musterfrau"));
    ASSERT_TRUE(grid.EDITCLOSE());
    EXPECT_EQ(w.lockedRecord(), 0) << "given back once stored";
    // A record the program holds is refused.
    ASSERT_TRUE(program.GOTO(2));
    ASSERT_TRUE(program.RLOCK(2));
    ASSERT_TRUE(grid.GOTO(2));
    grid.CURRENTCOLUMN(name);
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_FALSE(grid.EDIT());
    EXPECT_EQ(w.lockedRecord(), 0);
    ASSERT_TRUE(program.UNLOCK(2));
    // An edit that is abandoned gives the lock back.
    ASSERT_TRUE(grid.EDIT());
    EXPECT_EQ(w.lockedRecord(), 2);
    grid.EDITABANDON();
    EXPECT_EQ(w.lockedRecord(), 0);
  });
  const auto& shown = script.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].caption, QString::fromUtf8("Wählen Sie eine Datenbank aus..."));
  EXPECT_EQ(shown[1].directory.toStdString(), data_);
  EXPECT_EQ(shown[2].text, QString::fromUtf8("Der Datensatz 2 wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\n"
                                             "Bitte versuchen Sie es später noch einmal."));
  program.CLOSE();
  const std::string names = commandOutput(python + " -c \"import dbfread; print('|'.join(r['ZUNAME_S'] for r in dbfread.DBF('" +
                                          table_ + "', encoding='cp1252')))\"");
  EXPECT_EQ(names, "Musterfrau|Özdemir|Weiß\n");
}

TEST_F(FreeAccess, WhatCannotBeOpenedIsToldAndNoWindowStays) {
  writeFile(data_ + "Kaputt.dbf", "keine Tabelle");
  struct Case {
    const char* what;
    std::string file;
    bool exclusive;
  } cases[] = {
      {"held exclusively", table_, true},
      {"no table", data_ + "Kaputt.dbf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<DBSERVER> holder;
    if (c.exclusive) {
      holder = std::make_unique<DBSERVER>(table_, false);
      ASSERT_TRUE(holder->USED());
    }
    BoxScript script;
    chooseTable(script, c.file);
    script.reply(gui::BOXREPLYOKAY);
    run({}, [&](STANDARDSHELLWINDOW& shell) {
      shell.menu().choose(11503);
      EXPECT_TRUE(shell.freeBrowsers().empty());
    });
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].caption, QString::fromUtf8("Datenbank öffnen"));
    EXPECT_EQ(script.shown()[2].text.toStdString(), "Die Datenbank\r\n" + c.file + "\r\nkonnte nicht geöffnet werden.");
  }
}

TEST_F(FreeAccess, TheStockTableOpensInTheOrderBereich) {
  const std::string stock = data_ + "Bestand.dbf";
  ASSERT_TRUE(DBSERVER::DBCREATE(stock, {{"BEREICH", 'C', 10, 0, ""}, {"TEXT", 'C', 20, 0, ""}}));
  {
    DBSERVER t(stock, false);
    for (const char* area : {"Mathe", "Deutsch", "Sport"}) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("BEREICH", Usual(std::string(area))));
    }
    ASSERT_TRUE(t.ORDCREATE(data_ + "Bestand.cdx", "Bereich", "BEREICH"));
    ASSERT_TRUE(t.ORDCREATE(data_ + "Bestand.cdx", "Text", "TEXT"));
  }
  platform::DBSERVER::closeAll();
  BoxScript script;
  chooseTable(script, stock);
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    shell.menu().choose(11503);
    ASSERT_EQ(shell.freeBrowsers().size(), 1u);
    DTWFREEBROWSER& w = *shell.freeBrowsers()[0];
    EXPECT_EQ(platform::UPPER(w.server()->ORDNAME()), "BEREICH");
    const int area = column(w.GRID(), "BEREICH");
    EXPECT_EQ(w.GRID().cellText(0, area).trimmed(), "Deutsch");
    EXPECT_EQ(w.GRID().cellText(2, area).trimmed(), "Sport");
  });
}

TEST_F(FreeAccess, NeinInTheWarningOpensNothing) {
  BoxScript script;
  chooseTable(script, table_, false);
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    shell.menu().choose(11503);
    EXPECT_TRUE(shell.freeBrowsers().empty());
  });
  EXPECT_EQ(script.shown().size(), 1u);
}

}  // namespace
}  // namespace mv::testing
