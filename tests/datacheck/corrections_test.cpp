// Start-up corrections over small fixture tables: which records each one repairs, which it leaves,
// that a second run changes nothing, and that records another workstation holds stay for later.
#include "datacheck/corrections.h"

#include <QGuiApplication>

#include <array>

#include "check_fixture.h"
#include "core/messages/dlganzeige.h"
#include "data/lookups_classes.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

// Each test writes its tables with makeTable into the temporary tree of CheckTest, which also
// closes them, then runs a correction. The corrections get no path (RESTOREFAECHERKANON gets an
// open server instead), so SetUp must have pointed the folder settings at the tree first. The
// result is read back with readLive, which walks the records in natural order; this is why got[i]
// can be compared with the i-th row written.
class CorrectionsTest : public CheckTest {
 protected:
  std::string klassen() const { return data("Klassen.dbf"); }
  std::string schueler() const { return data("Schueler.dbf"); }
  // A field that a row leaves out stays as APPEND created it, so a test names just the values it
  // is about. The ASSERTs inside makeTable end makeTable alone, not the calling test.
  void makeKlassen(const std::vector<TableRecord>& rows) {
    makeTable(klassen(), {{"ID_KLASSE", 'N', 8, 0, ""}, {"ID_BILD", 'N', 8, 0, ""}, {"BILDGANG", 'C', 30, 0, ""},
                          {"NOTENTYP", 'C', 20, 0, ""}}, rows);
  }
  void makePupils(const std::vector<TableRecord>& rows) {
    makeTable(schueler(), {{"ID_KLASSE", 'N', 8, 0, ""}, {"RELUNTER", 'C', 10, 0, ""}, {"NOTE16", 'C', 3, 0, ""},
                           {"NOTE17", 'C', 3, 0, ""}, {"NOTE18", 'C', 3, 0, ""}, {"NOTE32", 'C', 3, 0, ""},
                           {"NOTE33", 'C', 3, 0, ""}, {"NOTE34", 'C', 3, 0, ""}}, rows);
  }
  // Shared by the canon and the correction table "Korrektur_Faecherkanon", so both have the same
  // fields in the KORREKTUR tests.
  static DbStruct canonFields() {
    return {{"ID_FACH", 'N', 8, 0, ""},   {"FACH_NR", 'N', 4, 0, ""},   {"NOTE_NR", 'N', 4, 0, ""},
            {"KURZ", 'C', 10, 0, ""},     {"KILL", 'L', 1, 0, ""},      {"AUSWAHL", 'L', 1, 0, ""},
            {"AUSWAHLX", 'L', 1, 0, ""},  {"AUSWAHL1", 'L', 1, 0, ""},  {"AUSWAHL2", 'L', 1, 0, ""},
            {"GEWICHTUNG", 'N', 3, 0, ""}, {"BEZEICH", 'C', 30, 0, ""}, {"TYP", 'C', 5, 0, ""},
            {"KERNFACH", 'L', 1, 0, ""},  {"NOTCOUNTED", 'L', 1, 0, ""}};
  }
  // Character fields have a fixed width, so "2" in the three-wide NOTE16 carries two trailing
  // blanks; they are cut before comparing. A field name that the table lacks makes at() throw.
  static std::string str(const Values& v, const std::string& f) { return platform::RTRIM(v.at(f).asString()); }
};

TEST_F(CorrectionsTest, CleanRelunterChangesOnlyEth) {
  // The match is on the start of the value after leading blanks: "  eth " and "ethik" become
  // "---", while "xeth" has the letters further in and stays.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"eth", "---"}, {"  eth ", "---"}, {"ethik", "---"}, {"---", "---"}, {"", ""}, {"ev", "ev"}, {"xeth", "xeth"}};
  std::vector<TableRecord> rows;
  for (const auto& c : cases) rows.push_back({{{"RELUNTER", Usual(c.first)}}});
  makePupils(rows);
  // The second pass runs on the repaired table with the same expectations: "---" must come through
  // unchanged.
  for (int run = 0; run < 2; ++run) {
    CLEANRELUNTER();
    auto got = readLive(schueler());
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(str(got[i], "RELUNTER"), cases[i].second) << cases[i].first;
  }
}

