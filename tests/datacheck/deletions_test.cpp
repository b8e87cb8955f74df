// Deleting classes, entries, a pupil's texts and all pupils over a small school: exactly the records
// asked for go and nothing else, both answers of every question, refusals that write nothing while
// others are registered or hold a table, and failed writes that are taken back.
#include "datacheck/deletions.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <set>

#include "declared_tables.h"
#include "core/shell/winshell.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;

// One pupil of the fixture: barcode, class and three of the grades.
struct Pupil {
  const char* barcode;
  int64_t classId;
  const char* note01;
  const char* note03;
  const char* note50;
};

// The school: classes 10 "5a" and 20 "6b" with pupils, 30 "7c" without; pupil 6 belongs to class 40,
// which has no class record. "00000010" begins with the key of pupil 1 but is another pupil.
const Pupil kPupils[] = {{"0000001", 10, "2", "1", "4"}, {"0000002", 10, "3", "", ""},
                         {"0000003", 20, "1", "2", "3"}, {"00000010", 20, "5", "", ""},
                         {"0000005", 10, "", "", ""},    {"0000006", 40, "4", "4", "4"}};
// Verbal texts by pupil key ("" is a text without pupil).
const char* const kTexts[] = {"0000001", "0000001", "0000002", "0000003", "00000010", "", "0000006"};

class DeletionTest : public DeclaredTablesTest {
 protected:
  void SetUp() override {
    DeclaredTablesTest::SetUp();
    makeSchool();
  }
  void TearDown() override {
    setDeletionFaultHook({});
    DeclaredTablesTest::TearDown();
  }

  // Writes the three tables of the school anew.
  void makeSchool() {
    std::vector<Row> classes;
    for (auto [id, name] : {std::pair{10, "5a"}, {20, "6b"}, {30, "7c"}})
      classes.push_back({{{"ID_KLASSE", Usual(int64_t{id})}, {"KLASSE", Usual(name)}}});
    classes.push_back({{{"ID_KLASSE", Usual(int64_t{50})}, {"KLASSE", Usual("alt")}}, true});
    writeDeclared("DBKLASSEN", klassen(), classes);
    std::vector<Row> pupils;
    for (const Pupil& p : kPupils)
      pupils.push_back({{{"BARCODE", Usual(p.barcode)}, {"ID_KLASSE", Usual(p.classId)}, {"NOTE01", Usual(p.note01)},
                         {"NOTE03", Usual(p.note03)}, {"NOTE50", Usual(p.note50)}}});
    writeDeclared("DBSCHUELER", schueler(), pupils);
    std::vector<Row> texts;
    int64_t subject = 0;
    for (const char* key : kTexts)
      texts.push_back({{{"BARCODE", Usual(key)}, {"FACH_NR", Usual(++subject)}, {"INHALT", Usual("Text")}}});
    writeDeclared("DBGESAMTVERBAL", verbal(), texts);
  }

  std::string klassen() const { return data("Klassen.dbf"); }
  std::string schueler() const { return data("Schueler.dbf"); }
  std::string verbal() const { return data("Verbal.dbf"); }

  // NOTE01, NOTE03 and NOTE50 of each live pupil, joined by "/".
  std::vector<std::string> grades() const {
    std::vector<std::string> out;
    for (const Values& v : readLive(schueler()))
      out.push_back(platform::ALLTRIM(v.at("NOTE01").asString()) + "/" + platform::ALLTRIM(v.at("NOTE03").asString()) +
                    "/" + platform::ALLTRIM(v.at("NOTE50").asString()));
    return out;
  }
  static std::vector<std::string> allGrades() {
    std::vector<std::string> out;
    for (const Pupil& p : kPupils) out.push_back(std::string(p.note01) + "/" + p.note03 + "/" + p.note50);
    return out;
  }
  static std::vector<std::string> allTexts() { return {std::begin(kTexts), std::end(kTexts)}; }
  static std::vector<std::string> allPupils() {
    std::vector<std::string> out;
    for (const Pupil& p : kPupils) out.push_back(p.barcode);
    return out;
  }
  std::map<std::string, std::string> folderPicture() const { return picture(base_ / "001"); }
  std::vector<std::pair<std::string, std::string>> boxTexts() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& s : boxes_->shown()) out.emplace_back(s.caption.toStdString(), s.text.toStdString());
    return out;
  }
};

// ---- KILLVERBAL and KILLALL ----

