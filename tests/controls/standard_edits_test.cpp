// Tests of the standard edits: store-driven font and colours, focus text and caret, keys, overwrite,
// the swallowed right button, context-menu pastes, the owner hooks and the row colours.
#include "controls/standard_edits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <map>

#include "controls/display_settings.h"
#include "platform/gui/app.h"
#include "platform/gui/window_kinds.h"

namespace mv::testing {

using platform::Symbol;
using platform::Usual;

namespace {

using namespace platform::gui;

// Drives the standard edits through synthesized Qt focus, key and mouse events in a small dialog
// whose resource is built in code, and checks the text, caret, colours and callbacks that result.
// The map returned here plays the settings store: the fixture fills it and installs readStore as
// the reader, so a test changes a font or brush by writing to the map. The event helpers pump
// pending events after sending, because some reactions, such as moving the focus, come after the
// event itself. OwnerDialog adds the owner interfaces to the same dialog and records the calls it
// receives.
std::map<Symbol, Usual>& store() {
  static std::map<Symbol, Usual> values;
  return values;
}
// Uses find because operator[] would insert an entry for a key that is merely asked for. A missing
// key yields a default Usual, which the test without store keys relies on.
Usual readStore(Symbol key) {
  auto it = store().find(key);
  return it == store().end() ? Usual() : it->second;
}

template <class C>
ControlResource entry(int id, const char* name, ControlKind kind, uint32_t style = 0) {
  ControlResource c;
  c.id = id;
  c.kind = kind;
  c.name = name;
  c.style = style;
  // C survives only inside this lambda, so the kind passed to entry and the class C have to be
  // chosen to match at each call.
  c.create = [](WINDOW& owner, const ControlResource& r) -> std::unique_ptr<CONTROL> {
    return std::make_unique<C>(owner, r);
  };
  return c;
}

const DialogResource& editResource() {
  static const DialogResource d = [] {
    DialogResource r;
    r.name = "dlgEdits";
    r.width = 200;
    r.height = 120;
    // The ids 10 to 13 are the ones EditDialog's accessors look up with a fixed class, so id and
    // class must change together. The arrow-key test also expects the focus to run 10, 11, 12 in
    // this order.
    r.controls.push_back(entry<SLESTANDARD>(10, "SLEA", ControlKind::SingleLineEdit));
    r.controls.push_back(entry<SLESTANDARD>(11, "SLEB", ControlKind::SingleLineEdit));
    r.controls.push_back(entry<MLESTANDARD>(12, "MLEC", ControlKind::MultiLineEdit));
    r.controls.push_back(entry<CMBSTANDARD>(13, "CMBD", ControlKind::ComboBox));
    ControlResource ok;
    ok.id = IDOK;
    ok.kind = ControlKind::PushButton;
    ok.name = "PSHOK";
    ok.text = "OK";
    // The default-button style is what the Enter cases depend on: Enter clicks this button while
    // it is enabled.
    ok.style = BS_DEFPUSHBUTTON;
    r.controls.push_back(ok);
    return r;
  }();
  return d;
}

class EditDialog : public DIALOGWINDOW {
 public:
  EditDialog() : DIALOGWINDOW(nullptr, editResource(), false) {
    // The handler is found by control name, so this string must equal the name given to the button
    // in editResource.
    registerHandler("PSHOK", [this] { ++okClicks; });
  }
  SLESTANDARD& a() const { return *controlAs<SLESTANDARD>(10); }
  SLESTANDARD& b() const { return *controlAs<SLESTANDARD>(11); }
  MLESTANDARD& c() const { return *controlAs<MLESTANDARD>(12); }
  CMBSTANDARD& d() const { return *controlAs<CMBSTANDARD>(13); }
  int okClicks = 0;
};

// An owner that offers every optional hook.
class OwnerDialog : public EditDialog, public ReadOnlyOwner, public EditValidOwner, public EditMouseOwner {
 public:
  // Starts out true, yet OwnerHooksAndBlocks still expects the single-line edit in its focus
  // colour; the combo box is the control tested for following this answer.
  bool READONLY() const override { return readOnly; }
  void VALID(bool v) override { valid.push_back(v); }
  void CURRENTCONTROL(CONTROL& control) override { current = &control; }
  void ONMOUSEBUTTONUP(CONTROL& control, MouseEvent&) override { mouseUps.push_back(&control); }
  bool readOnly = true;
  std::vector<bool> valid;
  CONTROL* current = nullptr;
  std::vector<CONTROL*> mouseUps;
};

// Sends the event straight to the widget, so the window need not be shown and Qt's own focus
// widget does not change. Two edits can therefore both receive FocusIn with no FocusOut between
// them.
void focus(QWidget* w, bool in) {
  QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &e);
  APP::pumpPendingEvents();
}

void key(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(w, &release);
  APP::pumpPendingEvents();
}

class StandardEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is static and outlives each test, so entries left by the previous one have to go
    // before the defaults are written.
    store().clear();
    store()[Symbol("EDITFONT")] = fontValue(defaultEditFont());
    store()[Symbol("BRUSHFOCUS")] = brushValue(defaultBrushFocus());
    store()[Symbol("BRUSHNOTFOCUS")] = brushValue(defaultBrushNotFocus());
    setSettingsReader(&readStore);
  }
  void TearDown() override { setSettingsReader(nullptr); }
};

