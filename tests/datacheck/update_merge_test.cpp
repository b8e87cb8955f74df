// Update-table merge over fixture catalogues: delivered records replaced and the school's own kept,
// saved canon choices restored, the forms' reserved numbers removed, a second start merging nothing,
// a failed rename not duplicating records at the next start, a held table left untouched.
#include "datacheck/update_merge.h"

#include <QGuiApplication>

#include <regex>

#include "check_fixture.h"
#include "core/messages/dlganzeige.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

// Takes every dated name of fileName in folder for the next five minutes, so a rename of this test
// fails whatever second its start falls in.
void occupyDatedNames(const std::string& folder, const std::string& fileName) {
  const std::time_t now = std::time(nullptr);
  // Creates 301 files, from one second before now to 299 seconds after it. This blocks the merge
  // only because its rename refuses a name that exists already.
  for (std::time_t t = now - 1; t < now + 300; ++t) std::ofstream(folder + datedName(fileName, runStampAt(t))) << "taken";
}

// The tests share one pattern: makeTable writes a live catalogue and its Neu_ counterpart,
// CHECK_NEUDBFS merges them, and readLive returns the result in natural order. Kept records come
// first in that order and the delivered ones follow, so the expected id lists check both the
// selection and the sequence. A reply for a message box has to be queued before the call that
// shows it.
class MergeTest : public CheckTest {
 protected:
  std::string forms(const std::string& f) const { return dir("001/Formulare") + f; }
  static DbStruct canonFields() {
    return {{"ID_FACH", 'N', 8, 0, ""},   {"FACH_NR", 'N', 4, 0, ""},   {"NOTE_NR", 'N', 4, 0, ""},
            {"KURZ", 'C', 10, 0, ""},     {"KILL", 'L', 1, 0, ""},      {"AUSWAHL", 'L', 1, 0, ""},
            {"AUSWAHLX", 'L', 1, 0, ""},  {"AUSWAHL1", 'L', 1, 0, ""},  {"AUSWAHL2", 'L', 1, 0, ""},
            {"GEWICHTUNG", 'N', 3, 0, ""}, {"BEZEICH", 'C', 30, 0, ""}, {"TYP", 'C', 5, 0, ""},
            {"KERNFACH", 'L', 1, 0, ""},  {"NOTCOUNTED", 'L', 1, 0, ""}};
  }
  // KILL set to true marks a subject the merge keeps although it is not delivered. Fields not set
  // here, such as AUSWAHL1 or BEZEICH, are added by the tests that need them.
  static TableRecord subject(int64_t id, bool kill, int64_t weight, int64_t noteNr = 1, int64_t fachNr = 9) {
    return {{{"ID_FACH", Usual(id)}, {"KILL", Usual(kill)}, {"GEWICHTUNG", Usual(weight)}, {"NOTE_NR", Usual(noteNr)},
             {"FACH_NR", Usual(fachNr)}, {"KURZ", Usual("K" + std::to_string(id))}}};
  }
  static DbStruct formFields() { return {{"ID_FORM", 'N', 8, 0, ""}, {"SYSTEM", 'L', 1, 0, ""}}; }
  // SYSTEM tells the two owners apart: live records with true give way to the delivery, those with
  // false are the school's own and stay.
  static TableRecord form(int64_t id, bool system) { return {{{"ID_FORM", Usual(id)}, {"SYSTEM", Usual(system)}}}; }
  // Keeps the record order and works for any integer field, so the tests also use it to compare
  // GEWICHTUNG row by row.
  static std::vector<int64_t> ids(const std::vector<Values>& rows, const char* field) {
    std::vector<int64_t> out;
    for (const Values& v : rows) out.push_back(v.at(field).asInteger());
    return out;
  }
  // Files named "DD.MM.YYYY_HH_MM_SS" + suffix in folder.
  int countDated(const std::string& folder, const std::string& suffix) {
    const std::regex dated(R"(\d\d\.\d\d\.\d{4}_\d\d_\d\d_\d\d)");
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      // The stamp has 19 characters: 10 for the date, one underscore and 8 for the time. The
      // length is compared first because compare(19, ...) throws on a name shorter than 19
      // characters.
      if (name.size() == suffix.size() + 19 && name.compare(19, suffix.size(), suffix) == 0 &&
          std::regex_match(name.substr(0, 19), dated))
        ++n;
    }
    return n;
  }
};