TEST_F(DeletionTest, KillVerbalDeletesExactlyThatPupilsTexts) {
  struct Case { const char* key; bool result; std::vector<std::string> left; };
  const Case cases[] = {
      {"0000001", true, {"0000002", "0000003", "00000010", "", "0000006"}},
      {"0000001 ", true, {"0000002", "0000003", "00000010", "", "0000006"}},  // as stored, C 8
      {"00000010", true, {"0000001", "0000001", "0000002", "0000003", "", "0000006"}},
      {"9999999", true, allTexts()},
      {"", false, allTexts()},     // would match every text by its beginning
      {"   ", false, allTexts()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key '") + c.key + "'");
    EXPECT_EQ(KILLVERBAL(c.key), c.result);
    EXPECT_EQ(live(verbal(), "BARCODE"), c.left);
    // Recall what was deleted, for the next case.
    DBSERVER t(verbal(), false, false);
    for (int64_t r = 1; r <= t.RECCOUNT(); ++r) {
      t.GOTO(r);
      t.RECALL();
    }
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils()) << "pupils stay";
  EXPECT_TRUE(boxes_->shown().empty()) << "no box of its own";
}

TEST_F(DeletionTest, KillVerbalAndKillAllRefuseATableHeldElsewhere) {
  {
    DBSERVER other(verbal(), true, false);
    ASSERT_TRUE(other.GOTO(3));
    ASSERT_TRUE(other.RLOCK());  // a teacher edits a text of another pupil
    EXPECT_FALSE(KILLVERBAL("0000001"));
  }
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
  {
    DBSERVER other(schueler(), true, false);
    ASSERT_TRUE(other.GOTO(6));
    ASSERT_TRUE(other.RLOCK());
    EXPECT_FALSE(KILLALL());
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
  {
    DBSERVER other(schueler(), false, false);  // exclusive elsewhere
    ASSERT_TRUE(other.USED());
    EXPECT_FALSE(KILLALL());
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
}

TEST_F(DeletionTest, KillAllMarksEveryPupilAndNothingElse) {
  EXPECT_TRUE(KILLALL());
  EXPECT_TRUE(readLive(schueler()).empty());
  DBSERVER t(schueler(), true, true);
  EXPECT_EQ(t.RECCOUNT(), static_cast<int64_t>(std::size(kPupils))) << "marked, not removed";
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20", "30"}));
  // An empty table and a missing one: nothing to do.
  EXPECT_TRUE(KILLALL());
  t.CLOSE();
  fs::remove(schueler());
  EXPECT_TRUE(KILLALL());
  fs::remove(verbal());
  EXPECT_TRUE(KILLVERBAL("0000001"));
}

TEST_F(DeletionTest, FailedWritesAreTakenBack) {
  int writes = 0;
  setDeletionFaultHook([&](std::string_view, int64_t, bool undoing) { return undoing || ++writes < 3; });
  EXPECT_FALSE(KILLALL());
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
  writes = 1;
  EXPECT_FALSE(KILLVERBAL("0000001"));
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
}

// ---- the class ----

TEST_F(DeletionTest, DeleteClassBothAnswers) {
  struct Case { int answer; DeletionOutcome outcome; const char* report; };
  const Case cases[] = {{BOXREPLYNO, DeletionOutcome::Cancelled, "Klasse 5a   (5a) wurde NICHT gelöscht!"},
                        {BOXREPLYYES, DeletionOutcome::Deleted, "Klasse 5a   (5a) wurde gelöscht!"}};
  for (const Case& c : cases) {
    boxes_.emplace();
    boxes().reply(c.answer).reply(BOXREPLYOKAY);
    QString waitText;
    setDeletionFaultHook([&](std::string_view, int64_t, bool) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Löschen")
          for (QLabel* l : w->findChildren<QLabel*>()) waitText = l->text();
      return true;
    });
    EXPECT_EQ(deleteClass(nullptr, {"5a   (5a)", 10}), c.outcome);
    ASSERT_EQ(boxes().shown().size(), 2u);
    const auto& question = boxes().shown()[0];
    EXPECT_EQ(question.caption, "Abfrage");
    EXPECT_EQ(question.text, "Klasse 5a   (5a) tatsächlich löschen?");
    EXPECT_EQ(question.defaultButton, BOXREPLYNO);
    EXPECT_EQ(boxes().shown()[1].caption, "Hinweis");
    EXPECT_EQ(boxes().shown()[1].text.toStdString(), c.report);
    EXPECT_EQ(waitText.toStdString(), c.outcome == DeletionOutcome::Deleted ? "Klasse 5a   (5a) wird gelöscht..." : "");
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "0000006"}));
  EXPECT_EQ(live(verbal(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "", "0000006"}));
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"20", "30"}));
}

