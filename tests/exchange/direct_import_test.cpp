// EINLESENDIREKT over administration tables made by our engine: the three import types, the counted
// files, the work-table rules, barcodes, refusals, and every merge step failed in turn.
#include <gtest/gtest.h>

#include "core/shell/winshell.h"
#include "exchange/dlgimporttype.h"
#include "exchange/master_data_merge.h"
#include "tests/exchange/exchange_fixture.h"
#include "platform/os/paths.h"
#include "tests/support/registrations.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// Opening of the folder question. The tests append the folder with its trailing separator, an
// empty line and "Wollen Sie diese Daten einlesen?" to get the whole box text.
constexpr const char* kFound =
    "Es wurden VELMARKISTE-Daten im folgenden Verzeichnis gefunden:\r\n\r\n";
constexpr const char* kDirectDone = "Die Übernahme der Daten aus VELMARKISTE ist beendet.";
// The number is part of the fixed text and fits the three classes 5a, 6b and 7c that stand in
// Klassen.dbf after a merge, so a test with other classes could not compare against it.
constexpr const char* kDirectTracks = "Bei 3 Klassen muss der Bildungsgang nachgetragen werden.\r\nSiehe Menü Bearbeiten - Klassen - Bildungsgang";
// The tests look at this menu entry after a run, whether it succeeded or failed: the command has
// to leave it enabled.
constexpr int kMenuItem = 4701;

// The import-type dialog answered with the option of that type (and Yes to the rebuild's question).
void chooseType(BoxScript& script, int type, bool screenshot = false) {
  // The position in this array is the import type: 0 rebuilds, 1 keeps what is there, 2
  // synchronises. ImportTypeDialog checks the same pairs of button and number, so a new order here
  // has to match the dialog's IMPORTTYP.
  static const char* const kButton[] = {"RBDLOESCHEN", "RBDBEIBEHALTEN", "RBDSYNC"};
  script.dialog([type, screenshot](gui::DIALOGWINDOW& d) {
    auto* dialog = dynamic_cast<DLGIMPORTTYPE*>(&d);
    // In a void lambda this ends just the lambda: the dialog is then left unanswered, but the null
    // pointer is not used.
    ASSERT_NE(dialog, nullptr);
    dynamic_cast<gui::RADIOBUTTON*>(dialog->controlByName(kButton[type]))->CLICK();
    if (screenshot) saveScreenshot(d.widget(), "exchange_dlgimporttype");
    dialog->oDCPSHOK().CLICK();
  });
  // The rebuild's question comes from the OK click inside the dialog, before the folder question.
  // Answers are used up in the order they are queued, so this Yes has to be queued ahead of
  // whatever the caller adds afterwards.
  if (type == 0) script.reply(gui::BOXREPLYYES);
}


// Fixture for the merges from an administration folder. Setting up only points the settings at
// admin_ and fills pupils_; nothing is written there until a test calls deliver(), so a test can
// change the pupils first.
class DirectImport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    pointSettingsAt(admin_);
    pupils_ = usualPupils();
    // One pupil more than the usual ones, in class 6b. She is the last row, "2002", in the
    // expected barcode lists.
    pupils_.push_back({"2002", 200, "6b", "Zweiter", "Dora", "w", 1});
  }
  // The merge hook outlives a single test. The hooks set here capture locals by reference, so one
  // left behind would be called with dangling references in the next merge.
  void TearDown() override {
    setMergeStepHookForTesting({});
    ExchangeTest::TearDown();
  }
  // Writes the tables from the present content of pupils_, so a test that changes the pupils later
  // has to call it again.
  void deliver() { writeAdministration(admin_, pupils_, usualClasses()); }

  // Runs the command with the type chosen, the folder confirmed and every later box answered OK.
  std::vector<std::string> run(WINSHELL& shell, int type, int boxesAfter) {
    // The answers are queued in the order the command asks: type dialog, the rebuild's question
    // for type 0, the folder, then the closing boxes. boxesAfter has to count a refusal or error
    // box too. The returned texts leave out the type dialog itself, so a synchronising run with
    // two later boxes gives three texts and a rebuild gives four.
    BoxScript script;
    chooseType(script, type);
    script.reply(gui::BOXREPLYYES);  // the folder found
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    // The dispatch result says that the command was known and run, not that data was merged: the
    // refused and failed imports come through here as well and give the same value.
    EXPECT_EQ(shell.dispatch("EINLESENDIREKT"), DispatchResult::Command);
    return texts(script);
  }

  std::vector<AdminPupil> pupils_;
};