// Live subjects 1, 2 and 3 meet delivered subjects 1 and 4. Subject 2 stays through its KILL mark,
// 3 has neither mark nor delivery and goes, 1 is replaced but gets its saved choices back, and 4
// is new.
TEST_F(MergeTest, CanonKeepsOwnSubjectsAndRestoresSavedChoices) {
  TableRecord chosen = subject(1, false, 5);
  chosen.values["AUSWAHL1"] = Usual(true);
  chosen.values["BEZEICH"] = Usual("Eigene Bezeichnung");
  makeTable(data("Faecherkanon.dbf"), canonFields(), {chosen, subject(2, true, 7), subject(3, false, 4)});
  {
    // The index must exist before the merge, so that the end of the test can show that it was
    // carried along with the new records.
    DBSERVER t(data("Faecherkanon.dbf"), false, false);
    ASSERT_TRUE(t.ORDCREATE("", "ID_FACH", "ID_FACH"));
  }
  // Delivered: subject 1 again (settings of the delivery), a new subject 4 without grade number.
  TableRecord delivered = subject(1, false, 1);
  delivered.values["BEZEICH"] = Usual("Geliefert");
  // Subject 4 arrives with NOTE_NR 0 and FACH_NR 44; the merge fills the empty grade number from
  // the subject number, which gives the 44 expected below.
  makeTable(data("Neu_Faecherkanon.dbf"), canonFields(), {delivered, subject(4, false, 2, 0, 44)});
  std::ofstream(data("Neu_Faecherkanon.cdx")) << "delivered index";
  std::vector<std::pair<std::string, std::string>> windows;
  // Runs while the merge has its window up, so visibility can be checked only here; title and text
  // are collected for the comparison after the call.
  setCheckWindowHook([&](platform::gui::DIALOGWINDOW& w, const std::string& text) {
    windows.emplace_back(w.CAPTION().toStdString(), text);
    EXPECT_TRUE(w.ISVISIBLE());
  });
  boxes().reply(platform::gui::BOXREPLYOKAY);
  MergeOutcome o = CHECK_NEUDBFS(nullptr, false);
  EXPECT_TRUE(o.canon);
  auto got = readLive(data("Faecherkanon.dbf"));
  EXPECT_EQ(ids(got, "ID_FACH"), (std::vector<int64_t>{2, 1, 4}));
  EXPECT_EQ(ids(got, "GEWICHTUNG"), (std::vector<int64_t>{7, 5, 2}));  // 1 restored, 4 as delivered
  EXPECT_TRUE(got[1].at("AUSWAHL1").asLogic());
  EXPECT_EQ(platform::RTRIM(got[1].at("BEZEICH").asString()), "Eigene Bezeichnung");
  EXPECT_EQ(got[2].at("NOTE_NR").asInteger(), 44);
  EXPECT_FALSE(fs::exists(data("Neu_Faecherkanon.dbf")));
  // The delivered index is deleted, not renamed like its table.
  EXPECT_FALSE(fs::exists(data("Neu_Faecherkanon.cdx")));
  EXPECT_EQ(countDated(dir("001/MRVDaten"), "_Neu_Faecherkanon.dbf"), 1);
  EXPECT_EQ(windows, (std::vector<std::pair<std::string, std::string>>{
                         {"Update: Fächerkanon", "Der Fächerkanon wird aktualisiert..."}}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "wait cursor left on";
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption.toStdString(), "Wichtige Info");
  // The live index came along with the merged records.
  {
    DBSERVER t(data("Faecherkanon.dbf"), true, true);
    ASSERT_TRUE(t.SETORDER("ID_FACH"));
    auto check = t.checkOrder();
    ASSERT_TRUE(check) << check.status().message();
    // Three keys for three records: none is left over from the removed subject 3 or from the old
    // copy of subject 1.
    EXPECT_EQ(check->keys, 3u);
    std::vector<int64_t> ordered;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) ordered.push_back(t.FIELDGET("ID_FACH").asInteger());
    // The natural order is 2, 1, 4, so an ascending result can come only from the index.
    EXPECT_EQ(ordered, (std::vector<int64_t>{1, 2, 4}));
  }
  EXPECT_FALSE(fs::exists(data("~Faecherkanon_mrg.dbf")));
  // A second start merges nothing and shows nothing.
  EXPECT_FALSE(CHECK_NEUDBFS(nullptr, false).canon);
  EXPECT_EQ(readLive(data("Faecherkanon.dbf")).size(), 3u);
  EXPECT_EQ(boxes().shown().size(), 1u);
}

