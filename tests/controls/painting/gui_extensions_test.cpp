// The window-library additions: menu assignment with INITMENU first, check and enable states by a
// logic value, toolbar buttons as pairs, window placement as text (round trip, clamping to the
// screens) and the command toolbar's stop on the menu command road.
#include "controls/painting/gui_extensions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace mv {
namespace {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

// The popup's id=100 matters: the INITMENU test fetches the popup with GETSUBMENU(100) and expects
// the same number in the recorded calls. The check and enable test works on item 101.
constexpr const char* kExtensionsMenu = R"(menu menTest
popup _DATEI "&Datei" id=100
  item 101 OEFFNEN "&Öffnen"
  item 102 DRUCKEN "&Drucken"
end
)";

// A menu that records its INITMENU calls and whether its window had a menu bar at the time.
class RecordingMenu : public gui::MENU {
 public:
  // Only a reference to the window is kept, so the window has to be declared before the menu and
  // outlive it.
  RecordingMenu(const gui::MenuResource& r, gui::APPWINDOW& w) : MENU(r), window(w) {}
  void INITMENU(int popup) override {
    calls.push_back(popup);
    // One entry is added per call, in step with calls; only the front entry, from the run inside
    // ASSIGNMENU, is checked.
    barAtFirstCall.push_back(window.mainWindow()->menuWidget() != nullptr);
  }
  gui::APPWINDOW& window;
  std::vector<int> calls;
  std::vector<bool> barAtFirstCall;
};

TEST(GuiExtensionsTest, AssigningAMenuRunsItsInitMenuFirst) {
  gui::SHELLWINDOW shell;
  RecordingMenu menu(gui::parseMenuResource(kExtensionsMenu).value(), shell);
  ASSIGNMENU(shell, menu);
  // The argument 0 stands for the menu as a whole, not a popup. ASSERT stops the test here if
  // nothing was recorded, because front() on an empty vector is undefined.
  ASSERT_EQ(menu.calls, (std::vector<int>{0}));
  EXPECT_FALSE(menu.barAtFirstCall.front());
  EXPECT_NE(shell.mainWindow()->menuWidget(), nullptr);
  // Each popup about to open passes the menu's hook with its id.
  menu.GETSUBMENU(100)->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_EQ(menu.calls, (std::vector<int>{0, 100}));
  menu.GETSUBMENU(100)->hide();
}

