// The report form catalogue "Zeugnisformulare" over a real "Formulare.dbf", opened by the shell command
// ZEUGNISVERWALTEN: the rows and filters, the "Aktuell" tick, preview, adding (ids under the file lock,
// never reused, two processes at once), editing and deleting with their refusals and questions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <set>
#include <utility>
#include <vector>

#include "data/lookup_tables.h"
#include "forms/dlgaddformular.h"
#include "forms/dlgformulare.h"
#include "forms/form_catalogue.h"
#include "forms_fixture.h"
#include "platform/os/nocase.h"
#include "platform/table/failure.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// One row of the test table. The track goes to ID_BILD, annual to J_ZEUGNIS and system to SYSTEM;
// the remaining fields are the same for all rows and are set in SetUp.
struct CatalogueRow {
  int64_t id;
  const char* description;
  const char* file;
  int64_t track;
  bool annual;
  bool system;
};
// Stored out of id order: the window lists them by id.
const CatalogueRow kCatalogue[] = {
    {15, "Eigen Jahr 9268", "E3.crd", 9268, true, false},  {10, "Eigen Jahr 592", "E1.crd", 592, true, false},
    {11, "Eigen Info 592", "E2.lbl", 592, false, false},   {12, "System Jahr 592", "S1.crd", 592, true, true},
    {13, "System Info 9268", "S2.crd", 9268, false, true}, {14, "Lernentwicklung", "leb.lst", 9291, true, false},
};

// Puts the six rows of kCatalogue into a table of its own for each test. The helpers reach the
// window in two ways: through the dialog's own table, which obeys its filter and moves the grid,
// and through a separate server or readLive, which show what has really been written.
class CatalogueWindow : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    std::vector<TableRecord> rows;
    // The values shared by all rows are expected again later: 5 and 9 in the edit dialog, 3 as the
    // print setting, Verdana and 11 in the preview call.
    for (const CatalogueRow& c : kCatalogue)
      rows.push_back({{{"ID_FORM", Usual(c.id)}, {"BESCHREIB", Usual(c.description)}, {"DATEINAME", Usual(c.file)},
                       {"ID_BILD", Usual(c.track)}, {"J_ZEUGNIS", Usual(c.annual)}, {"SYSTEM", Usual(c.system)},
                       {"VON", Usual(int64_t{5})}, {"BIS", Usual(int64_t{9})}, {"AUSDRUCK", Usual(int64_t{3})},
                       {"FONTNAME", Usual("Verdana")}, {"FONTSIZE", Usual(11.0)}}});
    writeDeclared("DBFORMULARE", forms(), rows);
    // Only this one project file is created. "E2.lbl" has a row but no file, which the preview
    // test needs for its refusal.
    writeProject("E1.crd");
  }

  void run(const std::function<void(DLGFORMULARE&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    // The handler is registered first, because the dialog is opened and served within dispatch().
    // The work therefore runs while the window is open, and what a test checks after run() is the
    // state after closing.
    boxes().dialog([&](DIALOGWINDOW& d) {
      // The cast to a reference throws if the command opened a different window, so the test
      // cannot go on with the wrong dialog.
      auto& dlg = dynamic_cast<DLGFORMULARE&>(d);
      work(dlg);
      // The work may have closed the dialog already; closing is only requested while it is visible
      // and has no result.
      if (dlg.ISVISIBLE() && !dlg.RESULT()) dlg.PSHCLOSE();
    });
    shell.dispatch("ZEUGNISVERWALTEN");
  }

  // The descriptions the filtered table holds, in its order; the table is put back on its record.
  static std::vector<std::string> listed(DLGFORMULARE& d) {
    DBFORMULARE_VO& t = *d.formTable();
    const int64_t recno = t.RECNO();
    // Without this pause the grid would follow each step of the loop. The record is restored
    // before notifications return, so the window sees no movement.
    t.SUSPENDNOTIFICATION();
    std::vector<std::string> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(platform::ALLTRIM(fieldText(t, "BESCHREIB")));
    t.GOTO(recno);
    t.RESETNOTIFICATION();
    return out;
  }
  static void chooseTrack(DLGFORMULARE& d, int position) {
    // Positions count from 1 as in the program, the Qt index from 0. Qt sends activated only for a
    // choice by the user, not for setCurrentIndex, so it is emitted here by hand.
    d.CMBBILDGANG().comboBox()->setCurrentIndex(position - 1);
    emit d.CMBBILDGANG().comboBox()->activated(position - 1);
  }
  // Selects the row of that description.
  static void select(DLGFORMULARE& d, const std::string& description) {
    // Notifications stay on here, so that the grid moves along with the table. Only rows passing
    // the current filter can be found; if there is none, the failure is recorded and the table
    // stands behind its last row.
    DBFORMULARE_VO& t = *d.formTable();
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (platform::ALLTRIM(fieldText(t, "BESCHREIB")) == description) return;
    ADD_FAILURE() << "no row " << description;
  }
  // The stored rows by id: description, file, deleted flag.
  std::map<int64_t, std::string> stored() const {
    std::map<int64_t, std::string> out;
    platform::DBSERVER t(forms(), true);
    // Going by record number instead of skipping makes sure that deleted records are seen too. The
    // map is keyed by id, so of two records with the same id only the later one would appear.
    for (int64_t r = 1; r <= t.LASTREC(); ++r) {
      t.GOTO(r);
      out[t.FIELDGET("ID_FORM").asInteger()] = platform::ALLTRIM(t.FIELDGET("BESCHREIB").asString()) + "|" +
                                               platform::ALLTRIM(t.FIELDGET("DATEINAME").asString()) +
                                               (t.DELETED() ? "|deleted" : "");
    }
    return out;
  }
};