// Runs the four combinations of canon and forms update. With both, the two texts share one box,
// joined by a line break; with neither, no box may appear.
TEST_F(MergeTest, FinalBoxNamesWhatWasUpdated) {
  const std::string canonText =
      "Der Fächerkanon wurde aktualisiert.\r\nBitte überprüfen Sie auf JEDEN Fall den Fächerkanon.";
  struct Case { bool canon, forms; std::string text; };
  const std::vector<Case> cases = {{true, true, canonText + "\r\nZeugnisformulare wurden ergänzt."},
                                   {true, false, canonText},
                                   {false, true, "Zeugnisformulare wurden ergänzt."},
                                   {false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts each case with fresh box records, so that the count of one box below is not the sum
    // of earlier cases.
    boxes_.emplace();
    // Live tables and dated copies of the previous case would otherwise take part in the next
    // merge.
    for (const char* sub : {"001/MRVDaten", "001/Formulare"}) {
      fs::remove_all(base_ / sub);
      fs::create_directories(base_ / sub);
    }
    if (c.canon) {
      makeTable(data("Neu_Faecherkanon.dbf"), canonFields(), {subject(1, false, 1)});
    }
    if (c.forms) makeTable(forms("Neu_Formulare.dbf"), formFields(), {form(1, true)});
    // Sheets, index-card subjects and the correction table bring no box of their own.
    makeTable(forms("Neu_Deckblaetter.dbf"), formFields(), {form(1, true)});
    // A reply is queued only where a box is expected.
    if (!c.text.empty()) boxes().reply(platform::gui::BOXREPLYOKAY);
    MergeOutcome o = CHECK_NEUDBFS(nullptr, false);
    // True in every case, also in the one without a box: the sheets are reported through the
    // outcome alone.
    EXPECT_TRUE(o.sheets);

    if (c.text.empty()) {
      EXPECT_TRUE(boxes().shown().empty());
      continue;
    }
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_EQ(boxes().shown()[0].caption.toStdString(), "Wichtige Info");
    EXPECT_EQ(boxes().shown()[0].text.toStdString(), c.text);
  }
}

// The second start works on the result of the first. Subject 3 is then in the live canon and must
// not appear twice, and the choices of subject 1 must survive being saved and restored again.
TEST_F(MergeTest, CanonMergedAgainAfterAFailedRenameLosesAndDuplicatesNothing) {
  TableRecord own = subject(2, true, 7);
  TableRecord chosen = subject(1, false, 5);
  chosen.values["AUSWAHL2"] = Usual(true);
  makeTable(data("Faecherkanon.dbf"), canonFields(), {chosen, own});
  makeTable(data("Neu_Faecherkanon.dbf"), canonFields(), {subject(1, false, 1), subject(3, false, 2)});
  occupyDatedNames(data(""), "Neu_Faecherkanon.dbf");
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    boxes().reply(platform::gui::BOXREPLYOKAY);
    CHECK_NEUDBFS(nullptr, false);
    auto got = readLive(data("Faecherkanon.dbf"));
    EXPECT_EQ(ids(got, "ID_FACH"), (std::vector<int64_t>{2, 1, 3}));
    // Subject 2 keeps its own 7, subject 1 gets its saved 5 back in place of the delivered 1, and
    // subject 3 has the delivered 2.
    EXPECT_EQ(ids(got, "GEWICHTUNG"), (std::vector<int64_t>{7, 5, 2}));
    EXPECT_TRUE(got[1].at("AUSWAHL2").asLogic());
  }
}