// Runs the three types over the same school and delivery. Pupil 1001 shows the renaming (type 1
// keeps "Alt", types 0 and 2 take "Neu"), and 2001, who is not delivered, stays with type 1 alone.
// Grades survive in types 1 and 2 and are empty after a rebuild.
TEST_F(DirectImport, EachImportTypeMergesAsChosen) {
  // Each vector is a whole column in row order, so the expectations fix the order of the records
  // as well as their values. The first entry of every pupil column belongs to 1001, the first
  // entry of every class column to 5a.
  struct Case {
    int type;
    std::vector<std::string> barcodes, surnames, note01, note02, forms, classes, kuerzel;
    size_t texts;
  };
  // KUERZEL1 shows how class teachers merge: the rebuild takes the delivered names, while types 1
  // and 2 keep "Alt" for 5a and 6b and fill in "M. Muster" for 7c. The three texts also stay with
  // type 2, although pupil 2001 is gone from the pupil table.
  const std::vector<Case> cases = {
      {0, {"1001", "1002", "3001", "2002"}, {"Neu", "Bleibt", "Neuling", "Zweiter"}, {"", "", "", ""},
       {"", "", "", ""}, {"", "", "", ""}, {"5a", "6b", "7c"}, {"Ö. Yilmaz", "", "M. Muster"}, 0},
      {1, {"1001", "1002", "2001", "3001", "2002"}, {"Alt", "Bleibt", "Weg", "Neuling", "Zweiter"},
       {"2", "2", "2", "", ""}, {"1", "2", "1", "", ""}, {"41", "41", "42", "", ""}, {"5a", "6b", "7c"},
       {"Alt", "Alt", "M. Muster"}, 3},
      {2, {"1001", "1002", "3001", "2002"}, {"Neu", "Bleibt", "Neuling", "Zweiter"}, {"2", "2", "", ""},
       {"1", "2", "", ""}, {"41", "41", "", ""}, {"5a", "6b", "7c"}, {"Alt", "Alt", "M. Muster"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    // The previous case has merged into the live tables, so each type has to start from a fresh
    // school.
    resetSchool();
    deliver();
    // A staging folder that a killed run left without journal goes with the next run's recovery.
    fs::create_directories(data_ + ".mvstage-Abc123/Lieferung");
    std::ofstream(data_ + ".mvstage-Abc123/Lieferung/BESTAND.dbf") << "x";
    // A folder the import does not know stays as it is (it may hold the only copy of a table).
    fs::create_directories(data_ + ".mvimport-Alt123/Alt");
    std::ofstream(data_ + ".mvimport-Alt123/Alt/Schueler.dbf") << "Schülerdaten";
    WINSHELL shell(ShellMode::User);
    const std::vector<std::string> shown = run(shell, c.type, 2);
    // The rebuild's own question makes the fourth text. The checks below therefore count from the
    // end, where the folder question, the note on the classes and the closing box have the same
    // places for each type.
    ASSERT_EQ(shown.size(), (c.type == 0 ? 4u : 3u));
    EXPECT_EQ(shown[shown.size() - 3], kFound + admin_ + "\r\n\r\nWollen Sie diese Daten einlesen?");
    EXPECT_EQ(shown[shown.size() - 2], kDirectTracks);
    EXPECT_EQ(shown.back(), kDirectDone);

    const std::string pupils = data("Schueler.dbf");
    EXPECT_EQ(column(pupils, "BARCODE"), c.barcodes);
    EXPECT_EQ(column(pupils, "ZUNAME_S"), c.surnames);
    EXPECT_EQ(column(pupils, "NOTE01"), c.note01);
    EXPECT_EQ(column(pupils, "NOTE02"), c.note02);
    EXPECT_EQ(column(pupils, "ID_FORM"), c.forms);
    // A loop over an empty column would check nothing; the barcode comparison above has already
    // shown that there are rows.
    for (const std::string& date : column(pupils, "Z_DATUM")) EXPECT_EQ(date, "2026-7-20");
    const std::string classes = data("Klassen.dbf");
    EXPECT_EQ(column(classes, "KLASSE"), c.classes);
    EXPECT_EQ(column(classes, "KUERZEL1"), c.kuerzel);
    for (const std::string& date : column(classes, "Z_DATUM")) EXPECT_EQ(date, "2026-7-20");
    for (const std::string& type : column(classes, "NOTENTYP")) EXPECT_EQ(type, "Ganze Noten");
    EXPECT_EQ(rows(data("Verbal.dbf")).size(), c.texts);
    // The second teacher has no address: the record is still made, with an empty EMAIL, and is
    // selected like the first.
    EXPECT_EQ(column(data("Lehrer_Mail.dbf"), "EMAIL"), (std::vector<std::string>{"max.muster@schule.de", ""}));
    EXPECT_EQ(column(data("Lehrer_Mail.dbf"), "AUSWAHL"), (std::vector<std::string>{"T", "T"}));
    EXPECT_TRUE(shell.menu().ISENABLED(kMenuItem));
    // The administration program's copies stay in the data folder, no staging folder does.
    EXPECT_TRUE(platform::fileExists(data("BESTAND.dbf")));
    EXPECT_TRUE(platform::fileExists(data("Klassen_alt.dbf")));
    EXPECT_TRUE(platform::fileExists(data("Schueler_alt.dbf")));
    for (const auto& e : fs::directory_iterator(data_))
      if (e.path().filename() != ".mvimport-Alt123") {
        EXPECT_FALSE(e.path().filename().string().starts_with(".mv")) << e.path();
      }
    EXPECT_EQ(readFile(data_ + ".mvimport-Alt123/Alt/Schueler.dbf"), "Schülerdaten");
    fs::remove_all(data_ + ".mvimport-Alt123");
  }
}

TEST_F(DirectImport, AWindowsPathInTheSettingsFileReachesItsFolder) {
  deliver();
  // Maps drive V: to a folder of the test, so "V:\Daten" leads to the place where deliver() has
  // written its tables.
  platform::setDriveRoot('V', folder_.path() / "Velmarkiste");
  pointSettingsAt("V:\\Daten");
  WINSHELL shell(ShellMode::User);
  const std::vector<std::string> shown = run(shell, 2, 2);
  // The drive mapping is not bound to this test's objects. It is taken back before the first
  // ASSERT, which could leave the test early and let later tests see the drive.
  platform::setDriveRoot('V', {});
  ASSERT_EQ(shown.size(), 3u);
  // The question shows the path as the settings file has it, with a separator added, and not the
  // folder it was resolved to.
  EXPECT_EQ(shown[0], std::string(kFound) + "V:\\Daten" + platform::kPathSeparator + "\r\n\r\nWollen Sie diese Daten einlesen?");
  EXPECT_EQ(shown.back(), kDirectDone);
  EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "3001", "2002"}));
}