TEST_F(CorrectionsTest, CheckWrsMovesGradesOfTheTwoTracksIntoEmptyColumns) {
  // Classes 1 and 2 carry the two track ids whose grades move, class 3 carries another id. A pupil
  // reaches its track through ID_KLASSE, so the class table has to exist before CHECKWRS runs.
  makeKlassen({{{{"ID_KLASSE", Usual(int64_t{1})}, {"ID_BILD", Usual(int64_t{592})}}},
               {{{"ID_KLASSE", Usual(int64_t{2})}, {"ID_BILD", Usual(int64_t{9268})}}},
               {{{"ID_KLASSE", Usual(int64_t{3})}, {"ID_BILD", Usual(int64_t{100})}}}});
  // n16 and n32 are the grades before the run, want16 and want32 those after it.
  struct Case { int64_t klasse; std::string n16, n32, want16, want32; };
  const std::vector<Case> cases = {
      {1, "2", "", "", "2"},     // moved
      {1, "2", "3", "2", "3"},   // target filled: both stay
      {1, "", "", "", ""},       // nothing to move
      {2, "4", "", "", "4"},     // second track
      {3, "2", "", "2", ""},     // other track never touched
  };
  std::vector<TableRecord> rows;
  // NOTE18 is "1" for every pupil and NOTE34 starts empty, which makes a second pair of columns
  // that can move whatever happens to NOTE16 and NOTE32.
  for (const Case& c : cases)
    rows.push_back({{{"ID_KLASSE", Usual(c.klasse)}, {"NOTE16", Usual(c.n16)}, {"NOTE32", Usual(c.n32)},
                     {"NOTE18", Usual("1")}}});
  makePupils(rows);
  // After the first run a moved grade has left NOTE16 empty and NOTE32 filled, so the second run
  // has nothing to move and the same values must hold.
  for (int run = 0; run < 2; ++run) {
    CHECKWRS();
    auto got = readLive(schueler());
    for (size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(str(got[i], "NOTE16"), cases[i].want16) << i;
      EXPECT_EQ(str(got[i], "NOTE32"), cases[i].want32) << i;
      // The pairs are judged separately: the pupil with "2" and "3" keeps both of those grades,
      // yet its NOTE18 still moves to NOTE34. Only the class 3 pupil keeps NOTE34 empty.
      EXPECT_EQ(str(got[i], "NOTE34"), cases[i].klasse == 3 ? "" : "1") << i;
    }
  }
}

TEST_F(CorrectionsTest, CheckWrsLeavesARecordHeldElsewhereForTheNextRun) {
  makeKlassen({{{{"ID_KLASSE", Usual(int64_t{1})}, {"ID_BILD", Usual(int64_t{592})}}}});
  makePupils({{{{"ID_KLASSE", Usual(int64_t{1})}, {"NOTE16", Usual("2")}}}});
  {
    // Opened shared, so that CHECKWRS and readLive can open the table too; only record 1 is
    // locked. The lock ends with this block, before the second run.
    DBSERVER other(schueler(), true, false);
    ASSERT_TRUE(other.RLOCK(1));
    CHECKWRS();
    EXPECT_EQ(str(readLive(schueler())[0], "NOTE16"), "2");
  }
  CHECKWRS();
  EXPECT_EQ(str(readLive(schueler())[0], "NOTE32"), "2");
  EXPECT_EQ(str(readLive(schueler())[0], "NOTE16"), "");
}

