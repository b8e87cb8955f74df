// Dialogs from resources: controls, modal results, event methods with their arguments, DISPATCH.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "platform/gui/app.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"
#include "tests/platform/gui/dlgtest_vo.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;
using mv::platform::Symbol;
using mv::platform::Usual;

// One event as the dialog received it. `gotFocus` has a meaning just for EDITFOCUSCHANGE entries;
// the others leave it false.
struct Logged {
  std::string what;
  std::string control;
  int key = 0;
  Modifiers mods;
  bool gotFocus = false;
};

// The hand-written side: event methods record what reached them.
class DLGTEST : public DLGTEST_VO {
 public:
  // The handlers are registered under the names of their controls, which is how a click on a
  // button finds its method. A control without a handler reports its click to BUTTONCLICK instead.
  explicit DLGTEST(WINDOW* owner) : DLGTEST_VO(owner) {
    handle("PSHOK", &DLGTEST::PSHOK);
    handle("PSHCANCEL", &DLGTEST::PSHCANCEL);
  }
  // The two buttons end the dialog with different results, 1 and 7. Both differ from the 0 of a
  // dialog closed without a button, so RESULT tells the three ways out apart.
  void PSHOK() { log.push_back({"PSHOK", "PSHOK"}); ENDDIALOG(1); }
  void PSHCANCEL() { log.push_back({"PSHCANCEL", "PSHCANCEL"}); ENDDIALOG(7); }
  // The text "2" shows that POSTINIT has run, and the counter shows how often. A caller that
  // writes another text afterwards can tell from it whether a second run has overwritten its
  // value.
  void POSTINIT() override { SLENOTE().TEXTVALUE("2"); ++postInits; }
  void BUTTONCLICK(ControlEvent& e) override { log.push_back({"BUTTONCLICK", e.NAMESYM().name()}); }
  void EDITCHANGE(ControlEvent& e) override { log.push_back({"EDITCHANGE", e.NAMESYM().name()}); }
  void EDITFOCUSCHANGE(FocusChangeEvent& e) override {
    // The key and the modifiers are filled with neutral values here just to reach the last member,
    // `gotFocus`.
    log.push_back({"EDITFOCUSCHANGE", e.control->NAME(), 0, {}, e.GOTFOCUS});
  }
  void LISTBOXSELECT(ControlEvent& e) override { log.push_back({"LISTBOXSELECT", e.NAMESYM().name()}); }
  // Returning true consumes the key before the control sees it. That happens for an X pressed in
  // SLENOTE and for nothing else: the kind, the control's address and the key code must all match.
  bool DISPATCH(DispatchEvent& e) override {
    if (e.kind == DispatchKind::KeyDown && e.control == &SLENOTE() && e.key.KEYCODE == 'X') return true;
    return false;
  }
  // Setting `allowClose` to false makes the dialog refuse CLOSE, which lets a test leave it open
  // on purpose.
  bool QUERYCLOSE() override { return allowClose; }
  std::vector<Logged> log;
  int postInits = 0;
  bool allowClose = true;
};

// An edit that records its own key events.
class KEYEDIT : public SINGLELINEEDIT {
 public:
  using SINGLELINEEDIT::SINGLELINEEDIT;
  // The base class is not called, so the key is recorded and goes no further from here.
  void KEYDOWN(KeyEvent& e) override { keys.push_back(e); }
  std::vector<KeyEvent> keys;
};

// Sends a press and a release straight to the widget, so neither a visible window nor the real
// focus is needed. sendEvent delivers at once, and the handlers have run when this returns. A line
// edit inserts `text`, not the key code: without a text, a letter key types nothing.
void key(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(w, &release);
}

