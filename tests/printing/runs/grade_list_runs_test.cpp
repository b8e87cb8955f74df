// The grade-list commands and their print run on the recording job over real tables: the list
// protocol with option 20, every name a line declares, the 25 slots, a full page repeating the line
// once, the order used, preview or printer, the warning above 39 fields, an empty class, the failures
// and the cancel; the commands' project check, the designer question, designer mode once per class,
// a class missing from the class table, the order question of the direct list, the start window.
#include <gtest/gtest.h>

#include "core/shell/registry.h"
#include "printing/runs/grade_list_runs.h"
#include "printing/runs/registration.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "tests/printengine/engine_fixture.h"

#include <QListWidget>
#include <filesystem>
#include <tuple>

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;
using platform::gui::DIALOGWINDOW;
using platform::report::kCancelled;
using platform::report::kNewPage;
using platform::report::kOk;

// The tests share one sequence: SetUp lays the class, subject and grade word tables, a test adds
// its pupils, and then it either builds the list itself through listed() and calls
// NOTENLISTEDRUCK, or sends a whole command with the chooser's answer queued by choose(). The
// recording job keeps each call and the values declared at that moment, and rows(), boxTexts() and
// startWindows() read the outcome back from these logs. Logs grow during a test, so
// job().clearLog() separates one run from the next.
class GradeListRuns : public EngineTest {
 protected:
  // The base SetUp has to come first, since the tables, the folders and the shell used below
  // belong to its fixture.
  void SetUp() override {
    EngineTest::SetUp();
    registerReportPrintCommands();
    SETGLOBAL(key::ADMIN, Usual(false));
    classTable({{101, "10/1", 10}, {102, "10/2", 10}, {103, "10/3", 10}});
    std::vector<Row> rows;
    int64_t nr = 0;
    // D counts double and Ev R is no core subject, so a mixed-up weight or core flag shows in the
    // expected values. The second number is NOTE_NR: number 1 is read from the pupil field NOTE03,
    // 2 from NOTE04 and 3 from NOTE05.
    for (auto [kurz, note, weight, core] : std::vector<std::tuple<const char*, int64_t, int64_t, bool>>{
             {"D", 1, 2, true}, {"M", 2, 1, true}, {"Ev R", 3, 1, false}}) {
      // A braced list is evaluated from left to right, so the ++nr in ID_FACH takes effect before
      // FACH_NR reads nr and both get the same number. Swapping the two entries would break that.
      rows.push_back({{"ID_FACH", Usual(++nr)}, {"FACH_NR", Usual(nr)}, {"KURZ", Usual(kurz)}, {"TYP", Usual("N")},
                      {"NOTE_NR", Usual(note)}, {"ID_BILD", Usual(int64_t(590))}, {"STUFE", Usual(int64_t(10))},
                      {"GEWICHTUNG", Usual(weight)}, {"KERNFACH", Usual(core)}});
    }
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), rows);
    std::vector<Row> words;
    int64_t n = 0;
    // "4-" has the value 4.3, which shows that text and value are handled apart and lies just
    // above the threshold 4.1. "6" is left out on purpose: Meier has one, and the tests rely on it
    // having no value.
    for (auto [note, value] : std::vector<std::pair<const char*, double>>{{"1", 1}, {"2", 2}, {"3", 3}, {"4-", 4.3}, {"5", 5}})
      words.push_back({{"NR", Usual(++n)}, {"NOTE", Usual(note)}, {"NOTENWERT", Usual(value)}, {"NOTENTYP", Usual("G")}});
    declared("DBNOTENWORTE", data("NotenWorte.dbf"), words);
    // A stub is enough because the recording job logs calls instead of laying out pages. The file
    // itself must exist, since the commands stop with a message when it is missing.
    writeFile(dir("001/Formulare") + "Notenliste.lst", "{}");
  }
  // Pupils of a class {surname, D, M, Ev R}.
  struct Pupil {
    const char* name;
    // Grades are text, because "4-" is a valid grade and an empty string stands for a pupil
    // without one.
    const char* d;
    const char* m;
    const char* r;
  };
  void classPupils(int64_t classId, const std::vector<Pupil>& list, std::vector<Row>& rows) {
    // The barcode is cut from the first eight characters of the surname, so the pupils of one test
    // need names that differ within them to get distinct barcodes.
    for (const Pupil& p : list)
      rows.push_back({{"BARCODE", Usual(std::string(p.name).substr(0, 8))}, {"ZUNAME_S", Usual(p.name)},
                      {"VORNAME_S", Usual("Kim")}, {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(classId)},
                      {"NOTE01", Usual("1")}, {"NOTE03", Usual(p.d)}, {"NOTE04", Usual(p.m)}, {"NOTE05", Usual(p.r)}});
  }
  // The pupils of 10/1 are entered neither by name nor by average, so both orders have to come
  // from the code under test. The other two classes would add foreign names to the rows if the
  // class filter failed.
  void threeClasses() {
    std::vector<Row> rows;
    classPupils(101, {{"Zorn", "2", "3", "4-"}, {"Abel", "1", "1", "1"}, {"Meier", "5", "6", "2"}}, rows);
    classPupils(102, {{"Zweit", "2", "2", "2"}}, rows);
    classPupils(103, {{"Dritt", "3", "3", "3"}}, rows);
    pupils(rows);
  }
  // The value of a declared name at each printRow that printed.
  std::vector<std::string> rows(const char* name) {
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      if (p.op != "printRow") continue;
      std::string v = "<none>";
      for (const Declared& d : p.fields)
        if (d.name.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) v = d.value.toStdString();
      out.push_back(v);
    }
    return out;
  }
  // The message boxes shown (text | caption), without the dialogs.
  std::vector<std::string> boxTexts() {
    // The list covers the whole test and clearLog() on the job does not shorten it, so tests
    // compare with an earlier size or expect the running total.
    std::vector<std::string> out;
    for (const auto& b : boxes().shown())
      if (b.kind == platform::gui::ShownKind::MessageBox)
        out.push_back(b.text.toStdString() + " | " + b.caption.toStdString());
    return out;
  }
  // The default button of the last message box.
  int lastDefault() {
    int button = 0;
    for (const auto& b : boxes().shown())
      if (b.kind == platform::gui::ShownKind::MessageBox) button = b.defaultButton;
    return button;
  }
  int startWindows() {
    int n = 0;
    // The start window is not registered here, so each attempt to open it leaves this line in the
    // log. Counting the lines shows how often a command tried to return to it.
    for (const std::string& line : CommandRegistry::instance().logLines()) n += line == "Startfenster DLGSTART ist nicht registriert";
    return n;
  }
  // The chooser's answer: the classes at these list rows (from 0), the order, without preview.
  void choose(std::vector<int> listRows, bool byAverage = false, bool withoutPreview = false) {
    // This only queues the answer, so it must be called before the command that opens the chooser.
    // The lambda copies its arguments because it runs after choose() has returned.
    boxes().dialog([=](DIALOGWINDOW& d) {
      auto& k = static_cast<DLGKLASSENOTENLISTE&>(d);
      for (int r : listRows) k.LSTKLASSE().listWidget()->item(r)->setSelected(true);
      if (byAverage) k.RBD2().CLICK();
      if (withoutPreview) k.CHKVORSCHAU().CLICK();
      k.oDCPSHOK().CLICK();
    });
  }
  // A built, filled and averaged list of 10/1 and its slots.
  GradeListSlots listed() {
    // The checks are EXPECT because ASSERT needs a function returning void; a failed build
    // therefore returns empty slots instead of reading an empty optional.
    std::optional<GradeListTable> list = CREATEZEUGDBF_LISTE(101);
    EXPECT_TRUE(list);
    if (!list) return {};
    EXPECT_TRUE(FILLZEUGNISDBF_LISTE(*list).filled);
    const AveragePass pass = averagePass(list->table.path, list->plan, gradeListValues(101), 4.1, false);
    // The table has to outlive this helper: NOTENLISTEDRUCK is handed only the slots and still
    // prints the pupils' rows.
    list->table.release();
    return pass.gradeSlots;
  }
};