TEST_F(CatalogueWindow, OpensOnEveryRowAndFiltersByTrackKindAndOwner) {
  run([&](DLGFORMULARE& d) {
    EXPECT_EQ(d.CAPTION(), "Zeugnisformulare");
    BBROWSER& grid = d.BFORMULARE();
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), QString::fromUtf8("Verfügbare Zeugnisformulare"));
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Dateiname");
    EXPECT_EQ(grid.GETOPENCOLUMN(3)->CAPTION(), "Aktuell");
    EXPECT_FALSE(grid.GETOPENCOLUMN(1)->EDITABLE());
    EXPECT_FALSE(grid.GETOPENCOLUMN(2)->EDITABLE());
    EXPECT_TRUE(grid.GETOPENCOLUMN(3)->EDITABLE());
    // The first two rows differ in colour, which fixes the alternating background of the list.
    EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
    EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));
    EXPECT_TRUE(d.RBDBEIDE().PRESSED());
    EXPECT_EQ(d.RBDBEIDE().TOOLTIPTEXT(), "alle Schularten anzeigen");
    EXPECT_FALSE(d.CHKEIGENE().CHECKED());
    EXPECT_EQ(d.formTable()->DBFILTER(), "");
    // The order is that of the ids 10 to 15, not of storage: "Eigen Jahr 9268" is the first record
    // but has id 15 and comes last.
    EXPECT_EQ(listed(d), (std::vector<std::string>{"Eigen Jahr 592", "Eigen Info 592", "System Jahr 592",
                                                   "System Info 9268", "Lernentwicklung", "Eigen Jahr 9268"}));
    screenshot(d, "zeugnisformulare.png");

    struct Step { const char* what; std::function<void()> act; const char* filter; std::vector<std::string> listed; };
    // The steps build on each other, so their order must stay. Choosing a track drops the
    // condition on System but keeps the kind: after "own annual forms", track 592 gives both
    // conditions and lists a delivered form too. Clicking the box does the opposite and also sets
    // the kind back to both. Unticking it does not remove the filter but turns it round to the
    // delivered forms.
    const Step steps[] = {
        {"own forms", [&] { d.CHKEIGENE().CLICK(); }, "System=.F.",
         {"Eigen Jahr 592", "Eigen Info 592", "Lernentwicklung", "Eigen Jahr 9268"}},
        {"own annual forms", [&] { d.RBDZEUGNIS().CLICK(); }, "System=.F..and. J_Zeugnis=.T.",
         {"Eigen Jahr 592", "Lernentwicklung", "Eigen Jahr 9268"}},
        {"a track unticks the box", [&] { chooseTrack(d, 2); }, "ID_bild=592.and. J_Zeugnis=.T.",
         {"Eigen Jahr 592", "System Jahr 592"}},
        {"interim of that track", [&] { d.RBDINFO().CLICK(); }, "ID_bild=592.and. J_Zeugnis=.F.", {"Eigen Info 592"}},
        {"both of that track", [&] { d.RBDBEIDE().CLICK(); }, "ID_bild=592", {"Eigen Jahr 592", "Eigen Info 592", "System Jahr 592"}},
        {"interim of another track", [&] { d.RBDINFO().CLICK(); chooseTrack(d, 10); }, "ID_bild=9268.and. J_Zeugnis=.F.",
         {"System Info 9268"}},
        {"the box clears the track", [&] { d.CHKEIGENE().CLICK(); }, "System=.F.",
         {"Eigen Jahr 592", "Eigen Info 592", "Lernentwicklung", "Eigen Jahr 9268"}},
        {"unticked: delivered only", [&] { d.CHKEIGENE().CLICK(); }, "System=.T.", {"System Jahr 592", "System Info 9268"}},
    };
    for (const Step& s : steps) {
      s.act();
      EXPECT_EQ(d.formTable()->DBFILTER(), s.filter) << s.what;
      EXPECT_EQ(listed(d), s.listed) << s.what;
    }
    EXPECT_TRUE(d.RBDBEIDE().PRESSED());
    EXPECT_EQ(d.CMBBILDGANG().CURRENTITEMNO(), 0);
    // GETBUTTONFILTER over a base for each kind.
    d.RBDZEUGNIS().PRESSED(true);
    EXPECT_EQ(d.GETBUTTONFILTER(""), "J_Zeugnis=.T.");
    EXPECT_EQ(d.GETBUTTONFILTER("ID_bild=41"), "ID_bild=41.and. J_Zeugnis=.T.");
    d.RBDBEIDE().PRESSED(true);
    EXPECT_EQ(d.GETBUTTONFILTER("ID_bild=41"), "ID_bild=41");
  });
}

