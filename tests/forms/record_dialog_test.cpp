// The record dialog of the form catalogue on its own: the five checks in their order, the file pattern
// that follows the two-reports box, the kind that follows the chosen file, files outside the forms
// folder, and the properties the catalogue window assigns.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include "forms/dlgaddformular.h"
#include "forms_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Opens the dialog by itself under an Admin shell. run() registers the test's work for the moment
// the dialog shows, SHOW() carries it out, and the dialog's result comes back: 1 after an accepted
// PSHOK, 2 after cancelling; it reads 0 while the dialog is still open. Values assigned through
// before are in place ahead of SHOW().
class RecordDialog : public FormsTest {
 protected:
  // Shows the dialog; work runs inside it and ends it.
  int run(const std::function<void(DLGADDFORMULAR&)>& work, const std::function<void(DLGADDFORMULAR&)>& before = {}) {
    // Declared before the dialog, so it is destroyed after the dialog that was given its address.
    WINSHELL shell(ShellMode::Admin);
    DLGADDFORMULAR dialog(&shell);
    if (before) before(dialog);
    boxes().dialog([&](DIALOGWINDOW&) {
      work(dialog);
      // Work that ends with the dialog still open, as after a refusal, is closed by cancelling,
      // which gives the result 2.
      if (dialog.ISVISIBLE() && !dialog.RESULT()) dialog.PSHCANCEL();
    });
    dialog.SHOW();
    return dialog.RESULT();
  }
  // Fills in what PSHOK demands; VON and BIS stay empty, which is accepted as no level range. The
  // path is set as text, without the file dialog.
  static void fillValid(DLGADDFORMULAR& a, const std::string& path) {
    a.BESCHREIBUNG("Neu");
    a.SLEDATEI().TEXTVALUE(QString::fromStdString(path));
    a.BILDGANG(592);
    a.ZEUGNIS(true);
  }
  QString lastText() { return boxes().shown().back().text; }
};

TEST_F(RecordDialog, TheChecksComeInTheirOrderAndLeaveTheEntries) {
  EXPECT_EQ(run([&](DLGADDFORMULAR& a) {
              EXPECT_EQ(a.SLEDATEI().TEXTVALUE().toStdString(), forms("*.crd"));
              EXPECT_EQ(a.CMBBILDGANG().CURRENTITEMNO(), 0);
              EXPECT_FALSE(a.RBDZEUGNIS().PRESSED());
              EXPECT_FALSE(a.RBDINFO().PRESSED());
              EXPECT_EQ(a.CMBBILDGANG().GETITEM(2), "Hauptschule");
              struct Step { std::function<void()> fill; const char* message; };
              // Each step adds to the entries of the ones before, so the message shows the first
              // check that still fails. Blanks count as an empty description, and the untouched
              // pattern *.crd as no file. Levels 9 to 5 run backwards and 5 to nothing is half a
              // range; both empty pass and let the section check speak.
              const Step steps[] = {
                  {[] {}, "Die Beschreibung des neuen Zeugnisformulares darf nicht leer sein."},
                  {[&] { a.BESCHREIBUNG("  "); }, "Die Beschreibung des neuen Zeugnisformulares darf nicht leer sein."},
                  {[&] { a.BESCHREIBUNG("Neu"); }, "Sie müssen die Datei des Zeugnisformulars noch angeben."},
                  {[&] { a.SLEDATEI().TEXTVALUE(QString::fromStdString(forms("A.crd"))); },
                   "Sie müssen den Bildungsgang für das neue Zeugnisformular noch angeben."},
                  {[&] { a.BILDGANG(592); a.VON("9"); a.BIS("5"); }, "Fehler bei den Angaben der Stufen."},
                  {[&] { a.VON("5"); a.BIS(""); }, "Fehler bei den Angaben der Stufen."},
                  {[&] { a.VON(""); }, "Sie müssen einen Zeugnisabschnitt noch angeben."},
              };
              for (const Step& s : steps) {
                s.fill();
                boxes().reply(BOXREPLYOKAY);
                a.PSHOK();
                EXPECT_EQ(lastText(), QString::fromUtf8(s.message));
                EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
                EXPECT_EQ(a.RESULT(), 0);
              }
              // The section is still unset here, yet the level check comes first and puts the
              // focus on its first field.
              a.VON("9");
              a.BIS("5");
              boxes().reply(BOXREPLYOKAY);
              a.PSHOK();
              EXPECT_EQ(a.widget()->focusWidget(), a.SLEVON().widget());
              EXPECT_EQ(a.BESCHREIBUNG(), "Neu");  // the entries stay as made
              a.VON("");
              a.BIS("");
              // False is a choice as well: it satisfies the section check that an unset pair of
              // buttons fails. No reply is queued, as no box is expected.
              a.ZEUGNIS(false);
              a.PSHOK();
              EXPECT_EQ(a.RESULT(), 1);
              EXPECT_EQ(a.DATEI(), "A");
              EXPECT_FALSE(a.SPALTEN());
              EXPECT_EQ(a.BILDGANG(), 592);
              EXPECT_EQ(a.SCHULART(), "2");
              EXPECT_FALSE(a.ZEUGNIS());
              EXPECT_EQ(a.VON(), "");
              EXPECT_EQ(a.BIS(), "");
            }),
            1);
}

