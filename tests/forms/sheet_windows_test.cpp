// The catalogue windows "Zeugnis-Deckblätter" and "Zeugnis-Beiblätter" over their real catalogues,
// opened from the menu items "Verwalten" / "Formulare" / "Deckblätter" and "Beiblätter": rows in id
// order, preview on the kind's sample data, adding, editing and deleting with their record dialogs and
// refusals, and ids drawn by two processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "forms/sheet_windows.h"
#include "platform/os/nocase.h"
#include "platform/table/failure.h"
#include "sheets_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// What a window of each kind shows and says.
struct WindowTexts {
  const char* caption;
  const char* column;
  // The refusal shown when a delivered row is to be deleted; the wording names the kind, so it
  // differs between the two windows.
  const char* deliveredDelete;
  const char* addCaption;
  const char* twoUp;
  const char* sample;  // the sample table's seam call
};
// The texts are function-local statics, so the returned reference stays valid for the whole test
// run.
const WindowTexts& windowTextsOf(SheetKind kind) {
  static const WindowTexts cover{"Zeugnis-Deckblätter", "Verfügbare Zeugnis-Deckblätter",
                                 "Sie können nur eigen erstellte Deckblätter löschen!", "Deckblatt hinzufügen",
                                 "DIN A4: Zwei Deckblätter auf einem Blatt", "cover sample"};
  static const WindowTexts supplement{"Zeugnis-Beiblätter", "Verfügbare Zeugnis-Beiblätter",
                                      "Sie können nur eigen erstellte Beiblätter löschen!", "Beiblatt hinzufügen",
                                      "DIN A4: Zwei Beiblätter auf einem Blatt", "sample 0 0"};
  return kind == SheetKind::Cover ? cover : supplement;
}

// The record dialog of either kind.
struct Record {
  // Holds references into the dialog, and the closures capture it by reference as well. A Record
  // must therefore not outlive the dialog it was made from; the tests build it inside the dialog's
  // handler or next to the owning pointer.
  DIALOGWINDOW& dialog;
  std::function<void()> ok;
  std::function<void()> cancel;
  std::function<std::string()> beschreibung;
  std::function<std::string()> datei;
  std::function<bool()> spalten;
  SINGLELINEEDIT& description;
  SINGLELINEEDIT& file;
  CHECKBOX& twoUp;
};
// A template because the members are reached by name on the concrete class. Both record dialogs
// must keep offering the same names, or this stops compiling.
template <class D>
Record recordOf(D& d) {
  return {d, [&d] { d.PSHOK(); }, [&d] { d.PSHCANCEL(); }, [&d] { return d.BESCHREIBUNG(); }, [&d] { return d.DATEI(); },
          [&d] { return d.SPALTEN(); }, d.SLEBESCHREIB(), d.SLEDATEI(), d.CHKSPALTEN()};
}
Record recordOf(DIALOGWINDOW& d) {
  // Passing the concrete type selects the template above, an exact match, and not this overload
  // again, which would need a conversion to the base. A dialog of neither class makes the
  // reference cast on the next line throw std::bad_cast.
  if (auto* c = dynamic_cast<DLGADDDECKBLATT*>(&d)) return recordOf(*c);
  return recordOf(dynamic_cast<DLGADDBEIBLATT&>(d));
}

// The window of either kind, through the parts the tests use.
struct Window {
  DIALOGWINDOW& dialog;
  BBROWSER& grid;
  // The window's own table: moving its record pointer is how the tests choose the row that the
  // buttons act on.
  platform::DBSERVER* table;
  PUSHBUTTON& preview;
  PUSHBUTTON& edit;
  PUSHBUTTON& kill;
  PUSHBUTTON& add;
  std::function<void()> close;
};
template <class W>
Window windowOf(W& w) {
  return {w, w.BFORMULARE(), w.sheetTable(), w.oDCPSHVORSCHAU(), w.oDCPSHEDIT(), w.oDCPSHKILL(), w.oDCPSHADD(),
          [&w] { w.PSHCLOSE(); }};
}
// Same dispatch as for the record dialogs: the cover window is tried by pointer, and anything that
// is not the supplement window either ends in std::bad_cast.
Window windowOf(DIALOGWINDOW& d) {
  if (auto* c = dynamic_cast<DLGDECKBLAETTER*>(&d)) return windowOf(*c);
  return windowOf(dynamic_cast<DLGBEIBLAETTER&>(d));
}