TEST_F(CatalogueWindow, TheAktuellTickIsWrittenInPlaceAndTheRowStaysSelected) {
  run([&](DLGFORMULARE& d) {
    BBROWSER& grid = d.BFORMULARE();
    // Rows count from 0 and columns from 1. Row 2 is id 12 in the sorted list but the fourth
    // record in the file, so the record number below shows that sorting and storage are not
    // confused.
    grid.clickCell(2, 3);  // "System Jahr 592", the third row
    EXPECT_EQ(d.formTable()->RECNO(), 4);
    EXPECT_TRUE(grid.cellChecked(2, 3));
    grid.clickCell(2, 1);
    EXPECT_TRUE(grid.cellChecked(2, 3));  // a click in another column changes nothing
  });
  // The dialog is closed by now; the tick is read from the table to show that it was stored and
  // not just drawn, and that the neighbouring row kept its own.
  std::map<std::string, std::string> current;
  for (const Values& v : readLive(forms()))
    current[platform::ALLTRIM(v.at("BESCHREIB").asString())] = v.at("AKTUELL").asLogic() ? "T" : "F";
  EXPECT_EQ(current["System Jahr 592"], "T");
  EXPECT_EQ(current["Eigen Jahr 592"], "F");
}

TEST_F(CatalogueWindow, PreviewWritesTheSettingAndShowsTheSampleOrRefusesAMissingFile) {
  run([&](DLGFORMULARE& d) {
    select(d, "Eigen Info 592");  // E2.lbl is not in the forms folder
    // The answer has to be queued before the click, because the message box opens and is answered
    // inside it.
    boxes().reply(BOXREPLYOKAY);
    d.oDCPSHVORSCHAU().CLICK();
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!"));
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    // The refusal comes before any effect: no sample data are produced, no preview starts and the
    // setting stays unwritten.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(iniString(ini(), "TEMP", "Ausdruck"), "");

    select(d, "Eigen Jahr 592");
    d.oDCPSHVORSCHAU().CLICK();
    EXPECT_EQ(iniString(ini(), "TEMP", "Ausdruck"), "3");
    EXPECT_EQ(calls, (std::vector<std::string>{"sample 592 9", "preview E1.crd Temp Verdana 11.000000 3"}));
  });
}

