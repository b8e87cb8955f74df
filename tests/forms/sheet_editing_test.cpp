// The sheet editing dialogs "Deckblatt bearbeiten" and "Beiblatt bearbeiten", opened from the menu
// items "Bearbeiten" / "Formulare" / "Deckblätter" and "Beiblätter", and what the shell commands do
// after them: the three modes and their controls, the proposals of a template, the name checks, the
// template copied before its row, a new sheet catalogued only once the designer saved it, the refusal
// of a delivered sheet for direct editing, and the designer's arguments.
#include <gtest/gtest.h>

#include "forms/dlgeditsheet.h"
#include "platform/os/nocase.h"
#include "sheets_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// The dialog of either kind through the parts the tests use.
struct Editor {
  DIALOGWINDOW& dialog;
  CONTROL& how;
  RADIOBUTTON* modes[4];
  COMBOBOX& templates;
  COMBOBOX& sheets;
  SINGLELINEEDIT& description;
  SINGLELINEEDIT& file;
  CHECKBOX& twoUp;
  PUSHBUTTON& start;
  std::function<int()> editart;
  std::function<std::string()> datei;
  std::function<void()> ok;
  std::function<void()> cancel;
  std::vector<CONTROL*> modeControls;  // template box, sheet box, both edits, two-up box
};
template <class D>
Editor editorOf(D& d) {
  return {d,
          d.RBGWIE(),
          {nullptr, &d.RBD1(), &d.RBD2(), &d.RBD3()},
          d.CMBDECKBLATT1(),
          d.CMBDECKBLATT2(),
          d.SLEBESCHREIBUNG(),
          d.SLEDATEI(),
          d.CHKSPALTEN(),
          d.oDCPSHOK(),
          [&d] { return d.EDITART(); },
          [&d] { return d.DATEI(); },
          [&d] { d.PSHOK(); },
          [&d] { d.PSHCANCEL(); },
          {&d.CMBDECKBLATT1(), &d.TXTVORLAGE1(), &d.CMBDECKBLATT2(), &d.TXTVORLAGE2(), &d.SLEBESCHREIBUNG(),
           &d.SLEDATEI(), &d.CHKSPALTEN()}};
}
Editor editorOf(DIALOGWINDOW& d) {
  if (auto* c = dynamic_cast<DLGEDITDECKBLATT*>(&d)) return editorOf(*c);
  return editorOf(dynamic_cast<DLGEDITBEIBLATT&>(d));
}

struct EditorTexts {
  const char* caption;
  const char* how;
  const char* fromTemplate;
  const char* direct;
  const char* label;
  const char* twoUp;
  const char* refusal;
  const char* sample;
};
const EditorTexts& editorTextsOf(SheetKind kind) {
  static const EditorTexts cover{
      "Deckblatt bearbeiten", "Wie soll das Deckblatt bearbeitet werden?",
      "mit einem vorhandenen Deckblatt als Vorlage erstellen", "ein vorhandenes Deckblatt direkt bearbeiten",
      "Deckblatt:", "DIN A4: Zwei Deckblätter auf einem Blatt",
      "Es können nur selbst erstellte Deckblätter DIREKT bearbeitet werden.\r\n"
      "Verwenden Sie bitte die Option 2, mit einem vorhanden Deckblatt als Vorlage zu beginnen.",
      "cover sample"};
  static const EditorTexts supplement{
      "Beiblatt bearbeiten", "Wie soll das Beiblatt bearbeitet werden?",
      "mit einem vorhandenen Beiblatt als Vorlage erstellen", "ein vorhandenes Beiblatt direkt bearbeiten",
      "Beiblatt:", "DIN A4: Zwei Beiblätter auf einem Blatt",
      "Es können nur selbst erstellte Beiblätter DIREKT bearbeitet werden.\r\n"
      "Verwenden Sie bitte die Option 2, mit einem vorhanden Beiblatt als Vorlage zu beginnen.",
      "supplement sample"};
  return kind == SheetKind::Cover ? cover : supplement;
}