TEST_F(DirectImport, RebuildKeepsADatedCopyOfTheTexts) {
  deliver();
  WINSHELL shell(ShellMode::User);
  // Taken before the run, because the rebuild empties Verbal.dbf and the copy can then be compared
  // only with this hash.
  const std::string before = hashOf(data("Verbal.dbf"));
  run(shell, 0, 2);
  EXPECT_TRUE(rows(data("Verbal.dbf")).empty());
  int copies = 0;
  for (const auto& e : fs::directory_iterator(data_)) {
    const std::string name = e.path().filename().string();
    // rfind with start position 0 is a test for the prefix. Verbal.dbf itself has no underscore
    // after the name and is passed over, so just the dated copies are counted.
    if (name.rfind("Verbal_", 0) != 0) continue;
    ++copies;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".dbf") {
      // The same hash means the copy is the old table byte for byte, including the texts of 2001,
      // who is not in the delivery.
      EXPECT_EQ(hashOf(e.path()), before);
      EXPECT_EQ(column(e.path().string(), "BARCODE"), (std::vector<std::string>{"1001", "1002", "2001"}));
    }
  }
  EXPECT_EQ(copies, 3) << "table, memo and index";
}

// The delivery has eight counted files, table and index of BESTAND, Klassen, Lehrer and Adressen.
// In these cases 8, 7 or 6 present files merge and 5 are refused. With 4, when both teacher and
// both address files are missing, the data counts as an older version and merges without teachers;
// with 2 it is refused.
TEST_F(DirectImport, TheCountedFilesDecide) {
  struct Case {
    // Listed in the order in which the command reports them: BESTAND, Klassen, Lehrer, Adressen,
    // each table before its index. The boxes are compared in order.
    std::vector<const char*> removed;
    std::vector<std::string> boxes;  // after the confirmation
    bool merged;
  };
  const std::string notAll =
      "Es konnten nicht alle Dateien übernommen werden.\r\nÜbernahme muss abgebrochen werden!\r\n\r\nStellen Sie sicher, "
      "dass keinerlei Zugriff auf\r\nVELMARKISTE erfolgt, während die Daten übernommen\r\nwerden sollen!";
  const std::string old =
      "Diese Daten stammen aus einer Version vor VELMARKISTE 6.\r\nDeshalb konnten keine Lehrerdaten eingelesen werden!";
  const std::vector<Case> cases = {
      {{}, {kDirectTracks, kDirectDone}, true},
      {{"Adressen.cdx"}, {"Datei ADRESSEN.CDX fehlt!", kDirectTracks, kDirectDone}, true},
      {{"Adressen.dbf", "Adressen.cdx"}, {"Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", kDirectTracks, kDirectDone}, true},
      {{"Lehrer.cdx", "Adressen.dbf", "Adressen.cdx"},
       {"Datei LEHRER.CDX fehlt!", "Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", notAll}, false},
      {{"Lehrer.dbf", "Lehrer.cdx", "Adressen.dbf", "Adressen.cdx"},
       {"Datei LEHRER.DBF fehlt!", "Datei LEHRER.CDX fehlt!", "Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", old,
        kDirectTracks, kDirectDone},
       true},
      {{"BESTAND.cdx", "Klassen.cdx", "Lehrer.dbf", "Lehrer.cdx", "Adressen.dbf", "Adressen.cdx"},
       {"Datei BESTAND.CDX fehlt!", "Datei KLASSEN.CDX fehlt!", "Datei LEHRER.DBF fehlt!", "Datei LEHRER.CDX fehlt!",
        "Datei ADRESSEN.DBF fehlt!", "Datei ADRESSEN.CDX fehlt!", notAll},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.removed.size()) + " missing");
    resetSchool();
    // Empties the delivery folder first, so that a case starts with exactly the files deliver()
    // writes, less those it removes itself.
    for (const auto& e : fs::directory_iterator(admin_)) fs::remove(e.path());
    deliver();
    for (const char* f : c.removed) ASSERT_TRUE(fs::remove(admin_ + f)) << f;
    // Taken after resetSchool() and before the command, so a refused run is compared with this
    // case's own starting state.
    const auto before = liveTables();
    WINSHELL shell(ShellMode::User);
    const std::vector<std::string> shown = run(shell, 2, static_cast<int>(c.boxes.size()));
    ASSERT_EQ(shown.size(), c.boxes.size() + 1);
    // The first text is the folder question, which comes before the files are counted; everything
    // after it has to match the case's boxes.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), c.boxes);
    if (!c.merged) {
      EXPECT_EQ(liveTables(), before) << "the class table is the school's";
    } else {
      EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "3001", "2002"}));
      // The teacher table alone decides whether Lehrer_Mail gets its two records. With just
      // Adressen.cdx gone the teachers still come, but without mail address and without becoming
      // class teachers.
      const bool teachers = platform::fileExists(admin_ + "Lehrer.dbf");
      EXPECT_EQ(rows(data("Lehrer_Mail.dbf")).size(), teachers ? 2u : 0u);
      const bool all = c.removed.empty();
      EXPECT_EQ(column(data("Klassen.dbf"), "KUERZEL1"),
                (std::vector<std::string>{"Alt", "Alt", all ? "M. Muster" : ""}))
          << "class teachers only with all eight files";
      if (teachers) {
        EXPECT_EQ(column(data("Lehrer_Mail.dbf"), "EMAIL")[0], c.removed.empty() ? "max.muster@schule.de" : "");
      }
    }
  }
}

