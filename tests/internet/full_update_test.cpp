// The full data update after an installation: the protocol line by line, the tables read back (also with
// dbfread), the version gates, the marker, a catalogue held elsewhere, a run killed after each step and
// the start-up step through the real registration.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/inifiles.h"
#include "core/startup/sequencer.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "data/user_count.h"
#include "internet/full_update.h"
#include "internet/registration.h"
#include "platform/os/tree_copy.h"
#include "platform/os/folders.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "tests/support/command_fixture.h"
#include "tests/support/other_workstation.h"
#include "tests/support/outside_tool.h"
#include "tests/support/registrations.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::DbStruct;
using platform::Usual;
using Rows = std::vector<std::vector<Usual>>;

// The field layouts of the test tables. This four-field catalogue is the old form: the run
// rebuilds it to fourteen fields, so the field count alone tells a test whether the rebuild took
// place.
const DbStruct kOldForms = {{"ID_FORM", 'N', 8, 0, ""}, {"BESCHREIB", 'C', 100, 0, ""}, {"DATEINAME", 'C', 50, 0, ""},
                            {"SYSTEM", 'L', 1, 0, ""}};
// Shared by supplementary and cover sheets. SYSTEM parts the delivered rows from the school's own:
// when a sheet backup is read back, its rows with SYSTEM true are marked deleted and the rest are
// appended.
const DbStruct kSheets = {{"ID", 'N', 8, 0, ""}, {"NAME", 'C', 30, 0, ""}, {"SYSTEM", 'L', 1, 0, ""}};
const DbStruct kSubjects = {{"FACH", 'C', 20, 0, ""}, {"SYSTEM", 'L', 1, 0, ""}};
// There is no SYSTEM field here, so a restore cannot tell delivered rows from own ones and takes
// them all. That is why equal rows can appear twice afterwards.
const DbStruct kText = {{"TEXT", 'C', 40, 0, ""}};

// Creates a table and fills it by field position. Tests call it again on a path that already holds
// a table and rely on the new one taking its place. It returns void because the ASSERT macros need
// that; a failed ASSERT leaves only this helper, and the calling test runs on.
void makeTable(const std::string& path, const DbStruct& fields, const Rows& rows) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_TRUE(DBSERVER::DBCREATE(path, fields)) << path;
  DBSERVER t(path, false);
  ASSERT_TRUE(t.USED()) << path;
  for (const auto& row : rows) {
    ASSERT_TRUE(t.APPEND());
    // Field numbers start at 1 while the row vector starts at 0, hence i + 1.
    for (size_t i = 0; i < row.size(); ++i) ASSERT_TRUE(t.FIELDPUT(static_cast<int>(i + 1), row[i]));
  }
  ASSERT_TRUE(t.COMMIT());
  t.CLOSE();
}

// Writes the bytes as given, replacing an existing file. Binary mode keeps the CR LF of the ini
// texts unchanged.
void put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that does not exist gives an empty string, not an error. VersionAndYearGates uses this to
// show that a file did not arrive.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The visible records as text ("|"-joined values), in natural order, and the count of deleted ones.
struct Content {
  std::vector<std::string> rows;
  int deleted = 0;
  int fields = 0;
  bool operator==(const Content&) const = default;
};
Content contentOf(const std::string& path) {
  Content c;
  DBSERVER t(path, true, true);
  // A table that cannot be opened gives an empty Content, so a comparison with expected rows fails
  // instead of the helper.
  if (!t.USED()) return c;
  c.fields = t.FCOUNT();
  // Goes by record number so that records marked deleted are reached too; they are counted but
  // their values are not kept.
  for (int64_t r = 1; r <= t.LASTREC(); ++r) {
    t.GOTO(r);
    if (t.DELETED()) {
      ++c.deleted;
      continue;
    }
    std::string row;
    // Logic values become T or F, numbers whole numbers, and other values are trimmed of their
    // padding: the record 50, "Eigenes Beiblatt", false reads "50|Eigenes Beiblatt|F".
    for (int i = 1; i <= t.FCOUNT(); ++i) {
      const Usual v = t.FIELDGET(i);
      row += (i > 1 ? "|" : "") + (v.isLogic() ? std::string(v.asLogic() ? "T" : "F")
                                   : v.isNumber() ? std::to_string(v.asInteger())
                                                  : platform::ALLTRIM(v.asString()));
    }
    c.rows.push_back(row);
  }
  t.CLOSE();
  return c;
}