TEST_F(StandardEdits, FontAndBackgroundsFollowTheStore) {
  EditDialog dlg;
  // The casts give the braced list one element type; three different control pointers would not
  // deduce to a common one.
  for (CONTROL* c : {static_cast<CONTROL*>(&dlg.a()), static_cast<CONTROL*>(&dlg.c()), static_cast<CONTROL*>(&dlg.d())}) {
    EXPECT_EQ(c->FONT().FONTNAME(), "Courier New") << c->NAME();
    EXPECT_EQ(c->FONT().PUNKTE(), 9) << c->NAME();
  }
  focus(dlg.a().widget(), true);
  EXPECT_EQ(dlg.a().BACKGROUND().color(), COLOR(158, 211, 253));
  focus(dlg.a().widget(), false);
  EXPECT_EQ(dlg.a().BACKGROUND().color(), COLOR(255, 255, 255));
  // The store is read anew at each focus change.
  store()[Symbol("BRUSHFOCUS")] = brushValue(BRUSH(COLOR(1, 2, 3)));
  focus(dlg.a().widget(), true);
  EXPECT_EQ(dlg.a().BACKGROUND().color(), COLOR(1, 2, 3));
  focus(dlg.c().widget(), true);
  EXPECT_EQ(dlg.c().BACKGROUND().color(), COLOR(1, 2, 3));
  EXPECT_EQ(dlg.c().widget()->palette().color(QPalette::Base), QColor(1, 2, 3));
  // Read-only edits keep the unfocused background.
  dlg.b().READONLY(true);
  focus(dlg.b().widget(), true);
  EXPECT_EQ(dlg.b().BACKGROUND().color(), COLOR(255, 255, 255));
  dlg.c().READONLY(true);
  focus(dlg.c().widget(), true);
  EXPECT_EQ(dlg.c().BACKGROUND().color(), COLOR(255, 255, 255));
}

TEST_F(StandardEdits, WithoutStoreKeysThePlatformDefaultsApply) {
  // Emptied before the dialog is built, so the font check sees an edit created with no settings at
  // all.
  store().clear();
  EditDialog dlg;
  EXPECT_EQ(dlg.a().FONT().FONTNAME(), FONT().FONTNAME());
  focus(dlg.a().widget(), true);
  EXPECT_TRUE(dlg.a().BACKGROUND().isClear());
  // A value of the wrong type counts like a missing key: the background stays clear.
  store()[Symbol("BRUSHFOCUS")] = Usual("not a brush");
  focus(dlg.a().widget(), true);
  EXPECT_TRUE(dlg.a().BACKGROUND().isClear());
}