// One pupil for each conversion rule between delivery and pupil table, each told by the surname.
// Sex numbers 0 to 4 become "m", "w", "d", "x" and empty, but a delivered "w" wins over number 0.
// Religion is brought to lower case ("EV" to "ev"), and "KE", " eth" or nothing usable becomes
// "---".
TEST_F(DirectImport, WorkTableRules) {
  // The pupil table takes 30 characters of the surname: the expected name is the alphabet followed
  // by "abcd", and the last five letters are cut off.
  const std::string longName = "Abcdefghijklmnopqrstuvwxyzabcdefghi";  // 35 characters
  pupils_ = {
      {"5001", 300, "7c", "Sex0", "a", "", 0, "KE"},
      {"5002", 300, "7c", "Sex1", "a", "", 1, " eth"},
      {"5003", 300, "7c", "Sex2", "a", "", 2, "", 501},
      {"5004", 300, "7c", "Sex3", "a", "", 3, "", 502},
      {"5005", 300, "7c", "Sex4", "a", "", 4, "EV"},
      {"5006", 300, "7c", "Given", "a", "w", 0, "", 0, "Englisch", 9211},
      {"5007", 300, "7c", longName, "a", "", 0, "rk", 0, "Französisch", 9211},
      {"5008", 100, "5a", "Art2", "a", "", 0, "ev", 0, "Englisch", 9211},
      {"5009", 100, "5a", "Technik", "a", "", 0, "ev", 0, "", 9300},
      {"5010", 100, "5a", "Datei1", "a", "", 0, "", 0, "", 0, "1"},
      {"5011", 100, "5a", "Datei3", "a", "", 0, "", 0, "", 0, "3"},
  };
  deliver();
  WINSHELL shell(ShellMode::User);
  // A rebuild leaves no older pupils in the table, so row i of the result can be compared with
  // entry i of the expectations.
  run(shell, 0, 2);
  const std::vector<Row> got = rows(data("Schueler.dbf"));
  struct Expect {
    const char *surname, *sex, *religion, *religionText, *elective;
  };
  // The elective depends on more than its number. With 9211, "Englisch" gives "Französisch" in 7c
  // and the other way round, while the same input in 5a gives "Wahlpflicht Sprache"; 9300 gives
  // "Technik". Number 501 sets both religion fields, 502 neither.
  const std::vector<Expect> expected = {
      {"Sex0", "m", "---", "", ""},
      {"Sex1", "w", "---", "", ""},
      {"Sex2", "d", "ev", "Evangelische Religion", ""},
      {"Sex3", "x", "---", "", ""},
      {"Sex4", "", "ev", "", ""},
      {"Given", "w", "---", "", "Französisch"},
      {"Abcdefghijklmnopqrstuvwxyzabcd", "m", "rk", "", "Englisch"},
      {"Art2", "m", "ev", "", "Wahlpflicht Sprache"},
      {"Technik", "m", "ev", "", "Technik"},
  };
  // Eleven pupils are delivered and nine expected. It has to be an ASSERT, as the loop below
  // indexes got by the expected length.
  ASSERT_EQ(got.size(), expected.size()) << "pupils of kind 1 and 3 are not taken over";
  for (size_t i = 0; i < expected.size(); ++i) {
    // A column that is not in the row reads as empty, because at() would throw. An expected ""
    // therefore does not tell an empty field from an absent one.
    auto field = [&](const char* f) { return got[i].count(f) ? got[i].at(f) : std::string(); };
    SCOPED_TRACE(expected[i].surname);
    EXPECT_EQ(field("ZUNAME_S"), expected[i].surname);
    EXPECT_EQ(field("GESCHLECHT"), expected[i].sex);
    EXPECT_EQ(field("RELUNTER"), expected[i].religion);
    EXPECT_EQ(field("RELIGION_U"), expected[i].religionText);
    EXPECT_EQ(field("WAHLPF"), expected[i].elective);
    EXPECT_EQ(field("PROFIL"), "Profil Naturwissenschaft");
  }
}