// Sets up a temporary school with two sources for the update beside it: the delivery, in a folder
// named after the school number, and the template in folder 000. A test either calls school() for
// a complete starting state or lays out only what it needs, then calls runFullUpdate() and reads
// the result back through protocol() and contentOf().
class FullUpdateTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    root_ = folder_.withSep();
    forms_ = root_ + "Formulare/";
    fs::create_directories(forms_);
    SETGLOBAL(key::CFORMPFAD, forms_);
    // Must agree with the last folder of delivery_, since that is where the run looks for this
    // school's delivery.
    SETGLOBAL(key::CSCHULE, std::string("001"));
    common_ = root_ + "common/";
    // Redirects the special folder into the temporary tree, so the run finds the delivery and
    // template made here and not those of the machine.
    platform::setSpecialFolder(35, common_);
    delivery_ = common_ + "Halvoris/Merovista/001/";
    template_ = common_ + "Halvoris/Merovista/000/";
  }
  void TearDown() override {
    platform::setSpecialFolder(35, {});
    // The hook outlives a single test and may capture that test's local variables. Clearing it
    // here also covers a test left early by a failed ASSERT.
    setFullUpdateHookForTesting({});
    CommandTest::TearDown();
  }

  // The marker file is what makes an update due. A null version writes the section without its
  // key, which is the case of an unknown previous version.
  void marker(const char* version) {
    put(root_ + "MRV_6_7_8_Update.ini", version ? std::string("[Update]\r\nVorversion=") + version + "\r\n" : "[Update]\r\n");
  }

  // Makes the table of report periods with a single active one, dated 31 January of the given
  // year. The run takes the year for its subject list gate from here: 2017 opens it, 2016 does
  // not.
  void reportYear(int year) {
    const TableClassEntry* e = findTableClass(platform::Symbol("DBZEITABSCHNITT"));
    ASSERT_NE(e, nullptr);
    // Built from the program's own declaration of the table, so the fields AKTIV and Z_DATUM are
    // found by name below.
    ASSERT_TRUE(createDeclaredTable(*e->info, root_ + "Zeitabschnitt.dbf"));
    DBSERVER t(root_ + "Zeitabschnitt.dbf", false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("AKTIV", Usual(true)));
    ASSERT_TRUE(t.FIELDPUT("Z_DATUM", Usual(platform::Date::fromYmd(year, 1, 31))));
    ASSERT_TRUE(t.COMMIT());
    t.CLOSE();
  }

  // A school with its backups, the delivery and the template as an installation leaves them.
  void school() {
    // Version 7.2.0 counts as 72 and the year is 2017, so all three gates are open: above 71 for
    // the wording restore, below 80 for the old layout and after 2016 for the subject list. The
    // protocol test needs every one of these sections.
    marker("7.2.0");
    reportYear(2017);
    // This and the next file are leftovers of an earlier update. The run deletes both first, and
    // the two deletion lines open the protocol's list of steps.
    put(root_ + "Update/Neu_formulare.dbf", "alt");
    put(data_ + "Neu_Faecherkanon.dbf", "alt");
    // live tables and the backups of the school
    makeTable(data_ + "Faecherkanon.dbf", kSubjects, {{"Deutsch", false}});
    // Schach is missing from the live table and Englisch from the backup, so the result shows
    // whether the backup replaced the delivered canon or was merged with it.
    makeTable(data_ + "MRV_Bkp_Faecherkanon.dbf", kSubjects, {{"Deutsch", false}, {"Schach", false}});
    makeTable(forms_ + "Formulare.dbf", kOldForms, {{1, "Alt 1", "alt1.frm", true}});
    // Two system rows and three own ones. The restore marks the first two deleted and appends the
    // others to the two delivered rows, so the catalogue ends with 2 + 3 = 5 records and the
    // backup with 3 visible and 2 deleted.
    makeTable(forms_ + "MRV_Bkp_Formulare.dbf", kOldForms,
              {{1, "Alt 1", "alt1.frm", true}, {9, "Alt 9", "alt9.frm", true}, {80100, "Eigen A", "a.frm", false},
               {80101, "Eigen B", "b.frm", false}, {80102, "Eigen C", "c.frm", false}});
    makeTable(forms_ + "Beiblaetter.dbf", kSheets, {{1, "Alt", true}});
    makeTable(forms_ + "MRV_Bkp_Beiblaetter.dbf", kSheets, {{1, "Alt", true}, {50, "Eigenes Beiblatt", false}});
    // Holds an own entry but has no MRV_Bkp_ table beside it, so the run must set the live table
    // aside before the delivered one overwrites it.
    makeTable(forms_ + "Deckblaetter.dbf", kSheets, {{1, "Alt", true}, {60, "Eigenes Deckblatt", false}});
    makeTable(root_ + "NKK/NKK_Faecher.dbf", kSubjects, {{"Alt", true}});
    // Mathe is a system row here and in the delivery. It must appear once in the result, from the
    // delivery, while only Eigenes is taken from this backup.
    makeTable(root_ + "NKK/MRV_Bkp_NKK_Faecher.dbf", kSubjects, {{"Alt", true}, {"Mathe", true}, {"Eigenes", false}});
    makeTable(root_ + "NKK/NKK_Noten.dbf", kText, {});
    makeTable(root_ + "NKK/MRV_Bkp_NKK_Noten.dbf", kText, {{"Note 1"}, {"Note 2"}});
    makeTable(root_ + "Formulierungen/MRVTexte.dbf", kText, {{"Installiert"}});
    // This saved library replaces the installed one, so "Installiert" is gone afterwards.
    // "Gemeinsam" also stands in the template's GMS wordings and therefore ends up in the table
    // twice.
    makeTable(root_ + "MRV_Bkp_Formulierungen/MRVTexte.dbf", kText, {{"Eigener Text"}, {"Gemeinsam"}});
    // the delivery
    makeTable(delivery_ + "MRVDaten/Faecherkanon.dbf", kSubjects, {{"Deutsch", true}, {"Englisch", true}});
    // Only a few tables get an index file beside them. For the others the protocol must show the
    // NICHT kopiert line, so one run covers both outcomes.
    put(delivery_ + "MRVDaten/Faecherkanon.cdx", "index");
    makeTable(delivery_ + "NKK/NKK_Faecher.dbf", kSubjects, {{"Deutsch", true}, {"Mathe", true}});
    makeTable(delivery_ + "NKK/NKK_Noten.dbf", kText, {});
    makeTable(delivery_ + "Formulare/Formulare.dbf", kOldForms, {{1, "Neu 1", "neu1.frm", true}, {2, "Neu 2", "neu2.frm", true}});
    makeTable(delivery_ + "Formulare/Beiblaetter.dbf", kSheets, {{1, "Neu", true}});
    makeTable(delivery_ + "Formulare/Deckblaetter.dbf", kSheets, {{1, "Neu", true}});
    // New forms come from two places: A and B from the delivery, each with its own protocol line,
    // and C from the template, where a single line stands for the whole folder.
    put(delivery_ + "Formulare/Neu/A.frm", "A");
    put(delivery_ + "Formulare/Neu/B.frm", "B");
    put(delivery_ + "Update/BitteLesen.txt", "Neu");
    put(delivery_ + "Update/BitteLesenFormulare.txt", "Neu");
    makeTable(delivery_ + "Def_GMS.dbf", kText, {{"GMS"}});
    put(delivery_ + "Formularversion.dbf", "version");
    // the template
    makeTable(template_ + "MRVDaten/Neu_Faecherkanon.dbf", kSubjects, {{"Informatik", true}});
    put(template_ + "MRVDaten/Neu_Faecherkanon.cdx", "index");
    // Stands only in the template, not among the school's data or in the delivery. The run reports
    // it with its own closing line and not with a normal copy line.
    makeTable(template_ + "MRVDaten/Beurteilung.dbf", kText, {{"Beurteilung"}});
    makeTable(template_ + "Formulierungen/MRVTexte_GMS.dbf", kText, {{"Gemeinsam"}, {"GMS-Text"}});
    makeTable(template_ + "Formulierungen/MRVTexte_mit_Noten.dbf", kText, {{"Mit Noten"}});
    put(template_ + "Formulare/Neu/C.frm", "C");
  }

  // The protocol's lines: Windows-1252 and CR LF throughout.
  std::vector<std::string> protocol() {
    const std::string bytes = bytesOf(root_ + "Protokoll_Update_9.txt");
    // The loop below stops at the last CR LF, so an unfinished last line would be dropped
    // silently; this check makes it show.
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    std::vector<std::string> lines;
    size_t at = 0;
    // Steps over both characters of the line end. Blank lines are kept as empty strings, because
    // tests address lines by index and compare their number.
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = bytes.substr(at, end - at);
      // A line feed left inside a line means that some line was written without its carriage
      // return.
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
      // The expected texts in this source are UTF-8, so the umlauts match only after the
      // conversion.
      lines.push_back(platform::cp1252ToUtf8(line));
    }
    return lines;
  }
  // Today's local date in the form used in the names of the dated backups, for example 05.03.2020.
  std::string today() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    // tm_mon counts months from 0 and tm_year counts years from 1900.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return buf;
  }
  // Compares whole lines, so the trailing blank that many protocol lines carry must be given too.
  bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::string root_, forms_, common_, delivery_, template_;
};