class SheetWindows : public SheetsTest {
 protected:
  // Opens the window from its menu item; work runs inside it.
  void run(const std::function<void(Window&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    shell.SHOW();
    const int id = shell.menu().idOf(platform::Symbol(kind().manageEvent));
    // A fatal check here leaves only run(), not the test that called it; the statements after
    // run() are still executed.
    ASSERT_EQ(id, kind().manageId);
    EXPECT_EQ(shell.menu().CAPTION(id), QString::fromUtf8(kind().kind == SheetKind::Cover ? "Deckblätter" : "Beiblätter"));
    bool ran = false;
    // The handler has to be registered before the menu item is triggered, since it works while the
    // window is open inside that trigger. The ran flag then proves that a window really came up,
    // as otherwise the expectations in work would be skipped unnoticed.
    boxes().dialog([&](DIALOGWINDOW& d) {
      Window w = windowOf(d);
      work(w);
      ran = true;
      // Closes the window unless work has already ended it, so that the trigger below can return.
      if (d.ISVISIBLE() && !d.RESULT()) w.close();
    });
    shell.menu().action(id)->trigger();
    EXPECT_TRUE(ran);
  }
  // Selects the row of that description.
  static void select(Window& w, const std::string& description) {
    // Leaves the table standing on the first matching row. Without a match it ends at the end of
    // file and the failure is recorded, but the test goes on.
    platform::DBSERVER& t = *w.table;
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (platform::ALLTRIM(t.FIELDGET("BESCHREIB").asString()) == description) return;
    ADD_FAILURE() << "no row " << description;
  }
  const WindowTexts& texts() const { return windowTextsOf(kind().kind); }
};

TEST_P(SheetWindows, OpensFromTheMenuWithTheRowsInIdOrderNotEditable) {
  run([&](Window& w) {
    EXPECT_EQ(w.dialog.CAPTION(), QString::fromUtf8(texts().caption));
    EXPECT_EQ(w.grid.GETOPENCOLUMN(1)->CAPTION(), QString::fromUtf8(texts().column));
    EXPECT_EQ(w.grid.GETOPENCOLUMN(2)->CAPTION(), "Dateiname");
    EXPECT_EQ(w.grid.OPENCOLUMNCOUNT(), 2);
    EXPECT_FALSE(w.grid.GETOPENCOLUMN(1)->EDITABLE());
    EXPECT_FALSE(w.grid.GETOPENCOLUMN(2)->EDITABLE());
    // The file name column fills what the description leaves of the grid.
    EXPECT_EQ(w.grid.GETOPENCOLUMN(1)->WIDTH(), 430);
    // One unit of tolerance, so the two columns may miss the full data width by a single pixel.
    EXPECT_GE(w.grid.GETOPENCOLUMN(1)->WIDTH() + w.grid.GETOPENCOLUMN(2)->WIDTH(), w.grid.DATAAREAWIDTH() - 1);
    EXPECT_EQ(w.grid.cellBackground(0, 1), QColor(197, 240, 255));
    EXPECT_EQ(w.grid.cellBackground(1, 1), QColor(255, 255, 255));
    // The records lie in the file with ids 3, 1, 7, 9. The grid shows 1, 3, 7: sorted by id,
    // without the deleted 9.
    EXPECT_EQ(column(w.grid), (std::vector<std::string>{"Geliefertes Blatt", "Eigenes Blatt", "Zwei auf A4"}));
    EXPECT_EQ(column(w.grid, 2), (std::vector<std::string>{"System.crd", "Eigen.crd", "Zwei.LBL"}));
    for (PUSHBUTTON* b : {&w.preview, &w.edit, &w.kill, &w.add}) EXPECT_TRUE(b->ISENABLED());
    EXPECT_EQ(w.preview.CAPTION(), "Vorschau");
    EXPECT_EQ(w.kill.CAPTION(), QString::fromUtf8("Löschen"));
    screenshot(w.dialog, (std::string("zeugnis_") + kind().name + ".png").c_str());
  });
}

TEST_P(SheetWindows, PreviewBuildsTheKindsSampleOrRefusesAMissingOrForeignFile) {
  // Rewrites the catalogue with one more row, whose name points out of the forms folder. Eigen.crd
  // does exist inside that folder, so a check that looked only at the base name would accept it.
  writeSheets(kind(), {{{{"ID_FORM", Usual(int64_t{20})}, {"BESCHREIB", Usual("Fremd")},
                          {"DATEINAME", Usual("..\\Eigen.crd")}}}});
  run([&](Window& w) {
    for (const char* refused : {"Geliefertes Blatt", "Fremd"}) {
      select(w, refused);
      // Replies are queued before the click, because the box is answered while the click is still
      // being handled.
      boxes().reply(BOXREPLYOKAY);
      w.preview.CLICK();
      EXPECT_EQ(lastText(), QString::fromUtf8("Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\n"
                                              "Vorschau nicht möglich!"))
          << refused;
      EXPECT_EQ(lastCaption(), "Hinweis");
    }
    EXPECT_TRUE(calls.empty());
    select(w, "Zwei auf A4");
    w.preview.CLICK();
    // Row 7 stores no font, so the preview receives "Trebuchet MS" and 9 in place of the empty
    // fields. The sample has to be recorded before the preview.
    EXPECT_EQ(calls, (std::vector<std::string>{texts().sample, "preview Zwei.LBL Temp Trebuchet MS 9.000000 0"}));
    // A sample that could not be built shows no preview.
    calls.clear();
    sampleBuilds = false;
    formServices().createSampleTable = [this](int64_t, int64_t) {
      calls.push_back("sample failed");
      return false;
    };
    w.preview.CLICK();
    // The single entry is the attempt to build the sample; a preview after it would make two.
    EXPECT_EQ(calls.size(), 1u);
  });
  EXPECT_EQ(iniString(ini(), "TEMP", "Ausdruck"), "");  // the sheet preview writes no settings
}

TEST_P(SheetWindows, AddingTakesTheBaseNameAndTheKindAndDrawsAnIdNeverGivenOut) {
  run([&](Window& w) {
    // "Abbrechen": nothing written.
    boxes().dialog([](DIALOGWINDOW& d) { recordOf(d).cancel(); });
    w.add.CLICK();
    // stored() also lists deleted records, hence four and not the three rows of the grid.
    EXPECT_EQ(stored().size(), 4u);

    boxes().dialog([&](DIALOGWINDOW& d) {
      Record r = recordOf(d);
      EXPECT_EQ(d.CAPTION(), QString::fromUtf8(texts().addCaption));
      EXPECT_EQ(r.twoUp.CAPTION(), QString::fromUtf8(texts().twoUp));
      EXPECT_FALSE(r.spalten());
      EXPECT_EQ(r.description.TEXTLIMIT(), 100);
      if (kind().kind == SheetKind::Cover) screenshot(d, "deckblatt_hinzufuegen.png");
      // Empty fields are refused, the dialog stays open.
      boxes().reply(BOXREPLYOKAY);
      r.ok();
      // With both fields empty the description is complained about first; the file is asked for
      // only once a description is there.
      EXPECT_EQ(lastText(), "Die Beschreibung darf nicht leer sein.");
      r.description.TEXTVALUE("  Neues  Blatt ");
      boxes().reply(BOXREPLYOKAY);
      r.ok();
      EXPECT_EQ(lastText(), QString::fromUtf8("Sie müssen die Datei noch angeben."));
      // Still 0 after two refusals, so neither of them has ended the dialog.
      EXPECT_EQ(d.RESULT(), 0);
      // The folder and only the last extension are cut: "a.b.crd" becomes "a.b". The two-up box,
      // not the typed extension, then decides the ending, which gives "a.b.lbl".
      r.file.TEXTVALUE("C:\\Vorlagen\\a.b.crd");
      EXPECT_EQ(r.datei(), "a.b");
      EXPECT_EQ(r.beschreibung(), "Neues  Blatt");
      r.twoUp.CLICK();
      r.ok();
      EXPECT_EQ(d.RESULT(), 1);
    });
    w.add.CLICK();
    // The new row has the highest id and so appears last, without the window being reopened.
    EXPECT_EQ(column(w.grid).back(), "Neues  Blatt");
  });
  // The deleted row 9 keeps its id: the new row gets 10, with the two-up extension and no other field.
  std::map<int64_t, std::string> rows = stored();
  // A missing id would yield an empty string here and fail the comparison. No "|font" or "|system"
  // suffix means that those fields stayed empty.
  EXPECT_EQ(rows[10], "Neues  Blatt|a.b.lbl");
  EXPECT_EQ(rows[9], "Weg|Weg.crd|deleted");
  EXPECT_FALSE(platform::fileExists(std::string_view(forms("a.b.lbl"))));  // no project is made
}

TEST_P(SheetWindows, EditingPresetsTheTwoUpBoxFromTheStoredNameAndEditsDeliveredRows) {
  struct Case {
    const char* row;
    const char* datei;
    bool twoUp;
    std::function<void(Record&)> change;
    const char* stored;
  };
  // The cases build on each other and must keep their sequence. The first saves "Zwei.LBL"
  // unchanged and gets "Zwei.lbl"; the second finds the box still set, clears it and gets
  // "Zwei.crd". The upper-case ending presets the box just as the lower-case one does.
  const Case cases[] = {
      {"Zwei auf A4", "Zwei", true, [](Record&) {}, "Zwei auf A4|Zwei.lbl"},
      {"Zwei auf A4", "Zwei", true, [](Record& r) { r.twoUp.CLICK(); }, "Zwei auf A4|Zwei.crd"},
      {"Geliefertes Blatt", "System", false, [](Record& r) { r.description.TEXTVALUE("Neu benannt"); },
       "Neu benannt|System.crd|system|font"},
  };
  run([&](Window& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.stored);
      select(w, c.row);
      boxes().dialog([&](DIALOGWINDOW& d) {
        Record r = recordOf(d);
        EXPECT_EQ(d.CAPTION(), "Formularangaben bearbeiten");
        EXPECT_EQ(r.beschreibung(), c.row);
        EXPECT_EQ(r.datei(), c.datei);
        EXPECT_EQ(r.spalten(), c.twoUp);
        c.change(r);
        r.ok();
      });
      w.edit.CLICK();
    }
    // "Abbrechen" changes nothing.
    select(w, "Eigenes Blatt");
    boxes().dialog([](DIALOGWINDOW& d) {
      Record r = recordOf(d);
      r.description.TEXTVALUE("Nicht gespeichert");
      r.cancel();
    });
    w.edit.CLICK();
    // Editing keeps the ids, so the renamed row holds its place, and the cancelled text does not
    // appear.
    EXPECT_EQ(column(w.grid), (std::vector<std::string>{"Neu benannt", "Eigenes Blatt", "Zwei auf A4"}));
  });
  EXPECT_EQ(stored()[7], "Zwei auf A4|Zwei.crd");
  // The suffixes show that renaming leaves the delivered mark and the print fields of the row
  // alone.
  EXPECT_EQ(stored()[1], "Neu benannt|System.crd|system|font");
  EXPECT_EQ(stored()[3], "Eigenes Blatt|Eigen.crd");
}

