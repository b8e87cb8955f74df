// The report-card runs on the recording job over a real print table: the order of the sort setting,
// a record filter and its progress, the card's repeats on a new page, two pupils per label sheet and
// no call for the empty half of the last, the preview of a form's first record, and every way a run ends: a failed
// start or an engine error told through LLFEHLERMELDUNG, a cancel quietly, the print ended and the
// table closed each time.
#include <gtest/gtest.h>

#include "printing/runs/report_card_runs.h"
#include "tests/printengine/engine_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::report::kCancelled;
using platform::report::kNewPage;
using platform::report::kOk;

class CardRuns : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    table_ = classTenOne();
    ASSERT_TRUE(table_);
    forms({{5, "Zeugnis.crd"}, {6, "Etikett.lbl"}});
    {
      platform::DBSERVER f(formsTablePath(), true);
      f.GOTOP();
      f.FIELDPUT("BESCHREIB", Usual("  Halbjahr Kl. 10  "));
    }
    openBefore_ = platform::DBSERVER::openCount();
  }
  // Pupils {surname, sex} appended to the print table of 10/1 in this record order.
  void pupilsInTable(const std::vector<std::pair<const char*, const char*>>& list) {
    for (const auto& [name, sex] : list)
      record(data("10_1.dbf"), {{"ZUNAME_S", Usual(name)}, {"VORNAME_S", Usual("Kim")}, {"GESCHLECHT", Usual(sex)},
                                {"BARCODE", Usual(name)}});
  }
  // The surname declared at each print call that printed.
  std::vector<std::string> printedNames() {
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      if (p.op != "print") continue;
      std::string name = "<none>";
      for (const Declared& d : p.variables)
        if (d.name == QStringLiteral("Schuelerdaten.ZUNAME_S")) name = d.value.toStdString();
      out.push_back(name);
    }
    return out;
  }
  std::vector<int> percents() { return EngineTest::percents(QStringLiteral("Ausgabe erfolgt")); }
  int count(const char* op) { return opCount(op); }
  std::string call(const char* op) { return callText(op); }
  std::string lastBox() { return lastBoxText(); }
  ReportParameters parameters() const { return ReportParameters::of(table_->parameters, formEntry(5)); }

  std::optional<PrintTable> table_;
  size_t openBefore_ = 0;
};

TEST_F(CardRuns, ACardRunPrintsEveryPupilInTheSortOrderAndRepeatsOnANewPage) {
  pupilsInTable({{"Zorn", "m"}, {"Abel", "w"}, {"Meier", "m"}});
  job().clearLog();
  job().queueResults("print", {kOk, kNewPage, kNewPage, kOk, kOk});
  PrintOutcome r = ZEUGNISDRUCK(shell(), "10/1", "Zeugnis.crd", parameters());
  EXPECT_EQ(r.code, kOk);
  EXPECT_TRUE(r.previewShown);
  EXPECT_EQ(r.printed, 3);
  // "Bestand1": sex, then name; the second pupil's card took three calls.
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Meier", "Zorn", "Zorn", "Zorn", "Abel"}));
  EXPECT_EQ(percents(), (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(call("startPrint"), "startPrint(3, " + dir("001/Formulare") + "Zeugnis.crd, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(count("beginRecord"), 3);
  EXPECT_EQ(count("deletePreviewFiles"), 1);
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "Lämpel");
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "10/1");
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);

  // Any other sort setting: "Bestand2" (name only); a filter prints its pupils and counts only them.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Sortierung", "2"));
  job().clearLog();
  r = ZEUGNISDRUCK(shell(), "10/1", "Zeugnis.crd", parameters(),
                   [](const platform::DBSERVER& t) { return platform::ALLTRIM(t.FIELDGET("ZUNAME_S").asString()) != "Meier"; });
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Zorn"}));
  EXPECT_EQ(percents(), (std::vector<int>{50, 100}));
}