// Pins the full text and order of the protocol, which follows the order of the steps. A step that
// is added, moved or reworded must be changed here as well.
TEST_F(FullUpdateTest, ProtocolLineByLine) {
  school();
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  const std::string R = root_, D = delivery_, T = template_, Dt = data_, F = forms_;
  const std::string rule(80, '=');
  // The entries in angle brackets stand for the lines that hold a time or date; the loop below
  // matches them by pattern, and everything else must be equal to the letter, empty and trailing
  // blanks included.
  const std::vector<std::string> expected = {
      rule, "<run>", " ", "Update von Version 72", " ",
      "     " + R + "Update/Neu_formulare.dbf gelöscht",
      "     " + Dt + "Neu_Faecherkanon.dbf gelöscht",
      D + "MRVDaten/Faecherkanon.dbf nach " + Dt + "Faecherkanon.dbf kopiert",
      D + "MRVDaten/Faecherkanon.cdx nach " + Dt + "Faecherkanon.cdx kopiert",
      D + "NKK/NKK_Faecher.dbf nach " + R + "NKK/NKK_Faecher.dbf kopiert",
      D + "NKK/NKK_Faecher.cdx nach " + R + "NKK/NKK_Faecher.cdx NICHT kopiert",
      D + "NKK/NKK_Noten.dbf nach " + R + "NKK/NKK_Noten.dbf kopiert",
      D + "NKK/NKK_Noten.cdx nach " + R + "NKK/NKK_Noten.cdx NICHT kopiert",
      "<kept>",
      D + "Formulare/Formulare.dbf nach " + F + "Formulare.dbf kopiert",
      D + "Formulare/Formulare.cdx nach " + F + "Formulare.cdx NICHT kopiert",
      D + "Formulare/Beiblaetter.dbf nach " + F + "Beiblaetter.dbf kopiert",
      D + "Formulare/Beiblaetter.cdx nach " + F + "Beiblaetter.cdx NICHT kopiert",
      D + "Formulare/Deckblaetter.dbf nach " + F + "Deckblaetter.dbf kopiert",
      D + "Formulare/Deckblaetter.cdx nach " + F + "Deckblaetter.cdx NICHT kopiert",
      "Neue Formulare kopieren: ",
      D + "Formulare/Neu/A.frm nach " + F + "A.frm kopiert",
      D + "Formulare/Neu/B.frm nach " + F + "B.frm kopiert",
      "",
      T + "MRVDaten/Neu_Faecherkanon.dbf nach " + Dt + "Neu_Faecherkanon.dbf kopiert",
      T + "MRVDaten/Neu_Faecherkanon.cdx nach " + Dt + "Neu_Faecherkanon.cdx kopiert",
      D + "Update/BitteLesen.txt nach " + R + "Update/BitteLesen.txt kopiert",
      D + "Update/BitteLesenFormulare.txt nach " + R + "Update/BitteLesenFormulare.txt kopiert",
      "Gesicherte Formulierungen zurückgeholt: ",
      R + "MRV_Bkp_Formulierungen/MRVTexte.dbf nach " + R + "Formulierungen/MRVTexte.dbf kopiert",
      R + "MRV_Bkp_Formulierungen/MRVTexte.cdx nach " + R + "Formulierungen/MRVTexte.cdx NICHT kopiert",
      "",
      "",
      "Def_GMS.dbf und Formularversion.dbf ins Netz kopieren",
      "MRVTexte_GMS usw. ins Netz verschoben: ",
      D + "Def_GMS.dbf nach " + R + "Def_GMS.dbf kopiert",
      D + "Def_GMS.cdx nach " + R + "Def_GMS.cdx NICHT kopiert",
      D + "Formularversion.dbf nach " + R + "Formularversion.dbf kopiert",
      "",
      "",
      "MRVTexte_GMS etc. ins Netz kopieren",
      "MRVTexte_GMS usw. ins Netz verschoben: ",
      T + "Formulierungen/MRVTexte_GMS.dbf nach " + R + "Formulierungen/MRVTexte_GMS.dbf kopiert",
      T + "Formulierungen/MRVTexte_mit_Noten.dbf nach " + R + "Formulierungen/MRVTexte_mit_Noten.dbf kopiert",
      T + "Formulierungen/MRVTexte_mit_Noten.cdx nach " + R + "Formulierungen/MRVTexte_mit_Noten.cdx NICHT kopiert",
      "",
      "",
      "Formulare_X.dbf erstellen (Formularpfad)",
      "Formulare.dbf in Formulare_X.dbf einlesen (Formularpfad)",
      F + "Formulare.dbf löschen",
      "Formulare_X.dbf in Formulare.dbf umbenennen",
      "",
      "MRV_Bkp_Formulare.dbf zurückholen ",
      "System-Dateien löschen in MRV_Bkp_Formulare.dbf ",
      "MRV_Bkp_Formulare.dbf in Formulare.dbf eingelesen ",
      "",
      "",
      "MRV_Bkp_Beiblaetter.dbf zurückholen ",
      "System-Dateien löschen in MRV_Bkp_Beiblaetter.dbf ",
      "MRV_Bkp_Beiblaetter.dbf in Beiblaetter.dbf eingelesen ",
      "",
      "",
      "MRV_Bkp_Faecherkanon.dbf zurückholen ",
      "Benutzer-Eingaben aus MRV_Bkp_Faecherkanon.dbf zurückholen ",
      "Benutzer-Eingaben in Faecherkanon.dbf eingelesen ",
      "",
      "MRV_Bkp_NKK_Noten.dbf zurückholen ",
      "MRV_Bkp_NKK_Noten.dbf in NKK_Noten.dbf eingelesen ",
      "",
      "MRV_Bkp_NKK_Faecher.dbf zurückholen ",
      "System-Dateien löschen in MRV_Bkp_NKK_Faecher.dbf ",
      "MRV_Bkp_NKK_Faecher.dbf in NKK_Faecher.dbf eingelesen ",
      "",
      "Neue Formulare ins Netz kopieren",
      T + "Formulare/Neu/*.* nach " + F + " kopiert",
      "",
      "Alte Verzeichnisse in Unterverzeichnis kopiert.",
      "",
      "Neue Datei BEURTEILUNG.DBF von " + T + "MRVDaten/ nach " + Dt + " kopiert.",
      "Update Merovista 9 beendet",
      "",
      rule,
      "<duration>"};
  const std::vector<std::string> lines = protocol();
  // Must stop the test on a difference: the loop indexes both lists with the same i, and one line
  // too few would also report every line after it as wrong.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (expected[i] == "<run>") {
      EXPECT_TRUE(std::regex_match(lines[i], std::regex("Ausgeführt am: \\d\\d\\.\\d\\d\\.\\d{4}   \\d\\d:\\d\\d:\\d\\d"))) << lines[i];
    } else if (expected[i] == "<kept>") {
      // The folder path becomes part of a pattern, so its dots are escaped to match only dots. The
      // target folder is left open, and the file name must begin with date and time in front of
      // _Deckblaetter.dbf.
      EXPECT_TRUE(std::regex_match(lines[i], std::regex(std::regex_replace(F, std::regex("[.]"), "\\.") +
                                                        "Deckblaetter\\.dbf als .*Formulare/\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d_\\d\\d_\\d\\d_Deckblaetter\\.dbf aufbewahrt")))
          << lines[i];
    } else if (expected[i] == "<duration>") {
      // Only the seconds are open, so this also requires the run to take less than a minute.
      EXPECT_TRUE(std::regex_match(lines[i], std::regex("Dauer der Updateroutine: 00:00:\\d\\d"))) << lines[i];
    } else {
      EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
  }
}