TEST_F(StandardEdits, FocusTrimsTheTextAndPlacesTheCaret) {
  struct Case { const char* text; char type; const char* shown; int caret; };
  // A numeric field gets the caret behind its text: "   12" is trimmed to "12" with the caret at
  // 2. Text fields and fields without a type start at 0. The blank date ".  ." is widened to ten
  // characters, two blanks, a dot, two blanks, a dot and four blanks.
  const Case cases[] = {
      {" Meier ", 'C', "Meier", 0}, {"   12", 'N', "12", 2}, {".  .", 'D', "  .  .    ", 0},
      {"   ", 'C', "", 0},          {"Schulz", 0, "Schulz", 0}, {" 3,5 ", 'N', "3,5", 3},
  };
  for (const Case& c : cases) {
    EditDialog dlg;
    // Type 0 leaves the edit without a field specification, which covers plain text.
    if (c.type) dlg.a().FIELDSPEC(FIELDSPEC("X", c.type, 20, c.type == 'N' ? 1 : 0));
    dlg.a().TEXTVALUE(c.text);
    focus(dlg.a().widget(), true);
    EXPECT_EQ(dlg.a().TEXTVALUE(), c.shown) << c.text;
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dlg.a().SELECTION(), (Selection{c.caret, c.caret})) << c.text;
    EXPECT_EQ(dlg.a().OVERWRITE(), c.type == 'N' || c.type == 'D' ? 2 : 0) << c.text;
  }
}

TEST_F(StandardEdits, NumbersAndDatesTypeOverTextInserts) {
  struct Case { char type; const char* text; const char* typed; const char* after; };
  // Typing "3" at the start of "12" replaces the 1 and gives "32", while "x" before "ab" is
  // inserted. In the date, a 0 typed over a 0 leaves the text as it was, where an insertion would
  // lengthen it.
  const Case cases[] = {{'N', "12", "3", "32"}, {'C', "ab", "x", "xab"}, {'D', "01.02.2024", "0", "01.02.2024"}};
  for (const Case& c : cases) {
    EditDialog dlg;
    dlg.a().FIELDSPEC(FIELDSPEC("X", c.type, 10));
    dlg.a().TEXTVALUE(c.text);
    focus(dlg.a().widget(), true);
    // Has to follow the focus event, which puts the caret of a numeric field at the end, where
    // there is no digit to type over.
    dlg.a().SELECTION(Selection{0, 0});
    key(dlg.a().lineEdit(), Qt::Key_0 + (c.typed[0] - '0'), Qt::NoModifier, c.typed);
    EXPECT_EQ(dlg.a().TEXTVALUE(), c.after) << c.type;
  }
}

TEST_F(StandardEdits, ArrowsAndEnterMoveTheFocusAfterTheEvent) {
  EditDialog dlg;
  dlg.SHOW();
  QWidget* window = dlg.dialog();
  // Enter presses the default button while it is enabled; with the button off it moves on like Tab.
  struct Case { int from; int qtKey; bool okOn; int to; int okClicks; };
  const Case cases[] = {
      {11, Qt::Key_Down, true, 12, 0}, {11, Qt::Key_Up, true, 10, 0},
      {10, Qt::Key_Return, false, 11, 0}, {10, Qt::Key_Enter, false, 11, 0},
      {10, Qt::Key_Return, true, 10, 1}, {11, Qt::Key_Enter, true, 11, 1},
      {12, Qt::Key_Down, true, 12, 0},  // the multi-line edit keeps its arrows
      {12, Qt::Key_Return, true, 12, 0},
  };
  for (const Case& c : cases) {
    // One dialog serves all cases, so the click count and the button's enabled state are set
    // afresh for each.
    dlg.okClicks = 0;
    dlg.controlById(IDOK)->widget()->setEnabled(c.okOn);
    QWidget* from = dlg.controlById(c.from)->widget();
    // Moves the real focus, unlike the focus helper, because this test reads the window's
    // focusWidget.
    from->setFocus();
    APP::pumpPendingEvents();
    ASSERT_EQ(window->focusWidget(), from);
    key(from, c.qtKey);
    EXPECT_EQ(window->focusWidget(), dlg.controlById(c.to)->widget()) << c.from << " key " << c.qtKey;
    EXPECT_EQ(dlg.okClicks, c.okClicks) << c.from << " key " << c.qtKey << " button on " << c.okOn;
  }
  // Only the last case types into this edit, so exactly one line break also shows that the Down
  // key before it left no text.
  EXPECT_EQ(dlg.c().TEXTVALUE(), "\n") << "Enter in the multi-line edit is a new line";
}

