// Saving the pupil and class tables before an import and bringing the grades back (matched, unmatched,
// an empty saved grade, a saved table of another field order, a copy of an earlier run, a failed
// copy), and moving a school out to drive "E" and into a second installation, whole or not at all,
// with the refusals while another workstation works.
#include <QListWidget>
#include <filesystem>
#include <map>

#include "core/shell/winshell.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/table/dbserver.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/file_trees.h"
#include "users/backup_dialogs.h"
#include "users/moving.h"
#include "users/registration.h"
#include "platform/os/tree_copy.h"
#include "users_commands_fixture.h"
#include "worker.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::DBSERVER;
using platform::Usual;

// A pupil table: barcode, name, the grades, the conversation flag and the form, in the given order.
platform::DbStruct pupilFields(bool reversed) {
  platform::DbStruct rows = {{"BARCODE", 'C', 8, 0}, {"ZUNAME_S", 'C', 50, 0}};
  platform::DbStruct grades;
  for (int i = 1; i <= 50; ++i) grades.push_back({"NOTE" + std::string(i < 10 ? "0" : "") + std::to_string(i), 'C', 4, 0});
  grades.push_back({"GESPRAECH", 'L', 1, 0});
  grades.push_back({"ID_FORM", 'N', 8, 0});
  if (reversed) std::reverse(grades.begin(), grades.end());
  rows.insert(rows.end(), grades.begin(), grades.end());
  return rows;
}

struct Pupil {
  std::string barcode, note01, note02, note50;
  bool gespraech;
  int64_t form;
};

void writePupils(const std::string& file, const std::vector<Pupil>& pupils, bool reversed = false) {
  fs::remove(file);
  fs::remove(file.substr(0, file.size() - 4) + ".cdx");
  ASSERT_TRUE(DBSERVER::DBCREATE(file, pupilFields(reversed)));
  DBSERVER t(file, false);
  for (const Pupil& p : pupils) {
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("BARCODE", Usual(p.barcode)));
    ASSERT_TRUE(t.FIELDPUT("NOTE01", Usual(p.note01)));
    ASSERT_TRUE(t.FIELDPUT("NOTE02", Usual(p.note02)));
    ASSERT_TRUE(t.FIELDPUT("NOTE50", Usual(p.note50)));
    ASSERT_TRUE(t.FIELDPUT("GESPRAECH", Usual(p.gespraech)));
    ASSERT_TRUE(t.FIELDPUT("ID_FORM", Usual(p.form)));
  }
  ASSERT_TRUE(t.ORDCREATE("", "BARCODE", "BARCODE"));
  t.CLOSE();
}

std::vector<Pupil> readPupils(const std::string& file) {
  std::vector<Pupil> out;
  DBSERVER t(file, true, true);
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
    out.push_back({platform::TRIM(t.FIELDGET("BARCODE").asString()), platform::TRIM(t.FIELDGET("NOTE01").asString()),
                   platform::TRIM(t.FIELDGET("NOTE02").asString()), platform::TRIM(t.FIELDGET("NOTE50").asString()),
                   t.FIELDGET("GESPRAECH").asLogic(), t.FIELDGET("ID_FORM").asInteger()});
  return out;
}

bool operator==(const Pupil& a, const Pupil& b) {
  return std::tie(a.barcode, a.note01, a.note02, a.note50, a.gespraech, a.form) ==
         std::tie(b.barcode, b.note01, b.note02, b.note50, b.gespraech, b.form);
}
void PrintTo(const Pupil& p, std::ostream* os) {
  *os << p.barcode << "|" << p.note01 << "|" << p.note02 << "|" << p.note50 << "|" << p.gespraech << "|" << p.form;
}

class Moving : public UsersCommandTest {
 protected:
  void SetUp() override {
    UsersCommandTest::SetUp();
    forgetSavedTablesForTesting();
    setMovingClockForTesting([] { return MovingMoment{2026, 3, 5, 8, 15, 0}; });
    stick_ = folder_.path() / "stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  }
  void TearDown() override {
    setMovingClockForTesting({});
    setMovingRestartForTesting({});
    platform::setTreeCopyHookForTesting({});
    forgetSavedTablesForTesting();
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    UsersCommandTest::TearDown();
  }
  // Answers the drive chooser with "E:\".
  static void chooseE(gui::DIALOGWINDOW& d) {
    auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
    const int e = chooser.LSTDRIVES().FINDITEM("E:\\");
    ASSERT_GT(e, 0);
    chooser.LSTDRIVES().SELECTITEM(e);
    chooser.oDCPSHOK().CLICK();
  }
  static void yes(gui::DIALOGWINDOW& d) { dynamic_cast<gui::PUSHBUTTON*>(d.controlByName("PSHJA"))->CLICK(); }
  // A school root with its settings, a data folder, forms, an updater and the user table.
  static void makeSchool(const std::string& root, const std::string& mark) {
    writeFile(root + "Merovista.ini", "[Setup]\r\nZusatztitel=" + mark + "\r\n");
    writeFile(root + "MRVDaten/Notizen.txt", "Notizen " + mark);
    writeFile(root + "2025_26-2/Noten.txt", "Noten " + mark);
    writeFile(root + "Formulare/Vorlagen/Zeugnis.crd", "Formular " + mark);
    writeFile(root + "Update/mrvupdate.exe", "Updater " + mark);
    writeFile(root + "MerovistaUser.dbf", "Benutzer " + mark);
  }
  fs::path moved() const { return stick_ / "MEROVISTA_Daten_GesamtBackup"; }
  void moveOut(WINSHELL& shell, BoxScript& script) {
    script.dialog(yes).dialog(chooseE).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell.dispatch("UMZUGSICHERN"), DispatchResult::Command);
  }