TEST_F(FullUpdateTest, TablesHoldDeliveredAndOwnEntries) {
  school();
  const std::string date = today();
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  // The catalogue in the fourteen fields of its current layout: the delivered records and the school's.
  const Content forms = contentOf(forms_ + "Formulare.dbf");
  // The delivered catalogue has four fields; fourteen show that the rebuild ran after the copy.
  EXPECT_EQ(forms.fields, 14);
  ASSERT_EQ(forms.rows.size(), 5u);
  // Compares only the start of the record, as the fields that the rebuild adds follow after it.
  EXPECT_TRUE(forms.rows[0].starts_with("1|Neu 1|neu1.frm|"));
  EXPECT_TRUE(forms.rows[1].starts_with("2|Neu 2|neu2.frm|"));
  EXPECT_TRUE(forms.rows[2].starts_with("80100|Eigen A|a.frm|"));
  EXPECT_TRUE(forms.rows[4].starts_with("80102|Eigen C|c.frm|"));
  const Content formsBackup = contentOf(forms_ + "MRV_Bkp_Formulare_" + date + ".dbf");
  EXPECT_EQ(formsBackup.rows.size(), 3u);
  // The system rows 1 and 9 are only marked deleted, not removed, so the kept backup still holds
  // all five records.
  EXPECT_EQ(formsBackup.deleted, 2);
  EXPECT_FALSE(fs::exists(forms_ + "MRV_Bkp_Formulare.dbf"));
  EXPECT_EQ(contentOf(forms_ + "Beiblaetter.dbf").rows, (std::vector<std::string>{"1|Neu|T", "50|Eigenes Beiblatt|F"}));
  EXPECT_EQ(contentOf(forms_ + "MRV_Bkp_Beiblaetter_" + date + ".dbf").deleted, 1);
  // Cover sheets had no backup: the live table was kept before the delivered one replaced it.
  EXPECT_EQ(contentOf(forms_ + "Deckblaetter.dbf").rows, (std::vector<std::string>{"1|Neu|T"}));
  // The kept table's name starts with the time of the run, which the test does not know, so it is
  // found by its ending.
  bool kept = false;
  for (const auto& e : fs::directory_iterator(forms_))
    if (e.path().filename().string().ends_with("_Deckblaetter.dbf"))
      kept = contentOf(e.path().string()).rows == std::vector<std::string>{"1|Alt|T", "60|Eigenes Deckblatt|F"};
  EXPECT_TRUE(kept);
  // The school's subject canon replaces the delivered one; its backup takes the dated name.
  EXPECT_EQ(contentOf(data_ + "Faecherkanon.dbf").rows, (std::vector<std::string>{"Deutsch|F", "Schach|F"}));
  EXPECT_TRUE(fs::exists(data_ + "MRV_Bkp_Faecherkanon_" + date + ".dbf"));
  // The leftover file of this name was deleted at the start; what stands here now came from the
  // template.
  EXPECT_EQ(contentOf(data_ + "Neu_Faecherkanon.dbf").rows, (std::vector<std::string>{"Informatik|T"}));
  // Grade index card: every grade of the backup; the subjects without the old system rows.
  EXPECT_EQ(contentOf(root_ + "NKK/NKK_Noten.dbf").rows, (std::vector<std::string>{"Note 1", "Note 2"}));
  // The index card backups keep .dbf in front of the date, unlike the form and canon backups,
  // whose date follows the bare name.
  EXPECT_TRUE(fs::exists(root_ + "NKK/MRV_Bkp_NKK_Noten.dbf_" + date + ".dbf"));
  EXPECT_EQ(contentOf(root_ + "NKK/NKK_Faecher.dbf").rows, (std::vector<std::string>{"Deutsch|T", "Mathe|T", "Eigenes|F"}));
  EXPECT_EQ(contentOf(root_ + "NKK/MRV_Bkp_NKK_Faecher.dbf_" + date + ".dbf").deleted, 2);
  // The saved wording library, then every community-school wording, the one already there again.
  EXPECT_EQ(contentOf(root_ + "Formulierungen/MRVTexte.dbf").rows,
            (std::vector<std::string>{"Eigener Text", "Gemeinsam", "Gemeinsam", "GMS-Text"}));
  EXPECT_EQ(contentOf(data_ + "Beurteilung.dbf").rows, (std::vector<std::string>{"Beurteilung"}));
  EXPECT_EQ(bytesOf(forms_ + "C.frm"), "C");
  EXPECT_EQ(bytesOf(forms_ + "A.frm"), "A");
  // The marker took its dated name; a further start runs nothing.
  EXPECT_FALSE(fs::exists(root_ + "MRV_6_7_8_Update.ini"));
  bool datedMarker = false;
  // The name carries the time of the run, so any file in the school root that fits the pattern
  // counts.
  for (const auto& e : fs::directory_iterator(root_))
    datedMarker |= std::regex_match(e.path().filename().string(),
                                    std::regex("\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d_\\d\\d_\\d\\d_MRV_6_7_8_Update\\.ini"));
  EXPECT_TRUE(datedMarker);
  // Taken before the second call to show that a start with nothing due leaves the protocol as it
  // is, without even a new heading.
  const std::string protocolBefore = bytesOf(root_ + "Protokoll_Update_9.txt");
  EXPECT_EQ(runFullUpdate().state, FullUpdateResult::State::NotDue);
  EXPECT_EQ(bytesOf(root_ + "Protokoll_Update_9.txt"), protocolBefore);
}