TEST(DialogFromResource, ControlsCarryTheResourceIdsNamesAndTexts) {
  DLGTEST dlg(nullptr);
  struct Row { int id; const char* name; ControlKind kind; const char* text; };
  const Row rows[] = {
      {10, "FTNAME", ControlKind::FixedText, "Name:"},
      {11, "SLENAME", ControlKind::SingleLineEdit, "Müller"},
      {15, "CBXAKTIV", ControlKind::CheckBox, "Aktiv"},
      {16, "RBGHALBJAHR", ControlKind::RadioButtonGroup, "Halbjahr"},
      {17, "RBERSTES", ControlKind::RadioButton, "1. Halbjahr"},
      {1, "PSHOK", ControlKind::PushButton, "OK"},
      {2, "PSHCANCEL", ControlKind::PushButton, "Abbrechen"},
  };
  // The count is compared with the resource's own list, so an entry that fails to become a control
  // is noticed even if the table above does not name it.
  EXPECT_EQ(dlg.controls().size(), DLGTEST_VO::RESOURCE().controls.size());
  for (const Row& r : rows) {
    // The three lookups, by id, by name and by the name in lower case, must lead to the same
    // object and not just to equal ones.
    CONTROL* byId = dlg.controlById(r.id);
    ASSERT_NE(byId, nullptr) << r.name;
    EXPECT_EQ(byId, dlg.controlByName(r.name)) << r.name;
    EXPECT_EQ(byId, dlg.controlByName(QString(r.name).toLower().toStdString())) << "names ignore case";
    EXPECT_EQ(byId->kind(), r.kind) << r.name;
    EXPECT_EQ(byId->CAPTION(), QString::fromUtf8(r.text)) << r.name;
  }
  EXPECT_EQ(dlg.CAPTION(), QString::fromUtf8("Prüfdialog"));
  EXPECT_EQ(dlg.SLENAME().HYPERLABEL().DESCRIPTION, "Familienname");
  // The tooltip is the same text as the description of the hyperlabel.
  EXPECT_EQ(dlg.SLENAME().TOOLTIPTEXT(), "Familienname");
  EXPECT_EQ(dlg.SLENAME().HYPERLABEL().HELPCONTEXT, "HILFE_NAME");
  EXPECT_TRUE(dlg.oDCPSHOK().isDefault()) << "style 1 makes the default button";
  EXPECT_FALSE(dlg.oDCPSHCANCEL().isDefault());
  EXPECT_EQ(dlg.controlById(999), nullptr);
  // The edit sits beside its label, the label column left of it.
  dlg.dialog()->adjustSize();
  EXPECT_LT(dlg.FTNAME().ORIGIN().x, dlg.SLENAME().ORIGIN().x);
  EXPECT_EQ(dlg.oDCPSHOK().ORIGIN().y, dlg.oDCPSHCANCEL().ORIGIN().y) << "dialog buttons share the bottom row";
  EXPECT_GT(dlg.oDCPSHOK().ORIGIN().y, dlg.PRGFORTSCHRITT().ORIGIN().y);
}

TEST(DialogFromResource, RadioGroupValueFollowsThePressedButton) {
  DLGTEST dlg(nullptr);
  EXPECT_EQ(dlg.RBGHALBJAHR().VALUE().asString(), "");
  // The group's value is the name of the pressed button, and it works both ways: setting
  // "RBZWEITES" presses that button, and clicking RBERSTES releases it and changes the value to
  // "RBERSTES".
  dlg.RBGHALBJAHR().VALUE(Usual("RBZWEITES"));
  EXPECT_TRUE(dlg.RBZWEITES().PRESSED());
  dlg.RBERSTES().CLICK();
  EXPECT_FALSE(dlg.RBZWEITES().PRESSED());
  EXPECT_EQ(dlg.RBGHALBJAHR().VALUE().asString(), "RBERSTES");
}