class SheetEditing : public SheetsTest {
 protected:
  // Runs the shell command from its menu item; work runs inside the dialog.
  void run(const std::function<void(Editor&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    shell.SHOW();
    const int id = shell.menu().idOf(platform::Symbol(kind().editEvent));
    ASSERT_EQ(id, kind().editId);
    EXPECT_EQ(shell.menu().CAPTION(id), QString::fromUtf8(kind().kind == SheetKind::Cover ? "Deckblätter" : "Beiblätter"));
    bool ran = false;
    boxes().dialog([&](DIALOGWINDOW& d) {
      Editor e = editorOf(d);
      work(e);
      ran = true;
      if (d.ISVISIBLE() && !d.RESULT()) e.cancel();
    });
    shell.menu().action(id)->trigger();
    EXPECT_TRUE(ran);
  }
  const EditorTexts& texts() const { return editorTextsOf(kind().kind); }
  std::string design(const char* flags) const { return std::string("design sheet Temp ") + flags; }
};

TEST_P(SheetEditing, AtFirstOnlyTheModesCountAndEachModeEnablesItsControls) {
  run([&](Editor& e) {
    EXPECT_EQ(e.dialog.CAPTION(), QString::fromUtf8(texts().caption));
    EXPECT_EQ(e.how.CAPTION(), QString::fromUtf8(texts().how));
    EXPECT_EQ(e.modeControls[1]->CAPTION(), QString::fromUtf8(texts().label));
    EXPECT_EQ(e.modeControls[3]->CAPTION(), QString::fromUtf8(texts().label));
    EXPECT_EQ(e.modes[2]->CAPTION(), QString::fromUtf8(texts().fromTemplate));
    EXPECT_EQ(e.modes[3]->CAPTION(), QString::fromUtf8(texts().direct));
    EXPECT_EQ(e.twoUp.CAPTION(), QString::fromUtf8(texts().twoUp));
    EXPECT_EQ(e.start.CAPTION(), "Bearbeitung starten");
    EXPECT_EQ(e.start.TOOLTIPTEXT(), "Formular-Designer aufrufen");
    EXPECT_EQ(e.editart(), 0);
    EXPECT_FALSE(e.start.ISENABLED());
    for (CONTROL* c : e.modeControls) EXPECT_FALSE(c->ISENABLED());
    for (int m = 1; m <= 3; ++m) EXPECT_FALSE(e.modes[m]->PRESSED());
    EXPECT_EQ(e.file.TEXTLIMIT(), 46);
    EXPECT_EQ(e.description.TEXTLIMIT(), 100);
    // Both boxes list the descriptions in record order; deleted rows are left out.
    for (COMBOBOX* box : {&e.templates, &e.sheets}) {
      ASSERT_EQ(box->ITEMCOUNT(), 3);
      EXPECT_EQ(box->GETITEM(1), "Eigenes Blatt");
      EXPECT_EQ(box->GETITEM(2), "Geliefertes Blatt");
      EXPECT_EQ(box->GETITEM(3), "Zwei auf A4");
    }
    screenshot(e.dialog, (std::string("blatt_bearbeiten_") + kind().name + ".png").c_str());
    //                                            template box, label, sheet box, label, edits, two-up
    const std::map<int, std::vector<bool>> enabled = {{1, {false, false, false, false, true, true, true}},
                                                      {2, {true, true, false, false, true, true, false}},
                                                      {3, {false, false, true, true, false, false, false}}};
    for (int mode : {2, 1, 3}) {
      e.modes[mode]->CLICK();
      EXPECT_EQ(e.editart(), mode);
      for (size_t i = 0; i < e.modeControls.size(); ++i)
        EXPECT_EQ(e.modeControls[i]->ISENABLED(), enabled.at(mode)[i]) << mode << " " << i;
    }
    // Mode 1: the button follows the two edits; the two-up box keeps its tick in mode 1 only.
    e.modes[1]->CLICK();
    e.twoUp.CLICK();
    type(e.description, "Neu");
    EXPECT_FALSE(e.start.ISENABLED());
    type(e.file, "ABC");
    EXPECT_TRUE(e.start.ISENABLED());
    // A switch empties both edits and clears the other box.
    e.modes[2]->CLICK();
    EXPECT_EQ(e.file.TEXTVALUE(), "");
    EXPECT_FALSE(e.twoUp.CHECKED());
    EXPECT_FALSE(e.start.ISENABLED());
    choose(e.templates, 1);
    EXPECT_TRUE(e.start.ISENABLED());
    e.modes[3]->CLICK();
    EXPECT_EQ(e.templates.CURRENTITEMNO(), 0);
    EXPECT_EQ(e.description.TEXTVALUE(), "");
    EXPECT_FALSE(e.start.ISENABLED());
    e.modes[2]->CLICK();
    EXPECT_FALSE(e.start.ISENABLED());
  });
  EXPECT_TRUE(calls.empty());
}

TEST_P(SheetEditing, ANewSheetIsCataloguedOnlyOnceTheDesignerSavedIt) {
  struct Case {
    const char* typed;
    bool twoUp;
    std::string writes;  // what the designer saves, "" for nothing
    const char* datei;
    const char* design;
    bool stored;
  };
  const Case cases[] = {
      {"abc", true, "Entwurf", "ABC.LBL", "F 0 ABC.LBL T", true},
      {"neu.crd", false, "Entwurf", "NEU.CRD", "F 0 NEU.CRD F", true},  // a typed extension is taken off
      {"Leer", false, "", "LEER.CRD", "F 0 LEER.CRD F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    calls.clear();
    designerWrites = c.writes;
    const size_t before = stored().size();
    std::string datei;
    run([&](Editor& e) {
      e.modes[1]->CLICK();
      if (c.twoUp) e.twoUp.CLICK();
      type(e.description, "Ein neues Blatt");
      type(e.file, QString::fromUtf8(c.typed));
      e.ok();
      EXPECT_EQ(e.dialog.RESULT(), 1);
      EXPECT_EQ(e.editart(), 1);
      datei = e.datei();
      EXPECT_EQ(stored().size(), before) << "nothing is written before the designer";
      if (!c.stored) boxes().reply(BOXREPLYOKAY);  // the note that the sheet was not saved
    });
    EXPECT_EQ(datei, c.datei);
    EXPECT_EQ(calls, (std::vector<std::string>{texts().sample, design(c.design)}));
    const std::map<int64_t, std::string> rows = stored();
    if (c.stored) {
      EXPECT_EQ(rows.rbegin()->second, std::string("Ein neues Blatt|") + c.datei);
      EXPECT_GT(rows.rbegin()->first, 9);
    } else {
      EXPECT_EQ(rows.size(), before);
      EXPECT_EQ(lastText(), QString::fromUtf8("Das neue Blatt LEER.CRD wurde im Designer nicht gespeichert.\r\n"
                                              "Es wurde deshalb nicht in den Katalog aufgenommen."));
    }
  }
  EXPECT_EQ(stored()[10], "Ein neues Blatt|ABC.LBL");
  EXPECT_EQ(stored()[11], "Ein neues Blatt|NEU.CRD");
}

TEST_P(SheetEditing, BadOrTakenNamesAreRefusedAndTheDialogStaysOpen) {
  writeProject("abc.lbl");
  const size_t before = stored().size();
  run([&](Editor& e) {
    e.modes[1]->CLICK();
    type(e.description, "Neu");
    for (const char* bad : {"..\\x", "a/b", "C:x", "a."}) {
      type(e.file, QString::fromUtf8(bad));
      boxes().reply(BOXREPLYOKAY);
      e.ok();
      EXPECT_TRUE(lastText().startsWith(QString::fromUtf8("Der Dateiname \"") + QString::fromUtf8(bad))) << bad;
      EXPECT_EQ(e.dialog.RESULT(), 0) << bad;
    }
    // A name the forms folder holds in another case.
    e.twoUp.CLICK();
    type(e.file, "ABC");
    boxes().reply(BOXREPLYOKAY);
    e.ok();
    EXPECT_EQ(lastText(), QString::fromUtf8("Die Formulardatei ABC.LBL existiert bereits und kann nicht überschreiben "
                                            "werden.\r\nÄndern Sie den Dateinamen ab."));
    EXPECT_EQ(lastCaption(), "Info");
    // Pressed again with the same name: the same refusal, nothing else.
    boxes().reply(BOXREPLYOKAY);
    const size_t shown = boxes().shown().size();
    e.ok();
    EXPECT_EQ(boxes().shown().size(), shown + 1);
    EXPECT_EQ(e.dialog.RESULT(), 0);
  });
  EXPECT_EQ(stored().size(), before);
  EXPECT_TRUE(calls.empty());
}

TEST_P(SheetEditing, ATemplateIsCopiedFirstAndKeepsItsKind) {
  struct Case {
    int entry;  // in the template box
    const char* proposedFile;
    const char* proposedDescription;
    const char* typed;  // "" keeps the proposal
    const char* datei;
    const char* design;
  };
  const Case cases[] = {
      {1, "Eigen_Kopie_1", "Kopie von Eigenes Blatt", "", "EIGEN_KOPIE_1.CRD", "T 0 EIGEN_KOPIE_1.CRD F"},
      // A two-up template gives a two-up sheet, cover sheets included.
      {3, "Zwei.LBL_Kopie_1", "Kopie von Zwei auf A4", "Zwei2", "ZWEI2.LBL", "T 0 ZWEI2.LBL T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datei);
    calls.clear();
    std::string datei;
    run([&](Editor& e) {
      e.modes[2]->CLICK();
      choose(e.templates, c.entry);
      EXPECT_EQ(e.file.TEXTVALUE(), QString::fromUtf8(c.proposedFile));
      EXPECT_EQ(e.description.TEXTVALUE(), QString::fromUtf8(c.proposedDescription));
      EXPECT_TRUE(e.start.ISENABLED());
      if (*c.typed) type(e.file, QString::fromUtf8(c.typed));
      e.ok();
      EXPECT_EQ(e.dialog.RESULT(), 1);
      EXPECT_EQ(e.editart(), 2);
      datei = e.datei();
    });
    EXPECT_EQ(datei, c.datei);
    EXPECT_EQ(calls, (std::vector<std::string>{texts().sample, design(c.design)}));
  }
  EXPECT_EQ(stored()[10], "Kopie von Eigenes Blatt|EIGEN_KOPIE_1.CRD");
  EXPECT_EQ(stored()[11], "Kopie von Zwei auf A4|ZWEI2.LBL");
  // The copies are the templates' projects (the recording designer then saved over them).
  EXPECT_TRUE(platform::fileExists(std::string_view(forms("EIGEN_KOPIE_1.CRD"))));
  EXPECT_TRUE(platform::fileExists(std::string_view(forms("ZWEI2.LBL"))));
}

TEST_P(SheetEditing, AFailedTemplateCopyLeavesNoRowAndKeepsTheDialogOpen) {
  // A stored template name that points outside the forms folder is never copied.
  writeSheets(kind(), {{{{"ID_FORM", Usual(int64_t{20})}, {"BESCHREIB", Usual("Fremd")},
                         {"DATEINAME", Usual("..\\Eigen.crd")}}}});
  const size_t before = stored().size();
  run([&](Editor& e) {
    e.modes[2]->CLICK();
    choose(e.templates, 4);
    type(e.file, "Gut");
    boxes().reply(BOXREPLYOKAY);
    e.ok();
    EXPECT_TRUE(lastText().startsWith(QString::fromUtf8("Der Dateiname \"..\\Eigen.crd\" ist ungültig."))) << lastText().toStdString();
    EXPECT_EQ(e.dialog.RESULT(), 0);
  });
  EXPECT_FALSE(platform::fileExists(std::string_view(forms("GUT.CRD"))));
  run([&](Editor& e) {
    e.modes[2]->CLICK();
    choose(e.templates, 2);  // "Geliefertes Blatt": System.crd is not in the forms folder
    EXPECT_EQ(e.file.TEXTVALUE(), "System_Kopie_1");
    boxes().reply(BOXREPLYOKAY);
    e.ok();
    EXPECT_EQ(lastText(), "Die Vorlage System.crd ist im Formularverzeichnis nicht vorhanden.");
    EXPECT_EQ(lastCaption(), "Info");
    EXPECT_EQ(e.dialog.RESULT(), 0);
    // Again: still no row, still open.
    boxes().reply(BOXREPLYOKAY);
    e.ok();
    EXPECT_EQ(e.dialog.RESULT(), 0);
  });
  EXPECT_EQ(stored().size(), before);
  EXPECT_FALSE(platform::fileExists(std::string_view(forms("SYSTEM_KOPIE_1.CRD"))));
  EXPECT_TRUE(calls.empty());
}

TEST_P(SheetEditing, DirectEditingTakesOwnSheetsAndRefusesDeliveredOnesUnlessFreeDesigner) {
  std::string datei;
  run([&](Editor& e) {
    e.modes[3]->CLICK();
    choose(e.sheets, 3);  // own, two-up
    EXPECT_EQ(e.file.TEXTVALUE(), "Zwei.LBL");
    EXPECT_EQ(e.description.TEXTVALUE(), "Zwei auf A4");
    EXPECT_TRUE(e.start.ISENABLED());
    // A delivered sheet after the own one: refused, and nothing of either stays.
    boxes().reply(BOXREPLYOKAY);
    choose(e.sheets, 2);
    EXPECT_EQ(lastText(), QString::fromUtf8(texts().refusal));
    EXPECT_EQ(lastCaption(), "Hinweis");
    EXPECT_EQ(e.file.TEXTVALUE(), "");
    EXPECT_EQ(e.description.TEXTVALUE(), "");
    EXPECT_EQ(e.sheets.CURRENTITEMNO(), 0);
    EXPECT_FALSE(e.start.ISENABLED());
    EXPECT_EQ(e.datei(), "");
    choose(e.sheets, 3);
    e.ok();
    EXPECT_EQ(e.dialog.RESULT(), 1);
    datei = e.datei();
  });
  EXPECT_EQ(datei, "Zwei.LBL");
  EXPECT_EQ(calls, (std::vector<std::string>{texts().sample, design("T 0 Zwei.LBL T")}));
  EXPECT_EQ(stored().size(), 4u);  // direct editing writes nothing

  // "FreeDesigner" not 0: a delivered sheet may be edited directly.
  iniWriteInt(ini(), "Setup", "FreeDesigner", 1);
  calls.clear();
  run([&](Editor& e) {
    e.modes[3]->CLICK();
    choose(e.sheets, 2);
    EXPECT_EQ(e.file.TEXTVALUE(), "System");
    EXPECT_EQ(e.description.TEXTVALUE(), "Geliefertes Blatt");
    e.ok();
    datei = e.datei();
  });
  EXPECT_EQ(datei, "System.crd");
  EXPECT_EQ(calls, (std::vector<std::string>{texts().sample, design("T 0 System.crd F")}));
}

TEST_P(SheetEditing, NothingHappensAfterCancelOrWhenTheSampleCannotBeBuilt) {
  run([&](Editor& e) { e.cancel(); });
  EXPECT_TRUE(calls.empty());
  sampleBuilds = false;
  run([&](Editor& e) {
    e.modes[1]->CLICK();
    type(e.description, "Neu");
    type(e.file, "Probe");
    e.ok();
  });
  EXPECT_EQ(calls, (std::vector<std::string>{texts().sample}));
  EXPECT_EQ(stored().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SheetEditing, ::testing::ValuesIn(kSheetKinds), sheetKindName);

}  // namespace
}  // namespace mv::testing
