// The modal message pump: STOPMODAL from a button handler ends the loop; clicks and keys for other
// windows are dropped while their timers and painting go on; only the windows the pump disabled are
// enabled again; the end of the pump's window ends the loop. Every case also runs a watchdog that
// ends a loop that would otherwise wait for ever and reports it as a failure.
#include "utility/qormessagepump.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "platform/gui/controls.h"
#include "platform/gui/testing.h"
#include "utility/qorinputdlg_vo.h"

namespace mv {
namespace {

// Queues a left click on the middle of the widget. The events are posted and not sent, so they
// pass through whichever loop runs next and meet the pump's filter. postEvent takes ownership,
// which is why they are made with new.
void postClick(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // On release the left button is no longer among the buttons held down, hence NoButton.
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Queues a key press and release in the same way. The line edit inserts the text and not the key
// code, so the fixed Key_X serves for other letters too.
void postKey(QWidget* w, const QString& text) {
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, text));
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, text));
}

// A top-level window with one button that counts its clicks, counting its own paint events.
class TestWindow : public QWidget {
 public:
  explicit TestWindow(const QString& title, QWidget* parent = nullptr) : QWidget(parent) {
    // A widget with a parent would otherwise be drawn inside it. The flag makes it a window of its
    // own that the parent still owns.
    if (parent != nullptr) setWindowFlags(Qt::Window);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    button = new QPushButton(title, this);
    edit = new QLineEdit(this);
    layout->addWidget(button);
    layout->addWidget(edit);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    resize(160, 80);
  }
  QPushButton* button;
  QLineEdit* edit;
  int clicks = 0;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    QWidget::paintEvent(e);
  }
};

// Ends the pump after a while when the case did not end it, and tells the test.
class Watchdog {
 public:
  // The timeout keeps a reference to the pump, so the pump must outlive the watchdog. The tests
  // declare the watchdog after the pump, and it is therefore destroyed first.
  explicit Watchdog(QORMESSAGEPUMP& pump) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this, &pump] {
      fired_ = true;
      pump.STOPMODAL();
    });
    // The timer fires through the pump's own loop, so it can end a loop that waits for events but
    // not a handler that never returns.
    timer_.start(20000);
  }
  bool fired() const { return fired_; }

 private:
  QTimer timer_;
  bool fired_ = false;
};

TEST(QorMessagePumpTest, StopModalInAButtonHandlerEndsTheLoop) {
  platform::gui::testing::BoxScript script;
  QORINPUTDLG_VO dlg(nullptr, false);
  QORMESSAGEPUMP pump(dlg);
  int handled = 0;
  // The handler is bound to the control's name in the dialog resource.
  dlg.registerHandler("OKPB", [&] {
    ++handled;
    pump.STOPMODAL();
  });
  Watchdog watchdog(pump);
  // A zero timer fires only once events are processed, so the click is posted from inside DOMODAL.
  QTimer::singleShot(0, [&] { postClick(dlg.oDCOKPB().widget()); });
  pump.DOMODAL();
  EXPECT_FALSE(watchdog.fired()) << "the loop waited for another event";
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(pump.STOP);
  EXPECT_FALSE(pump.isRunning());
  EXPECT_TRUE(dlg.ISVISIBLE()) << "the pump shows a hidden window";
}

