// The core's own shell commands: the checks they make before they open another subsystem's window,
// their boxes, and the notice when that window is not built.
#include <gtest/gtest.h>

#include "core/startup/conventions.h"
#include "core/shell/fenster.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;

class ShellCommandsTest : public mv::testing::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    cwd_ = std::filesystem::current_path();  // free access makes the data folder current
    data_ = folder_.withSep() + "MRVDaten/";
    std::filesystem::create_directories(folder_.path() / "MRVDaten");
    SETGLOBAL(key::CINIPFAD, folder_.withSep());
    SETGLOBAL(key::CDATPFAD, data_);
    SETGLOBAL(key::CPRGPFAD, folder_.withSep());
    setDataFolder(data_);
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    setDefaultFolder("");
    std::filesystem::current_path(cwd_);
    ShellTest::TearDown();
  }
  // A table of the data folder with n records.
  void table(const char* name, int records) {
    const std::string file = data_ + name;
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(file, {{"NAME", 'C', 10, 0, ""}}));
    platform::DBSERVER t(file, false);
    for (int i = 0; i < records; ++i) ASSERT_TRUE(t.APPEND());
    t.CLOSE();
  }
  // Registers a stand-in window class that counts how often it was made.
  void standIn(const char* name) {
    CommandRegistry::instance().registerWindowClass(name, [this, name](WINSHELL& s, const Usual&) {
      opened_.push_back(name);
      return std::make_unique<DIALOGWINDOW>(&s, mv::testing::standInResource(), false);
    });
  }

  std::filesystem::path cwd_;
  mv::testing::TempFolder folder_;
  std::string data_;
  std::vector<std::string> opened_;
};

struct GuardCase {
  const char* command;
  const char* table;      // a table of the data folder the command looks into ("" for none)
  int records;
  const char* window;     // the window class it opens when the check passes
  const char* text;       // the box when the check fails ("" when it passes)
  const char* caption;
};

TEST_F(ShellCommandsTest, ChecksBeforeOpening) {
  const char* noPupils =
      "Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.";
  const GuardCase cases[] = {
      {"ZEUGNIS", "Schueler.dbf", 0, "DTAZEUGNIS", noPupils, "Bitte beachten"},
      {"ZEUGNIS", "Schueler.dbf", 3, "DTAZEUGNIS", "", ""},
      {"NOTENKARTEIKARTE", "Schueler.dbf", 0, "DTANKK", noPupils, "Bitte beachten"},
      {"NOTENKARTEIKARTE", "Schueler.dbf", 1, "DTANKK", "", ""},
      {"FAECHERKANON", "Klassen.dbf", 0, "DLGFAECHER",
       "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.", "Info"},
      {"FAECHERKANON", "Klassen.dbf", 2, "DLGFAECHER", "", ""},
      {"NOTENWORTE", "Notenworte.dbf", 0, "DLGNOTENWORTE",
       "Unvollständige Installation!\r\nDatei Notenworte.dbf ist leer.", "Bitte beachten!"},
      {"NOTENWORTE", "Notenworte.dbf", 6, "DLGNOTENWORTE", "", ""},
      {"ZEUGNIS", "", 0, "DTAZEUGNIS", noPupils, "Bitte beachten"},  // no pupil table at all
  };
  SETGLOBAL(key::ADMIN, true);  // no start window after the warning
  WINSHELL shell(ShellMode::Admin);
  for (const GuardCase& c : cases) {
    platform::DBSERVER::closeAll();
    for (const char* t : {"Schueler.dbf", "Klassen.dbf", "Notenworte.dbf"}) std::filesystem::remove(data_ + t);
    if (*c.table) table(c.table, c.records);
    standIn(c.window);
    opened_.clear();
    BoxScript script;
    if (*c.text) script.reply(BOXREPLYOKAY);
    EXPECT_EQ(shell.dispatch(c.command), DispatchResult::Command);
    if (*c.text) {
      ASSERT_EQ(script.shown().size(), 1u) << c.command;
      EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.text));
      EXPECT_EQ(script.shown()[0].caption, QString::fromUtf8(c.caption));
      EXPECT_TRUE(opened_.empty()) << c.command;
    } else {
      EXPECT_EQ(opened_, std::vector<std::string>{c.window}) << c.command;
    }
  }
}

TEST_F(ShellCommandsTest, NoticeWhenTheWindowIsNotBuilt) {
  WINSHELL shell(ShellMode::Admin);
  for (const char* command : {"SYSTEMINFO", "EINRICHTEN", "MAILVERSAND", "TEXTFORMAT", "NKK_FAECHERKANON",
                              "ZEIGESTARTFENSTERADMIN", "HELPABOUTDIALOG"}) {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    shell.dispatch(command);
    ASSERT_EQ(script.shown().size(), 1u) << command;
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNotBuiltText.data())) << command;
  }
}

TEST_F(ShellCommandsTest, WordingLibraryOnlyOnce) {
  WINSHELL shell(ShellMode::User);
  QString caption;
  CommandRegistry::instance().registerWindowClass("DTAFORMULIERUNG", [&](WINSHELL& s, const Usual&) {
    auto w = std::make_unique<DIALOGWINDOW>(&s, mv::testing::standInResource(), false);
    return w;
  });
  {
    BoxScript script;
    shell.dispatch("FORMULIERUNGEN");
    EXPECT_EQ(shell.ownedWindowCount(), 1u);
  }
  SETGLOBAL(key::FORMULIERUNGSFENSTER, true);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  shell.dispatch("FORMULIERUNGEN");
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Das Fenster ist bereits geöffnet!");
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  EXPECT_EQ(shell.ownedWindowCount(), 1u);
}

TEST_F(ShellCommandsTest, WindowSizesResetHelpAndFreeAccess) {
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  ASSERT_TRUE(iniWriteString(folder_.withSep() + "Merovista.ini", fensterSection("EingabeFenster"), "Width", "800"));
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    shell.dispatch("RESTOREORIGINALFENSTER");
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kFensterResetText.data()));
    EXPECT_FALSE(iniHasKey(folder_.withSep() + "Merovista.ini", fensterSection("EingabeFenster"), "Width"));
  }
  {  // a missing help file is said
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    shell.dispatch("HELPINDEX");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.contains("merovista.chm"));
  }
  {  // free access: cancelled file choice does nothing; a file that is no table is refused
    BoxScript script;
    script.cancel();
    shell.dispatch("FREIERZUGRIFF");
    EXPECT_EQ(script.shown().size(), 1u);  // the file dialog only
  }
  mv::testing::writeFile(folder_.path() / "MRVDaten" / "kaputt.dbf", "keine Tabelle");
  {
    BoxScript script;
    script.files({QString::fromStdString(data_ + "kaputt.dbf")}).reply(BOXREPLYOKAY);
    shell.dispatch("FREIERZUGRIFF");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, QString::fromUtf8("Datenbank öffnen"));
    EXPECT_EQ(script.shown()[1].text.toStdString(),
              "Die Datenbank\r\n" + data_ + "kaputt.dbf\r\nkonnte nicht geöffnet werden.");
  }
  table("Klassen.dbf", 2);
  standIn("DTWFREEBROWSER");
  BoxScript script;
  script.files({QString::fromStdString(data_ + "Klassen.dbf")});
  opened_.clear();
  shell.dispatch("FREIERZUGRIFF");
  EXPECT_EQ(opened_, std::vector<std::string>{"DTWFREEBROWSER"});
}

}  // namespace
}  // namespace mv