TEST(ModalDialog, ReturnsTheResultItsButtonGives) {
  struct Case { const char* how; std::function<void(DLGTEST&)> act; int result; const char* logged; };
  const Case cases[] = {
      {"OK clicked", [](DLGTEST& d) { d.oDCPSHOK().CLICK(); }, 1, "PSHOK"},
      {"Cancel clicked", [](DLGTEST& d) { d.oDCPSHCANCEL().CLICK(); }, 7, "PSHCANCEL"},
      {"Escape clicks the IDCANCEL button", [](DLGTEST& d) { key(d.dialog(), Qt::Key_Escape); }, 7, "PSHCANCEL"},
      {"Enter runs the default button", [](DLGTEST& d) { key(d.dialog(), Qt::Key_Return); }, 1, "PSHOK"},
      {"closed without a button", [](DLGTEST& d) { d.CLOSE(); }, 0, ""},
  };
  for (const Case& c : cases) {
    platform::gui::testing::BoxScript script;
    DLGTEST dlg(nullptr);
    // The queued function is run on the dialog while SHOW has it open. The cast holds because
    // `dlg`, a DLGTEST, is the one dialog shown under this script.
    script.dialog([&](DIALOGWINDOW& d) { c.act(static_cast<DLGTEST&>(d)); });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), c.result) << c.how;
    EXPECT_FALSE(dlg.isRunning()) << c.how;
    EXPECT_EQ(dlg.postInits, 1) << c.how;
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].kind, ShownKind::Dialog);
    EXPECT_EQ(script.shown()[0].dialogName, "dlgTest_vo");
    // The log may hold other events as well, so it is searched for the name. For the dialog closed
    // without a button the name is empty, which matches no entry, and the next line then expects
    // false.
    const bool logged = std::any_of(dlg.log.begin(), dlg.log.end(), [&](const Logged& l) { return l.what == c.logged; });
    EXPECT_EQ(logged, *c.logged != 0) << c.how;
  }
}

// Escape and the close box press the dialog's cancel button found by its role, whatever its id (the
// update wizard's "Abbrechen" is 102); a grid with the focus lets Escape go on to its dialog, which
// closes without a cancel button.
TEST(ModalDialog, EscapeAndTheCloseBoxPressTheCancelButtonWhateverItsId) {
  // The caption repeats the name and the other fields keep their defaults, so within a case the
  // buttons differ in id and name alone.
  auto button = [](int id, const char* name) {
    ControlResource c;
    c.id = id;
    c.kind = ControlKind::PushButton;
    c.name = name;
    c.text = name;
    return c;
  };
  ControlResource grid;
  grid.id = 100;
  grid.kind = ControlKind::CustomControl;
  grid.name = "BGRID";
  grid.width = 100;
  grid.height = 40;
  // The factory in the resource builds the control itself. Here it puts a real BBROWSER into the
  // dialog, so that Escape takes its way through the grid's own key handling.
  grid.create = [](WINDOW& owner, const ControlResource& r) -> std::unique_ptr<CONTROL> {
    return std::make_unique<BBROWSER>(owner, r);
  };
  struct Case {
    const char* how;
    std::vector<ControlResource> controls;
    std::function<void(DIALOGWINDOW&)> act;
    int result;
  };
  const Case cases[] = {
      {"Escape, PSHCANCEL 102", {button(101, "PSHOK"), button(102, "PSHCANCEL")},
       [](DIALOGWINDOW& d) { key(d.dialog(), Qt::Key_Escape); }, 7},
      {"close box, PSHCANCEL 108", {button(107, "PSHOK"), button(108, "PSHCANCEL")},
       [](DIALOGWINDOW& d) { d.dialog()->close(); }, 7},
      {"Escape, CANCELPB 102", {button(101, "OKPB"), button(102, "CANCELPB")},
       [](DIALOGWINDOW& d) { key(d.dialog(), Qt::Key_Escape); }, 7},
      {"Escape on the grid, PSHCANCEL 110", {grid, button(110, "PSHCANCEL")},
       [](DIALOGWINDOW& d) { key(d.controlById(100)->widget(), Qt::Key_Escape); }, 7},
      {"Escape on the grid, no cancel button", {grid, button(101, "PSHOK")},
       [](DIALOGWINDOW& d) { key(d.controlById(100)->widget(), Qt::Key_Escape); }, 0},
  };
  for (const Case& c : cases) {
    DialogResource r;
    r.name = "dlgRolle_vo";
    r.width = 160;
    r.height = 80;
    r.caption = "Rolle";
    r.controls = c.controls;
    platform::gui::testing::BoxScript script;
    DIALOGWINDOW dlg(nullptr, r);
    // Both names get the handler that gives 7, whether or not the case has such a button. A name
    // without a button is never clicked, so the last case must end with 0.
    for (const char* name : {"PSHCANCEL", "CANCELPB"}) dlg.registerHandler(name, [&dlg] { dlg.ENDDIALOG(7); });
    script.dialog([&](DIALOGWINDOW& d) {
      c.act(d);
      // -1 is the result of no case, so an act that did nothing shows up as a wrong result with
      // the name of its case, not as a dialog left open.
      if (d.isRunning()) d.ENDDIALOG(-1);  // the key did nothing
    });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), c.result) << c.how;
  }
}