TEST_P(SheetWindows, DeletingRefusesDeliveredRowsAndAsksForOwnOnes) {
  run([&](Window& w) {
    select(w, "Geliefertes Blatt");
    boxes().reply(BOXREPLYOKAY);
    w.kill.CLICK();
    EXPECT_EQ(lastText(), QString::fromUtf8(texts().deliveredDelete));
    EXPECT_EQ(lastCaption(), "Hinweis");

    select(w, "Eigenes Blatt");
    // The first answer is No and must leave all three rows; the same question is then answered
    // with Yes on the same row.
    boxes().reply(BOXREPLYNO);
    w.kill.CLICK();
    EXPECT_EQ(lastText(), QString::fromUtf8("Das Formular Eigenes Blatt\r\nTatsächlich löschen?"));
    EXPECT_EQ(lastCaption(), "Abfrage");
    EXPECT_EQ(boxes().shown().back().defaultButton, BOXREPLYNO);
    EXPECT_EQ(column(w.grid).size(), 3u);
    boxes().reply(BOXREPLYYES);
    w.kill.CLICK();
    EXPECT_EQ(column(w.grid), (std::vector<std::string>{"Geliefertes Blatt", "Zwei auf A4"}));
  });
  // Deleting only marks the record: it can still be read with its id and texts, which is what
  // keeps that id from being drawn again.
  EXPECT_EQ(stored()[3], "Eigenes Blatt|Eigen.crd|deleted");
  EXPECT_EQ(stored()[1], "Geliefertes Blatt|System.crd|system|font");
  EXPECT_TRUE(platform::fileExists(std::string_view(forms("Eigen.crd"))));  // the project stays
}