// The appends take every record of the backup as it stands, rows equal to ones already there too, and
// never pack the table: a record it had marked deleted stays in it, marked.
TEST_F(FullUpdateTest, AppendsKeepEqualRowsAndTheTablesDeletedRecords) {
  school();
  // Overrides the empty grade table of school(). Its first record is marked deleted below, so it
  // arrives in the live table already marked.
  makeTable(delivery_ + "NKK/NKK_Noten.dbf", kText, {{"Alt gelöscht"}, {"Note 1"}});
  {
    DBSERVER t(delivery_ + "NKK/NKK_Noten.dbf", false);
    ASSERT_TRUE(t.GOTOP());
    ASSERT_TRUE(t.DELETE());
    t.CLOSE();
  }
  // The third record is marked deleted below and must not reach the live table.
  makeTable(root_ + "NKK/MRV_Bkp_NKK_Noten.dbf", kText, {{"Note 1"}, {"Note 2"}, {"gelöscht in der Sicherung"}});
  {
    DBSERVER t(root_ + "NKK/MRV_Bkp_NKK_Noten.dbf", false);
    ASSERT_TRUE(t.GOTO(3));
    ASSERT_TRUE(t.DELETE());
    t.CLOSE();
  }
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  const Content grades = contentOf(root_ + "NKK/NKK_Noten.dbf");
  // One "Note 1" comes from the delivery and the other from the backup; they are not merged.
  EXPECT_EQ(grades.rows, (std::vector<std::string>{"Note 1", "Note 1", "Note 2"}));
  // The one is the delivered record marked before the copy. A 2 would mean that the backup's
  // deleted record had been appended as well, and a 0 that the table had been packed.
  EXPECT_EQ(grades.deleted, 1);
}

// Reads the results with an independent dbf reader, so that a mistake shared by this program's
// writing and reading code would still show.
TEST_F(FullUpdateTest, TablesReadBackWithDbfread) {
  const bool dbfread = testing::commandSucceeds(testing::systemPython() + " -c 'import dbfread'");
  MV_REQUIRE_TOOL(dbfread, "python3-dbfread");
  school();
  const std::string date = today();
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  const std::string script = root_ + "lies.py";
  // Prints field names, visible records and deleted records, parted by semicolons: "TEXT;2;0" is
  // one field, two records and none deleted.
  put(script,
      "import dbfread,sys\n"
      "t=dbfread.DBF(sys.argv[1],load=True)\n"
      "print(','.join(t.field_names)+';'+str(len(t.records))+';'+str(len(t.deleted)))\n");
  auto read = [&](const std::string& table) {
    std::string out = testing::commandOutput(testing::systemPython() + " '" + script + "' '" + table + "'");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  };
  EXPECT_EQ(read(forms_ + "Formulare.dbf"),
            "ID_FORM,BESCHREIB,DATEINAME,SCHULART,J_ZEUGNIS,SYSTEM,FONTNAME,FONTSIZE,AUSDRUCK,GRUPPE,ID_BILD,AKTUELL,VON,BIS;5;0");
  // The backup keeps its old four fields; only the live catalogue is rebuilt.
  EXPECT_EQ(read(forms_ + "MRV_Bkp_Formulare_" + date + ".dbf"), "ID_FORM,BESCHREIB,DATEINAME,SYSTEM;3;2");
  EXPECT_EQ(read(forms_ + "Beiblaetter.dbf"), "ID,NAME,SYSTEM;2;0");
  EXPECT_EQ(read(root_ + "NKK/NKK_Faecher.dbf"), "FACH,SYSTEM;3;0");
  EXPECT_EQ(read(root_ + "NKK/MRV_Bkp_NKK_Faecher.dbf_" + date + ".dbf"), "FACH,SYSTEM;1;2");
  EXPECT_EQ(read(root_ + "NKK/NKK_Noten.dbf"), "TEXT;2;0");
  EXPECT_EQ(read(root_ + "Formulierungen/MRVTexte.dbf"), "TEXT;4;0");
  // The protocol is Windows-1252 that iconv reads.
  const std::string text = testing::commandOutput("iconv -f CP1252 -t UTF-8 '" + root_ + "Protokoll_Update_9.txt'");
  EXPECT_NE(text.find("Gesicherte Formulierungen zurückgeholt: \r\n"), std::string::npos);
}