// Takes the broker directly instead of a BoxScript, because the failures are expected here and
// have to be collected.
TEST(ModalDialog, QueryCloseCanRefuseAndATestLeavingItOpenFailsWithoutWaiting) {
  std::vector<std::string> failures;
  DialogBroker::instance().clearTestMode();
  DialogBroker::instance().setTestMode([&](const std::string& m) { failures.push_back(m); });
  DLGTEST dlg(nullptr);
  dlg.allowClose = false;
  // CLOSE asks QUERYCLOSE, which refuses, so the dialog is still open when the queued function
  // returns. The broker must then report it and end SHOW instead of waiting for a user; RESULT
  // stays 0.
  DialogBroker::instance().queueDialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  dlg.SHOW();
  EXPECT_EQ(dlg.RESULT(), 0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("left open"), std::string::npos);
  // No queued answer at all: reported at once, the dialog is not run.
  failures.clear();
  // The one queued function was used up by the first SHOW, so this second one finds the queue
  // empty.
  dlg.SHOW();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unexpected dialog"), std::string::npos);
  DialogBroker::instance().clearTestMode();
}

TEST(ModalDialog, CreateWindowRunsPostInitOnceBeforeTheCallerSetsValues) {
  platform::gui::testing::BoxScript script;
  // createWindow has already run POSTINIT when it returns, so SLENOTE holds "2". The caller then
  // writes "3", which would be lost if SHOW ran POSTINIT again.
  auto dlg = createWindow<DLGTEST>(nullptr);
  EXPECT_EQ(dlg->SLENOTE().TEXTVALUE(), "2");
  dlg->SLENOTE().TEXTVALUE("3");
  script.dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(1); });
  dlg->SHOW();
  EXPECT_EQ(dlg->SLENOTE().TEXTVALUE(), "3") << "POSTINIT does not run again at SHOW";
  EXPECT_EQ(dlg->postInits, 1);
}

TEST(Events, ClicksEditChangesFocusAndSelectionsReachTheOwner) {
  DLGTEST dlg(nullptr);
  dlg.LSTKLASSE().ADDITEM("5a");
  // Position 0 appends: "5b" becomes the second item, carrying the value 52.
  dlg.LSTKLASSE().ADDITEM("5b", 0, Usual(52));
  dlg.SLENAME().TEXTVALUE("Neu");  // from code: no EDITCHANGE
  dlg.LSTKLASSE().SELECTITEM(1);   // from code: no LISTBOXSELECT
  EXPECT_TRUE(dlg.log.empty());

  dlg.CBXAKTIV().CLICK();
  // The text is "Neu" with the cursor at its end, so typing "a" gives "Neua" and a single
  // EDITCHANGE.
  key(dlg.SLENAME().lineEdit(), Qt::Key_A, Qt::NoModifier, "a");
  // The dialog is never shown in this test and gets no focus of its own, so the two focus events
  // are made by hand.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(dlg.SLENAME().widget(), &in);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(dlg.SLENAME().widget(), &out);
  // The list widget counts its rows from 0, while SELECTITEM counts from 1. Row 1 is therefore
  // "5b", whereas SELECTITEM(1) above chose "5a". The row has to change, or there would be no
  // selection to report.
  dlg.LSTKLASSE().listWidget()->setCurrentRow(1);  // as the user's click would

  // The entries stand in the order of the actions above, so the order of the events is checked
  // along with their contents.
  struct Want { const char* what; const char* control; bool gotFocus; };
  const Want want[] = {{"BUTTONCLICK", "CBXAKTIV", false},
                       {"EDITCHANGE", "SLENAME", false},
                       {"EDITFOCUSCHANGE", "SLENAME", true},
                       {"EDITFOCUSCHANGE", "SLENAME", false},
                       {"LISTBOXSELECT", "LSTKLASSE", false}};
  // This must stop the test when the counts differ, because the loop below uses the same index for
  // both lists.
  ASSERT_EQ(dlg.log.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(dlg.log[i].what, want[i].what) << i;
    EXPECT_EQ(dlg.log[i].control, want[i].control) << i;
    EXPECT_EQ(dlg.log[i].gotFocus, want[i].gotFocus) << i;
  }
  EXPECT_TRUE(dlg.CBXAKTIV().CHECKED());
  EXPECT_EQ(dlg.SLENAME().TEXTVALUE(), "Neua");
  EXPECT_TRUE(dlg.SLENAME().MODIFIED());
  EXPECT_EQ(dlg.LSTKLASSE().VALUE().asInteger(), 52);
  EXPECT_EQ(dlg.LSTKLASSE().CURRENTITEM(), "5b");
}