TEST_P(SheetWindows, TwoProcessesAddingAtOnceGetDifferentIds) {
  constexpr int kEach = 10;
  // Installed before the fork so that both children inherit it. A failure is answered with Fail at
  // once, and the append then counts as failed.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  pid_t pids[2];
  for (int who = 0; who < 2; ++who) {
    pids[who] = fork();
    if (pids[who] == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        if (!appendSheet(kind().kind, "Prozess " + std::to_string(who), "P" + std::to_string(i) + ".crd")) ++failed;
      }
      // _exit ends the child without running destructors or the rest of the test, so the fixture
      // is cleaned up by the parent alone. The status carries the number of failed appends, at
      // most 10, which fits an exit code.
      _exit(failed);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    // False when a child was killed by a signal; its exit status would mean nothing then.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  const std::map<int64_t, std::string> rows = stored();
  EXPECT_EQ(rows.size(), 4u + 2 * kEach);  // a map by id: equal ids would collapse
  // The highest id so far is the deleted row's 9, so twenty appends draw 10 to 29. Together with
  // the 24 distinct ids above, this leaves no gap.
  EXPECT_EQ(rows.rbegin()->first, 9 + 2 * kEach);
}

TEST_P(SheetWindows, AnEmptyCatalogueShowsNoRowAndItsFirstSheetGetsIdOne) {
  // Replaces the fixture's rows with none at all. The deleted row 9 goes too, which is why
  // numbering can start at 1.
  writeDeclared(kind().tableClass, sheets(), {});
  run([&](Window& w) {
    EXPECT_TRUE(column(w.grid).empty());
    // Nothing to preview, edit or delete: no box, no seam.
    const size_t shown = boxes().shown().size();
    for (PUSHBUTTON* b : {&w.preview, &w.edit, &w.kill}) b->CLICK();
    EXPECT_EQ(boxes().shown().size(), shown);
    boxes().dialog([](DIALOGWINDOW& d) {
      Record r = recordOf(d);
      r.description.TEXTVALUE("Erstes");
      // Typed without an extension and with the two-up box clear, the name is stored as
      // "Erstes.crd".
      r.file.TEXTVALUE("Erstes");
      r.ok();
    });
    w.add.CLICK();
    EXPECT_EQ(column(w.grid), (std::vector<std::string>{"Erstes"}));
  });
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(stored(), (std::map<int64_t, std::string>{{1, "Erstes|Erstes.crd"}}));
}

TEST_P(SheetWindows, BothCataloguesAreIndependent) {
  // The same id in the other kind's catalogue is another row.
  const SheetKindCase& other = kind().kind == SheetKind::Cover ? kSheetKinds[1] : kSheetKinds[0];
  // Both catalogues end at id 9. The other kind draws 10 first; if the two shared a counter, the
  // append below would get 11.
  ASSERT_TRUE(appendSheet(other.kind, "Anderes", "Anders.crd"));
  const platform::Result<int64_t> id = appendSheet(kind().kind, "Dieses", "Dieses.crd");
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, 10);
  EXPECT_EQ(stored(other)[10], "Anderes|Anders.crd");
  EXPECT_EQ(stored()[10], "Dieses|Dieses.crd");
}