// A correction overrides what a normal delivery would preserve: the live weight 5 becomes 9.
TEST_F(MergeTest, CorrectionTableAppliedThenRenamedAndKeptWhileTheCanonIsHeld) {
  makeTable(data("Faecherkanon.dbf"), canonFields(), {subject(1, false, 5)});
  makeTable(data("Korrektur_Faecherkanon.dbf"), canonFields(), {subject(1, false, 9)});
  {
    // Holds the canon open until the end of this scope. The merge must then report no correction
    // and leave the correction table under its name, so that the next call can apply it.
    DBSERVER other(data("Faecherkanon.dbf"), true, false);
    EXPECT_FALSE(CHECK_NEUDBFS(nullptr, false).correction);
    EXPECT_TRUE(fs::exists(data("Korrektur_Faecherkanon.dbf")));
  }
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).correction);
  EXPECT_EQ(readLive(data("Faecherkanon.dbf"))[0].at("GEWICHTUNG").asInteger(), 9);
  EXPECT_FALSE(fs::exists(data("Korrektur_Faecherkanon.dbf")));
  EXPECT_EQ(countDated(dir("001/MRVDaten"), "_Korrektur_Faecherkanon.dbf"), 1);
  EXPECT_TRUE(boxes().shown().empty());
}

// Record 1 goes because it is a system record, although the delivery does not contain it; record 2
// is the school's own and stays ahead of the delivered 3. The result is reported in the sheets
// flag.
TEST_F(MergeTest, IndexCardSubjectsMergedInTheSchoolRootsNkkFolder) {
  const std::string nkk = dir("001/NKK");
  makeTable(nkk + "NKK_Faecher.dbf", formFields(), {form(1, true), form(2, false)});
  makeTable(nkk + "Neu_NKK_Faecher.dbf", formFields(), {form(3, true)});
  std::ofstream(nkk + "Neu_NKK_Faecher.cdx") << "delivered index";
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).sheets);
  EXPECT_EQ(ids(readLive(nkk + "NKK_Faecher.dbf"), "ID_FORM"), (std::vector<int64_t>{2, 3}));
  EXPECT_FALSE(fs::exists(nkk + "Neu_NKK_Faecher.dbf"));
  EXPECT_FALSE(fs::exists(nkk + "Neu_NKK_Faecher.cdx"));
  EXPECT_EQ(countDated(nkk, "_Neu_NKK_Faecher.dbf"), 1);
}

// The second argument switches the table check on; the other tests pass false so that only their
// own tables are touched.
TEST_F(MergeTest, WithoutUpdateTablesOnlyTheTableCheckRuns) {
  MergeOutcome o = CHECK_NEUDBFS(nullptr, true);
  EXPECT_FALSE(o.canon || o.forms || o.sheets || o.wordings || o.correction);
  EXPECT_TRUE(fs::exists(data("Schueler.dbf")));  // the table check run made the data set's tables
  EXPECT_TRUE(boxes().shown().empty());
  // A second start leaves the catalogues as they were.
  auto forms = picture(dir("001/Formulare"));
  CHECK_NEUDBFS(nullptr, true);
  // The first run may create catalogues, so the comparison starts from the state it left behind.
  EXPECT_EQ(picture(dir("001/Formulare")), forms);
}

// All live records but the first have SYSTEM false, so the numbers decide here: 80000 to 80005 are
// reserved and removed, also 80005, which is not delivered. 79999 and 80006 lie just outside both
// ends and stay.
TEST_F(MergeTest, FormMergeRemovesExactlyTheDeliveredRecords) {
  makeTable(forms("Formulare.dbf"), formFields(),
            {form(1, true), form(2, false), form(79999, false), form(80000, false), form(80005, false), form(80006, false)});
  makeTable(forms("Neu_Formulare.dbf"), formFields(), {form(1, true), form(80000, true)});
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).forms);
  EXPECT_EQ(ids(readLive(forms("Formulare.dbf")), "ID_FORM"), (std::vector<int64_t>{2, 79999, 80006, 1, 80000}));
  EXPECT_EQ(boxes().shown()[0].text.toStdString(), "Zeugnisformulare wurden ergänzt.");
}