TEST_F(CatalogueWindow, AddingChecksTheRecordAndDrawsANewIdThatIsNeverReused) {
  // The extension is in upper case on purpose; the row must end up with "Neu.lbl", without the
  // folder that is passed along with the name.
  writeProject("Neu.LBL");
  run([&](DLGFORMULARE& d) {
    // Cancelled: nothing written.
    boxes().dialog([](DIALOGWINDOW& r) { dynamic_cast<DLGADDFORMULAR&>(r).PSHCANCEL(); });
    d.oDCPSHADD().CLICK();
    EXPECT_EQ(stored().size(), 6u);

    boxes().dialog([&](DIALOGWINDOW& r) {
      auto& a = dynamic_cast<DLGADDFORMULAR&>(r);
      EXPECT_EQ(a.CAPTION(), QString::fromUtf8("Zeugnisformular hinzufügen"));
      screenshot(a, "zeugnisformular_hinzufuegen.png");
      a.BESCHREIBUNG("  Neues Formular ");
      a.SLEDATEI().TEXTVALUE(QString::fromStdString(forms("Neu.LBL")));
      a.CMBBILDGANG().SELECTITEM(3);  // Realschule, school type "3"
      a.ZEUGNIS(false);
      // An empty lower limit is accepted and stored as 0, as checked after the dialog.
      a.VON("");
      a.BIS("10");
      a.PSHOK();
      EXPECT_EQ(a.RESULT(), 1);
    });
    d.oDCPSHADD().CLICK();
  });
  std::map<int64_t, std::string> rows = stored();
  // The new id is the highest one plus 1, which is 16. The highest, 15, stands in the first
  // record, so taking the id of the last record would have given a duplicate.
  ASSERT_EQ(rows.count(16), 1u);
  EXPECT_EQ(rows[16], "Neues Formular|Neu.lbl");  // the kind of the chosen file
  for (const Values& v : readLive(forms())) {
    if (v.at("ID_FORM").asInteger() != 16) continue;
    EXPECT_EQ(v.at("SCHULART").asString(), "3");
    EXPECT_EQ(v.at("ID_BILD").asInteger(), 594);
    EXPECT_FALSE(v.at("J_ZEUGNIS").asLogic());
    EXPECT_EQ(v.at("VON").asInteger(), 0);
    EXPECT_EQ(v.at("BIS").asInteger(), 10);
    EXPECT_FALSE(v.at("SYSTEM").asLogic());
    EXPECT_FALSE(v.at("AKTUELL").asLogic());
  }
  // The row of the highest id deleted: the next form still gets a new id.
  {
    // The block closes this server, with its record deleted, before the id is determined again.
    platform::DBSERVER t(forms(), true);
    t.GOTO(t.LASTREC());
    ASSERT_TRUE(t.DELETE());
  }
  // The deleted record still counts. Going by the live rows would give 15 and hand out 16 a second
  // time, while classes or pupils may still carry that number.
  EXPECT_EQ(highestFormId(), 16);
  NewFormRow row;
  row.BESCHREIB = "Danach";
  row.DATEINAME = "Danach.crd";
  const platform::Result<int64_t> next = appendForm(row);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, 17);
  EXPECT_EQ(stored()[16], "Neues Formular|Neu.lbl|deleted");
}

// The update of the delivered forms removes ids 80000 to 80005 whatever their SYSTEM; the delivered
// 80004 must not hand a school's own form 80005.
TEST_F(CatalogueWindow, OwnFormsSkipTheIdsTheUpdateRemoves) {
  // The next id is the highest plus 1, unless that falls into 80000 to 80005; then it is 80006. So
  // 79998 gives 79999, while 79999 would give 80000 and jumps to 80006. From 80006 on, counting is
  // normal again.
  for (const auto& [highest, expected] : std::vector<std::pair<int64_t, int64_t>>{
           {79998, 79999}, {79999, 80006}, {80004, 80006}, {80005, 80006}, {80006, 80007}}) {
    {
      platform::DBSERVER t(forms(), true);
      // The last record is the row appended in the previous pass. Overwriting its id is needed, or
      // the 80006 from the second pass would remain the highest in the third.
      t.GOTO(t.LASTREC());
      ASSERT_TRUE(t.FIELDPUT("ID_FORM", Usual(highest)));
      ASSERT_TRUE(t.COMMIT());
    }
    NewFormRow row;
    row.BESCHREIB = "Eigenes";
    row.DATEINAME = "Eigenes.crd";
    const platform::Result<int64_t> id = appendForm(row);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, expected) << "highest " << highest;
  }
}