// A static text of several lines' height wraps its words at its width, as the backup warning needs;
// one of a line's height stays on its line.
TEST(DialogFromResource, AStaticTextTallerThanOneLineWrapsItsWords) {
  const std::string longText =
      "Mit diesem Menüpunkt können Sie das gesamte DATEN-Verzeichnis mit sämtlichen Zeugnisabschnitten "
      "sichern, so dass dieses auf einem neuen PC wieder eingelesen werden kann.";
  struct Case { int height; bool wraps; };
  // The heights are those of the resource. The cases close in on the switch from both sides: 12
  // still keeps to one line and 16 already wraps.
  for (const Case c : {Case{8, false}, Case{12, false}, Case{16, true}, Case{95, true}}) {
    DialogResource res;
    res.name = "wrap";
    ControlResource text;
    text.id = 5;
    text.kind = ControlKind::FixedText;
    text.name = "TXTWARNING";
    text.text = longText;
    text.width = 243;
    text.height = c.height;
    res.controls.push_back(text);
    DIALOGWINDOW dlg(nullptr, res);
    // The cast gives null if the static text is not built on a QLabel, and the check after it ends
    // the test before the pointer is used.
    auto* label = qobject_cast<QLabel*>(dlg.controlById(5)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->wordWrap(), c.wraps) << c.height;
    if (c.wraps) {
      // The label has its final width only after the layout has run. The text must then be wider
      // than the label if set on one line, and need more than two lines' height at that width.
      dlg.dialog()->adjustSize();
      EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << c.height;
      EXPECT_GT(label->heightForWidth(label->width()), label->fontMetrics().height() * 2) << c.height;
    }
  }
}

TEST(Events, KeysArriveWithTheirCodesAndModifiers) {
  DialogResource res;
  res.name = "keys";
  ControlResource edit;
  edit.id = 5;
  edit.kind = ControlKind::SingleLineEdit;
  edit.name = "SLEKEY";
  // The factory puts a KEYEDIT in place of the usual edit, which is what makes controlAs<KEYEDIT>
  // below find one.
  edit.create = [](WINDOW& o, const ControlResource& r) -> std::unique_ptr<CONTROL> {
    return std::make_unique<KEYEDIT>(o, r);
  };
  res.controls.push_back(edit);
  DIALOGWINDOW dlg(nullptr, res);
  auto* e = dlg.controlAs<KEYEDIT>(5);
  ASSERT_NE(e, nullptr);
  // `want` lists Shift, Control and Alt in this order, so Alt+F4 is {false, false, true}. The
  // keypad flag is not one of them: the plus on the keypad arrives as VK_ADD with no modifier.
  struct Case { int qtKey; Qt::KeyboardModifiers mods; int vk; Modifiers want; };
  const Case cases[] = {
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN, {}},
      {Qt::Key_F4, Qt::AltModifier, VK_F4, {false, false, true}},
      {Qt::Key_Down, Qt::ShiftModifier, VK_DOWN, {true, false, false}},
      {Qt::Key_C, Qt::ControlModifier, 'C', {false, true, false}},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD, {}},
      {Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier, VK_HOME, {true, true, false}},
  };
  for (const Case& c : cases) key(e->lineEdit(), c.qtKey, c.mods);
  // key() sends a press and a release for each case, yet one entry per case is expected: releases
  // must not reach KEYDOWN.
  ASSERT_EQ(e->keys.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(e->keys[i].KEYCODE, cases[i].vk) << i;
    EXPECT_EQ(e->keys[i].modifiers, cases[i].want) << i;
  }
}