TEST(QorMessagePumpTest, OtherWindowsGetNoInputWhileTimersAndPaintingGoOn) {
  // The flag decides whether the children of the pump's own window lose their input as well. Input
  // for other windows is dropped in both runs.
  for (const bool childrenBlocked : {false, true}) {
    platform::gui::testing::BoxScript script;
    TestWindow modal("Modal");
    TestWindow other("Other");
    other.show();
    modal.show();
    // Declared outside the timer's handler, so that the window is still there for the checks after
    // the loop.
    std::unique_ptr<TestWindow> later;
    QORMESSAGEPUMP pump(&modal, childrenBlocked);
    Watchdog watchdog(pump);
    int ticks = 0, paintsBefore = 0;
    bool otherWasDisabled = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      // The first tick posts all the input, the following ones give the loop time to handle it,
      // and the fifth ends the loop.
      if (++ticks == 1) {
        // The state has to be noted during the loop, because the window is enabled again by the
        // time DOMODAL returns.
        otherWasDisabled = !other.isEnabled();
        // A window made during the loop is not disabled: only the filter keeps its input away.
        later = std::make_unique<TestWindow>("Later");
        later->show();
        postClick(other.button);
        postClick(later->button);
        postKey(later->edit, "x");
        postClick(modal.button);
        postKey(modal.edit, "m");
        // update() only schedules a paint event, so a higher count later means that the loop
        // delivered it.
        paintsBefore = other.paints;
        other.update();
      } else if (ticks == 5) {
        pump.STOPMODAL();
      }
    });
    ticker.start(5);
    pump.DOMODAL();
    ticker.stop();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_TRUE(otherWasDisabled);
    EXPECT_EQ(other.clicks, 0);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->clicks, 0) << "children blocked " << childrenBlocked;
    EXPECT_EQ(later->edit->text(), "") << "children blocked " << childrenBlocked;
    EXPECT_EQ(modal.clicks, childrenBlocked ? 0 : 1);
    EXPECT_EQ(modal.edit->text(), childrenBlocked ? "" : "m");
    EXPECT_EQ(ticks, 5) << "timers run during the loop";
    EXPECT_GT(other.paints, paintsBefore) << "painting goes on";
    EXPECT_TRUE(other.isEnabled());
    EXPECT_TRUE(later->isEnabled());
    // Empties the queue before the new click. A click from the loop that had been held back
    // instead of dropped would make the count below 2.
    QApplication::sendPostedEvents();
    postClick(other.button);
    QApplication::sendPostedEvents();
    EXPECT_EQ(other.clicks, 1) << "input reaches the other window again";
  }
}

TEST(QorMessagePumpTest, OnlyTheWindowsThePumpDisabledAreEnabledAgain) {
  platform::gui::testing::BoxScript script;
  // The windows cover the possible states: shown and enabled, shown but already disabled, and
  // never shown. The pump disables only the first kind.
  TestWindow modal("Modal"), enabled("Enabled"), disabled("Disabled"), hidden("Hidden");
  for (TestWindow* w : {&enabled, &disabled, &modal}) w->show();
  disabled.setEnabled(false);
  enabled.activateWindow();
  // Activation arrives through events, so it must be handled before the pump starts. Otherwise the
  // pump could not find this window active.
  QApplication::processEvents();
  QORMESSAGEPUMP pump(&modal);
  Watchdog watchdog(pump);
  WindowList during;
  bool modalEnabled = false;
  // The list is read inside the loop because the pump empties it at the end. Activating the modal
  // window here makes sure that the later return of activation is the pump's work.
  QTimer::singleShot(0, [&] {
    during = pump.disabledWindows();
    modalEnabled = modal.isEnabled();
    modal.activateWindow();
    pump.STOPMODAL();
  });
  pump.DOMODAL();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &enabled) << "the window active before gets activation back";
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], &enabled);
  EXPECT_TRUE(modalEnabled);
  EXPECT_TRUE(enabled.isEnabled());
  EXPECT_FALSE(disabled.isEnabled()) << "disabled before, disabled after";
  EXPECT_TRUE(hidden.isEnabled());
  EXPECT_TRUE(pump.disabledWindows().empty());
}

TEST(QorMessagePumpTest, TheOwnerOfThePumpsWindowIsGuardedNotDisabled) {
  TestWindow owner("Owner");
  // The owner deletes this window as its child, so the test must not do so.
  auto* modal = new TestWindow("Owned", &owner);
  owner.show();
  modal->show();
  QORMESSAGEPUMP pump(modal);
  Watchdog watchdog(pump);
  bool ownerEnabled = false, modalEnabled = false;
  QTimer::singleShot(0, [&] {
    ownerEnabled = owner.isEnabled();
    modalEnabled = modal->isEnabled();
    postClick(owner.button);
    postClick(modal->button);
    // The stop is put off by one more timer, so that both posted clicks are handled first.
    // Stopping right here could leave them in the queue and let the owner's count of 0 pass
    // without proof.
    QTimer::singleShot(0, [&] { pump.STOPMODAL(); });
  });
  pump.DOMODAL();
  EXPECT_TRUE(ownerEnabled);
  EXPECT_TRUE(modalEnabled) << "disabling the owner would have disabled the pump's own window";
  EXPECT_EQ(owner.clicks, 0);
  EXPECT_EQ(modal->clicks, 1);
}

