// The grade-index-card export through the administrator menu's command on a drive mapped to a test
// folder: the six files, byte for byte and read by dbfread; the refusals (no grade table, no drive, a
// read-only drive, a missing subject table); a second export; a table another process holds.
#include <thread>

#include "core/startup/startup.h"
#include "exchange/nkk_export.h"
#include "exchange_fixture.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "tests/support/child_process.h"
#include "tests/support/kill_trials.h"
#include "tests/support/outside_tool.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

constexpr const char* kFine =
    "Es ist KEIN Fehler beim Speichern aufgetreten!\r\nDiese Daten können nun in Velmarkiste eingelesen werden.";
// Both texts are compared with the whole text of the box, so the line breaks inside them have to
// match as well.
constexpr const char* kFailed = "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !";

// Drive E is a folder below the test's own folder, so an export writes to an ordinary directory
// whose files can be read back. writeCards makes the source tables, run drives the command and
// returns the texts of the boxes shown, and each test compares those texts and the files below
// target().
class NkkExport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    conventions_ = applyRuntimeConventions();  // the helper classes reach the drives through the core
    registerUsersCommands();
    stick_ = folder_.path() / "stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    // One writable root entry stands in for the machine's mounts, so they do not decide the
    // outcome.
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    cards_ = folder_.withSep() + "NKK/";
    writeCards("2");
  }
  // The drive root and the mount table outlive the fixture object, so they are put back here for
  // the tests that follow, before the base class clears up.
  void TearDown() override {
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    conventions_.reset();
    ExchangeTest::TearDown();
  }
  // The index-card tables: grades (two records, the first grade given) and subjects, with indexes.
  void writeCards(const std::string& grade) {
    // Tables are closed before their files are deleted and made anew; a test calls this again
    // after an export has used them. Removing a file that is not there is no error, so the first
    // call works too.
    platform::DBSERVER::closeAll();
    for (const char* f : {"NKK_Noten.dbf", "NKK_Noten.cdx", "NKK_Faecher.dbf", "NKK_Faecher.cdx"}) fs::remove(cards_ + f);
    makeTable(cards_ + "NKK_Noten.dbf",
              {{"BARCODE", 'C', 8, 0, ""}, {"ID_FACH", 'N', 8, 0, ""}, {"NOTE", 'C', 3, 0, ""}},
              {{{"BARCODE", Usual("1001")}, {"ID_FACH", Usual(int64_t{1})}, {"NOTE", Usual(grade)}},
               {{"BARCODE", Usual("1002")}, {"ID_FACH", Usual(int64_t{1})}, {"NOTE", Usual("3")}}},
              {{"BARCODE", "BARCODE"}});
    makeTable(cards_ + "NKK_Faecher.dbf", {{"ID_FACH", 'N', 8, 0, ""}, {"BEZEICH", 'C', 40, 0, ""}},
              {{{"ID_FACH", Usual(int64_t{1})}, {"BEZEICH", Usual("Deutsch")}}}, {{"ID_FACH", "ID_FACH"}});
  }
  // The folder the export makes on the drive itself; SetUp creates only the drive's root.
  fs::path target() const { return stick_ / "XQ-Export" / "NKK2XQ"; }

  // Runs the command through the registration; drive: the entry chosen ("" cancels the chooser).
  std::vector<std::string> run(BoxScript& script, const char* drive = "E:\\", bool box = true) {
    // The answers are queued before the dispatch, because the chooser and the box come up while
    // the command is running.
    script.dialog([drive](gui::DIALOGWINDOW& d) {
      auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
      if (!*drive) {
        chooser.oDCPSHCANCEL().CLICK();
        return;
      }
      const int e = chooser.LSTDRIVES().FINDITEM(drive);
      // A failed assertion leaves only this handler, not the test, and the chooser is then left
      // without a click.
      ASSERT_GT(e, 0);
      chooser.LSTDRIVES().SELECTITEM(e);
      chooser.oDCPSHOK().CLICK();
    });
    if (box) script.reply(gui::BOXREPLYOKAY);
    WINSHELL shell(ShellMode::Admin);
    EXPECT_EQ(shell.dispatch("NKK_EXPORT"), DispatchResult::Command);
    return texts(script);
  }

  fs::path stick_;
  // Ends with a slash, so file names are appended directly.
  std::string cards_;
  // Held from SetUp to TearDown, since the handler has to stay in place while the commands run.
  std::unique_ptr<platform::ScopedErrorHandler> conventions_;
};