TEST(Events, AKeyConsumedInDispatchNeverReachesTheControl) {
  DLGTEST dlg(nullptr);
  // Empties the edit so that its final text is just what the two keys add. Setting it from code
  // logs no EDITCHANGE, so the count below is not disturbed.
  dlg.SLENOTE().TEXTVALUE("");
  // DISPATCH consumes this key, so neither its text nor an EDITCHANGE may appear. The Y after it
  // shows that other keys still get through.
  key(dlg.SLENOTE().lineEdit(), Qt::Key_X, Qt::NoModifier, "x");
  key(dlg.SLENOTE().lineEdit(), Qt::Key_Y, Qt::NoModifier, "y");
  EXPECT_EQ(dlg.SLENOTE().TEXTVALUE(), "y");
  ASSERT_EQ(dlg.log.size(), 1u) << "only the key that was not consumed changed the edit";
  EXPECT_EQ(dlg.log[0].what, "EDITCHANGE");
}

TEST(Events, NamedHandlerTakesTheClickElseButtonClick) {
  DLGTEST dlg(nullptr);
  // With this handler registered, the click goes to it and no longer to BUTTONCLICK, so the log
  // holds one entry, "handler".
  dlg.registerHandler("CBXAKTIV", [&] { dlg.log.push_back({"handler", "CBXAKTIV"}); });
  dlg.CBXAKTIV().CLICK();
  dlg.oDCPSHCANCEL().DISABLE();
  dlg.oDCPSHCANCEL().CLICK();  // disabled: nothing
  ASSERT_EQ(dlg.log.size(), 1u);
  EXPECT_EQ(dlg.log[0].what, "handler");
  // runHandler finds the name without regard to case and runs PSHOK, which adds to the log. That
  // is why the log is checked before this call. A name without a handler gives false.
  EXPECT_TRUE(dlg.runHandler(Symbol("pshok")));
  EXPECT_FALSE(dlg.runHandler(Symbol("NICHTDA")));
}

TEST(Controls, StyleWordKeepsEveryBitAndMapsTheKnownOnes) {
  DLGTEST dlg(nullptr);
  PUSHBUTTON& ok = dlg.oDCPSHOK();
  EXPECT_TRUE(ok.HASSTYLE(BS_DEFPUSHBUTTON));
  // Disable, take the default frame off, enable: the program's way after a click.
  ok.DISABLE();
  // Taking the style bit away must also take the default role from the real button, and enabling
  // it again must not bring the role back.
  EXPECT_TRUE(ok.REMOVESTYLE(BS_DEFPUSHBUTTON));
  ok.ENABLE();
  EXPECT_FALSE(ok.isDefault());
  EXPECT_TRUE(ok.ISENABLED());
  EXPECT_TRUE(ok.REMOVESTYLE(BS_DEFPUSHBUTTON)) << "removing a bit that is not set succeeds";
  EXPECT_TRUE(ok.ADDSTYLE(WS_POPUP));
  EXPECT_TRUE(ok.HASSTYLE(WS_POPUP)) << "bit 31 counts like any other";
  EXPECT_TRUE(ok.HASSTYLE(WS_POPUP | 0x4));
  // One call can take several bits. Afterwards neither may be set: a removal that merely toggled
  // the bits would set 0x4 if it had been clear.
  EXPECT_TRUE(ok.REMOVESTYLE(WS_POPUP | 0x4));
  EXPECT_FALSE(ok.HASSTYLE(0x4)) << "removing clears, never sets, bits";
  EXPECT_FALSE(ok.HASSTYLE(WS_POPUP));

  SINGLELINEEDIT& e = dlg.SLENAME();
  // Checks both directions: the method READONLY has to set the style bit, and below, adding the
  // bit ES_PASSWORD has to change the edit itself.
  e.READONLY(true);
  EXPECT_TRUE(e.lineEdit()->isReadOnly());
  EXPECT_TRUE(e.HASSTYLE(ES_READONLY));
  e.ADDSTYLE(ES_PASSWORD);
  EXPECT_EQ(e.lineEdit()->echoMode(), QLineEdit::Password);
}