// A pupil without barcode is left out and named while the rest is merged; a barcode delivered
// twice stops the whole import, since the records could not be told apart.
TEST_F(DirectImport, BarcodesMissingOrTwice) {
  pupils_.push_back({"", 100, "5a", "Ohne", "Barcode"});
  deliver();
  {
    // The scope ends the first shell before the second run makes its own. This run has three later
    // boxes, because the list of pupils left out comes before the two usual ones.
    WINSHELL shell(ShellMode::User);
    const std::vector<std::string> shown = run(shell, 2, 3);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], "Folgende Schüler haben keinen Barcode und wurden nicht eingelesen:\r\n\r\nOhne, Barcode (5a)");
    EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "3001", "2002"}));
  }
  // Replaces the pupil without barcode instead of adding another, so the second delivery has the
  // double 1002 as its one fault.
  pupils_.back() = {"1002", 300, "7c", "Doppelt", "Da"};
  deliver();
  forgetSavedTablesForTesting();
  // This is the state after the first, successful merge, not the original school.
  const auto before = liveTables();
  WINSHELL shell(ShellMode::User);
  const std::vector<std::string> shown = run(shell, 2, 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "Folgende Barcodes wurden mehrfach geliefert:\r\n1002: Bleibt, Ben (5a); Doppelt, Da (7c)\r\n\r\n"
                      "Einlesen der Daten nicht möglich. Es wurde nichts geändert.");
  EXPECT_EQ(liveTables(), before);
}