// The gates: the wording restore above 71, the old-layout clean-up below 80, the template's subject
// list after 2016; the version number and the protocol's version line as the first three characters
// without dots (10.1.0 gives 10).
TEST_F(FullUpdateTest, VersionAndYearGates) {
  // One previous version and year with the sections that must then run: restore for the saved
  // wordings, oldLayout for the clean-up of the old folders, subjectList for the template's
  // subject list.
  struct Case {
    const char* version;  // nullptr: no key
    int year;
    const char* versionLine;
    bool restore, oldLayout, subjectList;
  };
  // The values sit on the edges of the gates: 71 is not above 71, 80 is not below 80 and 2016 is
  // not after 2016. 10.1.0 gives 10 and so behaves like a very old version: no wording restore,
  // but the old-layout clean-up. A missing key counts as 0.
  const Case cases[] = {
      {"7.1.4", 2017, "Update von Version 71", false, true, true},
      {"7.2.0", 2017, "Update von Version 72", true, true, true},
      {"8.0.1", 2016, "Update von Version 80", true, false, false},
      {"10.1.0", 2017, "Update von Version 10", false, true, true},
      {"9.2.0", 2017, "Update von Version 92", true, false, true},
      {nullptr, 2016, "Update von Version  ", false, true, false},
  };
  for (const Case& c : cases) {
    // The dated marker names of two runs differ by their second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // All rounds share one school folder. The period table is made anew for this year, and the
    // subject list is removed so that finding it later proves this round's gate.
    fs::remove_all(root_ + "Zeitabschnitt.dbf");
    fs::remove(data_ + "Neu_Faecherkanon.dbf");
    // Needed in every round, because the run before renamed the marker and would leave nothing
    // due.
    marker(c.version);
    reportYear(c.year);
    makeTable(template_ + "MRVDaten/Neu_Faecherkanon.dbf", kSubjects, {{"Informatik", true}});
    put(common_ + "Halvoris/Merovista/Report/alt.rpt", "alt");
    put(common_ + "Halvoris/Merovista/NKK/alt.txt", "alt");
    // The school already has an NKK folder but no Report folder. Only the missing one may be taken
    // over from the old layout.
    fs::create_directories(root_ + "NKK");
    ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done) << c.versionLine;
    const auto lines = protocol();
    ASSERT_GT(lines.size(), 4u);
    // Index 3 follows the rule, the run line and a blank line. Finding this round's version there
    // also shows that a new run starts the protocol afresh instead of adding to the last one.
    EXPECT_EQ(lines[3], c.versionLine);
    // No saved wordings exist in this test, so the heading depends on the version gate alone.
    EXPECT_EQ(has(lines, "Gesicherte Formulierungen zurückgeholt: "), c.restore) << c.versionLine;
    EXPECT_EQ(has(lines, "Alte Verzeichnisse in Unterverzeichnis kopiert."), c.oldLayout) << c.versionLine;
    // The old layout's folder above the school's own: copied in where the school lacks it, never over
    // what it has, and left in place.
    EXPECT_EQ(fs::exists(root_ + "Report/alt.rpt"), c.oldLayout) << c.versionLine;
    // Empty for every case, since the file must not arrive even when the old layout is taken over.
    EXPECT_EQ(bytesOf(root_ + "NKK/alt.txt"), "") << c.versionLine;
    EXPECT_TRUE(fs::exists(common_ + "Halvoris/Merovista/Report/alt.rpt")) << c.versionLine;
    // Otherwise the folder would already exist in the next round and its copy would be left out.
    fs::remove_all(root_ + "Report");
    EXPECT_EQ(fs::exists(data_ + "Neu_Faecherkanon.dbf"), c.subjectList) << c.versionLine;
  }
  EXPECT_EQ(fullUpdateVersionNumber("7.1.4"), 71);
  EXPECT_EQ(fullUpdateVersionNumber("10.1.0"), 10);
  EXPECT_EQ(fullUpdateVersionNumber("9.2.0"), 92);
  // The first three characters are used with the dots taken out: "8.2" gives 82, while "10." gives
  // 10. Text that does not start with a digit gives 0.
  EXPECT_EQ(fullUpdateVersionNumber("8.2"), 82);
  EXPECT_EQ(fullUpdateVersionNumber("8"), 8);
  EXPECT_EQ(fullUpdateVersionNumber(" "), 0);
  EXPECT_EQ(fullUpdateVersionNumber("x.2"), 0);
}

// A default installation: the delivery folder is the school root, so the grade index card, the
// catalogues and the change lists are the live ones; the subject canon would be copied onto itself.
TEST_F(FullUpdateTest, DeliveryIsTheSchoolRoot) {
  SETGLOBAL(key::CSCHULE, std::string("001"));
  // With this base folder and school number 001 the delivery path becomes the same folder as
  // school below.
  platform::setSpecialFolder(35, root_ + "inst");
  const std::string school = root_ + "inst/Halvoris/Merovista/001/";
  const std::string data = school + "MRVDaten/";
  SETGLOBAL(key::CINIPFAD, school);
  SETGLOBAL(key::CDATPFAD, data);
  SETGLOBAL(key::CFORMPFAD, school + "Formulare/");
  makeTable(data + "Faecherkanon.dbf", kSubjects, {{"Deutsch", false}});
  makeTable(school + "Formulare/Formulare.dbf", kOldForms, {{1, "Eins", "eins.frm", true}});
  // Written by hand because marker() writes to root_, which is not the school root in this test.
  put(school + "MRV_6_7_8_Update.ini", "[Update]\r\nVorversion=9.0.0\r\n");
  const std::string canon = bytesOf(data + "Faecherkanon.dbf");
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  // Compared byte by byte: copying the table onto itself must not empty or change it.
  EXPECT_EQ(bytesOf(data + "Faecherkanon.dbf"), canon);
  // Read directly, since protocol() would look in root_.
  const std::string raw = bytesOf(school + "Protokoll_Update_9.txt");
  EXPECT_NE(raw.find(data + "Faecherkanon.dbf nach " + data + "Faecherkanon.dbf NICHT kopiert\r\n"), std::string::npos);
  // For these files no line is written at all, neither kopiert nor NICHT kopiert, because the
  // delivered file is already the live one.
  EXPECT_EQ(raw.find("NKK_Faecher.dbf nach"), std::string::npos);
  EXPECT_EQ(raw.find("Formulare.dbf nach"), std::string::npos);
  EXPECT_EQ(raw.find("BitteLesen.txt nach"), std::string::npos);
  // The rebuild does not depend on a copy and still runs on the live catalogue.
  EXPECT_EQ(contentOf(school + "Formulare/Formulare.dbf").fields, 14);
}