TEST_F(StandardEdits, RightButtonPressIsSwallowed) {
  EditDialog dlg;
  int rightBlocks = 0;
  dlg.a().SETRIGHTMOUSEKEY([&](SLESTANDARD&) { ++rightBlocks; });
  dlg.a().TEXTVALUE("abcdef");
  dlg.a().SELECTION(Selection{4, 4});
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(dlg.a().widget(), &press);
  EXPECT_EQ(dlg.a().SELECTION(), (Selection{4, 4}));
  EXPECT_EQ(rightBlocks, 0);
  // Calling the method directly does run the block, so the count of zero above means the sent
  // event never got that far, not that the block was missing.
  MouseEvent direct{BUTTONRIGHT, {}, {}};
  dlg.a().MOUSEBUTTONDOWN(direct);
  EXPECT_EQ(rightBlocks, 1);
}

TEST_F(StandardEdits, ContextMenuItemsPasteTheirCaption) {
  struct Case { const char* text; int caret; const char* caption; const char* after; };
  // A blank goes in front of the pasted caption unless the caret is at the start or already behind
  // a blank: "abc" becomes "abc Text", "abc " gains no second blank, and "a,b" with the caret at 2
  // becomes "a, cb".
  const Case cases[] = {
      {"abc", 3, "Text", "abc Text"}, {"abc ", 4, "Text", "abc Text"}, {"", 0, "Text", "Text"},
      {"xy", 0, "Text", "Textxy"},    {"a,b", 2, "c", "a, cb"},
  };
  for (const Case& c : cases) {
    EditDialog dlg;
    // The first item is there to prove that the caption is picked by command id and not by
    // position.
    dlg.a().CONTEXTMENU({{22001, "Anders"}, {22002, c.caption}});
    dlg.a().TEXTVALUE(c.text);
    dlg.a().SELECTION(Selection{c.caret, c.caret});
    EXPECT_TRUE(dlg.a().MENUCOMMAND(22002));
    EXPECT_EQ(dlg.a().TEXTVALUE(), c.after) << c.text << "|" << c.caret;
  }
  EditDialog dlg;
  EXPECT_FALSE(dlg.a().MENUCOMMAND(1)) << "no menu";
  // In the multi-line edit a semicolon in the caption becomes a line break.
  dlg.c().CONTEXTMENU({{5, "a;b"}});
  EXPECT_TRUE(dlg.c().MENUCOMMAND(5));
  EXPECT_EQ(dlg.c().TEXTVALUE(), "a\nb");
  // The Apps key and Shift+F1 open the menu.
  dlg.a().CONTEXTMENU({{7, "Heute"}});
  // The call returns while the menu is still open, which lets the test find it as a child of the
  // widget and trigger its item.
  key(dlg.a().lineEdit(), Qt::Key_Menu);
  auto* menu = dlg.a().widget()->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions().size(), 1);
  menu->actions().front()->trigger();
  EXPECT_EQ(dlg.a().TEXTVALUE(), "Heute");
  menu->close();
  APP::pumpPendingEvents();
  key(dlg.c().textEdit(), Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_NE(dlg.c().widget()->findChild<QMenu*>(), nullptr);
}

