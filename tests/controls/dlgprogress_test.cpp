// Tests of the progress box: percent, text and figure, COUNT 0, cancel by button and Escape, the
// cancel switch, closing once, and that the box blocks the rest of the program while shown.
#include "controls/dlgprogress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/gui/app.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// What a user sees of the box at one moment, so that a step can state all three values together.
struct Shown {
  int bar;
  QString text;
  QString figure;
};
Shown shown(DLGPROGRESS& d) {
  return {d.oDCBARFEEDBACK().POSITION(), d.TXTFEEDBACK().CAPTION(), d.TXTPERCENT().CAPTION()};
}

TEST(ProgressBox, LooksAsTheResourceSays) {
  DLGPROGRESS d(nullptr);
  EXPECT_EQ(d.CAPTION(), "Feedback");
  EXPECT_EQ(d.TXTFEEDBACK().CAPTION(), "...");
  // The resource's own text, not a computed figure. It stays until the first percent is written,
  // which is why later tests expect "99 %" in a box that has not advanced.
  EXPECT_EQ(d.TXTPERCENT().CAPTION(), "99 %");
  EXPECT_EQ(d.oDCPSHCANCEL().CAPTION(), "&Abbruch");
  EXPECT_EQ(d.oDCPSHCANCEL().TOOLTIPTEXT(), "Abbruch des Prozesses [Esc]");
  EXPECT_EQ(d.oDCBARFEEDBACK().TOOLTIPTEXT(), "Laufbalken 1-100%");
  EXPECT_FALSE(d.dialog()->windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
  EXPECT_FALSE(d.TXTAVI().ISVISIBLE());
  EXPECT_TRUE(d.isAnimating());
  EXPECT_FALSE(d.ISVISIBLE()) << "hidden until SHOW";
}

TEST(ProgressBox, UpdatesWriteTextAndFigureOnlyWhenThePercentChanges) {
  // A null text selects UPDATEBAR, which moves the bar without offering a text.
  struct Step { uint64_t n; const char* text; Shown expect; };
  // With COUNT 4, step 1 gives 25 and step 3 gives 75, while step 9 would give 225 and is held at
  // 100. At step 0 the percent is 0 but the bar stands at 1, the lowest value its tooltip names.
  const Step steps[] = {
      {0, "x", {1, "...", "99 %"}},   // the first call at 0 changes neither text nor figure
      {1, "a", {25, "a", "25 %"}},
      {1, "b", {25, "a", "25 %"}},    // same percent: the text stays
      {3, nullptr, {75, "a", "75 %"}},
      {9, "z", {100, "z", "100 %"}},  // beyond COUNT: the end, at most 100
  };
  // One box serves all steps, so each expectation builds on the state the step before left behind;
  // their order matters.
  DLGPROGRESS d(nullptr);
  d.COUNT(4);
  for (const Step& s : steps) {
    EXPECT_TRUE(s.text ? d.UPDATE(s.n, s.text) : d.UPDATEBAR(s.n));
    const Shown now = shown(d);
    EXPECT_EQ(now.bar, s.expect.bar) << s.n;
    EXPECT_EQ(now.text, s.expect.text) << s.n;
    EXPECT_EQ(now.figure, s.expect.figure) << s.n;
  }
  // UPDATETEXT writes its text without any change of percent and leaves the figure alone.
  EXPECT_TRUE(d.UPDATETEXT("nur Text"));
  EXPECT_EQ(shown(d).text, "nur Text");
  EXPECT_EQ(shown(d).figure, "100 %");
}

TEST(ProgressBox, CountsToOneHundred) {
  DLGPROGRESS d(nullptr);
  d.COUNT(100);
  d.SHOW();
  // With COUNT 100 every step is a new percent, so no text is skipped.
  for (uint64_t n = 1; n <= 100; ++n) {
    ASSERT_TRUE(d.UPDATE(n, QString("Satz %1").arg(n)));
    ASSERT_EQ(d.LASTPERCENT(), static_cast<int>(n));
    ASSERT_EQ(shown(d).figure, QString("%1 %").arg(n));
  }
  EXPECT_EQ(shown(d).text, "Satz 100");
  d.PERCENT(false);
  // Step 20 of 200 is 10 percent. That differs from the 100 before, so the text is written
  // although the figure is switched off.
  d.COUNT(200);
  d.UPDATE(20, "ohne Zahl");
  EXPECT_EQ(shown(d).figure, "100 %") << "the figure stays when it is switched off";
  EXPECT_EQ(shown(d).text, "ohne Zahl");
  d.ENDDIALOG();
}

TEST(ProgressBox, CountZeroNeedsNoDivision) {
  // COUNT is not called, so the total is still 0: step 0 counts as 0 percent and any later step as
  // 100.
  DLGPROGRESS d(nullptr);
  EXPECT_TRUE(d.UPDATE(0, "leer"));
  EXPECT_EQ(d.LASTPERCENT(), 0);
  EXPECT_EQ(shown(d).figure, "99 %");
  EXPECT_TRUE(d.UPDATE(5, "voll"));
  EXPECT_EQ(d.LASTPERCENT(), 100);
  EXPECT_EQ(shown(d).figure, "100 %");
  d.COUNT(3);
  // Four thousand million exceeds a signed 32-bit number, and multiplied by 100 any 32-bit one;
  // the percent must still end at 100.
  EXPECT_TRUE(d.UPDATE(4000000000ull));
  EXPECT_EQ(d.LASTPERCENT(), 100);
}

TEST(ProgressBox, CancelByButtonOrEscapeIsReportedForGood) {
  for (bool byEscape : {false, true}) {
    DLGPROGRESS d(nullptr);
    d.COUNT(10);
    d.SHOW();
    // The update succeeds before the cancel, so the false results below can only come from the
    // cancel itself.
    EXPECT_TRUE(d.UPDATE(1));
    if (byEscape) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // Delivered directly to the dialog and handled before the call returns, so the test needs
      // neither focus nor an event loop.
      QApplication::sendEvent(d.dialog(), &esc);
    } else {
      d.oDCPSHCANCEL().button()->click();
    }
    EXPECT_TRUE(d.CANCELLED()) << byEscape;
    EXPECT_FALSE(d.UPDATE(2)) << byEscape;
    EXPECT_FALSE(d.UPDATEBAR(3)) << byEscape;
    EXPECT_FALSE(d.UPDATETEXT("weiter?")) << byEscape;
    EXPECT_TRUE(d.ISVISIBLE()) << "a cancel does not close the box";
    // Closes the box explicitly, since the cancel left it open and a modal box would stay in the
    // way of what follows.
    d.ENDDIALOG();
  }
}