TEST_P(SheetWindows, TheRecordDialogHandsBackTheBaseNameAndTheTrimmedDescription) {
  WINSHELL shell(ShellMode::Admin);
  // Declared after the shell, and so destroyed before the window that owns it. The dialog is only
  // constructed here, never run.
  std::unique_ptr<DIALOGWINDOW> dialog;
  if (kind().kind == SheetKind::Cover) {
    dialog = std::make_unique<DLGADDDECKBLATT>(&shell);
  } else {
    dialog = std::make_unique<DLGADDBEIBLATT>(&shell);
  }
  Record r = recordOf(*dialog);
  // Drive, folder and the last extension go, whatever that extension is: "x.y.z" gives "x.y", and
  // "abc" stays whole.
  const std::pair<const char*, const char*> files[] = {
      {"C:\\x\\a.b.crd", "a.b"}, {"abc", "abc"}, {"D:name.lbl", "name"}, {"x.y.z", "x.y"}, {"Zwei.LBL", "Zwei"}};
  for (const auto& [typed, base] : files) {
    r.file.TEXTVALUE(QString::fromUtf8(typed));
    EXPECT_EQ(r.datei(), base) << typed;
  }
  r.description.TEXTVALUE("  Blatt  mit Abstand ");
  EXPECT_EQ(r.beschreibung(), "Blatt  mit Abstand");
  r.description.TEXTVALUE(QString(120, 'x'));
  // The limit of 100 also cuts text set by the program, here from 120 characters, and matches the
  // length of the BESCHREIB field.
  EXPECT_EQ(r.description.TEXTVALUE().size(), 100);
}

// Runs each test above once per kind; sheetKindName makes the table's name the suffix of the test
// name, so a failure shows which catalogue it concerns.
INSTANTIATE_TEST_SUITE_P(Kinds, SheetWindows, ::testing::ValuesIn(kSheetKinds), sheetKindName);

}  // namespace
}  // namespace mv::testing