TEST_F(CorrectionsTest, CheckNotenworteReplacesOnlyAnEmptyTable) {
  // The period folder lies beside the template folder "MRVDaten".
  fs::create_directories(base_ / "001/2026_1");
  // The live table must lie in another folder than the template, so the data folder setting is
  // moved to the period folder. data() would still name "MRVDaten", hence the paths built with
  // dir() below.
  SETGLOBAL(key::CDATPFAD, Usual(dir("001/2026_1")));
  const DbStruct fields = {{"NOTE", 'C', 10, 0, ""}};
  makeTable(dir("001/MRVDaten") + "NotenWorte.dbf", fields, {{{{"NOTE", Usual("gut")}}}});
  // Plain text is enough here, because the test asks only whether the index file arrives and
  // readLive opens the table read-only.
  std::ofstream(dir("001/MRVDaten") + "NotenWorte.cdx") << "template index";
  struct Case { std::vector<TableRecord> rows; size_t want; };
  // The template holds one record, so a count of 1 means replaced and 2 means kept. The second
  // case has one record marked as deleted and still counts as empty.
  const std::vector<Case> cases = {{{}, 1}, {{{{{"NOTE", Usual("x")}}, true}}, 1}, {{{{{"NOTE", Usual("a")}}}, {{{"NOTE", Usual("b")}}}}, 2}};
  for (const Case& c : cases) {
    const std::string live = dir("001/2026_1") + "NotenWorte.dbf";
    const std::string liveIndex = dir("001/2026_1") + "NotenWorte.cdx";
    // The table as another version left it, without the template's index an earlier case copied
    // (a table beside an unreadable index refuses every write until the check has run).
    fs::remove(live);
    fs::remove(liveIndex);
    makeTable(live, fields, c.rows);
    CHECKNOTENWORTE();
    EXPECT_EQ(readLive(live).size(), c.want);
    // A replaced table brings the template's index along.
    if (c.want == 1) {
      EXPECT_TRUE(fs::exists(liveIndex));
    }
  }
  // An empty table another workstation has open stays until a later start; a missing one is fetched.
  const std::string live = dir("001/2026_1") + "NotenWorte.dbf";
  fs::remove(live);
  makeTable(live, fields, {});
  {
    // This server takes no lock; having the table open is enough to hold back the replacement.
    DBSERVER other(live, true, true);
    CHECKNOTENWORTE();
    EXPECT_TRUE(readLive(live).empty());
  }
  fs::remove(live);
  CHECKNOTENWORTE();
  EXPECT_EQ(readLive(live).size(), 1u);
}

// SetUp leaves the data folder at "MRVDaten", so the live table and the template are the same
// file. Removing the empty table to fetch the template would destroy the very file to be copied.
TEST_F(CorrectionsTest, CheckNotenworteInTheTemplateFolderItselfKeepsTheTable) {
  const std::string live = data("NotenWorte.dbf");
  makeTable(live, {{"NOTE", 'C', 10, 0, ""}}, {});
  CHECKNOTENWORTE();
  EXPECT_TRUE(fs::exists(live));
}

TEST_F(CorrectionsTest, UpdateFaecherkanonFillsMissingGradeNumbers) {
  struct Case { int64_t noteNr, fachNr, want; };
  // FACH_NR is taken over only where NOTE_NR is 0: 0 with 7 gives 7, 3 with 7 stays 3, and 0 with
  // 0 has nothing to take.
  const std::vector<Case> cases = {{0, 7, 7}, {0, 0, 0}, {3, 7, 3}};
  std::vector<TableRecord> rows;
  for (const Case& c : cases) rows.push_back({{{"NOTE_NR", Usual(c.noteNr)}, {"FACH_NR", Usual(c.fachNr)}}});
  makeTable(data("Faecherkanon.dbf"), canonFields(), rows);
  UPDATEFAECHERKANON();
  auto got = readLive(data("Faecherkanon.dbf"));
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i].at("NOTE_NR").asInteger(), cases[i].want) << i;
}