TEST_F(CardRuns, ALabelFormPutsTwoPupilsOnASheetAndAsksNothingForTheLastEmptyHalf) {
  pupilsInTable({{"A", "m"}, {"B", "m"}, {"C", "m"}, {"D", "m"}, {"E", "m"}});
  job().clearLog();
  job().queueResults("print", {kOk, kNewPage, kOk});
  const PrintOutcome r = ZEUGNISDRUCK(shell(), "10/1", "Etikett.lbl", parameters());
  EXPECT_EQ(r.code, kOk);
  EXPECT_EQ(r.printed, 5);
  EXPECT_NE(call("startPrint").find("startPrint(1, "), std::string::npos);
  // B met a new page and is printed again; no print call is made for a sixth label, so the second
  // half of the last sheet stays empty instead of showing the form without data.
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"A", "B", "B", "C", "D", "E"}));
  EXPECT_EQ(variable("Schuelerdaten.ZUNAME_S"), "E") << "the last label is the last pupil's";
  EXPECT_EQ(percents(), (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST_F(CardRuns, EveryFailureButTheCancelIsToldAndEveryRunEnds) {
  pupilsInTable({{"A", "m"}, {"B", "m"}, {"C", "m"}, {"D", "m"}});
  struct Case {
    const char* what;
    const char* form;
    const char* op;
    std::vector<int> results;
    int cancelAt;
    std::string message;  // "" for none
  };
  const Case cases[] = {
      {"cancel after the third card", "Zeugnis.crd", "", {}, 4, ""},
      {"form not found", "Zeugnis.crd", "startPrint", {-22}, 0,
       "Das aufgerufene Zeugnisformular ist im,\r\nFormularverzeichnis nicht zu finden!"},
      {"form does not fit", "Zeugnis.crd", "startPrint", {-23}, 0,
       "welche zur Klasse 10/1 nicht passen!\r\n\r\nZugeordnetes Zeugnisformular:\r\n- Halbjahr Kl. 10\r\n"},
      {"a form the catalogue lacks", "Fremd.crd", "startPrint", {-23}, 0, "Zugeordnetes Zeugnisformular:\r\n- ?\r\n"},
      {"another code", "Zeugnis.crd", "startPrint", {-55}, 0, "Fehlercode: -55\r\n\r\nAusdruck nicht möglich."},
      {"printer error in the loop", "Zeugnis.crd", "print", {kOk, -12}, 0,
       "Während des Druckes ist ein Fehler aufgetreten."},
  };
  for (const Case& c : cases) {
    job().clearLog();
    if (*c.op) job().queueResults(c.op, c.results);
    job().cancelAtRunCall(c.cancelAt ? job().runCalls() + c.cancelAt : 0);
    const size_t before = boxes().shown().size();
    if (!c.message.empty()) boxes().reply(BOXREPLYOKAY);
    const PrintOutcome r = ZEUGNISDRUCK(shell(), "10/1", c.form, parameters());
    EXPECT_FALSE(r.previewShown) << c.what;
    EXPECT_EQ(count("showPreview"), 0) << c.what;
    EXPECT_FALSE(job().runActive()) << c.what;
    EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_) << c.what;
    if (c.message.empty()) {
      EXPECT_EQ(boxes().shown().size(), before) << c.what;
      EXPECT_EQ(r.printed, 4) << c.what << ": the fourth card was cancelled";
      EXPECT_EQ(count("endPrint"), 1) << c.what;
    } else {
      EXPECT_NE(lastBox().find(c.message), std::string::npos) << c.what << ": " << lastBox();
    }
  }
  // A form file with a folder part never reaches the engine.
  job().clearLog();
  boxes().reply(BOXREPLYOKAY);
  ZEUGNISDRUCK(shell(), "10/1", "../Zeugnis.crd", parameters());
  EXPECT_NE(lastBox().find("Der Formularname \"../Zeugnis.crd\" ist ungültig."), std::string::npos);
  EXPECT_EQ(count("startPrint"), 0);
}

TEST_F(CardRuns, TheImprintRunDeclaresOnlyTheChosenItemsAndNamesNoForm) {
  pupilsInTable({{"A", "m"}});
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schulname_Zeile1", "Grundschule Musterstadt"));
  job().clearLog();
  const ImprintChoice onlyPupils{false, false, false, true, false};
  EXPECT_EQ(ZEUGNISDRUCK_EINDRUCK(shell(), "10/1", "Zeugnis.crd", onlyPupils, parameters()).code, kOk);
  EXPECT_EQ(variable("Sonstiges.Schulname_Zeile1"), "");
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "");
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "10/1");
  EXPECT_EQ(count("setPrintDirectory"), 0);
  job().clearLog();
  job().queueResults("startPrint", {-23});
  boxes().reply(BOXREPLYOKAY);
  ZEUGNISDRUCK_EINDRUCK(shell(), "10/1", "Zeugnis.crd", ImprintChoice{}, parameters());
  EXPECT_NE(lastBox().find("- unbekannt\r\n"), std::string::npos);
}

TEST_F(CardRuns, ThePreviewPrintsTheFirstRecordOrTheFirstTwoLabelsFromTheSchoolRoot) {
  pupilsInTable({{"Zorn", "m"}, {"Abel", "w"}, {"Meier", "m"}});
  job().clearLog();
  EXPECT_EQ(ZEUGNISDRUCKVORSCHAU(shell(), "Zeugnis.crd", "10/1", parameters()).code, kOk);
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Zorn"})) << "the first in natural order";
  EXPECT_EQ(job().printDirectory().toStdString(), dir("001"));
  EXPECT_EQ(count("showPreview"), 1);
  const std::vector<std::pair<const char*, int>> kinds = {
      {"Etikett.lbl", 1}, {"ZWEI.LBL.crd", 1}, {"Zeugnis.CRD", 3}, {"Zeugnis", 3}};
  for (const auto& [form, type] : kinds) {
    job().clearLog();
    ZEUGNISDRUCKVORSCHAU(shell(), form, "10/1", parameters());
    EXPECT_EQ(call("startPrint").substr(0, 14), "startPrint(" + std::to_string(type) + ", ") << form;
    EXPECT_EQ(printedNames().size(), type == 1 ? 2u : 1u) << form;
  }
  // Without its declaration (another test's registration may have provided one) a list form says so.
  const ListPreviewDeclaration registered = setListPreviewDeclaration({});
  boxes().reply(BOXREPLYOKAY);
  ZEUGNISDRUCKVORSCHAU(shell(), "LEB.lst", "10/1", parameters());
  EXPECT_EQ(lastBox(), std::string(kNotBuiltText));
  setListPreviewDeclaration(registered);
  job().clearLog();
  job().queueResults("startPrint", {-23});
  boxes().reply(BOXREPLYOKAY);
  ZEUGNISDRUCKVORSCHAU(shell(), "Zeugnis.crd", "10/1", parameters());
  EXPECT_NE(lastBox().find("zur Klasse 10/1 nicht passen"), std::string::npos);
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

}  // namespace
}  // namespace mv::testing