TEST_F(CatalogueWindow, TwoProcessesAddingAtOnceGetDifferentIds) {
  // Each process adds several rows, so that their additions overlap and do not merely follow one
  // another.
  constexpr int kEach = 12;
  // Set before the fork so that both children inherit it: a failure of the table layer comes back
  // as a failed result, not as a question nobody can answer.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  pid_t pids[2];
  for (int who = 0; who < 2; ++who) {
    pids[who] = fork();
    if (pids[who] == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        NewFormRow row;
        row.BESCHREIB = "Prozess " + std::to_string(who) + " Nr. " + std::to_string(i);
        row.DATEINAME = "P" + std::to_string(who) + "_" + std::to_string(i) + ".crd";
        if (!appendForm(row)) ++failed;
      }
      // The number of failures is the exit code; at most 12, it fits the one byte available. _exit
      // keeps the child from running the rest of the test and the fixture's clean-up.
      _exit(failed);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::set<int64_t> ids;
  int64_t records = 0;
  for (const Values& v : readLive(forms())) {
    ids.insert(v.at("ID_FORM").asInteger());
    ++records;
  }
  EXPECT_EQ(records, 6 + 2 * kEach);
  EXPECT_EQ(ids.size(), static_cast<size_t>(records));
  // Twenty-four additions after 15 end at 39. Together with the distinct ids this shows that no
  // number was skipped either.
  EXPECT_EQ(*ids.rbegin(), 15 + 2 * kEach);
}

TEST_F(CatalogueWindow, EditingRefusesDeliveredFormsAndTheLearningReportAndKeepsTheFile) {
  run([&](DLGFORMULARE& d) {
    select(d, "System Jahr 592");
    boxes().reply(BOXREPLYOKAY);
    d.oDCPSHEDIT().CLICK();
    EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8("Es können nur selbst erstellte Formulare bearbeitet werden."));
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    // This row is not a delivered form, so it passes the first check and is refused by a second
    // one with its own message and caption.
    select(d, "Lernentwicklung");
    boxes().reply(BOXREPLYOKAY);
    d.oDCPSHEDIT().CLICK();
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Bearbeiten eines Lernentwicklungsberichts an dieser Stelle (noch) nicht möglich."));
    EXPECT_EQ(boxes().shown().back().caption, "Info");

    select(d, "Eigen Info 592");
    boxes().dialog([&](DIALOGWINDOW& r) {
      auto& a = dynamic_cast<DLGADDFORMULAR&>(r);
      EXPECT_EQ(a.CAPTION(), "Formularangaben bearbeiten");
      EXPECT_EQ(a.BESCHREIBUNG(), "Eigen Info 592");
      // The dialog shows the file name without its extension, and the field is locked. Saving must
      // therefore put back the full "E2.lbl", which is checked after closing.
      EXPECT_EQ(a.DATEI(), "E2");
      EXPECT_TRUE(a.SPALTEN());
      EXPECT_FALSE(a.CHKSPALTEN().ISENABLED());
      EXPECT_FALSE(a.SLEDATEI().ISENABLED());
      EXPECT_EQ(a.BILDGANG(), 592);
      EXPECT_FALSE(a.ZEUGNIS());
      EXPECT_TRUE(a.RBDINFO().PRESSED());
      EXPECT_EQ(a.VON(), "5");
      EXPECT_EQ(a.BIS(), "9");
      a.BESCHREIBUNG("Geändert");
      a.ZEUGNIS(true);
      a.BILDGANG(9268);
      a.PSHOK();
    });
    d.oDCPSHEDIT().CLICK();
    // Read while the window is still open: the grid must show the new text on the current row
    // without being reopened.
    EXPECT_EQ(platform::ALLTRIM(d.BFORMULARE().cellText(d.BFORMULARE().currentRow(), 1).toStdString()), "Geändert");
  });
  for (const Values& v : readLive(forms())) {
    if (v.at("ID_FORM").asInteger() != 11) continue;
    EXPECT_EQ(platform::ALLTRIM(v.at("BESCHREIB").asString()), "Geändert");
    EXPECT_EQ(platform::ALLTRIM(v.at("DATEINAME").asString()), "E2.lbl");
    EXPECT_TRUE(v.at("J_ZEUGNIS").asLogic());
    EXPECT_EQ(v.at("ID_BILD").asInteger(), 9268);
    // The school type is not entered in the dialog; it follows from the track, here "2" for 9268,
    // as it is "3" for 594 when adding.
    EXPECT_EQ(v.at("SCHULART").asString(), "2");
  }
}