TEST(Controls, EditSelectionAndLimits) {
  DLGTEST dlg(nullptr);
  SINGLELINEEDIT& e = dlg.SLENAME();
  e.TEXTVALUE("Schmidt");
  struct Case { Selection set; Selection want; };
  // "Schmidt" has 7 characters. Positions count from 0 and FINISH lies behind the last selected
  // character, so {2, 4} takes "hm". A FINISH of -1 means the end, giving {0, 7}; -1 for both puts
  // the cursor at the end with nothing selected, {7, 7}; and 99 is cut back to 7.
  const Case cases[] = {{{0, -1}, {0, 7}}, {{2, 4}, {2, 4}}, {{-1, -1}, {7, 7}}, {{3, 99}, {3, 7}}};
  for (const Case& c : cases) {
    e.SELECTION(c.set);
    EXPECT_EQ(e.SELECTION(), c.want) << c.set.START << "," << c.set.FINISH;
  }
  e.TEXTLIMIT(3);
  EXPECT_EQ(e.TEXTLIMIT(), 3);
  e.TEXTLIMIT(0);
  EXPECT_EQ(e.TEXTLIMIT(), 0);
}

TEST(Controls, ItemListsCountFromOneAndRefuseBadPositions) {
  DLGTEST dlg(nullptr);
  COMBOBOX& c = dlg.CMBART();
  EXPECT_EQ(c.ADDITEM("Ganze Noten"), 1);
  EXPECT_EQ(c.ADDITEM("Punkte"), 2);
  // Inserting at position 2 returns that position and moves "Punkte" from 2 to 3.
  EXPECT_EQ(c.ADDITEM("Infonoten", 2, Usual("I")), 2);
  EXPECT_EQ(c.ITEMCOUNT(), 3);
  EXPECT_EQ(c.GETITEM(3), "Punkte");
  // Positions run from 1 to ITEMCOUNT, here 3. Reading at 0 or 4 gives an empty text, a value
  // outside the range is NIL, and selecting or deleting there returns false.
  EXPECT_EQ(c.GETITEM(0), "");
  EXPECT_EQ(c.GETITEM(4), "");
  EXPECT_TRUE(c.GETITEMVALUE(9).isNil());
  EXPECT_TRUE(c.SELECTITEM(2));
  // VALUE gives the value stored with the item, "I", and not its text "Infonoten".
  EXPECT_EQ(c.VALUE().asString(), "I");
  EXPECT_FALSE(c.SELECTITEM(4));
  EXPECT_FALSE(c.DELETEITEM(0));
  // Removing "Infonoten" moves "Punkte" back to 2. It was added without a value, so position 2
  // must now read NIL and not the "I" of the deleted item.
  EXPECT_TRUE(c.DELETEITEM(2));
  EXPECT_EQ(c.FINDITEM("Punkte"), 2);
  EXPECT_EQ(c.GETITEMVALUE(2).isNil(), true) << "values move with their items";
  PROGRESSBAR& p = dlg.PRGFORTSCHRITT();
  p.RANGE(0, 10);
  // A position beyond the range is held at its upper end, so 15 becomes 10.
  p.POSITION(15);
  EXPECT_EQ(p.POSITION(), 10);
}

TEST(App, PendingEventsRunWhileALongLoopPumpsThem) {
  int ran = 0;
  APP::postAfter([&] { ++ran; });
  // The work runs when events are pumped, not inside postAfter. The limit of 1000 steps makes work
  // that never runs a failed check instead of an endless loop.
  for (int step = 0; step < 1000 && ran == 0; ++step) APP::pumpPendingEvents();
  EXPECT_EQ(ran, 1);

  // Work posted for a window that is gone by then is dropped.
  auto dlg = std::make_unique<DLGTEST>(nullptr);
  // The second argument ties the work to the window. The window is destroyed before any pumping,
  // so the work is still waiting at that moment and must be dropped; `ran` stays at 1 from the
  // first part.
  APP::postAfter([&] { ++ran; }, dlg.get());
  dlg.reset();
  for (int step = 0; step < 10; ++step) APP::pumpPendingEvents();
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace mv::test
