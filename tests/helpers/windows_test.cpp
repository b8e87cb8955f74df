// Tests of the progress window of the structure check and of the window bases and additions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QProgressBar>

#include "helpers/progreswin.h"
#include "helpers/window_bases.h"
#include "platform/gui/testing.h"

namespace mv::testing {

using platform::Usual;

namespace {

using namespace platform::gui;
using platform::Symbol;

TEST(ProgressWindow, StartsWithTheDefaultTextsAndCannotBeClosedByTheUser) {
  CALLPROGRESWIN w;
  EXPECT_EQ(w.CAPTION(), "Default Caption");
  EXPECT_EQ(w.THEFIXEDTEXT1().CAPTION(), "Default Message");
  EXPECT_FALSE(w.dialog()->windowFlags() & Qt::WindowCloseButtonHint);
  w.CAPTION("Datenbank überprüfen");
  w.SHOW();
  EXPECT_EQ(QApplication::activeModalWidget(), w.dialog());
  // sendEvent delivers the key before it returns, so the visibility check below already sees the
  // effect of both Escape and CLOSE.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w.dialog(), &esc);
  w.CLOSE();
  EXPECT_TRUE(w.ISVISIBLE()) << "only the caller closes it";
  EXPECT_EQ(w.MESSAGE(Usual("Datenbankstruktur ändern für SCHUELER.DBF.")),
            "Datenbankstruktur ändern für SCHUELER.DBF.");
  // ENDDIALOG is the one way out of this window: it has to hide it although CLOSE just before had
  // no effect.
  w.ENDDIALOG();
  EXPECT_FALSE(w.ISVISIBLE());
}

TEST(ProgressWindow, PercentIsClampedAndRounded) {
  // The expected numbers show both rules: 150 and -5 are pulled back to the ends of 0 to 100,
  // while 100.0 * 7 / 9 is 77.78 and rounds to 78, and 12.4 rounds down to 12.
  struct Case { Usual value; int shown; };
  const Case cases[] = {{Usual(150), 100}, {Usual(-5), 0}, {Usual(50), 50}, {Usual(49.6), 50},
                        {Usual(12.4), 12},  {Usual(100.0 * 7 / 9), 78}};
  // One window serves all cases, so the bar also has to move backwards, as from 100 to 0 between
  // the first two.
  CALLPROGRESWIN w;
  for (const Case& c : cases) {
    EXPECT_EQ(w.PERCENT(c.value), c.shown) << c.value.asFloat();
    EXPECT_EQ(w.PROGRESSBAR1().POSITION(), c.shown);
  }
}

TEST(ProgressWindow, ValuesOfTheWrongKindAreWarnedAbout) {
  platform::gui::testing::BoxScript boxes;
  // Two replies are queued because two boxes are expected, one from the text given to PERCENT and
  // one from the number given to MESSAGE. They must be in place before those calls.
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  CALLPROGRESWIN w;
  // Moves the bar to 80 first, so that the 0 checked below proves that a value of the wrong kind
  // resets the bar and doesn't just leave it where it was.
  w.PERCENT(Usual(80));
  EXPECT_EQ(w.PERCENT(Usual("50")), 0);
  EXPECT_EQ(w.PROGRESSBAR1().POSITION(), 0);
  EXPECT_EQ(w.MESSAGE(Usual(7)), "No good");
  EXPECT_EQ(w.THEFIXEDTEXT1().CAPTION(), "No good");
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].caption, "Fehler");
  // The box names the kind of the value it was handed, STRING for "50" and INT for 7 in the next
  // box.
  EXPECT_EQ(boxes.shown()[0].text, "Percent := STRING , or what.");
  EXPECT_EQ(boxes.shown()[1].text, "Message := INT , or what.");
}

// Builds the dialog description once, on the first call, and hands out the same object afterwards,
// so the reference stays valid for the dialogs made from it. The tests find the controls by the
// ids 10 to 13, which must stay in step with them.
const DialogResource& baseResource() {
  static const DialogResource d = [] {
    DialogResource r;
    r.name = "dlgBases";
    ControlResource text;
    text.id = 10;
    text.kind = ControlKind::FixedText;
    text.name = "FTINFO";
    text.text = "Info";
    // The create function makes the control a MYFIXEDTEXT; the other three controls set none and
    // are described by their kind alone.
    text.create = [](WINDOW& o, const ControlResource& c) -> std::unique_ptr<CONTROL> {
      return std::make_unique<MYFIXEDTEXT>(o, c);
    };
    ControlResource rich{11, ControlKind::RichEdit, "RTETEXT"};
    ControlResource tabs{12, ControlKind::TabControl, "TABSEITEN"};
    ControlResource next{13, ControlKind::PushButton, "PSHNEXT", "Weiter", BS_DEFPUSHBUTTON | WS_TABSTOP};
    r.controls = {text, rich, tabs, next};
    return r;
  }();
  return d;
}

TEST(WindowBases, DialogsAreModalWhateverTheThirdArgument) {
  for (bool third : {true, false}) {
    DLGWINDOW d(nullptr, baseResource(), third);
    EXPECT_TRUE(d.ISMODAL()) << third;
    platform::gui::testing::BoxScript boxes;
    // The work must be queued before SHOW, since a modal SHOW comes back only when something
    // inside has ended the dialog. The 7 given to ENDDIALOG is what RESULT reports afterwards.
    boxes.dialog([](DIALOGWINDOW& dlg) { dlg.ENDDIALOG(7); });
    d.SHOW();
    EXPECT_EQ(d.RESULT(), 7) << "SHOW returns once the dialog has closed";
  }
  DTAWINDOW data(nullptr);
  EXPECT_EQ(data.OWNER(), nullptr);
  EXPECT_EQ(data.resource(), nullptr);
}