  fs::path stick_;
};

TEST_F(Moving, SavingCopiesTheTablesUnderBothNamesAndAFailedCopyKeepsTheEarlierOne) {
  writePupils(data_ + "Schueler.dbf", {{"00000001", "2", "3", "1", true, 7}});
  ASSERT_TRUE(DBSERVER::DBCREATE(data_ + "Klassen.dbf", {{"KLASSE", 'C', 14, 0}}));
  ASSERT_TRUE(SAVENOTEN());
  ASSERT_TRUE(SAVEKLASSEN());
  for (const char* f : {"Schueler_alt.dbf", "Schueler_alt.cdx", "Schueler_05_03_2026__08_15_00.dbf", "Schueler_05_03_2026__08_15_00.cdx"})
    EXPECT_EQ(readFile(data_ + f), readFile(data_ + (std::string(f).ends_with("dbf") ? "Schueler.dbf" : "Schueler.cdx"))) << f;
  EXPECT_EQ(readFile(data_ + "Klassen_alt.dbf"), readFile(data_ + "Klassen.dbf"));
  EXPECT_TRUE(fs::exists(data_ + "Klassen_05_03_2026__08_15_00.dbf"));
  EXPECT_FALSE(fs::exists(data_ + "Klassen_alt.cdx"));  // Klassen has no index

  // The next save fails at its first copy: the import hears of it, the earlier copy is whole.
  const std::string before = readFile(data_ + "Schueler_alt.dbf");
  writePupils(data_ + "Schueler.dbf", {{"00000002", "5", "5", "5", false, 1}});
  platform::setTreeCopyHookForTesting([](const std::string& name) { return name != "Schueler_alt.dbf"; });
  const platform::Status failed = SAVENOTEN();
  EXPECT_FALSE(failed.isOk());
  EXPECT_EQ(readFile(data_ + "Schueler_alt.dbf"), before);
  EXPECT_FALSE(fs::exists(data_ + "Schueler_alt.dbf.tmp"));
  // A data folder without the table saves nothing and succeeds.
  fs::remove(data_ + "Klassen.dbf");
  EXPECT_TRUE(SAVEKLASSEN().isOk());
}

TEST_F(Moving, RestoreBringsBackTheSavedGradesByBarcodeAndByName) {
  writePupils(data_ + "Schueler.dbf", {{"00000001", "2", "", "1", true, 7}, {"00000004", "4", "4", "4", true, 9}});
  // Without a save in this run the import's grades stay: an older copy never comes back.
  writeFile(data_ + "Schueler_alt.dbf", readFile(data_ + "Schueler.dbf"));
  EXPECT_FALSE(RESTORENOTEN().isOk());
  ASSERT_TRUE(SAVENOTEN());
  // The import writes the table anew, with its own field order and its own grades.
  writePupils(data_ + "Schueler.dbf", {{"00000001", "6", "3", "6", false, 0}, {"00000003", "1", "1", "1", false, 5}},
              /*reversed=*/true);
  ASSERT_TRUE(RESTORENOTEN());
  EXPECT_EQ(readPupils(data_ + "Schueler.dbf"), (std::vector<Pupil>{
                                                    {"00000001", "2", "", "1", true, 7},   // matched; the empty grade too
                                                    {"00000003", "1", "1", "1", false, 5}  // unmatched: the import's
                                                }));
}