// A missing delivery gives its " NICHT kopiert" lines and the run goes on to its end; an empty
// subject-canon backup keeps the delivered canon and its own name.
TEST_F(FullUpdateTest, MissingFilesAndEmptyCanonBackup) {
  // Version 91 leaves out the old-layout clean-up, and apart from the canon there is nothing to
  // copy.
  marker("9.1.0");
  makeTable(data_ + "MRV_Bkp_Faecherkanon.dbf", kSubjects, {});
  makeTable(delivery_ + "MRVDaten/Faecherkanon.dbf", kSubjects, {{"Deutsch", true}});
  platform::gui::testing::BoxScript none;
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  const auto lines = protocol();
  EXPECT_TRUE(has(lines, delivery_ + "MRVDaten/Faecherkanon.cdx nach " + data_ + "Faecherkanon.cdx NICHT kopiert"));
  EXPECT_TRUE(has(lines, "Benutzer-Eingaben aus MRV_Bkp_Faecherkanon.dbf zurückholen "));
  // The first line says that the backup was looked at, this one that its rows were taken over. An
  // empty backup stops between the two, or it would wipe out the delivered canon.
  EXPECT_FALSE(has(lines, "Benutzer-Eingaben in Faecherkanon.dbf eingelesen "));
  EXPECT_TRUE(has(lines, "Neue Datei BEURTEILUNG.DBF von " + template_ + "MRVDaten/ NICHT nach " + data_ + " kopiert."));
  EXPECT_EQ(lines.back().rfind("Dauer der Updateroutine: ", 0), 0u);
  EXPECT_TRUE(fs::exists(data_ + "MRV_Bkp_Faecherkanon.dbf"));
  EXPECT_EQ(contentOf(data_ + "Faecherkanon.dbf").rows, (std::vector<std::string>{"Deutsch|T"}));
}

// The catalogue held by another workstation: the run stops before its rebuild with a line, the marker
// says how far it got, and the next start goes on from there.
TEST_F(FullUpdateTest, CatalogueHeldElsewhereStopsAndGoesOnLater) {
  school();
  {
    // Another workstation opens the catalogue once the delivered one is in place.
    std::unique_ptr<testing::OtherWorkstation> other;
    // The hook is called with the number of the step just finished, so the table is taken between
    // step 13 and the rebuild that follows.
    setFullUpdateHookForTesting([&](int step) {
      if (step == 13) other = std::make_unique<testing::OtherWorkstation>(forms_ + "Formulare.dbf");
    });
    const FullUpdateResult r = runFullUpdate();
    // Cleared at once, as the lambda refers to a variable of this block and the second run below
    // must not call it.
    setFullUpdateHookForTesting({});
    // Without a workstation that really holds the table, the checks below would prove nothing.
    ASSERT_TRUE(other && other->opened());
    EXPECT_EQ(r.state, FullUpdateResult::State::Stopped);
    EXPECT_EQ(r.lastStep, 13);
    // The marker keeps the last finished step; the next start reads it and goes on with the one
    // after.
    EXPECT_EQ(iniInt(root_ + "MRV_6_7_8_Update.ini", "Update", "Schritt"), 13);
    EXPECT_EQ(protocol().back(),
              forms_ + "Formulare.dbf wird an einem anderen Arbeitsplatz benutzt: das Update wird beim nächsten Start fortgesetzt.");
    // Still the delivered four-field table, and no half-built work table beside it, so the next
    // start can begin the rebuild from a whole catalogue.
    EXPECT_EQ(contentOf(forms_ + "Formulare.dbf").fields, 4);
    EXPECT_FALSE(fs::exists(forms_ + "FORMULARE_X.dbf"));
    // The table must be released before the second run, or that would stop at the same place.
    other.reset();
  }
  const FullUpdateResult again = runFullUpdate();
  EXPECT_EQ(again.state, FullUpdateResult::State::Done);
  const auto lines = protocol();
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 1], std::regex("Dauer der Updateroutine: .*")));
  // A continued run adds to the protocol already there, with a line naming the step it goes on
  // from.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("Fortgesetzt am: ") && l.ends_with(" nach Schritt 13"); }));
  // Two delivered and three own records, as after a run without a stop: nothing was lost or
  // appended twice.
  EXPECT_EQ(contentOf(forms_ + "Formulare.dbf").rows.size(), 5u);
}

// Killed after each step, the run goes on at the next start; every table then equals one uninterrupted
// run's.
TEST_F(FullUpdateTest, KilledAfterEachStepEndsAsOneRun) {
  // Maps each table under the school root to its content, keyed by relative path. The kept cover
  // sheet table is left out because its name holds the time of the run and differs between runs.
  auto tables = [&]() {
    std::map<std::string, Content> out;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      const std::string name = e.path().lexically_relative(root_).generic_string();
      if (!name.ends_with(".dbf") || name.find("_Deckblaetter.dbf") != std::string::npos) continue;
      out[name] = contentOf(e.path().string());
    }
    return out;
  };
  // Rebuilds the same starting state for each round. Tables still open are closed before their
  // files are removed, and the two folders set up by the fixture are made again before school()
  // fills them.
  auto reset = [&] {
    platform::DBSERVER::closeAll();
    for (const auto& e : fs::directory_iterator(root_)) fs::remove_all(e.path());
    fs::create_directories(data_);
    fs::create_directories(forms_);
    school();
  };
  reset();
  ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done);
  const auto whole = tables();
  // Guards against a comparison that passes because hardly any table was found.
  ASSERT_GT(whole.size(), 15u);
  // The last step is included: a kill there leaves the work done but the marker still in place,
  // and the next start must only finish.
  for (int killAt = 2; killAt <= kFullUpdateSteps; ++killAt) {
    reset();
    // The child inherits a copy of any buffered output; emptying the buffers first keeps that text
    // from being printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      setFullUpdateHookForTesting([killAt](int step) {
        // SIGKILL cannot be caught, so no destructor runs and no buffer is written, much as when
        // the machine fails.
        if (step == killAt) ::kill(::getpid(), SIGKILL);
      });
      runFullUpdate();
      // Reached only if the hook did not fire. It ends the child without returning into the test
      // runner, and the WIFSIGNALED check then reports the missed kill.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << killAt;
    // The step is recorded before the hook is called, so a step whose number stands here was
    // completed.
    EXPECT_EQ(iniInt(root_ + "MRV_6_7_8_Update.ini", "Update", "Schritt"), killAt);
    ASSERT_EQ(runFullUpdate().state, FullUpdateResult::State::Done) << killAt;
    const auto after = tables();
    // Takes the tables of the uninterrupted run as the measure. A step repeated after a kill would
    // show as extra rows, a step left out as missing ones.
    for (const auto& [name, content] : whole) {
      ASSERT_TRUE(after.count(name)) << name << " after a kill at step " << killAt;
      EXPECT_EQ(after.at(name).rows, content.rows) << name << " after a kill at step " << killAt;
      EXPECT_EQ(after.at(name).deleted, content.deleted) << name << " after a kill at step " << killAt;
    }
    // With every expected table found above, an equal number means that the interrupted run left
    // no additional table behind.
    EXPECT_EQ(after.size(), whole.size()) << killAt;
  }
}