TEST_F(CorrectionsTest, CheckKlassenClearsUnknownTracksAndSaysHowMany) {
  // Taken from the program's own list, so the first class has a valid track whichever ids the list
  // holds.
  int64_t known = GETBILDUNGSGAENGE().front().id;
  makeKlassen({{{{"ID_BILD", Usual(known)}, {"BILDGANG", Usual("A")}}},
               {{{"ID_BILD", Usual(int64_t{123456})}, {"BILDGANG", Usual("B")}}},
               {{{"ID_BILD", Usual(int64_t{0})}}}});
  // The answer has to be in the script before CHECKKLASSEN opens its box.
  boxes().reply(platform::gui::BOXREPLYOKAY);
  // The class with the unknown id 123456 and the class whose id was already 0 both count, giving
  // 2; the class with the known id does not.
  EXPECT_EQ(CHECKKLASSEN(), 2);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(),
            "Bei 2 Klassen muss der Bildungsgang nachgetragen werden.\r\nSiehe Menü Bearbeiten - Klassen - Bildungsgang");
  auto got = readLive(klassen());
  EXPECT_EQ(got[0].at("ID_BILD").asInteger(), known);
  EXPECT_EQ(str(got[0], "BILDGANG"), "A");
  // The track's id and its name are cleared together, so no name is left behind without an id.
  EXPECT_EQ(got[1].at("ID_BILD").asInteger(), 0);
  EXPECT_EQ(str(got[1], "BILDGANG"), "");
}

TEST_F(CorrectionsTest, NotenartEintragWritesTheActivePeriodsType) {
  const DbStruct periods = {{"AKTIV", 'L', 1, 0, ""}, {"NOTENTYP", 'C', 20, 0, ""}};
  struct Case { std::vector<TableRecord> periods; std::string want; };
  // With no active period the wanted type is empty, which means that an old entry is cleared, not
  // kept.
  const std::vector<Case> cases = {
      {{{{{"AKTIV", Usual(false)}, {"NOTENTYP", Usual("Punkte")}}}, {{{"AKTIV", Usual(true)}, {"NOTENTYP", Usual("Infonoten")}}}},
       "Infonoten"},
      {{{{{"AKTIV", Usual(false)}, {"NOTENTYP", Usual("Punkte")}}}}, ""}};
  for (const Case& c : cases) {
    fs::remove(dir("001") + "Zeitabschnitt.dbf");
    fs::remove(klassen());
    makeTable(dir("001") + "Zeitabschnitt.dbf", periods, c.periods);
    // One class starts with another type and one with none; both must end with the type of the
    // active period.
    makeKlassen({{{{"NOTENTYP", Usual("Ganze Noten")}}}, {{}}});
    NOTENART_EINTRAG();
    for (const Values& v : readLive(klassen())) EXPECT_EQ(str(v, "NOTENTYP"), c.want);
  }
}

TEST_F(CorrectionsTest, CheckFaecherkanonFillsOnlySelectionsNoSubjectHasSet) {
  auto subject = [](bool auswahl, bool x, bool one, bool two) {
    return TableRecord{{{"AUSWAHL", Usual(auswahl)}, {"AUSWAHLX", Usual(x)}, {"AUSWAHL1", Usual(one)}, {"AUSWAHL2", Usual(two)}}};
  };
  // AUSWAHLX and AUSWAHL2 are set nowhere: both take AUSWAHL; AUSWAHL1 is set once and stays.
  makeTable(data("Faecherkanon.dbf"), canonFields(),
            {subject(true, false, false, false), subject(false, false, true, false), subject(true, false, false, false)});
  for (int run = 0; run < 2; ++run) {
    CHECK_FAECHERKANON();
    auto got = readLive(data("Faecherkanon.dbf"));
    // The columns are AUSWAHLX, AUSWAHL1 and AUSWAHL2. A column is decided as a whole: the first
    // subject has AUSWAHL set but gets no AUSWAHL1, because the second subject already uses that
    // column.
    const std::vector<std::array<bool, 3>> want = {{true, false, true}, {false, true, false}, {true, false, true}};
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].at("AUSWAHLX").asLogic(), want[i][0]) << i;
      EXPECT_EQ(got[i].at("AUSWAHL1").asLogic(), want[i][1]) << i;
      EXPECT_EQ(got[i].at("AUSWAHL2").asLogic(), want[i][2]) << i;
    }
  }
}

