// The right-aligned edit base and its buttons: the embedded button's place, clicks and state, date
// keys, focus keys, caret placement on focus, clipboard keys, pop-up placement, the bitmap buttons and
// the "RSLE_" pictures.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "controls/edits/datesle.h"
#include "controls/edits/slebuttons.h"
#include "tests/controls/edits/edit_testing.h"

namespace mv::test {
namespace {

using platform::Date;
using platform::Usual;

// An edit that records the messages it handles itself and counts its refusals.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  // Each double-click message is recorded with the state LSENDFROMBUTTON has on arrival: true for
  // one that came from the embedded button, false for one from the text or Ctrl+Enter. While
  // swallowDoubleClicks is set the message ends here and Base never acts on it; other messages
  // pass on untouched.
  bool handleMessage(EditMessage& m) override {
    if (m.message == WM_LBUTTONDBLCLK) {
      doubleClicks.push_back(this->LSENDFROMBUTTON);
      if (swallowDoubleClicks) return true;
    }
    return Base::handleMessage(m);
  }
  // Replaces the base's reaction to a refused input with a counter, so a test can tell a key that
  // was refused from one that was silently ignored.
  bool INVALIDACTION() override {
    ++beeps;
    return true;
  }
  // The accessors give the tests the base's own flags. Base depends on the template parameter, so
  // its members are found only through "this->".
  bool obeyFocus() const { return this->LOBEYFOCUS; }
  bool skipEnter() const { return this->LSKIPENTER; }
  bool skipArrows() const { return this->LSKIPARROWS; }
  bool replaceAll() const { return this->LREPLACEALL; }
  void caretAtDecimal(bool on) { this->LCARETATDECIMAL = on; }
  std::vector<bool> doubleClicks;
  // Set by default, so that a recorded double-click starts nothing else in the edit under test.
  bool swallowDoubleClicks = true;
  int beeps = 0;
};

// Three edits of a kind in a row, and a window that records the clicks it hears.
template <class E>
class Three : public gui::DIALOGWINDOW {
 public:
  // The dialog is shown and its queued events are handled before the test body starts; what a test
  // posts later is therefore not mixed with events from opening the window.
  Three() : DIALOGWINDOW(nullptr, resource(), false) {
    SHOW();
    pump();
  }
  // Built once for each edit class E, as every instantiation of the template has its own static.
  // The control ids 10 to 12 are the ones that edit(n) computes.
  static const gui::DialogResource& resource() {
    static const gui::DialogResource d = [] {
      gui::DialogResource r;
      r.name = "dlgThree";
      r.controls = {entryOf<E>(10, "ERSTES"), entryOf<E>(11, "ZWEITES"), entryOf<E>(12, "DRITTES")};
      return r;
    }();
    return d;
  }
  // n is 0 to 2 and selects the ids 10 to 12. The result is dereferenced at once, so a number
  // outside that range, or a resource entry of another class, must not be asked for.
  E& edit(int n = 0) { return *controlAs<E>(10 + n); }
  // Counts what reaches the window, so that a test can prove that the embedded button's click
  // stays inside the edit.
  void BUTTONCLICK(gui::ControlEvent&) override { ++windowClicks; }
  int windowClicks = 0;
};

using RecordingEdit = Recording<RIGHTSLE>;
using RecordingDate = Recording<DATESLE>;

class RightAlignedEdit : public EditTest {};

TEST_F(RightAlignedEdit, ButtonCoversTheRightEndAndNarrowsTheText) {
  struct Case { const char* image; int pictureWidth; };
  // The picture widths are the ones that EditPicturesAreDrawnRaisedAndSunken checks for the drawn
  // pictures; both tables must change together. The mixed spelling shows that the case of the name
  // does not matter.
  const Case cases[] = {{"rsle_CALUP", 26}, {"rsle_calcup", 30}, {"rsle_FOLDUP", 22}, {"rsle_MAGNIFUP", 22}};
  for (const Case& c : cases) {
    Three<RecordingEdit> dlg;
    RecordingEdit& edit = dlg.edit();
    edit.ASSIGNIMAGE(QString::fromUtf8(c.image));
    ASSERT_NE(edit.PB(), nullptr) << c.image;
    QWidget* button = edit.PB()->widget();
    QLineEdit* line = edit.lineEdit();
    EXPECT_EQ(button->parentWidget(), line);
    // The button is 8 pixels wider than its picture and as high as the line: the 26 pixels of
    // rsle_CALUP make a button of 34 that starts 34 pixels before the line's right end.
    EXPECT_EQ(button->geometry(), QRect(line->width() - c.pictureWidth - 8, 0, c.pictureWidth + 8, line->height()))
        << c.image;
    EXPECT_EQ(line->textMargins().right(), c.pictureWidth + 8) << "the text ends where the button begins";
    EXPECT_TRUE(edit.PB()->CAPTION().isEmpty());
    // Only the line is resized, not the button. The expected place is then worked out from the new
    // width, so a button left at its old place would be 40 pixels off.
    line->resize(line->width() + 40, line->height());
    EXPECT_EQ(button->x(), line->width() - c.pictureWidth - 8) << "the button follows a resize";
  }
}

TEST_F(RightAlignedEdit, ButtonClickArrivesAsThePostedDoubleClick) {
  Three<RecordingEdit> dlg;
  RecordingEdit& edit = dlg.edit();
  edit.ASSIGNIMAGE("rsle_CALUP");
  QWidget* button = edit.PB()->widget();
  // The click only queues the double-click message. The list must still be empty here and is
  // filled by the pump() that follows.
  click(button);
  EXPECT_TRUE(edit.doubleClicks.empty()) << "posted: after the current event";
  pump();
  EXPECT_EQ(edit.doubleClicks, std::vector<bool>{true});
  EXPECT_FALSE(static_cast<QPushButton*>(button)->isDown());
  EXPECT_EQ(dlg.windowClicks, 0) << "the window hears nothing of the button";

  // Put back by hand, because the recorder ends the message before Base sees it, and the
  // double-click in the text further down must be recorded with the flag off.
  edit.LSENDFROMBUTTON = false;
  mouse(button, QEvent::MouseButtonRelease, QPoint(3, 3));  // a release without a press is no click
  pump();
  EXPECT_EQ(edit.doubleClicks.size(), 1u);

  doubleClick(edit.lineEdit());
  EXPECT_EQ(edit.doubleClicks, (std::vector<bool>{true, false})) << "a double-click in the text";
}

// Read-only and disabled both lead to a disabled button, and DISABLE also makes the edit report
// READONLY. ENABLE takes back both, so the order of the steps matters: each one starts from the
// state the previous one left.
TEST_F(RightAlignedEdit, ButtonFollowsTheEditsState) {
  Three<RecordingEdit> dlg;
  RecordingEdit& edit = dlg.edit();
  edit.ASSIGNIMAGE("rsle_FOLDUP");
  // A reference into the edit's own button. It is last used before DESTROY, after which PB()
  // returns null.
  gui::PUSHBUTTON& button = *edit.PB();
  EXPECT_TRUE(button.ISENABLED());
  edit.READONLY(true);
  EXPECT_FALSE(button.ISENABLED()) << "read-only: disabled button";
  click(button.widget());
  pump();
  EXPECT_TRUE(edit.doubleClicks.empty()) << "a disabled button does nothing";
  edit.READONLY(false);
  EXPECT_TRUE(button.ISENABLED());
  edit.DISABLE();
  EXPECT_FALSE(button.ISENABLED());
  EXPECT_TRUE(edit.READONLY());
  edit.ENABLE();
  EXPECT_TRUE(button.ISENABLED());
  EXPECT_FALSE(edit.READONLY());
  edit.HIDE();
  EXPECT_FALSE(button.widget()->isVisible());
  edit.SHOW();
  EXPECT_TRUE(button.widget()->isVisible());
  edit.ORIGIN({5, 7});
  EXPECT_EQ(button.widget()->parentWidget(), edit.lineEdit()) << "moves with the edit";
  edit.DESTROY();
  EXPECT_EQ(edit.PB(), nullptr);
}

// Plus and minus of the keypad step the date by one day, and t in either case sets today. Only
// KeypadModifier separates the stepping keys from typed characters: on an empty date the keypad
// plus is silent, while a typed plus is refused with a beep.
TEST_F(RightAlignedEdit, DateKeys) {
  const Date today = Date::today();
  struct Case { const char* start; int qtKey; Qt::KeyboardModifiers mods; const char* text; int times; QString want; int beeps; };
  // The minus case crosses a month end in a leap year: one day before 01.03.2024 is 29.02.2024.
  // The plus case presses the key twice, 15 to 17, so it also shows that the first step leaves a
  // date the second can use.
  const Case cases[] = {
      {"15.03.2024", Qt::Key_Plus, Qt::KeypadModifier, "+", 2, "17.03.2024", 0},
      {"01.03.2024", Qt::Key_Minus, Qt::KeypadModifier, "-", 1, "29.02.2024", 0},
      {"15.03.2024", Qt::Key_T, Qt::NoModifier, "t", 1, gui::dateText(today), 0},
      {"15.03.2024", Qt::Key_T, Qt::ShiftModifier, "T", 1, gui::dateText(today), 0},
      {"  .  .    ", Qt::Key_Plus, Qt::KeypadModifier, "+", 1, "  .  .    ", 0},  // no date: nothing
      {"  .  .    ", Qt::Key_Plus, Qt::NoModifier, "+", 1, "  .  .    ", 1},      // typed "+": a beep
      {"15.03.2024", Qt::Key_Minus, Qt::NoModifier, "-", 1, "15.03.2024", 0},     // never typed in
  };
  for (const Case& c : cases) {
    Three<RecordingDate> dlg;
    RecordingDate& edit = dlg.edit();
    edit.TEXTVALUE(QString::fromUtf8(c.start));
    for (int i = 0; i < c.times; ++i) key(edit.lineEdit(), c.qtKey, c.mods, QString::fromUtf8(c.text));
    EXPECT_EQ(edit.TEXTVALUE(), c.want) << c.start << " key " << c.text;
    EXPECT_EQ(edit.beeps, c.beeps) << c.start << " key " << c.text;
  }
}

TEST_F(RightAlignedEdit, EnterAndArrowsMoveTheFocus) {
  // NDIRECTION decides where Enter goes from the middle edit: 1 to the next, 2 to the previous, 0
  // nowhere, and then the key is not taken. Arrow keys move the focus only after
  // PROCESSARROWKEYS(true).
  struct Case { int direction; bool arrows; int qtKey; int from; int focused; bool taken; };
  const Case cases[] = {
      {1, false, Qt::Key_Return, 1, 2, true},  {2, false, Qt::Key_Return, 1, 0, true},
      {0, false, Qt::Key_Return, 1, 1, false}, {1, false, Qt::Key_Down, 1, 1, false},
      {1, true, Qt::Key_Down, 1, 2, true},     {1, true, Qt::Key_Up, 1, 0, true},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, since PROCESSARROWKEYS(true) cannot be undone by a later call
    // with false.
    Three<RecordingEdit> dlg;
    dlg.widget()->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // check at the end of the loop depends on this.
    QApplication::setActiveWindow(dlg.widget());
    RecordingEdit& from = dlg.edit(c.from);
    from.NDIRECTION = c.direction;
    from.PROCESSARROWKEYS(c.arrows);
    from.lineEdit()->setFocus();
    pump();
    // The event goes straight to DISPATCH instead of through the line edit, because its return
    // value, whether the edit took the key, is part of what is tested.
    gui::DispatchEvent e;
    e.kind = gui::DispatchKind::KeyDown;
    e.control = &from;
    e.key.KEYCODE = gui::virtualKeyOf(c.qtKey, false);
    EXPECT_EQ(from.DISPATCH(e), c.taken) << c.direction << " " << c.qtKey;
    // Queued events are handled before the focus is read, so the result does not depend on whether
    // the move was made at once or posted.
    pump();
    EXPECT_EQ(QApplication::focusWidget(), dlg.edit(c.focused).lineEdit()) << c.direction << " " << c.qtKey;
  }
}

TEST_F(RightAlignedEdit, CtrlEnterPostsTheDoubleClick) {
  Three<RecordingDate> dlg;
  RecordingDate& edit = dlg.edit();
  key(edit.lineEdit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(edit.doubleClicks.empty());
  pump();
  // Recorded as false: the message is the same one the button posts, but without the mark of the
  // button.
  EXPECT_EQ(edit.doubleClicks, std::vector<bool>{false});
}

// These setters work in one direction only. A call with true has its effect and a later call with
// false changes nothing, so code that needs the old behaviour back cannot get it through them.
// LSKIPARROWS starts out true and is cleared by the first PROCESSARROWKEYS(true).
TEST_F(RightAlignedEdit, SwitchesOnlySwitchOn) {
  Three<RecordingEdit> dlg;
  RecordingEdit& edit = dlg.edit();
  EXPECT_FALSE(edit.obeyFocus());
  edit.OBEYFOCUS(true);
  edit.OBEYFOCUS(false);
  EXPECT_TRUE(edit.obeyFocus());
  edit.PROCESSENTERKEY(false);
  EXPECT_FALSE(edit.skipEnter()) << "Enter stays handled";
  EXPECT_TRUE(edit.skipArrows());
  edit.PROCESSARROWKEYS(true);
  edit.PROCESSARROWKEYS(false);
  EXPECT_FALSE(edit.skipArrows());
}

TEST_F(RightAlignedEdit, CaretOnFocus) {
  // "before" is the selection at the focus loss and "want" the one after the focus returns. With
  // OBEYFOCUS on, FOCUSSELECT 1 selects the text without its trailing blanks ("ab  " gives 0 to
  // 2), 0 selects all and arms the replacement by the next key, and 3 puts the caret at the end.
  struct Case { int focusSelect; bool obey; bool remember; const char* text; gui::Selection before; gui::Selection want; bool replaceAll; };
  const Case cases[] = {
      {2, false, false, "", {0, 0}, {0, 0}, false},
      {1, true, false, "ab  ", {4, 4}, {0, 2}, false},
      {0, true, false, "abc", {1, 1}, {0, 3}, true},
      {3, true, false, "abc", {0, 0}, {3, 3}, false},  // no picture: the end of the text
      {2, false, true, "abc", {2, 2}, {2, 2}, false},  // remembered from the focus loss
      {2, false, false, "abc", {1, 1}, {1, 1}, false},  // a value and no switch: the platform's placement
  };
  for (const Case& c : cases) {
    Three<RecordingEdit> dlg;
    RecordingEdit& edit = dlg.edit(1);  // not the first: the window's own activation focuses that one
    edit.FOCUSSELECT(c.focusSelect);
    edit.OBEYFOCUS(c.obey);
    edit.LREMEMBERPOSITION = c.remember;
    edit.TEXTVALUE(QString::fromUtf8(c.text));
    edit.SELECTION(c.before);
    gui::FocusChangeEvent out{&edit, false};
    edit.FOCUSCHANGE(out);
    // The selection is moved away after the focus loss. In the remembering case it stays at 0, so
    // the expected caret at 2 can come only from what the edit stored; the other cases get their
    // old selection back.
    edit.SELECTION({0, 0});
    if (!c.remember) edit.SELECTION(c.before);
    gui::FocusChangeEvent in{&edit, true};
    edit.FOCUSCHANGE(in);
    // The selection is read only after the queued events have run, so a placement that the edit or
    // the platform posts is included.
    pump();
    EXPECT_EQ(edit.SELECTION(), c.want) << c.focusSelect << " '" << c.text << "'";
    EXPECT_EQ(edit.replaceAll(), c.replaceAll) << c.focusSelect;
  }
  Three<RecordingEdit> dlg;
  RecordingEdit& number = dlg.edit(1);
  number.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
  number.VALUE(Usual(0.0));
  // In "999,999.99" the point has index 7. A caret at 7 therefore stands right before it, where
  // the next digit typed goes into the integer part.
  number.caretAtDecimal(true);
  gui::FocusChangeEvent in{&number, true};
  number.FOCUSCHANGE(in);
  pump();
  EXPECT_EQ(number.SELECTION(), (gui::Selection{7, 7})) << "before the decimal separator";
}

TEST_F(RightAlignedEdit, ClipboardKeysRespectThePicture) {
  Three<RecordingEdit> dlg;
  RecordingEdit& plain = dlg.edit(0);
  QGuiApplication::clipboard()->setText("Mai");
  // The key event carries the control character 0x16 as its text, as Ctrl+V does from a real
  // keyboard. If both the edit and the platform pasted, the text would read "MaiMai".
  key(plain.lineEdit(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(plain.TEXTVALUE(), "Mai") << "no picture: the platform's paste, once";
  RecordingEdit& locked = dlg.edit(1);
  locked.TEXTVALUE("fest");
  locked.READONLY(true);
  key(locked.lineEdit(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(locked.TEXTVALUE(), "fest") << "read-only: the key goes to the platform, which pastes nothing";
  RecordingEdit& dated = dlg.edit(2);
  dated.FIELDSPEC(DATEFS());
  dated.TEXTVALUE(gui::dateText(Date()));
  // The caret is set to the start because the clipboard holds a full date: its characters must
  // meet the template from the first place on.
  dated.SELECTION({0, 0});
  QGuiApplication::clipboard()->setText("24.12.2024");
  key(dated.lineEdit(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(dated.TEXTVALUE(), "24.12.2024") << "a date: the platform's paste through the template";
}

TEST_F(RightAlignedEdit, PopupPlacement) {
  const QRect work(0, 0, 800, 600);
  struct Case { QRect edit; QSize popup; QRect area; QPoint want; };
  // The gap is 2 pixels each way. Below: x 100 + 2, y 100 + 20 + 2 = 122. Above, as 522 + 120
  // would pass 600: 500 - 120 - 2 = 378. Right edges aligned, as 702 + 150 would pass 800: 700 +
  // 80 - 150 - 2 = 628. In the last case there is room neither below nor above, and y 28 still
  // keeps all 150 pixels inside the height of 200.
  const Case cases[] = {
      {{100, 100, 80, 20}, {150, 120}, work, {102, 122}},  // below, left edges aligned
      {{100, 500, 80, 20}, {150, 120}, work, {102, 378}},  // near the lower edge: above
      {{700, 100, 80, 20}, {150, 120}, work, {628, 122}},  // near the right edge: right edges aligned
      {{10, 90, 80, 20}, {150, 150}, {0, 0, 800, 200}, {12, 28}},  // fits neither: at the lower edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(popupOrigin(c.edit, c.popup, c.area), c.want) << c.edit.x() << "," << c.edit.y();
  }
}

TEST_F(RightAlignedEdit, TrimmedAndZeroPaddedValues) {
  Three<RecordingEdit> dlg;
  RecordingEdit& text = dlg.edit(0);
  // Only the outer blanks go; the one between the words has to stay.
  text.TEXTVALUE("  Klasse 5a ");
  EXPECT_EQ(text.TRIMVALUE(), "Klasse 5a");
  RecordingEdit& number = dlg.edit(1);
  number.FIELDSPEC(gui::FIELDSPEC("NR", 'N', 5, 0));
  number.VALUE(Usual(42));
  EXPECT_EQ(number.TRIMVALUE(), "42");
  // Padded to the length in the FIELDSPEC: 42 with length 5 gets three zeros.
  EXPECT_EQ(number.ZEROPAD(), "00042");
  RecordingEdit& empty = dlg.edit(2);
  EXPECT_EQ(empty.TRIMVALUE(), "");
}

// ---- the bitmap buttons

const gui::DialogResource& buttonResource() {
  static const gui::DialogResource d = [] {
    gui::DialogResource r;
    r.name = "dlgButtons";
    r.controls.push_back(entryOf<WMBITMAPBUTTON>(20, "PSHFACE", gui::ControlKind::PushButton));
    // back() is the entry pushed last, so the size must be set before the next push_back.
    r.controls.back().width = 20;
    r.controls.back().height = 14;
    r.controls.push_back(entryOf<WMNEWBITMAPBUTTON>(21, "PSHPICTURE", gui::ControlKind::PushButton));
    return r;
  }();
  return d;
}

// One solid colour, so any pixel tells which face is shown. A QPixmap needs the running
// application object; call this from tests, not from a static initializer.
QPixmap filled(QColor color) {
  QPixmap p(12, 9);
  p.fill(color);
  return p;
}

TEST_F(RightAlignedEdit, TwoStateButtonLatches) {
  gui::DIALOGWINDOW dlg(nullptr, buttonResource(), false);
  dlg.SHOW();
  auto& button = *dlg.controlAs<WMBITMAPBUTTON>(20);
  // The two faces differ in colour so that the grabbed pixel shows what was really painted, and
  // not just what LDOWN says.
  button.HBITMAPUP = filled(Qt::red);
  button.HBITMAPDOWN = filled(Qt::blue);
  button.LTWOSTATE = true;
  QWidget* w = button.widget();
  EXPECT_EQ(w->grab().toImage().pixelColor(2, 2), QColor(Qt::red));
  click(w);
  EXPECT_TRUE(button.LDOWN) << "the first click latches";
  EXPECT_EQ(w->grab().toImage().pixelColor(2, 2), QColor(Qt::blue)) << "the down face";
  // Press and release are sent apart to show that a latched button comes up on the release. The
  // plain button below differs: it goes down on the press and up on the release.
  mouse(w, QEvent::MouseButtonPress, QPoint(3, 3));
  EXPECT_TRUE(button.LDOWN) << "a press alone on a latched button changes nothing";
  mouse(w, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_FALSE(button.LDOWN) << "the second click releases";
  button.LTWOSTATE = false;
  mouse(w, QEvent::MouseButtonPress, QPoint(3, 3));
  EXPECT_TRUE(button.LDOWN);
  mouse(w, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_FALSE(button.LDOWN) << "a plain button is down only while pressed";
  // DESTROY also drops the pictures, which are members of the button and stay readable here while
  // the dialog lives.
  button.DESTROY();
  EXPECT_TRUE(button.HBITMAPUP.isNull());
}

TEST_F(RightAlignedEdit, PictureButtonsTakeResourcesFilesAndIcons) {
  // Written to the working folder, where ASSIGNBITMAP looks for a bare name. The name is later
  // passed without its ending, so that the button has to add it.
  ASSERT_TRUE(QImage(12, 9, QImage::Format_RGB32).save("testface.bmp", "BMP"));
  gui::DIALOGWINDOW dlg(nullptr, buttonResource(), false);
  auto& button = *dlg.controlAs<WMNEWBITMAPBUTTON>(21);
  button.CAPTION("Text");
  EXPECT_EQ(button.ASSIGNBITMAP(QStringLiteral("testface")).size(), QSize(12, 9)) << "name + .bmp from the folder";
  EXPECT_TRUE(button.CAPTION().isEmpty());
  EXPECT_TRUE(button.ASSIGNBITMAP(QStringLiteral("fehlt")).isNull()) << "a file that cannot be read";
  // From here on names mean registered pictures instead of files.
  button.USERESOURCE(true);
  EXPECT_EQ(button.ASSIGNBITMAP(QStringLiteral("rsle_calup")).size(), QSize(26, 21)) << "names without regard to case";
  EXPECT_EQ(button.IMAGE().size(), QSize(26, 21));
  EXPECT_TRUE(button.ASSIGNBITMAP(QString()).isNull());
  // A null result does not mean that the button lost its picture: after an empty name or a missing
  // icon the last good one is still shown.
  EXPECT_EQ(button.IMAGE().size(), QSize(26, 21)) << "an empty name changes nothing";
  EXPECT_TRUE(button.ASSIGNICON(QStringLiteral("KEINICON")).isNull());
  EXPECT_EQ(button.IMAGE().size(), QSize(26, 21)) << "a missing icon leaves the picture";
}

TEST_F(RightAlignedEdit, EditPicturesAreDrawnRaisedAndSunken) {
  registerEditBitmaps();
  struct Case { const char* name; QSize size; };
  const Case cases[] = {{"RSLE_CAL", {26, 21}}, {"RSLE_CALC", {30, 20}}, {"RSLE_FOLD", {22, 21}}, {"RSLE_MAGNIF", {22, 21}}};
  for (const Case& c : cases) {
    // The endings are spelled "UP" and "dn" on purpose, as the lookup ignores case.
    const QImage up = gui::findImage(std::string(c.name) + "UP").toImage();
    const QImage down = gui::findImage(std::string(c.name) + "dn").toImage();
    // The sizes are asserted first, because the corner pixels read below exist only if the picture
    // is as large as the table says.
    ASSERT_EQ(up.size(), c.size) << c.name;
    ASSERT_EQ(down.size(), c.size) << c.name;
    EXPECT_EQ(up.pixelColor(0, 0), QColor(255, 255, 255)) << c.name << ": light upper left edge";
    EXPECT_EQ(up.pixelColor(c.size.width() - 1, c.size.height() - 1), QColor(0, 0, 0)) << c.name;
    EXPECT_EQ(down.pixelColor(0, 0), QColor(0, 0, 0)) << c.name << ": dark upper left edge";
    EXPECT_NE(up, down) << c.name;
  }
}

}  // namespace
}  // namespace mv::test