TEST_F(DeletionTest, DeleteClassWithoutPupilsOrWithoutClassRecord) {
  boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY).reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  EXPECT_EQ(deleteClass(nullptr, {"7c", 30}), DeletionOutcome::Deleted);
  EXPECT_EQ(live(schueler(), "BARCODE"), allPupils());
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(deleteClass(nullptr, {"9x", 40}), DeletionOutcome::Deleted);
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000001", "0000002", "0000003", "00000010", "0000005"}));
  EXPECT_EQ(live(verbal(), "BARCODE"), (std::vector<std::string>{"0000001", "0000001", "0000002", "0000003", "00000010", ""}));
  EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20"}));
}

TEST_F(DeletionTest, DeleteClassRefusesWhatItCannotHoldAndChangesNothing) {
  const auto before = folderPicture();
  const char* busy = "Im Moment kein Zugriff auf die Datenbank.\r\nSchließen Sie zuerst eventuell offene Datenfenster!";
  for (const std::string& held : {schueler(), verbal(), klassen()}) {
    SCOPED_TRACE(held);
    boxes_.emplace();
    boxes().reply(BOXREPLYOKAY);
    DBSERVER other(held, true, true);  // a data window on another workstation
    ASSERT_TRUE(other.USED());
    EXPECT_EQ(deleteClass(nullptr, {"5a", 10}), DeletionOutcome::Refused);
    EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{{"Hinweis", busy}}));
  }
  boxes_.emplace();
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(deleteClass(nullptr, {"", 0}), DeletionOutcome::Refused) << "no class chosen";
  EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                            {"Hinweis", "Es wurde keine Klasse ausgewählt.\r\nEs wird nichts gelöscht!"}}));
  EXPECT_EQ(folderPicture(), before);
}

TEST_F(DeletionTest, DeleteClassFailingMidwayTellsWhatTheDataHold) {
  struct Case { bool undoFails; DeletionOutcome outcome; const char* text; };
  const Case cases[] = {
      {false, DeletionOutcome::RolledBack, "Beim Löschen ist ein Fehler aufgetreten.\r\nEs wurde nichts gelöscht."},
      {true, DeletionOutcome::Incomplete,
       "Beim Löschen ist ein Fehler aufgetreten.\r\nDie Klasse 5a wurde nur zum Teil gelöscht.\r\n"
       "Bitte wiederholen Sie das Löschen."},
  };
  for (const Case& c : cases) {
    boxes_.emplace();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    // The pupils go, then the second text fails.
    int texts = 0;
    setDeletionFaultHook([&](std::string_view table, int64_t, bool undoing) {
      if (undoing) return !c.undoFails || table != "Schueler.dbf";
      return table != "Verbal.dbf" || ++texts < 2;
    });
    EXPECT_EQ(deleteClass(nullptr, {"5a", 10}), c.outcome);
    ASSERT_EQ(boxes().shown().size(), 2u);
    EXPECT_EQ(boxes().shown()[1].text.toStdString(), c.text);
    EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
    EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20", "30"}));
  }
  EXPECT_EQ(live(schueler(), "BARCODE"), (std::vector<std::string>{"0000003", "00000010", "0000006"}))
      << "the second run could not recall the pupils";
}

TEST_F(DeletionTest, KillKlasseRefusesWhileOthersAreRegistered) {
  makeTable(dir("001") + "MerovistaUser.dbf",
            {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}},
            {{{{"PFAD", Usual(dir("001/MRVDaten"))}, {"CHECKED_IN", Usual(true)}}},
             {{{"PFAD", Usual(dir("001/MRVDaten"))}, {"CHECKED_IN", Usual(true)}}}});
  const auto before = folderPicture();
  WINSHELL shell(ShellMode::Admin);
  boxes().reply(BOXREPLYOKAY);
  EXPECT_FALSE(KILLKLASSE(shell).asLogic());
  EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                            {"Hinweis", "Löschen nicht möglich, da noch andere\r\nAnwender angemeldet sind."}}));
  EXPECT_EQ(folderPicture(), before);
}

// ---- the entries ----