TEST_F(CorrectionsTest, CheckFaecherkanonWaitsWhileAnotherWorkstationLocksTheCanon) {
  makeTable(data("Faecherkanon.dbf"), canonFields(), {{{{"AUSWAHL", Usual(true)}}}});
  {
    DBSERVER other(data("Faecherkanon.dbf"), true, false);
    // A lock on a single record is enough to make the correction wait.
    ASSERT_TRUE(other.RLOCK(1));
    CHECK_FAECHERKANON();
    EXPECT_FALSE(readLive(data("Faecherkanon.dbf"))[0].at("AUSWAHLX").asLogic());
  }
  CHECK_FAECHERKANON();
  EXPECT_TRUE(readLive(data("Faecherkanon.dbf"))[0].at("AUSWAHLX").asLogic());
}

TEST_F(CorrectionsTest, ZeugniseintragGivesEveryPupilTheFormOfItsClass) {
  // Class 2 is stored before class 1, so a form found by record position instead of class number
  // would come out wrong.
  makeTable(klassen(), {{"ID_KLASSE", 'N', 8, 0, ""}, {"ID_FORM", 'N', 8, 0, ""}},
            {{{{"ID_KLASSE", Usual(int64_t{2})}, {"ID_FORM", Usual(int64_t{20})}}},
             {{{"ID_KLASSE", Usual(int64_t{1})}, {"ID_FORM", Usual(int64_t{10})}}}});
  {
    DBSERVER t(klassen(), false, false);
    // makeTable writes records but no orders, so the order by class number is added here, on a
    // server opened for exclusive use.
    ASSERT_TRUE(t.ORDCREATE("", "ID_Klasse", "ID_KLASSE", true));
  }
  // The first pupil's form 99 is overwritten with 10, and the second, who has none, gets 20.
  makeTable(schueler(), {{"ID_KLASSE", 'N', 8, 0, ""}, {"ID_FORM", 'N', 8, 0, ""}},
            {{{{"ID_KLASSE", Usual(int64_t{1})}, {"ID_FORM", Usual(int64_t{99})}}},
             {{{"ID_KLASSE", Usual(int64_t{2})}}},
             {{{"ID_KLASSE", Usual(int64_t{7})}, {"ID_FORM", Usual(int64_t{5})}}}});
  CHECK_ZEUGNISEINTRAGSCHUELER();
  std::vector<int64_t> forms;
  for (const Values& v : readLive(schueler())) forms.push_back(v.at("ID_FORM").asInteger());
  EXPECT_EQ(forms, (std::vector<int64_t>{10, 20, 5}));  // a pupil of no known class keeps its form
}

TEST_F(CorrectionsTest, RestoreWritesSavedRowsByIdOnly) {
  // "GDG" gets its own saved weighting like every other subject, not that of the last saved row.
  makeTable(data("Faecherkanon.dbf"), canonFields(),
            {{{{"ID_FACH", Usual(int64_t{1})}, {"KURZ", Usual("GDG")}, {"GEWICHTUNG", Usual(int64_t{1})}}},
             {{{"ID_FACH", Usual(int64_t{2})}, {"KURZ", Usual("M")}, {"GEWICHTUNG", Usual(int64_t{1})}}}});
  SubjectRow gdg{1, true, true, true, true, 4, "Geschichte", "P", true, true};
  SubjectRow m{2, false, false, false, false, 9, "Mathematik", "P", false, false};
  // Both passes work on the same table, so true has to come first: it expects AUSWAHL1 and
  // NOTCOUNTED still unset, and the pass with false then sets them from the saved row. AUSWAHL,
  // the weighting and the name are written in both passes.
  for (bool keepSelection : {true, false}) {
    SCOPED_TRACE(keepSelection);
    DBSERVER canon(data("Faecherkanon.dbf"), false, false);
    RESTOREFAECHERKANON(canon, {gdg, m}, keepSelection);
    // The server holds the table exclusively, so it must be closed before readLive opens the file
    // again.
    ASSERT_TRUE(canon.CLOSE());
    auto got = readLive(data("Faecherkanon.dbf"));
    EXPECT_EQ(got[0].at("GEWICHTUNG").asInteger(), 4);
    EXPECT_EQ(got[1].at("GEWICHTUNG").asInteger(), 9);
    EXPECT_TRUE(got[0].at("AUSWAHL").asLogic());
    EXPECT_EQ(got[0].at("AUSWAHL1").asLogic(), !keepSelection);
    EXPECT_EQ(got[0].at("NOTCOUNTED").asLogic(), !keepSelection);
    EXPECT_EQ(str(got[0], "BEZEICH"), "Geschichte");
  }
}