TEST_F(CatalogueWindow, DeletingAsksAndAsksAgainWhileClassesOrPupilsCarryTheForm) {
  // Form 10 is carried by class 5a and two of its pupils.
  {
    // Both servers are closed at the end of this block, so the assignments are in place before the
    // window counts them.
    platform::DBSERVER k(data("Klassen.dbf"), true);
    k.GOTO(2);
    k.FIELDPUT("ID_FORM", Usual(int64_t{10}));
    platform::DBSERVER p(data("Schueler.dbf"), true);
    for (int64_t r : {1, 2}) {
      p.GOTO(r);
      p.FIELDPUT("ID_FORM", Usual(int64_t{10}));
    }
  }
  run([&](DLGFORMULARE& d) {
    select(d, "System Jahr 592");
    boxes().reply(BOXREPLYOKAY);
    d.oDCPSHKILL().CLICK();
    EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8("Sie können nur eigen erstellte Zeugnisformulare löschen!"));
    select(d, "Lernentwicklung");
    boxes().reply(BOXREPLYOKAY);
    d.oDCPSHKILL().CLICK();
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Löschen eines Lernentwicklungsberichts an dieser Stelle (noch) nicht möglich."));

    // Not carried: one question, "Nein" preset.
    select(d, "Eigen Info 592");
    boxes().reply(BOXREPLYNO);
    d.oDCPSHKILL().CLICK();
    EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8("Das Formular Eigen Info 592\r\ntatsächlich löschen?"));
    EXPECT_EQ(boxes().shown().back().caption, "Abfrage");
    EXPECT_EQ(boxes().shown().back().defaultButton, BOXREPLYNO);
    boxes().reply(BOXREPLYYES);
    d.oDCPSHKILL().CLICK();
    // Two clicks were made, one answered with no and one with yes. Five rows left of six mean that
    // only the second deleted something.
    EXPECT_EQ(listed(d).size(), 5u);

    // Carried: asked again with the counts; "Nein" keeps it.
    select(d, "Eigen Jahr 592");
    // The answers are used up in the order they are queued: yes to the first question, no to the
    // one that names the classes and pupils.
    boxes().reply(BOXREPLYYES).reply(BOXREPLYNO);
    d.oDCPSHKILL().CLICK();
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Das Formular Eigen Jahr 592 ist noch zugeordnet (Klassen: 1, Schüler: 2).\r\n"
                                "Soll es trotzdem gelöscht werden?"));
    EXPECT_EQ(boxes().shown().back().defaultButton, BOXREPLYNO);
    EXPECT_EQ(listed(d).size(), 5u);
    boxes().reply(BOXREPLYYES).reply(BOXREPLYYES);
    d.oDCPSHKILL().CLICK();
    EXPECT_EQ(listed(d), (std::vector<std::string>{"System Jahr 592", "System Info 9268", "Lernentwicklung",
                                                   "Eigen Jahr 9268"}));
  });
  // Deleting only marks the record. The row and its id stay in the file, which is what keeps the
  // id from being given out again.
  EXPECT_EQ(stored()[10], "Eigen Jahr 592|E1.crd|deleted");
  EXPECT_EQ(stored()[11], "Eigen Info 592|E2.lbl|deleted");
  EXPECT_TRUE(platform::fileExists(std::string_view(forms("E1.crd"))));  // the project stays
}

}  // namespace
}  // namespace mv::testing