// The live catalogue starts with 3 fields and ends with 14, while the delivered table has only 2,
// so the merge must cope with differing structures. Record 7 has no SYSTEM value and counts as the
// school's own.
TEST_F(MergeTest, NarrowFormCatalogueIsWidenedKeepingItsRecords) {
  makeTable(forms("Formulare.dbf"), {{"ID_FORM", 'N', 8, 0, ""}, {"SYSTEM", 'L', 1, 0, ""}, {"BESCHREIB", 'C', 100, 0, ""}},
            {{{{"ID_FORM", Usual(int64_t{7})}, {"BESCHREIB", Usual("Eigen")}}}});
  EXPECT_TRUE(CHECKNEUESFELD());
  makeTable(forms("Neu_Formulare.dbf"), formFields(), {form(1, true)});
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).forms);
  // The same check returned true before the merge; false now shows that the widening is complete
  // and will not be repeated.
  EXPECT_FALSE(CHECKNEUESFELD());
  EXPECT_EQ(structOf(forms("Formulare.dbf")).size(), 14u);
  auto got = readLive(forms("Formulare.dbf"));
  EXPECT_EQ(ids(got, "ID_FORM"), (std::vector<int64_t>{7, 1}));
  EXPECT_EQ(platform::RTRIM(got[0].at("BESCHREIB").asString()), "Eigen");
  EXPECT_FALSE(fs::exists(forms("FORMULARE_X.dbf")));
}

// With no live table the delivery becomes the catalogue. Creating it from the delivery and then
// appending the delivery again would give 1, 2, 1, 2.
TEST_F(MergeTest, MissingLiveTableEndsWithOneCopyOfEachDeliveredRecord) {
  for (const char* live : {"Deckblaetter.dbf", "Beiblaetter.dbf"}) {
    makeTable(forms(std::string("Neu_") + live), formFields(), {form(1, true), form(2, true)});
  }
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).sheets);
  for (const char* live : {"Deckblaetter.dbf", "Beiblaetter.dbf"})
    EXPECT_EQ(ids(readLive(forms(live)), "ID_FORM"), (std::vector<int64_t>{1, 2})) << live;
}

TEST_F(MergeTest, FailedRenameNeitherLosesNorDuplicatesAtTheNextStart) {
  // Sheets drop their update table when it cannot be renamed; the forms keep it and merge it again.
  makeTable(forms("Deckblaetter.dbf"), formFields(), {form(1, true), form(5, false)});
  makeTable(forms("Neu_Deckblaetter.dbf"), formFields(), {form(1, true), form(2, true)});
  makeTable(forms("Formulare.dbf"), formFields(), {form(1, true), form(5, false)});
  makeTable(forms("Neu_Formulare.dbf"), formFields(), {form(1, true), form(2, true)});
  // Every dated name of the next minutes is taken: the rename fails at both starts.
  occupyDatedNames(forms(""), "Neu_Deckblaetter.dbf");
  occupyDatedNames(forms(""), "Neu_Formulare.dbf");
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    boxes().reply(platform::gui::BOXREPLYOKAY);
    CHECK_NEUDBFS(nullptr, false);
    EXPECT_EQ(ids(readLive(forms("Deckblaetter.dbf")), "ID_FORM"), (std::vector<int64_t>{5, 1, 2}));
    // At the second start the live forms are 5, 1, 2. The system records 1 and 2 are removed and
    // appended again from the kept update table, which gives the same list.
    EXPECT_EQ(ids(readLive(forms("Formulare.dbf")), "ID_FORM"), (std::vector<int64_t>{5, 1, 2}));
    EXPECT_FALSE(fs::exists(forms("Neu_Deckblaetter.dbf")));
    EXPECT_TRUE(fs::exists(forms("Neu_Formulare.dbf")));
  }
}