TEST_F(CorrectionsTest, KorrekturOverwritesSettingsByIdTheLaterRowWinning) {
  makeTable(data("Faecherkanon.dbf"), canonFields(),
            {{{{"ID_FACH", Usual(int64_t{1})}, {"GEWICHTUNG", Usual(int64_t{1})}}},
             {{{"ID_FACH", Usual(int64_t{2})}, {"GEWICHTUNG", Usual(int64_t{1})}, {"BEZEICH", Usual("Alt")}}}});
  // Subject 2 appears twice with weightings 2 and 3, subject 1 not at all, and subject 9 is
  // unknown to the canon.
  makeTable(data("Korrektur_Faecherkanon.dbf"), canonFields(),
            {{{{"ID_FACH", Usual(int64_t{2})}, {"GEWICHTUNG", Usual(int64_t{2})}, {"AUSWAHLX", Usual(true)}}},
             {{{"ID_FACH", Usual(int64_t{2})}, {"GEWICHTUNG", Usual(int64_t{3})}, {"BEZEICH", Usual("Neu")}}},
             {{{"ID_FACH", Usual(int64_t{9})}, {"GEWICHTUNG", Usual(int64_t{5})}}}});
  std::vector<std::string> shown;
  // The hook runs while the window is up, so visibility and wait cursor can be checked only in
  // here. TearDown removes the hook, which captures a local variable of this test.
  setCheckWindowHook([&](platform::gui::DIALOGWINDOW& w, const std::string& text) {
    shown.push_back(w.CAPTION().toStdString() + " / " + text);
    EXPECT_TRUE(w.ISVISIBLE());
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "wait cursor";
  });
  EXPECT_TRUE(KORREKTURFAECHERKANON());
  EXPECT_EQ(shown, std::vector<std::string>{"Update: Fächerkanon / Der Fächerkanon wird aktualisiert..."});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "wait cursor left on";
  auto got = readLive(data("Faecherkanon.dbf"));
  EXPECT_EQ(got[0].at("GEWICHTUNG").asInteger(), 1);
  EXPECT_EQ(got[1].at("GEWICHTUNG").asInteger(), 3);
  EXPECT_EQ(str(got[1], "BEZEICH"), "Neu");
  // The later row leaves AUSWAHLX unset, and that overwrites the true of the earlier row: rows
  // replace each other and are not merged.
  EXPECT_FALSE(got[1].at("AUSWAHLX").asLogic());
}

TEST_F(CorrectionsTest, KorrekturWaitsWhileTheCanonIsHeldElsewhere) {
  makeTable(data("Faecherkanon.dbf"), canonFields(), {{{{"ID_FACH", Usual(int64_t{1})}}}});
  makeTable(data("Korrektur_Faecherkanon.dbf"), canonFields(), {{{{"ID_FACH", Usual(int64_t{1})}, {"GEWICHTUNG", Usual(int64_t{4})}}}});
  // Opened shared and without a lock, yet the correction must return false and leave the weighting
  // at 0 instead of 4.
  DBSERVER other(data("Faecherkanon.dbf"), true, false);
  EXPECT_FALSE(KORREKTURFAECHERKANON());
  other.CLOSE();
  EXPECT_EQ(readLive(data("Faecherkanon.dbf"))[0].at("GEWICHTUNG").asInteger(), 0);
}

}  // namespace
}  // namespace mv::testing