TEST(GuiExtensionsTest, CheckAndEnableStatesByLogicValue) {
  // The menu and the toolbar serve all cases, so the state left by one row is the starting state
  // of the next.
  gui::MENU menu(gui::parseMenuResource(kExtensionsMenu).value());
  gui::TOOLBAR bar;
  bar.APPENDITEM(1, 101, "Öffnen");
  struct Case { const char* name; Usual flag; bool on; };
  // Only a logical true switches a state on; NIL, the number 1 and the text "T" all count as off.
  const Case cases[] = {{"true", Usual(true), true},  {"false", Usual(false), false}, {"NIL", Usual(), false},
                        {"1", Usual(1), false},        {"text", Usual("T"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The opposite state is set first so that the next call has to change something: for "1" the
    // item is checked here, and Usual(1) must then clear it.
    SETCHECKSTATE(menu, 101, Usual(!c.on));
    SETCHECKSTATE(menu, 101, c.flag);
    EXPECT_EQ(menu.ISCHECKED(101), c.on);
    SETENABLESTATE(menu, 101, c.flag);
    EXPECT_EQ(menu.ISENABLED(101), c.on);
    SETCHECKSTATE(bar, 101, Usual(!c.on));
    SETCHECKSTATE(bar, 101, c.flag);
    EXPECT_EQ(bar.ISCLICKED(101), c.on);
    SETENABLESTATE(bar, 101, c.flag);
    EXPECT_EQ(bar.ISENABLED(101), c.on);
  }
}

TEST(GuiExtensionsTest, ToolbarButtonsAsPairs) {
  gui::TOOLBAR empty;
  EXPECT_FALSE(TOOLBARBUTTONS(empty).has_value());  // not placed and no buttons
  gui::TOOLBAR bar;
  bar.APPENDITEM(1, 17887, "Zeugnisdaten");
  bar.APPENDSEPARATOR();
  bar.APPENDITEM(7, 17896, "Beenden");
  using Pairs = std::vector<std::pair<int, int>>;
  // Each pair is command id first, image number second, the reverse of the APPENDITEM arguments:
  // APPENDITEM(7, 17896, ...) gives {17896, 7}. The separator adds no pair.
  EXPECT_EQ(TOOLBARBUTTONS(bar), (Pairs{{17887, 1}, {17896, 7}}));
  gui::SHELLWINDOW shell;
  gui::TOOLBAR placed;
  placed.attach(shell);
  ASSERT_TRUE(TOOLBARBUTTONS(placed).has_value());  // placed: an empty list
  EXPECT_TRUE(TOOLBARBUTTONS(placed)->empty());
}

// A part that is not a number becomes 0, and an empty text gives one element, 0, because split
// keeps empty parts.
std::vector<int> numbers(const QString& text) {
  std::vector<int> out;
  for (const QString& p : text.split(',')) out.push_back(p.toInt());
  return out;
}

TEST(GuiExtensionsTest, PlacementRoundTrip) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  gui::SHELLWINDOW shell;
  shell.SHOW();
  shell.widget()->setGeometry(screen.left() + 40, screen.top() + 30, 300, 200);
  QApplication::processEvents();
  std::vector<int> n = numbers(PLACEMENT(shell));
  ASSERT_EQ(n.size(), 10u);
  EXPECT_EQ(n[1], 1);
  // Numbers 6 to 9 are left, top, right and bottom, with right and bottom as left plus width and
  // top plus height: 40 + 300 = 340, where QRect::right() would give 339.
  EXPECT_EQ((std::vector<int>(n.begin() + 6, n.end())),
            (std::vector<int>{screen.left() + 40, screen.top() + 30, screen.left() + 340, screen.top() + 230}));

  // Maximised: 3 as the second number, the restored rectangle kept; assigning it maximises again.
  shell.SHOW(gui::SHOWZOOMED);
  QApplication::processEvents();
  const QString maximised = PLACEMENT(shell);
  EXPECT_EQ(numbers(maximised)[1], 3);
  shell.SHOW(gui::SHOWNORMAL);
  QApplication::processEvents();
  EXPECT_FALSE(shell.widget()->isMaximized());
  // The window is back to normal by now, so only the stored 3 in the text can maximise it again.
  PLACEMENT(shell, Usual(maximised.toStdString()));
  QApplication::processEvents();
  EXPECT_TRUE(shell.widget()->isMaximized());

  // Negative coordinates are written with a minus sign and read back unchanged while the title
  // stays reachable (a sub-window of the shell, placed in the shell's area).
  shell.SHOW(gui::SHOWNORMAL);
  shell.widget()->resize(640, 480);
  gui::DATAWINDOW list(&shell);
  list.SHOW();
  QApplication::processEvents();
  const std::string negative = "0,1,-1,-1,-1,-1,-20,-5,380,295";
  EXPECT_EQ(PLACEMENT(list, Usual(negative)).asString(), negative);
  QApplication::processEvents();
  EXPECT_EQ(PLACEMENT(list).toStdString(), negative);
  // The rectangle belongs to the parent of the list's widget. Its size comes from the edges: 380 -
  // (-20) = 400 and 295 - (-5) = 300.
  EXPECT_EQ(list.widget()->parentWidget()->geometry(), QRect(-20, -5, 400, 300));

  // Nine numbers change nothing; the window is shown.
  const QRect before = shell.widget()->geometry();
  // Hidden first, so that ISVISIBLE below proves the assignment itself shows the window, even with
  // a text it does not apply.
  shell.HIDE();
  PLACEMENT(shell, Usual("0,1,-1,-1,-1,-1,5,5,100"));
  EXPECT_EQ(shell.widget()->geometry(), before);
  EXPECT_TRUE(shell.ISVISIBLE());
  PLACEMENT(shell, Usual());
  EXPECT_EQ(shell.widget()->geometry(), before);
}

TEST(GuiExtensionsTest, AStoredPlacementComesBackOnAScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  gui::SHELLWINDOW shell;
  PLACEMENT(shell, Usual("0,1,-1,-1,-1,-1,9000,7000,9400,7300"));
  QApplication::processEvents();
  EXPECT_TRUE(screen.contains(shell.widget()->geometry())) << PLACEMENT(shell).toStdString();
  // The size survives the move back: 9400 - 9000 = 400 and 7300 - 7000 = 300.
  EXPECT_EQ(shell.widget()->size(), QSize(400, 300));

  // The second area lies left of the first, so negative x values down to -1024 are on a screen.
  const std::vector<QRect> areas{QRect(0, 0, 800, 600), QRect(-1024, 0, 1024, 768)};
  struct Case { const char* name; QRect wanted; QRect expected; };
  // A rectangle moves only when its title is out of reach: "far right" ends at x = 800 - 400 =
  // 400, "title below the screens" at y = 600 - 300 = 300. An oversized one is cut to the area's
  // 800 × 600 but stays at 10, 10, and a missing size becomes 120 × 40.
  const Case cases[] = {
      {"on the screen", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},
      {"partly off, title reachable", QRect(-300, 550, 400, 300), QRect(-300, 550, 400, 300)},
      {"on the second screen", QRect(-900, 100, 400, 300), QRect(-900, 100, 400, 300)},
      {"far right", QRect(5000, 100, 400, 300), QRect(400, 100, 400, 300)},
      {"above every screen", QRect(100, -2000, 400, 300), QRect(100, 0, 400, 300)},
      {"title below the screens", QRect(100, 790, 400, 300), QRect(100, 300, 400, 300)},
      {"absurdly large", QRect(10, 10, 50000, 40000), QRect(10, 10, 800, 600)},
      {"no size", QRect(10, 10, 0, -5), QRect(10, 10, 120, 40)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampPlacement(c.wanted, areas), c.expected) << c.name;
  }
}

// Notes every id it is asked about and claims only the one equal to handles; with the default 0 it
// declines the ids 7 and 8 used below.
class CountingToolbar : public CommandToolbar {
 public:
  bool __COMMANDEVENT(int itemId, gui::WINDOW&) override {
    asked.push_back(itemId);
    return itemId == handles;
  }
  std::vector<int> asked;
  int handles = 0;
};

// A window with a place in the owner chain that can also name a toolbar. The toolbar pointer is
// not owned and may be null.
class ExtensionsHost : public gui::DATAWINDOW, public CommandToolbarHost {
 public:
  explicit ExtensionsHost(gui::WINDOW* owner = nullptr) : DATAWINDOW(owner) {}
  CommandToolbar* commandToolbar() override { return toolbar; }
  CommandToolbar* toolbar = nullptr;
};

TEST(GuiExtensionsTest, CommandsWithoutHyperlabelGoToACommandToolbarUpTheOwners) {
  // The toolbars are declared before the windows that point to them, so they are destroyed after
  // them.
  CountingToolbar outerBar, innerBar;
  ExtensionsHost outer;
  outer.toolbar = &outerBar;
  outerBar.handles = 7;
  ExtensionsHost inner(&outer);
  inner.toolbar = &innerBar;
  // Id 7 is one the outer bar would claim, so the false result comes from the event name alone.
  gui::MenuCommandEvent named{7, gui::HYPERLABEL{Symbol("DRUCKEN"), "", "", ""}, nullptr};
  EXPECT_FALSE(PREMENUCOMMAND(inner, named));
  EXPECT_TRUE(innerBar.asked.empty());  // not even asked
  gui::MenuCommandEvent bare{7, gui::HYPERLABEL{}, nullptr};
  // The inner bar declines 7, the request passes to the owner's bar, and that one takes it; each
  // is asked exactly once.
  EXPECT_TRUE(PREMENUCOMMAND(inner, bare));
  EXPECT_EQ(innerBar.asked, (std::vector<int>{7}));
  EXPECT_EQ(outerBar.asked, (std::vector<int>{7}));
  // No bar claims 8, so the walk runs out of owners and reports the command as not handled.
  bare.ITEMID = 8;
  EXPECT_FALSE(PREMENUCOMMAND(inner, bare));
}

}  // namespace
}  // namespace mv