// An update that cannot be applied is postponed, not lost: the Neu_ table keeps its name until a
// start finds the live table free.
TEST_F(MergeTest, HeldLiveTableStaysAsItWasAndIsMergedLater) {
  makeTable(forms("Beiblaetter.dbf"), formFields(), {form(1, true)});
  makeTable(forms("Neu_Beiblaetter.dbf"), formFields(), {form(3, true)});
  {
    // Keeps the live table open for the first call only; the scope closes it before the second.
    DBSERVER other(forms("Beiblaetter.dbf"), true, false);
    EXPECT_FALSE(CHECK_NEUDBFS(nullptr, false).sheets);
    EXPECT_TRUE(fs::exists(forms("Neu_Beiblaetter.dbf")));
  }
  EXPECT_EQ(ids(readLive(forms("Beiblaetter.dbf")), "ID_FORM"), (std::vector<int64_t>{1}));
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).sheets);
  // Record 1 was a system record, so after the late merge only the delivered 3 is left.
  EXPECT_EQ(ids(readLive(forms("Beiblaetter.dbf")), "ID_FORM"), (std::vector<int64_t>{3}));
}

TEST_F(MergeTest, DamagedUpdateTableLeavesTheCatalogueAndKeepsItsName) {
  makeTable(forms("Deckblaetter.dbf"), formFields(), {form(1, true), form(5, false)});
  std::ofstream(forms("Neu_Deckblaetter.dbf"), std::ios::binary) << "not a table";
  // Taken after the damaged file was written, so the comparison covers the update table as well as
  // the catalogue.
  auto before = picture(dir("001/Formulare"));
  EXPECT_FALSE(CHECK_NEUDBFS(nullptr, false).sheets);
  EXPECT_EQ(picture(dir("001/Formulare")), before);
  EXPECT_TRUE(fs::exists(forms("Neu_Deckblaetter.dbf")));
}

// TEXTE_ID is a kind that several texts can share, not a unique key. One live text of kind 12 is
// enough to refuse the whole update, including its text of kind 1.
TEST_F(MergeTest, WordingLibraryTakesItsUpdateOnlyWithoutTextsOfKindTwelve) {
  const DbStruct f = {{"TEXTE_ID", 'N', 2, 0, ""}, {"TEXTE", 'C', 50, 0, ""}};
  const std::string w = dir("001/Formulierungen");
  auto text = [](int64_t kind, const char* t) { return TableRecord{{{"TEXTE_ID", Usual(kind)}, {"TEXTE", Usual(t)}}}; };
  makeTable(w + "MRVTexte.dbf", f, {text(12, "Bericht")});
  makeTable(w + "Neu_MRVTexte.dbf", f, {text(12, "Neu"), text(1, "Neu")});
  auto before = picture(w);
  EXPECT_FALSE(CHECK_NEUDBFS(nullptr, false).wordings);
  // The folder is unchanged as a whole, so the refused update table also keeps its name.
  EXPECT_EQ(picture(w), before);
  // Without kind 12 every text of the library stays and the delivered ones are added.
  fs::remove(w + "MRVTexte.dbf");
  makeTable(w + "MRVTexte.dbf", f, {text(1, "Eigen"), text(2, "Alt")});
  EXPECT_TRUE(CHECK_NEUDBFS(nullptr, false).wordings);
  // Kind 1 appears twice, the school's text first and the delivered one last, because nothing is
  // replaced here. The library now holds kind 12 itself and would refuse a further update.
  EXPECT_EQ(ids(readLive(w + "MRVTexte.dbf"), "TEXTE_ID"), (std::vector<int64_t>{1, 2, 12, 1}));
  EXPECT_FALSE(fs::exists(w + "Neu_MRVTexte.dbf"));
  EXPECT_EQ(countDated(w, "_Neu_MRVTexte.dbf"), 1);
  EXPECT_TRUE(boxes().shown().empty());
}

}  // namespace
}  // namespace mv::testing