// Makes one named step fail per pass and expects the live tables unchanged each time. The names
// with a file after "Tausch:" stop the exchange at that file, so whatever was already swapped has
// to be put back.
TEST_F(DirectImport, EachFailedStepLeavesTheTablesAsTheyWere) {
  const std::vector<std::pair<int, std::string>> steps = {
      {0, "Vorbereitung"}, {0, "Religion"},      {0, "Arbeitstabelle"},     {0, "Aufbereitung"},
      {0, "Barcodes"},     {0, "Schueler"},      {0, "Struktur"},           {0, "Klassen"},
      {0, "Klassenlehrer"}, {2, "Noten"},        {0, "Lehrer_Mail"},        {0, "Notenart"},
      {0, "Verbal"},       {0, "Tausch"},        {0, "Tausch:Schueler.cdx"}, {0, "Tausch:Klassen.dbf"},
      {0, "Tausch:Lehrer_Mail.cdx"}, {0, "Tausch:Verbal.fpt"}};
  deliver();
  const auto adminBefore = tree(admin_);
  for (const auto& [type, failing] : steps) {
    SCOPED_TRACE(failing);
    platform::DBSERVER::closeAll();
    forgetSavedTablesForTesting();
    const auto before = liveTables();
    bool reached = false;
    // Returning false makes the step fail, true lets the merge go on. The name is captured as a
    // copy, while reached belongs to this pass and is valid until the next pass sets a new hook.
    setMergeStepHookForTesting([&, name = failing](const std::string& step, const std::string&) {
      if (step != name) return true;
      reached = true;
      return false;
    });
    WINSHELL shell(ShellMode::User);
    const bool toolbar = shell.TOOLBAR().ISVISIBLE();
    const std::vector<std::string> shown = run(shell, type, 1);
    // Without this check a misspelt step name, or one the chosen type does not run, would not show
    // up as the cause. "Noten" is therefore run with type 2.
    EXPECT_TRUE(reached);
    // The error box is the last text in both cases: after the folder question for type 2, and
    // after the rebuild's question and the folder question for type 0.
    ASSERT_EQ(shown.size(), type == 0 ? 3u : 2u) << ::testing::PrintToString(shown);
    EXPECT_NE(shown.back().find("Es wurde nichts geändert."), std::string::npos) << shown.back();
    EXPECT_EQ(liveTables(), before);
    EXPECT_TRUE(shell.menu().ISENABLED(kMenuItem));
    EXPECT_EQ(shell.TOOLBAR().ISVISIBLE(), toolbar);
    for (const auto& e : fs::directory_iterator(data_)) EXPECT_FALSE(e.path().filename().string().starts_with(".mv")) << e.path();
  }
  // The last hook still refers to a variable of the finished loop.
  setMergeStepHookForTesting({});
  EXPECT_EQ(tree(admin_), adminBefore) << "the administration program's folder is only read";
}