TEST_F(GradeListRuns, TheRunDeclaresEveryLineWithItsSlotsAndPrintsIntoThePreview) {
  threeClasses();
  const GradeListSlots gradeSlots = listed();
  // Drops whatever was logged while the list was built, so that the exact protocol below starts
  // with the print run.
  job().clearLog();
  const PrintOutcome r = NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "1", 4.1);
  EXPECT_EQ(r.code, kOk);
  EXPECT_TRUE(r.previewShown);
  EXPECT_EQ(r.printed, 3);
  // The whole sequence is compared, so order counts too: options and fields before startPrint, one
  // progress step after each row (1, 2 and 3 of 3 pupils give 33, 66 and 100), and the preview
  // files deleted only after the preview was shown. 0x00000200 goes with the preview, 0x00000100
  // with the printer.
  EXPECT_EQ(protocol(),
            (std::vector<std::string>{
                "setOption(20, 1) = 0", "beginFields() = 0", "setPrintDirectory(" + dir("001") + ") = 0",
                "startPrint(2, " + dir("001/Formulare") + "Notenliste.lst, 0x00000200, 2, null, Vorschau) = 0",
                "print() = 0", "printRow() = 0", "setProgress(Printing, 33) = 0", "printRow() = 0",
                "setProgress(Printing, 66) = 0", "printRow() = 0", "setProgress(Printing, 100) = 0",
                "finishTable() = 0", "endPrint(0) = 0",
                "showPreview(" + dir("001/Formulare") + "Notenliste.lst, , null) = 0",
                "deletePreviewFiles(" + dir("001/Formulare") + "Notenliste.lst, ) = 0"}));
  // Order "1" with the sort setting "Bestand1": sex, then name.
  EXPECT_EQ(rows("ZUNAME_S"), (std::vector<std::string>{"Abel", "Meier", "Zorn"}));
  // With D counting twice, Zorn has (2*2 + 3 + 4.3) / 4 = 2.825, cut to 2.82 and not rounded up.
  // Meier's "6" has no value, so its weight drops out as well: (2*5 + 2) / 3 = 4.00.
  EXPECT_EQ(rows("SCHNITT"), (std::vector<std::string>{"1.00", "4.00", "2.82"}));
  EXPECT_EQ(rows("Kopfzeile.Kopf03"), (std::vector<std::string>{"Ev R", "Ev R", "Ev R"}));
  EXPECT_EQ(rows("Noten.Note01"), (std::vector<std::string>{"1", "5", "2"}));
  EXPECT_EQ(rows("Noten.Note03"), (std::vector<std::string>{"1", "2", "4-"}));
  // The mark is set where the value exceeds the threshold 4.1: Meier's 5 in D here, and Zorn's
  // "4-" with 4.3 in Ev R below.
  EXPECT_EQ(rows("Schlecht.Schlecht01"), (std::vector<std::string>{"0", "1", "0"}));
  EXPECT_EQ(rows("Schlecht.Schlecht03"), (std::vector<std::string>{"0", "0", "1"}));
  EXPECT_EQ(rows("Notenwert.Wert03"), (std::vector<std::string>{"1", "2", "4.3"}));
  EXPECT_EQ(rows("Gewichtung.Gewicht01"), (std::vector<std::string>{"2", "2", "2"}));
  EXPECT_EQ(rows("Kernfach.Kernfach02"), (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(rows("Kernfach.Kernfach03"), (std::vector<std::string>{"0", "0", "0"}));
  // Three subjects fill slots 1 to 3. The slots up to 25 are still declared, but empty, while a
  // 26th does not exist.
  EXPECT_EQ(rows("Kopfzeile.Kopf04"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(rows("Kopfzeile.Kopf25"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(rows("Kopfzeile.Kopf26"), (std::vector<std::string>{"<none>", "<none>", "<none>"}));
  EXPECT_EQ(variable("Sonstiges.Klasse"), "10/1");
  EXPECT_EQ(variable("Sortierung.Sortierung"), "1");
  EXPECT_EQ(variable("Sonstiges.NoteDezimale"), "4.1");
  EXPECT_TRUE(boxes().shown().empty());
  // A work area left open by the run would show up here.
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(GradeListRuns, OrderByAverageToThePrinterAndALineRepeatedOnceAfterAFullPage) {
  threeClasses();
  const GradeListSlots gradeSlots = listed();
  job().clearLog();
  // The second printRow, which carries Zorn, reports a full page. The run must then call print()
  // again and send the same line once more, which makes two print calls and four printRow calls
  // for three pupils.
  job().queueResults("printRow", {kOk, kNewPage, kOk, kOk});
  const PrintOutcome r = NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "2", 4.1, true);
  EXPECT_EQ(r.code, kOk);
  EXPECT_FALSE(r.previewShown);
  EXPECT_EQ(callText("startPrint"),
            "startPrint(2, " + dir("001/Formulare") + "Notenliste.lst, 0x00000100, 2, null, Vorschau) = 0");
  // Best average first; Meier's line met the full page and was printed once more on the next.
  EXPECT_EQ(rows("ZUNAME_S"), (std::vector<std::string>{"Abel", "Zorn", "Zorn", "Meier"}));
  // The repeated line adds no progress step, since progress counts pupils and not calls.
  EXPECT_EQ(percents(QStringLiteral("Printing")), (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(opCount("print"), 2);
  EXPECT_EQ(opCount("showPreview"), 0);
  EXPECT_EQ(variable("Sortierung.Sortierung"), "2");
}

// By average the pupils without an average (no grade that counts) come last, not first; pupils of
// equal average stand by name.
TEST_F(GradeListRuns, ByAverageThePupilsWithoutGradesComeLast) {
  std::vector<Row> klasse;
  // Bode is entered before Abel with the same average, so only the tie rule by name can put Abel
  // first. Adam's average is stored as 0.00, which a plain ascending sort would place at the top.
  classPupils(101, {{"Zorn", "2", "3", "4-"}, {"Bode", "1", "1", "1"}, {"Adam", "", "", ""}, {"Meier", "5", "5", "2"},
                    {"Abel", "1", "1", "1"}},
              klasse);
  pupils(klasse);
  const GradeListSlots gradeSlots = listed();
  job().clearLog();
  EXPECT_EQ(NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "2", 4.1, true).code, kOk);
  EXPECT_EQ(rows("ZUNAME_S"), (std::vector<std::string>{"Abel", "Bode", "Zorn", "Meier", "Adam"}));
  // Meier has (2*5 + 5 + 2) / 4 = 4.25 here, because all three grades have a value.
  EXPECT_EQ(rows("SCHNITT"), (std::vector<std::string>{"1.00", "1.00", "2.82", "4.25", "0.00"}));
}

TEST_F(GradeListRuns, AnEmptyClassPrintsTheHeadAndTheEndOnly) {
  pupils({});
  // listed() also expects the fill step to succeed, so a class without pupils counts as filled and
  // not as a failure.
  const GradeListSlots gradeSlots = listed();
  job().clearLog();
  EXPECT_EQ(NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "1", 4.1).code, kOk);
  EXPECT_EQ(opCount("printRow"), 0);
  EXPECT_EQ(opCount("print"), 1);
  EXPECT_EQ(opCount("finishTable"), 1);
  EXPECT_EQ(variable("Sonstiges.Klasse"), "10/1") << "the names are declared before the start";
  EXPECT_EQ(job().printed().front().fields.empty(), false);
}

TEST_F(GradeListRuns, EveryWayOutEndsThePrintAndMoreThanTwentyFiveColumnsWarn) {
  // A failed start is told; a cancel is not; both end the print and close the table.
  threeClasses();
  const GradeListSlots gradeSlots = listed();
  job().clearLog();
  // The start fails with a negative code, which NOTENLISTEDRUCK hands back unchanged after one
  // message box.
  job().queueResults("startPrint", {-22});
  boxes().reply(BOXREPLYOKAY);
  const size_t before = boxTexts().size();
  EXPECT_EQ(NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "1", 4.1).code, -22);
  EXPECT_EQ(boxTexts().size() - before, 1u);
  EXPECT_EQ(boxTexts().back().substr(0, 36), "Das aufgerufene Zeugnisformular ist ");
  EXPECT_EQ(opCount("printRow"), 0);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  job().clearLog();
  // The position is set relative to the run calls already made, because the job was used by the
  // failed start before.
  job().cancelAtRunCall(job().runCalls() + 2);
  EXPECT_EQ(NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "1", 4.1).code, kCancelled);
  // The count is still the one box of the failed start, so the cancel added none.
  EXPECT_EQ(boxTexts().size() - before, 1u);
  EXPECT_EQ(opCount("endPrint"), 1);
  EXPECT_EQ(opCount("showPreview"), 0);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  // Switches the cancel off again; the runs below have to reach finishTable.
  job().cancelAtRunCall(0);

  // 25 subject columns (39 fields) print without a word, 26 warn and still print.
  pupils({});
  struct Case {
    int subjects;
    bool warned;
  };
  // These two cases sit on either side of the limit: 25 subjects make 39 fields and pass, 26 make
  // 40 and bring the warning.
  for (const Case c : {Case{25, false}, Case{26, true}}) {
    std::vector<Row> canon;
    for (int i = 1; i <= c.subjects; ++i)
      canon.push_back({{"ID_FACH", Usual(int64_t(i))}, {"FACH_NR", Usual(int64_t(i))},
                       {"KURZ", Usual("F" + std::to_string(i))}, {"TYP", Usual("N")}, {"NOTE_NR", Usual(int64_t(i))},
                       {"ID_BILD", Usual(int64_t(590))}, {"STUFE", Usual(int64_t(10))}});
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), canon);
    // The reply has to be queued before the print run, which shows the warning itself.
    if (c.warned) boxes().reply(BOXREPLYOKAY);
    // The slots are built from the subject table, so they have to be made anew after each change
    // to it.
    const GradeListSlots gradeSlots = listed();
    job().clearLog();
    const size_t before = boxTexts().size();
    NOTENLISTEDRUCK(shell(), "10/1", "Notenliste.lst", gradeSlots, "1", 4.1);
    ASSERT_EQ(boxTexts().size() - before, c.warned ? 1u : 0u) << c.subjects;
    if (c.warned) {
      EXPECT_EQ(boxTexts().back(), std::string(kTooManyGradesText) + " | Bitte beachten!");
      EXPECT_EQ(variable("Sonstiges.Klasse"), "10/1");
    }
    // With 26 subjects the list still stops at slot 25: F25 is the last heading declared and F26
    // is left out.
    const auto* last = job().declarations().find(platform::report::DeclKind::Field, QStringLiteral("Kopfzeile.Kopf25"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->value.toStdString(), "F25");
    EXPECT_EQ(job().declarations().find(platform::report::DeclKind::Field, QStringLiteral("Kopfzeile.Kopf26")), nullptr);
    EXPECT_EQ(opCount("finishTable"), 1);
  }
}

TEST_F(GradeListRuns, WithoutTheProjectNothingOpens) {
  threeClasses();
  std::filesystem::remove(dir("001/Formulare") + "Notenliste.lst");
  // One reply for each of the two commands. No chooser answer is queued, since the project check
  // comes before any class is chosen.
  boxes().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  shell().send("NOTENLISTEN", Usual(int64_t(2)));
  NOTENLISTEDIREKT(shell(), 101);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(kGradeListMissingText) + " | Hinweis",
                                                  std::string(kGradeListMissingText) + " | Hinweis"}));
  EXPECT_EQ(opCount("design"), 0);
  EXPECT_EQ(opCount("startPrint"), 0);
}

