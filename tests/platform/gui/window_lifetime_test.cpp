// One owner for a window's lifetime: a data window inside the shell lives in a sub-window that it owns;
// every way of closing (its own CLOSE, the frame's close box, a refused close) leaves no empty frame
// and no deleted widget behind, the close hook runs once per close, and the window object and its Qt
// widgets can go in either order (the tab extras' style included). A frame left at (0,0) opens centred.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

#include "platform/gui/anchoring.h"
#include "platform/gui/controls.h"
#include "platform/gui/tab_extras.h"
#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {
namespace {

// A data window with a tab control and its extras, closing only when allowed.
class TabbedWindow : public DATAWINDOW {
 public:
  explicit TabbedWindow(WINDOW* owner) : DATAWINDOW(owner) {
    ControlResource r;
    r.id = 50;
    r.kind = ControlKind::TabControl;
    r.name = "TABS";
    tabs_ = &static_cast<TABCONTROL&>(addControl(createStandardControl(*this, r)));
    tabs_->APPENDTAB(Symbol("EINS"), "Eins", page1_);
    tabs_->APPENDTAB(Symbol("ZWEI"), "Zwei", page2_);
    extras_ = std::make_unique<TabExtras>(*tabs_);
    widget()->resize(300, 200);
    whenClosed([this] { ++closes; });
  }
  ~TabbedWindow() override {
    extras_.reset();
    tabs_->DELETEALLTABS();
  }
  bool QUERYCLOSE() override { return allow; }
  TABCONTROL& tabs() { return *tabs_; }
  bool allow = true;
  int closes = 0;

 private:
  DATAWINDOW page1_, page2_;  // declared before the extras: they outlive the tab control's pages
  TABCONTROL* tabs_ = nullptr;
  std::unique_ptr<TabExtras> extras_;
};

void settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

TEST(WindowLifetime, EveryWayOfClosingHidesTheFrameWithTheWindow) {
  struct Case {
    const char* how;
    bool allow;
    bool closed;
  };
  const Case cases[] = {{"CLOSE", true, true}, {"frame", true, true}, {"CLOSE", false, false}, {"frame", false, false}};
  SHELLWINDOW shell;
  shell.SIZE({800, 600});
  shell.SHOW();
  for (const Case& c : cases) {
    TabbedWindow w(&shell);
    w.allow = c.allow;
    w.SHOW();
    settle();
    auto* frame = qobject_cast<QMdiSubWindow*>(w.frameWidget());
    ASSERT_NE(frame, nullptr) << "inside the shell the window lives in its own sub-window";
    EXPECT_EQ(windowFrame(w), frame);
    EXPECT_FALSE(frame->testAttribute(Qt::WA_DeleteOnClose)) << "Qt's close never deletes it";
    if (std::string(c.how) == "CLOSE") {
      w.CLOSE();
    } else {
      frame->close();  // the close box
    }
    settle();
    EXPECT_EQ(w.ISCLOSED(), c.closed) << c.how << " " << c.allow;
    EXPECT_EQ(w.closes, c.closed ? 1 : 0) << c.how << " " << c.allow;
    EXPECT_EQ(frame->isVisible(), !c.closed) << c.how << " " << c.allow << ": no empty frame";
    EXPECT_NE(w.widget(), nullptr) << "the widget stays until the window goes";
    if (c.closed) {
      w.SHOW();  // a closed window shown again is open again, frame and all
      settle();
      EXPECT_TRUE(frame->isVisible());
      EXPECT_FALSE(w.ISCLOSED());
    }
    w.HIDE();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(w.ISCLOSED()) << "hidden is not closed";
  }
}

TEST(WindowLifetime, TheWindowAndItsWidgetsGoInEitherOrder) {
  SHELLWINDOW shell;
  shell.SHOW();
  {
    // The window first: its frame goes with it.
    auto w = std::make_unique<TabbedWindow>(&shell);
    w->SHOW();
    settle();
    QPointer<QWidget> frame = w->frameWidget();
    QPointer<QTabBar> bar = w->tabs().tabWidget()->tabBar();
    w.reset();
    settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(bar.isNull());
  }
  {
    // Qt first (the frame deleted, as a close with delete-on-close or a parent going would): the
    // window object, its controls and its tab extras are destroyed afterwards without touching it.
    auto w = std::make_unique<TabbedWindow>(&shell);
    w->SHOW();
    settle();
    delete w->frameWidget();
    EXPECT_EQ(w->widget(), nullptr);
    EXPECT_EQ(w->frameWidget(), nullptr);
    EXPECT_FALSE(w->ISVISIBLE());
    w->CLOSE();
    w->HIDE();
    w.reset();
  }
  EXPECT_TRUE(shell.mdiArea()->subWindowList().isEmpty());
}

TEST(WindowLifetime, AFrameNeverPlacedOpensCentredOnWhatItOpensOver) {
  SHELLWINDOW shell;
  shell.SIZE({900, 700});
  shell.SHOW();
  settle();
  DATAWINDOW inside(&shell);
  inside.widget()->resize(300, 200);
  inside.SHOW();
  settle();
  QWidget* frame = inside.frameWidget();
  const QSize room = shell.mdiArea()->viewport()->size();
  EXPECT_EQ(frame->pos(), QPoint((room.width() - frame->width()) / 2, (room.height() - frame->height()) / 2));
  // One placed by its caller keeps its place.
  DATAWINDOW placed(&shell);
  placed.widget()->resize(200, 100);
  placed.SHOW();
  placed.frameWidget()->move(30, 40);
  settle();
  EXPECT_EQ(placed.frameWidget()->pos(), QPoint(30, 40));
}

}  // namespace
}  // namespace mv::platform::gui