TEST(WindowBases, FixedTextFontAndThemedBackground) {
  DLGWINDOW d(nullptr, baseResource());
  CONTROL& text = *d.controlById(10);
  EXPECT_EQ(text.BACKGROUND().color(), COLOR(236, 236, 236));
  EXPECT_EQ(text.FONT().FONTNAME(), "Courier New");
  EXPECT_EQ(text.FONT().PUNKTE(), 9);
  // The result follows the flag that was passed, false here and true below, and only the true call
  // clears the background.
  EXPECT_FALSE(WINDOWS_XP_LOOK(text, false));
  EXPECT_EQ(text.BACKGROUND().color(), COLOR(236, 236, 236)) << "false leaves the background";
  EXPECT_TRUE(WINDOWS_XP_LOOK(text, true));
  EXPECT_TRUE(text.BACKGROUND().isClear());
  // Gives the dialog a solid brush first, so that the clear background found below must come from
  // the call.
  d.BACKGROUND(BRUSH(COLOR(1, 1, 1)));
  EXPECT_TRUE(WINDOWS_XP_LOOK(static_cast<WINDOW&>(d), true));
  EXPECT_TRUE(d.BACKGROUND().isClear());
}

TEST(WindowBases, RichEditFontChoice) {
  DLGWINDOW d(nullptr, baseResource());
  auto& rich = *d.controlAs<RICHEDIT>(11);
  // Sets a colour and a font of its own, so that a cancelled choice can be told from one that
  // resets them.
  rich.TEXTCOLOR(COLOR(0, 0, 128));
  rich.FONT(FONT(FONTANY, 10, "Arial"));
  {
    // Each block has its own script, so the cancel queued here can't answer the second font
    // dialog.
    platform::gui::testing::BoxScript boxes;
    boxes.cancel();
    RTFCHANGEFONT(rich);
  }
  EXPECT_EQ(rich.TEXTCOLOR(), COLOR(0, 0, 128));
  EXPECT_EQ(rich.FONT().FONTNAME(), "Arial");
  {
    platform::gui::testing::BoxScript boxes;
    boxes.font(FontChoice{FONT(FONTANY, 14, "Times New Roman"), COLOR(200, 0, 0)});
    RTFCHANGEFONT(rich);
  }
  EXPECT_EQ(rich.TEXTCOLOR(), COLOR(200, 0, 0));
  EXPECT_EQ(rich.FONT().FONTNAME(), "Times New Roman");
  EXPECT_EQ(rich.FONT().PUNKTE(), 14);
}

TEST(WindowBases, TabHighlightAndStyleBits) {
  DTAWINDOW first(nullptr), second(nullptr);  // pages outlive their tab control
  DLGWINDOW d(nullptr, baseResource());
  auto& tabs = *d.controlAs<TABCONTROL>(12);
  ASSERT_TRUE(tabs.APPENDTAB(Symbol("EINS"), "Eins", first));
  ASSERT_TRUE(tabs.APPENDTAB(Symbol("ZWEI"), "Zwei", second));
  // The tab index counts from 0, so 1 is the second tab, ZWEI.
  TABCTRL_HIGHLIGHTITEM(tabs, 1, true);
  EXPECT_TRUE(tabs.ISHIGHLIGHTED(Symbol("ZWEI")));
  EXPECT_FALSE(tabs.ISHIGHLIGHTED(Symbol("EINS")));
  // An index of -1 belongs to no tab and must not be taken for the first one.
  TABCTRL_HIGHLIGHTITEM_X(tabs, -1, true);
  EXPECT_FALSE(tabs.ISHIGHLIGHTED(Symbol("EINS")));
  SETHIGHLIGHT_X(tabs, Symbol("ZWEI"), false);
  EXPECT_FALSE(tabs.ISHIGHLIGHTED(Symbol("ZWEI")));

  // The default-button frame comes off a clicked button, as the wording pages do it.
  CONTROL& next = *d.controlById(13);
  EXPECT_TRUE(next.HASSTYLE(BS_DEFPUSHBUTTON | ES_READONLY)) << "one common bit is enough";
  // The style is removed while the button is disabled, and the checks follow ENABLE, so they also
  // show that enabling doesn't bring the frame back.
  next.DISABLE();
  EXPECT_TRUE(next.REMOVESTYLE(BS_DEFPUSHBUTTON));
  next.ENABLE();
  EXPECT_FALSE(next.HASSTYLE(BS_DEFPUSHBUTTON));
  EXPECT_FALSE(static_cast<PUSHBUTTON&>(next).isDefault());
  // Keeps the whole style word: a removal that flipped the bit would set it again here and change
  // the value.
  const uint32_t before = next.WINDOWSTYLES();
  EXPECT_TRUE(next.REMOVESTYLE(BS_DEFPUSHBUTTON)) << "removing a bit that is not set";
  EXPECT_EQ(next.WINDOWSTYLES(), before);
}

}  // namespace
}  // namespace mv::testing