TEST_F(GradeListRuns, TheStartAsksForTheDesignerWhereAllowedAndDesignsOnceForEachClass) {
  threeClasses();
  // Loads the class list from which the chooser is filled; choose() picks its rows by position.
  ASSERT_TRUE(HOLEKLASSEN());
  // AllowDesigner 1, the answer No: the designer for both chosen classes, nothing printed.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "AllowDesigner", "1"));
  boxes().reply(BOXREPLYNO);
  // Rows 0 and 2 are 10/1 and 10/3, so the two design calls expected below are one for each chosen
  // class.
  choose({0, 2});
  job().clearLog();
  // The item under "Drucken" of the shell's menu sends the start.
  const int item = shell().menu().idOf(platform::Symbol("NOTENLISTESTART"));
  EXPECT_EQ(item, 4662);
  EXPECT_TRUE(shell().menu().choose(item));
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Liste drucken?\r\nNein -> Designer | Abfrage"}));
  EXPECT_EQ(lastDefault(), BOXREPLYYES);
  EXPECT_EQ(opCount("design"), 2);
  EXPECT_EQ(opCount("startPrint"), 0);
  EXPECT_EQ(startWindows(), 1);
  // Without the key: no question, the lists are printed, by average from the chooser, to the printer.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "AllowDesigner", "0"));
  choose({0}, true, true);
  job().clearLog();
  shell().send("NOTENLISTESTART", Usual());
  // The one box is still the question from the first part; a second question would make it two.
  EXPECT_EQ(boxTexts().size(), 1u) << "no question";
  EXPECT_EQ(opCount("design"), 0);
  EXPECT_EQ(callText("startPrint"),
            "startPrint(2, " + dir("001/Formulare") + "Notenliste.lst, 0x00000100, 2, null, Vorschau) = 0");
  EXPECT_EQ(rows("ZUNAME_S"), (std::vector<std::string>{"Abel", "Zorn", "Meier"}));
  // The start window count runs on through the test: one more for each start, whether it ended in
  // the designer, in print or in a cancel.
  EXPECT_EQ(startWindows(), 2);
  // A cancelled chooser ends quietly, and the start window still comes back.
  boxes().dialog([](DIALOGWINDOW& d) { static_cast<DLGKLASSENOTENLISTE&>(d).oDCPSHCANCEL().CLICK(); });
  job().clearLog();
  shell().send("NOTENLISTESTART", Usual());
  EXPECT_EQ(opCount("startPrint"), 0);
  EXPECT_EQ(startWindows(), 3);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(GradeListRuns, AClassMissingFromTheClassTableEndsTheCommand) {
  threeClasses();
  ASSERT_TRUE(HOLEKLASSEN());
  // The order matters: the chooser still offers 10/2 from the list read before, while the table no
  // longer has it.
  classTable({{101, "10/1", 10}, {103, "10/3", 10}});  // 10/2 is gone since the list was read
  choose({0, 1, 2});
  boxes().reply(BOXREPLYOKAY);
  job().clearLog();
  NOTENLISTEN(shell(), 1);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Klasseninfo nicht vorhanden! | Abbruch"}));
  // 10/1 is printed before the gap is found. 10/3 is still in the table but is not printed,
  // because the command ends at the missing class instead of skipping it.
  EXPECT_EQ(opCount("startPrint"), 1);
  EXPECT_EQ(variable("Sonstiges.Klasse"), "10/1");
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(GradeListRuns, TheDirectListAsksForTheOrderAndAlwaysPreviews) {
  threeClasses();
  // Both answers go through the same checks, so the preview flag is shown to be independent of the
  // order chosen.
  for (int reply : {BOXREPLYYES, BOXREPLYNO}) {
    boxes().reply(reply);
    job().clearLog();
    shell().send("NOTENLISTEDIREKT", Usual(int64_t(101)));
    EXPECT_EQ(boxTexts().back(), "Soll die Notenliste sortiert nach dem Durchschnitt ausgegeben werden? | Abfrage");
    // The default stays No, the order by name, whichever answer is given.
    EXPECT_EQ(lastDefault(), BOXREPLYNO);
    // Meier's "6" is not in the value table: left out of the average (4.00) and named in the log.
    EXPECT_NE(errorLog().find("Notenliste: die Note \"6\" von Meier, Kim steht nicht in der Notenwert-Tabelle"),
              std::string::npos);
    EXPECT_EQ(callText("startPrint"),
              "startPrint(2, " + dir("001/Formulare") + "Notenliste.lst, 0x00000200, 2, null, Vorschau) = 0");
    EXPECT_EQ(variable("Sortierung.Sortierung"), reply == BOXREPLYYES ? "2" : "1");
    EXPECT_EQ(rows("ZUNAME_S"), reply == BOXREPLYYES ? (std::vector<std::string>{"Abel", "Zorn", "Meier"})
                                                     : (std::vector<std::string>{"Abel", "Meier", "Zorn"}));
  }
  // Unlike NOTENLISTESTART, the direct list does not bring back the start window.
  EXPECT_EQ(startWindows(), 0);
}

}  // namespace
}  // namespace mv::testing