TEST_F(StandardEdits, OwnerHooksAndBlocks) {
  OwnerDialog dlg;
  std::vector<std::string> log;
  dlg.a().WHENBLOCK([&](SLESTANDARD&) { log.push_back("when"); });
  // Captured by reference, so setting it to true later changes the answer of the block already
  // registered.
  bool accept = false;
  dlg.a().VALIDBLOCK([&](SLESTANDARD&) { log.push_back("valid"); return accept; });
  dlg.a().SETKEY(VK_F4, [&](SLESTANDARD&) { log.push_back("f4 first"); });
  // A second block for the same key does not replace the first; the expected log holds "f4 first"
  // alone.
  dlg.a().SETKEY(VK_F4, [&](SLESTANDARD&) { log.push_back("f4 second"); });
  focus(dlg.a().widget(), true);
  key(dlg.a().lineEdit(), Qt::Key_F4);
  focus(dlg.a().widget(), false);
  EXPECT_EQ(log, (std::vector<std::string>{"when", "f4 first", "valid"}));
  EXPECT_EQ(dlg.valid, std::vector<bool>{false});
  EXPECT_EQ(dlg.current, &dlg.a());
  EXPECT_EQ(dlg.a().BACKGROUND().color(), COLOR(158, 211, 253)) << "the focus stays: no unfocused look";
  accept = true;
  // A second FocusOut with no FocusIn between works because the refused one left the edit in its
  // focused state.
  focus(dlg.a().widget(), false);
  EXPECT_EQ(dlg.valid, (std::vector<bool>{false, true}));
  EXPECT_EQ(dlg.a().BACKGROUND().color(), COLOR(255, 255, 255));

  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(dlg.a().widget(), &release);
  EXPECT_EQ(dlg.mouseUps, std::vector<CONTROL*>{&dlg.a()});

  // Set first, so that the false checked below can only come from the new picture.
  dlg.a().MODIFIED(true);
  dlg.a().PICTURE("@!");
  EXPECT_FALSE(dlg.a().MODIFIED()) << "a new picture is no user change";
  EXPECT_EQ(dlg.a().PICTURE(), "@!");
}

TEST_F(StandardEdits, ComboFollowsTheOwnersReadOnly) {
  struct Case { bool ownerHasAccess; bool ownerReadOnly; COLOR focused; };
  // In the last row ownerReadOnly has no effect, since a plain EditDialog does not offer READONLY;
  // the combo box then takes the focus colour.
  const Case cases[] = {{true, true, COLOR(255, 255, 255)}, {true, false, COLOR(158, 211, 253)},
                        {false, false, COLOR(158, 211, 253)}};
  for (const Case& c : cases) {
    std::unique_ptr<EditDialog> dlg;
    if (c.ownerHasAccess) {
      auto owner = std::make_unique<OwnerDialog>();
      owner->readOnly = c.ownerReadOnly;
      dlg = std::move(owner);
    } else {
      dlg = std::make_unique<EditDialog>();
    }
    focus(dlg->d().widget(), true);
    EXPECT_EQ(dlg->d().BACKGROUND().color(), c.focused) << c.ownerHasAccess << c.ownerReadOnly;
    focus(dlg->d().widget(), false);
    EXPECT_EQ(dlg->d().BACKGROUND().color(), COLOR(255, 255, 255));
  }
}

TEST(RowColours, PupilListColours) {
  HVRCOLORS colours;
  EXPECT_EQ(colours.BR_FEMALE(), COLOR(151, 255, 151));
  EXPECT_EQ(colours.BR_MALE(), COLOR(255, 255, 187));
  EXPECT_EQ(colours.BR_NORMAL(), COLOR(197, 240, 255));
  // Compares addresses, not values: the colours are handed out by reference and must not be
  // rebuilt per call.
  EXPECT_EQ(&colours.BR_MALE(), &colours.BR_MALE()) << "the same colour object on every call";
}

}  // namespace
}  // namespace mv::testing