TEST(ProgressBox, CancelSwitchDisablesTheButtonForGood) {
  DLGPROGRESS d(nullptr);
  EXPECT_TRUE(d.oDCPSHCANCEL().ISENABLED());
  d.CANCEL(false);
  EXPECT_FALSE(d.oDCPSHCANCEL().ISENABLED());
  // Switching back on has no effect: once disabled, the button stays so.
  d.CANCEL(true);
  EXPECT_FALSE(d.oDCPSHCANCEL().ISENABLED());
  d.SHOW();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(d.dialog(), &esc);
  EXPECT_TRUE(d.CANCELLED()) << "Escape cancels even without the button";
  d.ENDDIALOG();
}

TEST(ProgressBox, BlocksTheProgramWhileShownAndClosesOnce) {
  DLGPROGRESS d(nullptr);
  // Checks the starting point: a modal window left over from another test would make the later
  // comparison meaningless.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  d.SHOW();
  APP::pumpPendingEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), d.dialog()) << "no other window takes input meanwhile";
  d.ENDDIALOG();
  EXPECT_EQ(d.RESULT(), 99);
  EXPECT_FALSE(d.ISVISIBLE());
  EXPECT_FALSE(d.isAnimating());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The second close must change nothing; the result stays as the first one set it.
  d.ENDDIALOG();
  EXPECT_EQ(d.RESULT(), 99);
}

}  // namespace
}  // namespace mv::testing