TEST_F(DeletionTest, DeleteEntriesRemovesExactlyTheChosenKinds) {
  struct Case {
    EntryChoice choice;
    std::vector<std::string> grades;
    std::vector<std::string> texts;
  };
  const ClassChoice fiveA{"5a   (5a)", 10};
  const Case cases[] = {
      {{true, false, false, fiveA}, {"//", "//", "1/2/3", "5//", "//", "4/4/4"}, allTexts()},
      {{false, true, false, fiveA}, allGrades(), {"0000003", "00000010", "", "0000006"}},
      {{true, true, false, fiveA}, {"//", "//", "1/2/3", "5//", "//", "4/4/4"}, {"0000003", "00000010", "", "0000006"}},
      {{true, true, true, {}}, {"//", "//", "//", "//", "//", "//"}, {""}},
      {{false, true, true, fiveA}, allGrades(), {""}},  // every class asked for: the combo's class does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    makeSchool();
    boxes_.emplace();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    EXPECT_EQ(deleteEntries(c.choice), DeletionOutcome::Deleted);
    EXPECT_EQ(grades(), c.grades);
    EXPECT_EQ(live(verbal(), "BARCODE"), c.texts);
    EXPECT_EQ(live(schueler(), "BARCODE"), allPupils()) << "the pupils stay";
    EXPECT_EQ(live(klassen(), "ID_KLASSE"), (std::vector<std::string>{"10", "20", "30"})) << "the classes stay";
    ASSERT_EQ(boxes().shown().size(), 2u);
    EXPECT_EQ(boxes().shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_EQ(boxTexts()[1], (std::pair<std::string, std::string>{"Hinweis", "Gewünschte Auswahl wurde gelöscht!"}));
  }
}

TEST_F(DeletionTest, DeleteEntriesAsksWithTheChoiceAndNoChangesNothing) {
  const auto before = folderPicture();
  struct Case { EntryChoice choice; const char* question; };
  const Case cases[] = {
      {{true, true, false, {"5a   (5a)", 10}},
       "Getroffene Auswahl:\r\n\r\nKlasse: 5a   (5a)\r\nALLE Noteneingaben löschen\r\nALLE Texteingaben löschen\r\n"
       "\r\nTatsächlich LÖSCHEN?"},
      {{false, true, true, {}}, "Getroffene Auswahl:\r\n\r\nALLE Klassen\r\nALLE Texteingaben löschen\r\n\r\nTatsächlich LÖSCHEN?"},
  };
  for (const Case& c : cases) {
    boxes_.emplace();
    boxes().reply(BOXREPLYNO).reply(BOXREPLYOKAY);
    EXPECT_EQ(deleteEntries(c.choice), DeletionOutcome::Cancelled);
    EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                              {"Abfrage", c.question}, {"Hinweis", "Es wird nichts gelöscht!"}}));
  }
  // No class and not every class: nothing is asked and nothing deleted.
  boxes_.emplace();
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(deleteEntries({true, true, false, {"", 0}}), DeletionOutcome::Refused);
  EXPECT_EQ(boxTexts(), (std::vector<std::pair<std::string, std::string>>{
                            {"Hinweis", "Es wurde keine Klasse ausgewählt.\r\nEs wird nichts gelöscht!"}}));
  EXPECT_EQ(folderPicture(), before);
}

TEST_F(DeletionTest, DeleteEntriesRefusesWhileATableIsHeld) {
  const auto before = folderPicture();
  for (int held = 0; held < 2; ++held) {
    boxes_.emplace();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    DBSERVER other(held == 0 ? schueler() : verbal(), true, false);
    ASSERT_TRUE(other.GOTO(1));
    ASSERT_TRUE(other.RLOCK());
    EXPECT_EQ(deleteEntries({true, true, true, {}}), DeletionOutcome::Refused);
    EXPECT_EQ(boxTexts()[1], (std::pair<std::string, std::string>{"Hinweis", "Zugriff auf Datei im Moment nicht möglich!"}));
  }
  EXPECT_EQ(folderPicture(), before);
}

TEST_F(DeletionTest, DeleteEntriesFailingMidwayPutsTheGradesBack) {
  boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  setDeletionFaultHook([](std::string_view table, int64_t, bool) { return table != "Verbal.dbf"; });
  EXPECT_EQ(deleteEntries({true, true, true, {}}), DeletionOutcome::RolledBack);
  EXPECT_EQ(grades(), allGrades());
  EXPECT_EQ(live(verbal(), "BARCODE"), allTexts());
  EXPECT_EQ(boxTexts()[1].second, "Beim Löschen ist ein Fehler aufgetreten.\r\nEs wurde nichts gelöscht.");
}

}  // namespace
}  // namespace mv::testing
