// The prompt dialog: its resource, and OK, cancel, an empty answer and a blank default, answered
// through the dialog broker as a user would work the open dialog. The open dialog is saved as
// qorinputdlg.png in the test's working folder.
#include "utility/qorinputdlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/testing.h"

namespace mv {
namespace {

using platform::gui::ControlKind;
using platform::gui::DIALOGWINDOW;
using platform::gui::PUSHBUTTON;
using platform::gui::SINGLELINEEDIT;

// The resource is compared position by position with a table, so a control that is moved, and not
// only one that is changed, makes the test fail.
TEST(QorInputDlgTest, ResourceHasTheFourControls) {
  const platform::gui::DialogResource& r = QORINPUTDLG_VO::RESOURCE();
  EXPECT_EQ(r.name, "QorInputDlg");
  EXPECT_EQ(r.width, 192);
  EXPECT_EQ(r.height, 59);
  EXPECT_EQ(r.font.face, "MS Sans Serif");
  EXPECT_EQ(r.font.points, 8);
  EXPECT_EQ(r.caption, "Caption");
  struct Want {
    int id;
    ControlKind kind;
    const char* name;
    const char* text;
    int width;
  };
  // The ids do not rise in this list: the prompt text has 103 but comes first. The dialog's cases
  // further down address controls by these ids.
  const std::vector<Want> want = {{103, ControlKind::FixedText, "PROMPTTEXT", "Prompt", 180},
                                  {100, ControlKind::SingleLineEdit, "VALUETEXT", "", 180},
                                  {101, ControlKind::PushButton, "OKPB", "Ok", 53},
                                  {102, ControlKind::PushButton, "CANCELPB", "Cancel", 53}};
  // The loop indexes both lists by i, so a different count has to end the test here.
  ASSERT_EQ(r.controls.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.controls[i].id, want[i].id) << "tab order";
    EXPECT_EQ(r.controls[i].kind, want[i].kind) << want[i].name;
    EXPECT_EQ(r.controls[i].name, want[i].name);
    EXPECT_EQ(r.controls[i].text, want[i].text) << want[i].name;
    EXPECT_EQ(r.controls[i].width, want[i].width) << want[i].name;
    EXPECT_EQ(r.controls[i].height, 12) << want[i].name;
  }
  // Index 2 is OKPB in the order checked above.
  EXPECT_TRUE(r.controls[2].style & platform::gui::BS_DEFPUSHBUTTON);
}

// Each case sets INPUT before SHOW, lets a scripted user act while the dialog is open, and reads
// RESULT and INPUT after SHOW has returned. OK gives 1 and takes over the edit's text, even an
// empty one. Cancel and Escape give 2 and leave INPUT as it was.
TEST(QorInputDlgTest, AnswersOkCancelAndEmptyInput) {
  struct Case {
    const char* name;
    QString input;                                  // the default answer
    std::function<void(DIALOGWINDOW&)> work;        // what the user does in the open dialog
    int result;
    QString shownInEdit;                            // the edit's text when the dialog opened
    QString inputAfter;
  };
  // Builds the user's action for one case. The returned function copies text and button because it
  // runs long after this call has ended. The text pointer stays valid because the cases pass
  // string literals.
  auto type = [](const char* text, int button) {
    return [text, button](DIALOGWINDOW& d) {
      d.controlAs<SINGLELINEEDIT>(100)->TEXTVALUE(QString::fromUtf8(text));
      d.controlAs<PUSHBUTTON>(button)->CLICK();
    };
  };
  // A default of nothing but white space opens with an empty edit, yet cancel must still return
  // the original blanks and not the empty text that was shown.
  const std::vector<Case> cases = {
      {"ok", "Vorgabe", type("Klasse 4b", 101), 1, "Vorgabe", "Klasse 4b"},
      {"cancel keeps the default", "Vorgabe", type("Klasse 4b", 102), 2, "Vorgabe", "Vorgabe"},
      {"ok with an empty field", "Vorgabe", type("", 101), 1, "Vorgabe", ""},
      {"blank default is not shown", " \t\r\n", type("", 102), 2, "", " \t\r\n"},
      {"blank default, ok", "  ", type("Ärger", 101), 1, "", "Ärger"},
      {"Escape is the cancel button", "Vorgabe",
       [](DIALOGWINDOW& d) {
         // sendEvent delivers at once and does not take ownership, so the event can live on the
         // stack.
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(d.dialog(), &esc);
       },
       2, "Vorgabe", "Vorgabe"},
  };
  for (const Case& c : cases) {
    // A new script for each case keeps the count of shown dialogs at one.
    platform::gui::testing::BoxScript script;
    QORINPUTDLG dlg(nullptr);
    dlg.CAPTION("Neue Klasse");
    dlg.PROMPT("Name der Klasse:");
    dlg.INPUT = c.input;
    QString shown;
    // The script has to be in place before SHOW opens the dialog. It notes the edit's text first,
    // because the case's action may overwrite it.
    script.dialog([&](DIALOGWINDOW& d) {
      shown = d.controlAs<SINGLELINEEDIT>(100)->TEXTVALUE();
      c.work(d);
    });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), c.result) << c.name;
    EXPECT_EQ(shown, c.shownInEdit) << c.name;
    EXPECT_EQ(dlg.INPUT, c.inputAfter) << c.name;
    // Guards the access to the first entry below.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].dialogName, "QorInputDlg");
    EXPECT_EQ(script.shown()[0].caption, "Neue Klasse");
  }
}

TEST(QorInputDlgTest, PromptAndButtonTexts) {
  platform::gui::testing::BoxScript script;
  // The second argument is a value of the caller's own that the dialog only carries. EXTRA gives
  // it back.
  QORINPUTDLG dlg(nullptr, platform::Usual(7));
  // Until they are set, caption and prompt are the texts of the resource.
  EXPECT_EQ(dlg.CAPTION(), "Caption");
  EXPECT_EQ(dlg.PROMPT(), "Prompt");
  EXPECT_EQ(dlg.EXTRA().asInteger(), 7);
  dlg.CAPTION("Suchen");
  dlg.PROMPT("Nachname:");
  dlg.OK("&Suchen");
  dlg.CANCEL("Abbrechen");
  dlg.INPUT = "Müller";
  script.dialog([](DIALOGWINDOW& d) {
    // Fits the dialog to the new texts before the picture is taken.
    d.dialog()->adjustSize();
    d.dialog()->grab().save("qorinputdlg.png");
    // Nothing is typed before OK, so the default answer must come back unchanged.
    d.controlAs<PUSHBUTTON>(101)->CLICK();
  });
  dlg.SHOW();
  EXPECT_EQ(dlg.PROMPT(), "Nachname:");
  // The texts are still readable after the dialog has closed, and the ampersand that marks the
  // shortcut key stays in the caption.
  EXPECT_EQ(dlg.oDCOKPB().CAPTION(), "&Suchen");
  EXPECT_EQ(dlg.oDCCANCELPB().CAPTION(), "Abbrechen");
  EXPECT_EQ(dlg.INPUT, "Müller");
}

}  // namespace
}  // namespace mv