TEST_F(DirectImport, ATableEngineFailureMidwayChangesNothing) {
  deliver();
  const auto before = liveTables();
  setMergeStepHookForTesting([](const std::string& step, const std::string& staging) {
    // A damaged work table: the append into the pupil table fails in the engine.
    if (step == "Schueler") fs::resize_file(staging + "BestandX.dbf", 40);
    return true;
  });
  WINSHELL shell(ShellMode::User);
  const std::vector<std::string> shown = run(shell, 2, 1);
  ASSERT_EQ(shown.size(), 2u);
  // Only the beginning is compared, up to the step's name, because the engine's own message may
  // follow.
  EXPECT_EQ(shown[1].rfind("Beim Einlesen der Daten ist ein Fehler aufgetreten (Schueler)", 0), 0u) << shown[1];
  EXPECT_EQ(liveTables(), before);
  EXPECT_TRUE(shell.menu().ISENABLED(kMenuItem));
}

TEST_F(DirectImport, AHeldPupilTableRefusesTheSwap) {
  deliver();
  const auto before = liveTables();
  // Stands for the other program: it holds the pupil table open from before the command until
  // after the refusal.
  platform::DBSERVER other(data("Schueler.dbf"), true);
  ASSERT_TRUE(other.USED());
  WINSHELL shell(ShellMode::User);
  const std::vector<std::string> shown = run(shell, 2, 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "Die Datei Schueler.dbf wird gerade von einem anderen Programm benutzt.\r\nEinlesen der Daten im "
                      "Moment nicht möglich. Es wurde nichts geändert.");
  other.CLOSE();
  EXPECT_EQ(liveTables(), before);
}

TEST_F(DirectImport, AnotherRegisteredWorkstationIsRefusedFirst) {
  deliver();
  // Two workstations are checked in for the same data folder, so the command sees another user
  // besides itself.
  makeTable(root("MerovistaUser.dbf"), {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}},
            {{{"USER", Usual("PC1")}, {"PFAD", Usual(data_)}, {"CHECKED_IN", Usual(true)}},
             {{"USER", Usual("PC2")}, {"PFAD", Usual(data_)}, {"CHECKED_IN", Usual(true)}}});
  // The returned object has to live until the end of the test, as the registrations are held for
  // as long as it exists.
  const auto held = holdRegistrations(root("MerovistaUser.dbf"));
  const auto before = tree(data_);
  WINSHELL shell(ShellMode::User);
  // Both import commands share the refusal. A single answer is queued and a single box expected,
  // so the check comes before the type dialog.
  for (const char* command : {"EINLESENDIREKT", "EINLESENDISK"}) {
    SCOPED_TRACE(command);
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch(command);
    ASSERT_EQ(script.shown().size(), 1u) << "no question, no import-type dialog";
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Es sind noch andere Anwender aktiv.\r\nEinlesen von Daten im Moment nicht möglich!");
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Hinweis");
    EXPECT_EQ(tree(data_), before);
    EXPECT_FALSE(fs::exists(folder_.path() / "Import")) << "not even the import folder is made";
  }
}

// The blocks build on each other: the second uses the settings of the first, and the fourth needs
// the settings file to be gone, which the third removes. Their order cannot be changed freely.
TEST_F(DirectImport, FindingTheFolder) {
  deliver();
  WINSHELL shell(ShellMode::User);
  const std::string picked = folder_.withSep() + "Gewaehlt";
  fs::create_directories(picked);
  {  // Found through the settings file but enciphered: asked, then the main file is missing.
    fs::create_directories(folder_.path() / "Verschluesselt");
    // The folder holds Bestand.xqa but no Bestand.dbf. Reached through the settings file this is
    // reported as a missing main file, picked by hand as data that is still enciphered.
    std::ofstream(folder_.withSep() + "Verschluesselt/Bestand.xqa") << "x";
    pointSettingsAt(folder_.withSep() + "Verschluesselt");
    BoxScript script;
    chooseType(script, 1);
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    shell.dispatch("EINLESENDIREKT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Die Hauptdatei (Bestand.dbf) der Schülerdaten kann nicht gefunden werden!\r\n\r\nEinlesen der "
                        "Daten nicht möglich.");
  }
  {  // The same folder picked by hand: the enciphered message.
    BoxScript script;
    chooseType(script, 1);
    // No turns down the folder from the settings file, Yes leads on to the picker. The picker adds
    // no text of its own, so the enciphered message is the third.
    script.reply(gui::BOXREPLYNO).reply(gui::BOXREPLYYES);
    script.files({QString::fromStdString(folder_.withSep() + "Verschluesselt")});
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("EINLESENDIREKT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], "Die Daten sind noch verschlüsselt.\r\nVELMARKISTE muss gestartet und über Updateausstieg\r\nbeendet werden.");
  }
  {  // No settings file: the information, then the picker; a cancel ends the command.
    fs::remove_all(appData_);
    BoxScript script;
    chooseType(script, 1);
    script.reply(gui::BOXREPLYOKAY).cancel().reply(gui::BOXREPLYOKAY);
    shell.dispatch("EINLESENDIREKT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Abbruch wegen fehlender Pfadangabe!");
  }
  {  // Picked folder without data, then the right one through the own-path question.
    BoxScript script;
    chooseType(script, 1);
    script.reply(gui::BOXREPLYOKAY).files({QString::fromStdString(admin_)});
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
    shell.dispatch("EINLESENDIREKT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back(), kDirectDone);
  }
  {  // The import-type dialog cancelled: nothing happens.
    // Taken here because the block before has merged into the data folder.
    const auto before = tree(data_);
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGIMPORTTYPE&>(d).oDCPSHCANCEL().CLICK(); });
    shell.dispatch("EINLESENDIREKT");
    EXPECT_TRUE(texts(script).empty());
    EXPECT_EQ(tree(data_), before);
  }
}