TEST(QorMessagePumpTest, TheEndOfThePumpsWindowEndsTheLoop) {
  struct Case {
    const char* name;
    // Takes the pointer by reference, so that the case which destroys the window can also set it
    // to null.
    std::function<void(TestWindow*&)> end;
  };
  const std::vector<Case> cases = {
      {"destroyed", [](TestWindow*& w) { delete w; w = nullptr; }},
      {"closed", [](TestWindow*& w) { w->close(); }},
  };
  for (const Case& c : cases) {
    platform::gui::testing::BoxScript script;
    TestWindow other("Other");
    other.show();
    auto* modal = new TestWindow("Modal");
    modal->show();
    QORMESSAGEPUMP pump(modal);
    // Names the window that gets activation back, so the result does not depend on which window is
    // active at this moment. The pump clears the field when it has finished.
    pump.ACTIVEWINDOW = &other;
    Watchdog watchdog(pump);
    bool otherWasDisabled = false;
    QTimer::singleShot(0, [&] {
      otherWasDisabled = !other.isEnabled();
      c.end(modal);
    });
    pump.DOMODAL();
    EXPECT_FALSE(watchdog.fired()) << c.name;
    EXPECT_TRUE(otherWasDisabled) << c.name;
    EXPECT_TRUE(other.isEnabled()) << c.name;
    EXPECT_TRUE(pump.ACTIVEWINDOW.isNull()) << c.name;
    // Lets the change of activation take effect before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other) << "activation goes back: " << c.name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the arrow cursor is taken back: " << c.name;
    // Frees the window that was only closed. After the destroyed case the pointer is null and this
    // does nothing.
    delete modal;
  }
}

TEST(QorMessagePumpTest, DisableAndEnableWindowsKeepTheirLists) {
  TestWindow a("A"), b("B"), c("C");
  a.show();
  b.show();
  auto* gone = new TestWindow("Gone");
  gone->show();
  WindowList all = {&a, &b, &c, gone};
  // The window goes after it was put in the list. The call below must pass over such an entry.
  delete gone;
  // The result holds only the windows this call really disabled. Handing just those back to
  // QORENABLEWINDOWS leaves windows that were disabled before as they are.
  const WindowList disabled = QORDISABLEWINDOWS(all, {&b});
  ASSERT_EQ(disabled.size(), 1u) << "c is hidden, gone no longer exists, b is excepted";
  EXPECT_EQ(disabled[0], &a);
  EXPECT_FALSE(a.isEnabled());
  c.setEnabled(false);
  // The second list names exceptions, so c stays disabled although it is in the first.
  QORENABLEWINDOWS({&a, &c}, {&c});
  EXPECT_TRUE(a.isEnabled());
  EXPECT_FALSE(c.isEnabled());
  const WindowList top = QORENUMTHREADWINDOWS();
  EXPECT_NE(std::find(top.begin(), top.end(), &c), top.end()) << "hidden windows are listed too";
  // The call returns the override cursor that was set before, here none, and leaves an arrow in
  // force.
  const std::optional<QCursor> before = QORCURSORARROW();
  EXPECT_FALSE(before.has_value());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
  // Takes the arrow back, as it would otherwise stay for the whole application and disturb later
  // tests.
  QApplication::restoreOverrideCursor();
}

TEST(QorHookWndTest, KeepsItsFiveFields) {
  QWidget w;
  int procedure = 0;
  // The fields keep the very pointers passed in, but the symbol's name comes back in upper case.
  const QORHOOKWND hook(&w, &procedure, nullptr, platform::Symbol("dispatch"), true);
  EXPECT_EQ(hook.HANDLE, &w);
  EXPECT_EQ(hook.WINPROC, &procedure);
  EXPECT_EQ(hook.OBJECT_, nullptr);
  EXPECT_EQ(hook.METHOD_.name(), "DISPATCH");
  EXPECT_TRUE(hook.DEFAULTFIRST);
  EXPECT_FALSE(QORHOOKWND().DEFAULTFIRST);
}

}  // namespace
}  // namespace mv