TEST_F(NkkExport, TheSixFilesArriveByteForByteAndASecondExportOverwritesThem) {
  BoxScript script;
  EXPECT_EQ(run(script), std::vector<std::string>{kFine});
  EXPECT_EQ(script.shown().back().caption, QStringLiteral("Hinweis"));
  // Comparing the whole set also catches a surplus file and a name in the wrong case: the grade
  // files arrive with upper-case extensions although their sources have lower-case ones.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(target())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"NKK_Noten.DBF", "NKK_Noten.CDX", "NKK_Faecher.dbf", "NKK_Faecher.cdx",
                                          "NKK_Klassen.dbf", "NKK_Klassen.cdx"}));
  // Name on the drive and the file it must equal. The class table comes from the school's data
  // folder, not from the cards.
  const std::pair<const char*, std::string> sources[] = {
      {"NKK_Noten.DBF", cards_ + "NKK_Noten.dbf"},     {"NKK_Noten.CDX", cards_ + "NKK_Noten.cdx"},
      {"NKK_Faecher.dbf", cards_ + "NKK_Faecher.dbf"}, {"NKK_Faecher.cdx", cards_ + "NKK_Faecher.cdx"},
      {"NKK_Klassen.dbf", data("Klassen.dbf")},        {"NKK_Klassen.cdx", data("Klassen.cdx")}};
  for (const auto& [name, source] : sources) EXPECT_EQ(readFile(target() / name), readFile(source)) << name;
  EXPECT_EQ(readFile(cards_ + "NKK_Klassen.dbf"), readFile(data("Klassen.dbf"))) << "the copy beside the cards";
  // A second export with a changed grade overwrites the files on the drive.
  writeCards("1");
  BoxScript again;
  EXPECT_EQ(run(again), std::vector<std::string>{kFine});
  EXPECT_EQ(readFile(target() / "NKK_Noten.DBF"), readFile(cards_ + "NKK_Noten.dbf"));
  // Only the first record takes the new grade, so "2", "3" has become "1", "3".
  EXPECT_EQ(column((target() / "NKK_Noten.DBF").string(), "NOTE"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(NkkExport, TheFilesOnTheDriveAreReadByDbfread) {
  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
  BoxScript script;
  ASSERT_EQ(run(script), std::vector<std::string>{kFine});
  // One line per record, the fields separated by a blank: barcode 1001, subject 1 and grade 2 give
  // "1001 1 2".
  const struct {
    const char* file;
    std::string records;
  } cases[] = {
      {"NKK_Noten.DBF", "1001 1 2\n1002 1 3\n"},
      {"NKK_Faecher.dbf", "1 Deutsch\n"},
      {"NKK_Klassen.dbf", "100 5a\n200 6b\n"},
  };
  // Python expressions put between the parentheses of print(*(...)). Each needs at least two
  // fields: a single one would make no tuple, and its text would be printed letter by letter.
  const std::map<std::string, std::string> fields = {
      {"NKK_Noten.DBF", "r['BARCODE'].strip(), r['ID_FACH'], r['NOTE'].strip()"},
      {"NKK_Faecher.dbf", "r['ID_FACH'], r['BEZEICH'].strip()"},
      {"NKK_Klassen.dbf", "r['ID_KLASSE'], r['KLASSE'].strip()"}};
  for (const auto& c : cases)
    EXPECT_EQ(commandOutput(systemPython() + " -c \"import dbfread,sys; [print(*(" + fields.at(c.file) +
                            ")) for r in dbfread.DBF(sys.argv[1], encoding='cp1252')]\" '" + (target() / c.file).string() +
                            "'"),
              c.records)
        << c.file;
}

TEST_F(NkkExport, RefusalsAndFailuresGiveTheirMessage) {
  // The last two columns show how far the export came. Without a grade table it stops before the
  // class copy; a cancelled chooser or a read-only drive stops it after that copy but before the
  // drive; a missing subject table is noticed only when files are already on the drive.
  const struct {
    const char* what;
    std::function<void()> prepare;
    const char* drive;  // nullptr: no drive choice is asked
    std::vector<std::string> boxes;
    const char* caption;
    bool classCopy;     // "NKK_Klassen.dbf" made beside the cards
    bool filesOnDrive;  // anything in the export folder
  } cases[] = {
      {"no grade table", [this] { fs::remove(cards_ + "NKK_Noten.dbf"); }, nullptr,
       {"Datei NKK_Noten.dbf wurde nicht gefunden!\r\nExport nicht möglich."}, "Hinweis", false, false},
      {"no drive chosen (the chooser's own box)", [] {}, "", {"Vorgang durch Anwender abgebrochen."}, "Info", true, false},
      {"a read-only drive", [] { platform::setDriveRoot('E', "/proc"); }, "E:\\",
       {"Speichermedium E ist schreibgeschützt!\r\nSpeichern nicht möglich!"}, "Wichtiger Hinweis", true, false},
      {"no subject table", [this] { fs::remove(cards_ + "NKK_Faecher.dbf"); }, "E:\\", {kFailed}, "Hinweis", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from complete cards, an empty drive and no class copy; prepare then breaks
    // one thing, so it has to run after these lines.
    writeCards("2");
    fs::remove_all(stick_ / "XQ-Export");
    for (const char* f : {"NKK_Klassen.dbf", "NKK_Klassen.cdx"}) fs::remove(cards_ + f);
    c.prepare();
    BoxScript script;
    std::vector<std::string> shown;
    if (c.drive) {
      shown = run(script, c.drive, !c.boxes.empty());
    } else {
      // No chooser is expected here, so only the reply to the box is queued.
      script.reply(gui::BOXREPLYOKAY);
      WINSHELL shell(ShellMode::Admin);
      shell.dispatch("NKK_EXPORT");
      shown = texts(script);
    }
    EXPECT_EQ(shown, c.boxes);
    if (!c.boxes.empty()) {
      EXPECT_EQ(script.shown().back().caption, QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(fs::exists(cards_ + "NKK_Klassen.dbf"), c.classCopy);
    if (c.classCopy) {
      EXPECT_EQ(readFile(cards_ + "NKK_Klassen.cdx"), readFile(data("Klassen.cdx")));
    }
    // Undoes the read-only case, so that the next one exports to the test folder again.
    platform::setDriveRoot('E', stick_);
    // The existence test comes first because is_empty throws on a missing path.
    EXPECT_EQ(fs::exists(target()) && !fs::is_empty(target()), c.filesOnDrive);
  }
}

// A second process holds the file lock of the grade table: the export stops before anything is copied.
const RegisterKillOperation kCardHolder("nkk_sperre", [](const std::vector<std::string>& a) {
  platform::DBSERVER t(a[0], true, false);
  // Exit code 2 tells the waiting test that the lock was never held.
  if (!t.USED() || !t.FLOCK()) return 2;
  // Reported only once the lock is held, as the test starts its export on this signal.
  killWorkerReady();
  // Holds the lock until the release file a[1] appears, for about 60 seconds at most (1200 times
  // 50 ms), so that a failed test leaves no process behind for good.
  for (int i = 0; i < 1200 && !fs::exists(a[1]); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
});

TEST_F(NkkExport, AGradeTableAnotherWorkstationHoldsStopsTheExport) {
  const std::string release = folder_.withSep() + "frei";
  // The words after "-" reach the operation as a[0], the table, and a[1], the release file.
  const pid_t other =
      startSelf("--kill-worker", {"nkk_sperre", folder_.withSep() + "sperre.txt", "-", cards_ + "NKK_Noten.dbf", release});
  // Waits up to about 30 seconds for the child's report; an export started earlier could find the
  // table still free.
  for (int i = 0; i < 600 && readFile(folder_.withSep() + "sperre.txt").find("bereit") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  BoxScript script;
  EXPECT_EQ(run(script), std::vector<std::string>{"Die Datei NKK_Noten.dbf wird gerade an einem anderen Arbeitsplatz "
                                                  "bearbeitet.\r\nExport nicht möglich."});
  // Written only after the export has returned, so the lock lasted throughout it.
  writeFile(release, "x");
  EXPECT_EQ(waitChild(other), 0);
  EXPECT_FALSE(fs::exists(target() / "NKK_Noten.DBF"));
}

}  // namespace
}  // namespace mv::testing