TEST_F(DirectImport, ImportTypeDialog) {
  WINSHELL shell(ShellMode::User);
  struct Case {
    const char* button;
    uint32_t type;
  };
  // A new dialog per option, so each starts with nothing chosen.
  for (const Case& c : {Case{"RBDBEIBEHALTEN", 1}, Case{"RBDLOESCHEN", 0}, Case{"RBDSYNC", 2}}) {
    DLGIMPORTTYPE dialog(&shell);
    BoxScript script;
    script.dialog([&c](gui::DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGIMPORTTYPE&>(d);
      // Type 0 is also the rebuild's number, so the value alone does not tell "nothing chosen"
      // from "rebuild". The disabled OK button does, and afterwards RESULT.
      EXPECT_EQ(dialog.IMPORTTYP(), 0u);
      EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED()) << "no option yet";
      EXPECT_EQ(d.widget()->windowTitle().toStdString(), "Schülerdaten in Zeugnisabschnitt einlesen");
      dialog.CLOSE();
      EXPECT_TRUE(dialog.isRunning()) << "no close box";
      dynamic_cast<gui::RADIOBUTTON*>(dialog.controlByName(c.button))->CLICK();
      EXPECT_TRUE(dialog.oDCPSHOK().ISENABLED());
      EXPECT_EQ(dialog.IMPORTTYP(), c.type);
      if (c.type == 0) {
        saveScreenshot(d.widget(), "exchange_dlgimporttype");
        dialog.oDCPSHOK().CLICK();  // answered No: stays open
        EXPECT_TRUE(dialog.isRunning());
      }
      dialog.oDCPSHOK().CLICK();
    });
    // SHOW returns when the dialog has ended, so both answers have to be queued before it. The
    // first OK click gets No and leaves the dialog open, the second gets Yes and ends it.
    if (c.type == 0) script.reply(gui::BOXREPLYNO).reply(gui::BOXREPLYYES);
    dialog.SHOW();
    EXPECT_EQ(dialog.RESULT(), 1);
    EXPECT_EQ(dialog.IMPORTTYP(), c.type);
    if (c.type == 0) {
      ASSERT_EQ(texts(script).size(), 2u);
      EXPECT_EQ(texts(script)[0],
                "Alle Schülerdaten und Noten im aktuellen Zeugnisabschnitt werden gelöscht.\r\n\r\nWollen Sie neu einlesen?");
    }
  }
  // Escape is the dialog's "Abbrechen": it ends with 2 and no type.
  DLGIMPORTTYPE dialog(&shell);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) { d.onReject(); });
  dialog.SHOW();
  EXPECT_EQ(dialog.RESULT(), 2);
  // With type 0 standing for the rebuild as well, a caller has to look at RESULT, 2 here against 1
  // after OK, before it uses the type.
  EXPECT_EQ(dialog.IMPORTTYP(), 0u);
}

}  // namespace
}  // namespace mv::testing