// The start-up step as main() registers it: it runs the procedure for the administrator.
TEST_F(FullUpdateTest, StepThroughTheRealRegistration) {
  registerInternetCommands();
  school();
  const StepFunction* step = StepRegistry::instance().provided("VOLLUPDATE");
  ASSERT_NE(step, nullptr);
  StepContext context;
  platform::gui::testing::BoxScript none;
  EXPECT_EQ((*step)(context), StepOutcome::Continue);
  // The step returns Continue when it postpones the update too, so only the missing marker and the
  // protocol show that it ran.
  EXPECT_FALSE(fs::exists(root_ + "MRV_6_7_8_Update.ini"));
  EXPECT_EQ(protocol().back().rfind("Dauer der Updateroutine: ", 0), 0u);
  // The shell command of the same name.
  marker("9.0.0");
  // The first run used up its marker; with a new one and administrator rights set before the shell
  // is made, the command must run the update again.
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  shell.dispatch("VOLLUPDATE");
  EXPECT_FALSE(fs::exists(root_ + "MRV_6_7_8_Update.ini"));
}

// The old layout's clean-up through the start-up step: an entry whose copy fails is named, the step says
// the copy is incomplete and claims no success; what could be copied arrived.
TEST_F(FullUpdateTest, AFailedCopyOfTheOldLayoutIsNamedAndNotCalledCopied) {
  registerInternetCommands();
  // Counts as 71, below 80, so the old-layout clean-up is due.
  marker("7.1.4");
  reportYear(2017);
  const std::string old = common_ + "Halvoris/Merovista/";
  put(old + "Report/alt.rpt", "alt");
  put(old + "LUMO_PC.ini", "[Proxy]\r\n");
  // Returning false makes the copy of that entry fail. The name is relative to the folder being
  // copied, so it is alt.rpt and not Report/alt.rpt.
  platform::setTreeCopyHookForTesting([](const std::string& relative) { return relative != "alt.rpt"; });
  const StepFunction* step = StepRegistry::instance().provided("VOLLUPDATE");
  ASSERT_NE(step, nullptr);
  StepContext context;
  platform::gui::testing::BoxScript none;
  EXPECT_EQ((*step)(context), StepOutcome::Continue);
  // Reset before the checks, so that a failing ASSERT cannot leave it set for later tests.
  platform::setTreeCopyHookForTesting({});
  const auto lines = protocol();
  EXPECT_TRUE(has(lines, old + "Report/ nach " + root_ + "Report/ NICHT kopiert"));
  EXPECT_TRUE(has(lines, "Alte Verzeichnisse NICHT vollständig in Unterverzeichnis kopiert."));
  EXPECT_FALSE(has(lines, "Alte Verzeichnisse in Unterverzeichnis kopiert."));
  // A folder whose copy failed must not stay behind half filled: a later run would find it present
  // and not copy it.
  EXPECT_FALSE(fs::exists(root_ + "Report"));
  EXPECT_EQ(bytesOf(root_ + "LUMO_PC.ini"), "[Proxy]\r\n");
  // The failure is told in the protocol only; start-up shows no message box for it.
  EXPECT_TRUE(none.shown().empty());
}

// Another user registered on the data: the step says it waits for the next start, and the marker stays.
TEST_F(FullUpdateTest, AnotherUserPostponesIt) {
  registerInternetCommands();
  school();
  makeTable(root_ + "MerovistaUser.dbf", {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}},
            {{"Admin", true, data_}, {"Lehrer1", true, data_}});
  // Kept until the end of the test so that both registrations count as running while the step is
  // called.
  const auto running = testing::holdRegistrations(root_ + "MerovistaUser.dbf");
  // Checks the setup first: the postponement is only tested if a second user is really counted.
  ASSERT_EQ(GETBENUTZERZAHL(), 2);
  const StepFunction* step = StepRegistry::instance().provided("VOLLUPDATE");
  ASSERT_NE(step, nullptr);
  StepContext context;
  platform::gui::testing::BoxScript script;
  // The answer must be queued before the step runs, since the step shows its message box while it
  // is being called.
  script.reply(platform::gui::BOXREPLYOKAY);
  // Postponing does not hold up the start; the program goes on with the old data.
  EXPECT_EQ((*step)(context), StepOutcome::Continue);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption.toStdString(), "Hinweis");
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Das Daten-Update wird beim nächsten Start ausgeführt, wenn keine anderen Anwender angemeldet sind.");
  EXPECT_TRUE(fs::exists(root_ + "MRV_6_7_8_Update.ini"));
  // The check for other users comes before the run writes anything, so there is no protocol yet
  // and the catalogue below still holds its old record.
  EXPECT_FALSE(fs::exists(root_ + "Protokoll_Update_9.txt"));
  EXPECT_EQ(contentOf(forms_ + "Formulare.dbf").rows, (std::vector<std::string>{"1|Alt 1|alt1.frm|T"}));
}

}  // namespace
}  // namespace mv