TEST_F(Moving, MovingOutCopiesTheSchoolWithADatedSettingsFileAndAFailedCopyChangesNothing) {
  makeSchool(root_, "alt");
  const auto school = tree(root_);
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      saveScreenshot(d.widget(), "moving_dlgwarning");
      yes(d);
    });
    script.dialog(chooseE).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
    shell.dispatch("UMZUGSICHERN");
    const auto texts = boxTexts(script);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Gesichert wird: " + root_ + "\r\nZiel-Verzeichnis:   E:\\MEROVISTA_Daten_GesamtBackup");
    EXPECT_EQ(texts[1], "Sichern der Daten ist beendet.");
  }
  auto out = tree(moved());
  EXPECT_EQ(out.count("Merovista.ini"), 0u);
  EXPECT_EQ(out["Merovista_20260305_081500.ini"], school.at("Merovista.ini"));
  for (const char* f : {"MRVDaten/Notizen.txt", "2025_26-2/Noten.txt", "Formulare/Vorlagen/Zeugnis.crd"}) EXPECT_EQ(out[f], school.at(f)) << f;
  EXPECT_EQ(tree(root_), school);  // the live settings file never left its place

  // A second run later: both dated settings files stay side by side.
  setMovingClockForTesting([] { return MovingMoment{2026, 3, 6, 9, 0, 5}; });
  writeFile(root_ + "MRVDaten/Notizen.txt", "Notizen neu");
  {
    BoxScript script;
    moveOut(shell, script);
  }
  out = tree(moved());
  EXPECT_TRUE(out.count("Merovista_20260305_081500.ini") && out.count("Merovista_20260306_090005.ini"));
  EXPECT_EQ(out["MRVDaten/Notizen.txt"], "Notizen neu");

  // A copy that fails part-way leaves the moving folder as the last complete run made it.
  writeFile(root_ + "MRVDaten/Notizen.txt", "Notizen kaputt");
  platform::setTreeCopyHookForTesting([](const std::string& relative) { return relative != "MRVDaten/Notizen.txt"; });
  {
    BoxScript script;
    script.dialog(yes).dialog(chooseE).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
    shell.dispatch("UMZUGSICHERN");
    EXPECT_EQ(boxTexts(script).back().rfind("Es ist ein Fehler beim Sichern der Daten aufgetreten.", 0), 0u);
  }
  EXPECT_EQ(tree(moved()), out);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(stick_)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"MEROVISTA_Daten_GesamtBackup"});
}

TEST_F(Moving, MovingInTakesTheTreeWithoutUpdaterAndUserTableWholeOrNotAtAll) {
  makeSchool(root_, "alt");
  WINSHELL shell(ShellMode::Admin);
  {
    BoxScript script;
    moveOut(shell, script);
  }
  // The new computer: a fresh installation with a school 001 of its own.
  const std::string root2 = folder_.withSep() + "Neu/001/";
  makeSchool(root2, "neu");
  fs::remove_all(root2 + "2025_26-2");
  SETGLOBAL(key::CINIPFAD, root2);
  SETGLOBAL(key::CDATPFAD, root2 + "MRVDaten/");
  const auto fresh = tree(root2);

  // A copy that fails part-way changes nothing.
  platform::setTreeCopyHookForTesting([](const std::string& relative) { return relative != "Formulare/Vorlagen/Zeugnis.crd"; });
  bool restarted = false;
  setMovingRestartForTesting([&] { restarted = true; });
  const auto moveIn = [&](BoxScript& script) {
    script.dialog(yes).dialog(chooseE).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell.dispatch("UMZUGEINLESEN");
  };
  {
    BoxScript script;
    moveIn(script);
    const auto texts = boxTexts(script);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Eingelesen wird nach " + folder_.withSep() + "Neu/001.");
    EXPECT_EQ(texts.back().rfind("Es ist ein Fehler beim Zurücklesen der Daten aufgetreten.", 0), 0u) << texts.back();
  }
  EXPECT_EQ(tree(root2), fresh);
  EXPECT_FALSE(restarted);

  platform::setTreeCopyHookForTesting({});
  {
    BoxScript script;
    moveIn(script);
    EXPECT_EQ(boxTexts(script).back(), "Zurücklesen der Daten ist beendet.\r\nMerovista wird jetzt beendet. Bitte starten Sie das Programm neu.");
  }
  EXPECT_TRUE(restarted);
  auto now = tree(root2);
  EXPECT_EQ(now["MRVDaten/Notizen.txt"], "Notizen alt");
  EXPECT_EQ(now["2025_26-2/Noten.txt"], "Noten alt");
  EXPECT_EQ(now["Formulare/Vorlagen/Zeugnis.crd"], "Formular alt");
  EXPECT_EQ(now["Merovista.ini"], fresh.at("Merovista.ini"));               // the live settings stay
  EXPECT_EQ(now["Merovista_20260305_081500.ini"], readFile(root_ + "Merovista.ini"));  // the dated one beside
  EXPECT_EQ(now["Update/mrvupdate.exe"], "Updater neu");                  // no program arrives
  EXPECT_EQ(now["MerovistaUser.dbf"], "Benutzer neu");                    // nor a foreign user table
}

TEST_F(Moving, AnotherWorkstationAtWorkStopsBothMoves) {
  makeTables(data_);
  const std::string ready = folder_.withSep() + "bereit";
  WorkerGuard other(startWorker({"stay", prog_, root_, data_, "Lehrer2", folder_.withSep() + "bericht.txt", ready}));
  ASSERT_EQ(waitUntilReady(ready), "angemeldet");
  WINSHELL shell(ShellMode::Admin);
  for (const char* command : {"UMZUGSICHERN", "UMZUGEINLESEN"}) {
    SCOPED_TRACE(command);
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch(command);
    EXPECT_EQ(boxTexts(script), std::vector<std::string>{"Es sind noch weitere Anwender außer Ihnen in MEROVISTA angemeldet. "
                                                         "Dadurch ist die gewählte Aktion nicht möglich."});
  }
  EXPECT_FALSE(fs::exists(moved()));
  other.kill();
}

}  // namespace
}  // namespace mv::testing