TEST_F(RecordDialog, ThePatternFollowsTheBoxUntilAFileIsChosenAndTheKindFollowsTheFile) {
  writeProject("ZWEI.LBL");
  run([&](DLGADDFORMULAR& a) {
    a.CHKSPALTEN().CLICK();
    EXPECT_EQ(a.SLEDATEI().TEXTVALUE().toStdString(), forms("*.lbl"));
    EXPECT_EQ(a.SLEDATEI().XFILTER.asString(), "*.lbl");
    EXPECT_EQ(a.SLEDATEI().XFILTERDESC.asString(), "Zeugnisformulare");
    a.CHKSPALTEN().CLICK();
    EXPECT_EQ(a.SLEDATEI().TEXTVALUE().toStdString(), forms("*.crd"));
    // Browsing writes the chosen file's full path.
    boxes().files({QString::fromStdString(forms("A.crd"))});
    a.SLEDATEI().SHOWFILEDIALOG();
    EXPECT_EQ(a.SLEDATEI().TEXTVALUE().toStdString(), forms("A.crd"));
    EXPECT_EQ(boxes().shown().back().filters, QStringList{"Zeugnisformulare (*.crd)"});
    // Chosen, the pattern stays; ticking the box does not make a card project a label project.
    a.CHKSPALTEN().CLICK();
    EXPECT_EQ(a.SLEDATEI().TEXTVALUE().toStdString(), forms("A.crd"));
    a.BESCHREIBUNG("Neu");
    a.BILDGANG(592);
    a.ZEUGNIS(true);
    a.PSHOK();
    EXPECT_EQ(a.RESULT(), 1);
    EXPECT_EQ(a.DATEI(), "A");
    EXPECT_FALSE(a.SPALTEN());
  });
  run([&](DLGADDFORMULAR& a) {
    fillValid(a, forms("zwei.lbl"));  // found without regard to case
    a.PSHOK();
    EXPECT_EQ(a.RESULT(), 1);
    EXPECT_TRUE(a.SPALTEN());
    // The file on disk is ZWEI.LBL; the name is returned as typed.
    EXPECT_EQ(a.DATEI(), "zwei");
  });
}

TEST_F(RecordDialog, FilesThatAreMissingOfAnotherKindOrOutsideTheFormsFolder) {
  const std::string outside = dir("Anderswo");
  QDir().mkpath(QString::fromStdString(outside));
  // Fremd.crd has a name free in the forms folder, A.crd one that is taken, and Liste.rpt an
  // extension that is refused. Their shared content, Fremd, tells them from the project A.crd,
  // which holds Projekt.
  for (const char* f : {"Fremd.crd", "A.crd", "Liste.rpt"}) {
    std::ofstream out(outside + f);
    out << "Fremd";
  }
  // result: 1 taken, 2 refused (the dialog then left with "Abbrechen").
  struct Case { std::string path; std::vector<int> replies; const char* message; int result; };
  // The No case has to precede the Yes case: once Fremd.crd is copied, the name is taken and the
  // question would give way to the refusal seen for A.crd.
  const Case cases[] = {
      {forms("Fehlt.crd"), {BOXREPLYOKAY}, "ist nicht vorhanden.",2},
      {outside + "Liste.rpt", {BOXREPLYOKAY}, "ist kein Zeugnisformular.",2},
      {outside + "A.crd", {BOXREPLYOKAY}, "Im Formularverzeichnis gibt es schon eine Datei A.crd.",2},
      {outside + "Fremd.crd", {BOXREPLYNO}, "Soll sie in das Formularverzeichnis kopiert werden?",2},
      {outside + "Fremd.crd", {BOXREPLYYES}, "Soll sie in das Formularverzeichnis kopiert werden?", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run([&](DLGADDFORMULAR& a) {
                fillValid(a, c.path);
                for (int r : c.replies) boxes().reply(r);
                a.PSHOK();
                EXPECT_TRUE(lastText().contains(QString::fromUtf8(c.message))) << c.path << ": " << lastText().toStdString();
              }),
              c.result)
        << c.path;
  }
  EXPECT_EQ(contentOf(forms("Fremd.crd")), "Fremd");
  // The refused A.crd must not have overwritten the one in the forms folder.
  EXPECT_EQ(contentOf(forms("A.crd")), "Projekt");
}

TEST_F(RecordDialog, AssignedValuesFixTheFileAndSelectTheTrack) {
  struct Case { const char* file; bool ticked; const char* base; };
  // The extension sets the tick without regard to case, while DATEI drops it and keeps the case of
  // the name: zeugnis2.lbl gives true and zeugnis2.
  for (const Case& c : {Case{"ZEUGNIS2.LBL", true, "ZEUGNIS2"}, Case{"zeugnis2.lbl", true, "zeugnis2"},
                        Case{"ZEUGNIS2.crd", false, "ZEUGNIS2"}}) {
    run([&](DLGADDFORMULAR& a) {
      EXPECT_EQ(a.SPALTEN(), c.ticked) << c.file;
      EXPECT_FALSE(a.CHKSPALTEN().ISENABLED()) << c.file;
      EXPECT_FALSE(a.SLEDATEI().ISENABLED()) << c.file;
      EXPECT_EQ(a.DATEI(), c.base);
      // The file is not looked for when it cannot be changed.
      a.BESCHREIBUNG("X");
      a.ZEUGNIS(true);
      boxes().reply(BOXREPLYOKAY);
      a.PSHOK();  // the track is not in the table
      // 12345 matches no track, so none is selected and PSHOK refuses although a value was
      // assigned.
      EXPECT_EQ(lastText(), QString::fromUtf8("Sie müssen den Bildungsgang für das neue Zeugnisformular noch angeben."));
      a.BILDGANG(9291);
      a.PSHOK();
      EXPECT_EQ(a.RESULT(), 1);
      EXPECT_EQ(a.SCHULART(), "7");
    },
        [&](DLGADDFORMULAR& a) {
          // Though written last, this runs before SHOW(), so the dialog opens with the file
          // already fixed.
          a.DATEI(c.file);
          a.BILDGANG(12345);
        });
  }
}

}  // namespace
}  // namespace mv::testing
