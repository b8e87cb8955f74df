// The extended tab control: dynamic tabs and their hot-key codes, positions after deletion and
// insertion, fonts and colours by name, the owner's veto and notification, disabled tabs skipped by
// mouse, keys and hot keys, the edit mode, and the owner registrations.
#include "helpers/windows/ic20tabcontrol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>

#include "controls/display_settings.h"

namespace mv {
namespace {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

// Counts the registrations so that a test can tell one registration from none or from several.
class Registry : public DynControlRegistry {
 public:
  void REGISTERDYNCONTROL(IC20TABCONTROL&) override { ++registered; }
  int registered = 0;
};

// Plays every owner role the control can turn to. The questions and notices go into one log, so
// their order can be checked as well, and the two flags decide the answers. Both start as true so
// that a test has to ask for a veto.
class Owner : public gui::DATAWINDOW,
              public TabChangeOwner,
              public TabHotKeyOwner,
              public DynControlOwner,
              public ResizeHandlingOwner {
 public:
  bool TABCANCHANGED(Symbol from, Symbol to) override {
    log.push_back("can " + name(from) + ">" + name(to));
    return allowCan;
  }
  bool TABQUERYCHANGE(Symbol from, Symbol to) override {
    log.push_back("query " + name(from) + ">" + name(to));
    return allowQuery;
  }
  void TABWASCHANGED(Symbol from, Symbol to) override { log.push_back("was " + name(from) + ">" + name(to)); }
  void _REGISTERHOTKEYCONTROL(IC20TABCONTROL& c) override { hotKeyControl = &c; }
  void _REGISTERDYNCONTROL(IC20TABCONTROL&) override { ++dynRegistered; }
  DynControlRegistry* RESIZEHANDLING() override { return &registry; }
  // A null symbol becomes an empty text, which is why a notice without an old tab appears in the
  // log as "was >A".
  static std::string name(Symbol s) { return s.isNull() ? std::string() : std::string(s.name()); }

  std::vector<std::string> log;
  bool allowCan = true, allowQuery = true;
  IC20TABCONTROL* hotKeyControl = nullptr;
  int dynRegistered = 0;
  Registry registry;
};

// A page that can be editing and counts the edit-mode calls.
class Page : public gui::DATAWINDOW, public EditProcessPage, public TogglePage {
 public:
  bool INEDITPROCESS() const override { return editing; }
  void TOGGLE() override { ++toggled; }
  bool editing = false;
  int toggled = 0;
};

class TabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.widget()->resize(500, 300);
    gui::ControlResource r;
    r.id = 60;
    r.kind = gui::ControlKind::TabControl;
    r.name = "TABS";
    // The cast is valid because create has just made an object of this class. The pointer only
    // refers to the control, and the fixture does not delete it.
    tabs = &static_cast<IC20TABCONTROL&>(owner.addControl(IC20TABCONTROL::create(owner, r)));
    tabs->widget()->setGeometry(0, 0, 480, 280);
    owner.SHOW();
    // The pending events are handled so that the tab bar is laid out; clicks take their position
    // from the tab rectangles.
    QApplication::processEvents();
  }
  QTabBar* bar() { return tabs->tabWidget()->tabBar(); }
  // Gives the tabs A, B and C the bar positions 0, 1 and 2, with the letter behind the ampersand
  // as the hot key. A failed assertion leaves only this helper, not the test that called it.
  void abc() {
    for (const char* s : {"A", "B", "C"}) ASSERT_TRUE(tabs->APPENDDYNAMICTAB(Symbol(s), QString("Tab &") + s));
    QApplication::processEvents();
  }
  Symbol selected() { return tabs->SELECTEDTAB(); }
  void key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    // The event goes straight to the tab bar and is handled before the call returns, so the
    // selection can be checked at once and no keyboard focus is needed.
    QApplication::sendEvent(bar(), &press);
  }
  bool click(int index) {
    const QPoint at = index >= 0 ? bar()->tabRect(index).center() : QPoint(bar()->width() - 2, 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, bar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, bar()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar(), &up);
    // The result belongs to the press, not to the release: it tells whether the bar took the press
    // for itself.
    return down.isAccepted();
  }

  Page first, second;  // pages outlive the tab control
  // Members are destroyed in reverse order, so the owner, declared after the pages, goes first and
  // the pages are still there while it is taken down.
  Owner owner;
  IC20TABCONTROL* tabs = nullptr;
};

TEST_F(TabTest, DynamicTabsCaptionsAndHotKeyCodes) {
  EXPECT_EQ(owner.hotKeyControl, tabs);  // told at creation
  struct Case { const char* symbol; QString caption; QString shown; int hotKey; };
  // The hot key is the upper-case code of the letter after the ampersand: "&noten" gives N, which
  // is 78. An ampersand at the end or none at all gives 0. An empty caption is replaced by the
  // symbol's name.
  const Case cases[] = {
      {"NOTEN", "&noten", "&noten", 78},
      {"ENDE", "Ende&", "Ende&", 0},
      {"OHNE", "Ohne", "Ohne", 0},
      {"LEER", "", "LEER", 0},
      {"UMLAUT", "Ü&bersicht", "Ü&bersicht", 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    ASSERT_TRUE(tabs->APPENDDYNAMICTAB(Symbol(c.symbol), c.caption));
    EXPECT_EQ(tabs->GETTABTEXT(Symbol(c.symbol)), c.shown);
    // This has to stop the test on failure, because the next line uses the pointer.
    ASSERT_NE(tabs->dynamicTab(Symbol(c.symbol)), nullptr);
    EXPECT_EQ(tabs->dynamicTab(Symbol(c.symbol))->hotKey, c.hotKey);
    EXPECT_TRUE(bar()->tabIcon(tabs->__GETINDEXFROMSYMBOL(Symbol(c.symbol))).isNull());  // no image
  }
  // A symbol can stand for only one tab, so the second attempt is refused and the first tab keeps
  // its data.
  EXPECT_FALSE(tabs->APPENDDYNAMICTAB(Symbol("NOTEN"), "Doppelt"));
  EXPECT_EQ(tabs->dynamicTab(Symbol("NOTEN"))->page, Symbol("NOTEN"));
  EXPECT_EQ(tabs->GETTABPAGE(Symbol("NOTEN")), nullptr);  // a dynamic tab has no page window
  EXPECT_TRUE(tabs->CHANGETABTEXT(Symbol("NOTEN"), "Zensuren"));
  EXPECT_EQ(tabs->dynamicTab(Symbol("NOTEN"))->hotKey, 78);  // the hot key stays
  // Unlike appending, a later change to an empty caption is refused and not replaced by the
  // symbol's name.
  EXPECT_FALSE(tabs->CHANGETABTEXT(Symbol("NOTEN"), ""));
  EXPECT_FALSE(tabs->CHANGETABTEXT(Symbol("FEHLT"), "x"));
  EXPECT_EQ(tabs->GETTABTEXT(Symbol("FEHLT")), "");
  // An image from the control's list.
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(Qt::red);
  tabs->IMAGELIST(std::make_shared<gui::IMAGELIST>(strip));
  // The position for inserting counts from 1 while the tab bar counts from 0, so the new tab is
  // found at index 0.
  ASSERT_TRUE(tabs->INSERTDYNAMICTAB(1, Symbol("BILD"), "", 2));
  EXPECT_FALSE(bar()->tabIcon(0).isNull());
  EXPECT_EQ(tabs->GETTABTEXT(Symbol("BILD")), "");  // inserted captions are not replaced
}

TEST_F(TabTest, PositionsComeFromTheTabBar) {
  abc();
  EXPECT_TRUE(tabs->DELETETAB(Symbol("B")));
  // C was at index 2 and moves up when B is deleted. A position remembered from the time of
  // appending would now be wrong.
  EXPECT_EQ(tabs->__GETINDEXFROMSYMBOL(Symbol("C")), 1);
  EXPECT_EQ(tabs->__GETSYMBOLFROMINDEX(1), Symbol("C"));
  // An unknown symbol gives -1, and an index behind the last tab gives a null symbol.
  EXPECT_EQ(tabs->__GETINDEXFROMSYMBOL(Symbol("B")), -1);
  EXPECT_TRUE(tabs->__GETSYMBOLFROMINDEX(5).isNull());
  EXPECT_EQ(tabs->DYNTABS().size(), 2u);
  EXPECT_FALSE(tabs->DELETETAB(Symbol("B")));
  // Inserting before them moves the others on.
  ASSERT_TRUE(tabs->INSERTDYNAMICTAB(1, Symbol("D"), "D", 0));
  EXPECT_EQ(tabs->__GETINDEXFROMSYMBOL(Symbol("A")), 1);
  EXPECT_EQ(tabs->__GETINDEXFROMSYMBOL(Symbol("C")), 2);
  // A library tab with a page of its own sits among them.
  ASSERT_TRUE(tabs->INSERTTAB(0, Symbol("SEITE"), "Seite", first));
  EXPECT_EQ(tabs->GETTABPAGE(1), &first);
  EXPECT_EQ(tabs->GETEXISTINGPAGEFROMSYMBOL(Symbol("SEITE")), &first);
  EXPECT_EQ(tabs->__GETINDEXFROMSYMBOL(Symbol("C")), 3);
  // C is disabled first so that the list of disabled tabs has an entry which deleting all tabs
  // must clear.
  tabs->DISABLE(Symbol("C"));
  EXPECT_TRUE(tabs->DELETEALLTABS());
  EXPECT_TRUE(tabs->DYNTABS().empty());
  EXPECT_TRUE(tabs->DISABLEDTABS().empty());
  EXPECT_EQ(tabs->TABCOUNT(), 0);
}

TEST_F(TabTest, FontsAndColoursByName) {
  abc();
  EXPECT_EQ(tabs->TABFONTCOLORGET(Symbol("A")), Symbol("DEFAULT"));
  EXPECT_TRUE(tabs->TABFONTCOLORGET(Symbol("FEHLT")).isNull());
  using platform::Usual;
  // An entry consists of a name, the value for enabled tabs and the value for disabled ones. The
  // lowest byte of a colour is red, so 0x0000C0 is a red of 192, and 0x808080 has 128 in each
  // part.
  const Usual red = Usual::makeArray({Usual(Symbol("ROT")), Usual(0x0000C0), Usual(0x808080)});
  struct Case { const char* name; Usual entry; bool added; };
  const Case cases[] = {
      {"new name", red, true},
      {"name taken", Usual::makeArray({Usual(Symbol("DEFAULT")), Usual(1), Usual(2)}), false},
      {"two elements", Usual::makeArray({Usual(Symbol("ZWEI")), Usual(1)}), false},
      {"name no symbol", Usual::makeArray({Usual("GRUEN"), Usual(1), Usual(2)}), false},
      {"not an array", Usual(5), false},
  };
  for (const Case& c : cases) EXPECT_EQ(tabs->TABFONTCOLORADD(c.entry), c.added) << c.name;
  // One of the five entries was accepted, which together with the default makes two.
  EXPECT_EQ(tabs->TABCOLORS().size(), 2u);

  // An unknown colour name is refused, and the tab keeps the entry it had.
  EXPECT_FALSE(tabs->TABFONTCOLORSET(Symbol("A"), Symbol("BLAU")));
  EXPECT_EQ(tabs->TABFONTCOLORGET(Symbol("A")), Symbol("DEFAULT"));
  EXPECT_TRUE(tabs->TABFONTCOLORSET(Symbol("A"), Symbol("ROT")));
  EXPECT_EQ(tabs->TABFONTCOLORGET(Symbol("A")), Symbol("ROT"));
  EXPECT_EQ(bar()->tabTextColor(0), QColor(192, 0, 0));

  gui::FONT big(gui::FONTANY, 12, "Arial");
  gui::FONT grey(gui::FONTANY, 10, "Arial");
  // The second font differs from the first in both size and slant, so the checks further down can
  // tell which of the two a tab uses.
  grey.ITALIC(true);
  EXPECT_TRUE(tabs->TABFONTSTYLEADD(Usual::makeArray({Usual(Symbol("GROSS")), fontValue(big), fontValue(grey)})));
  // This entry is built just like the one before it, so the refusal rests on its name alone.
  EXPECT_FALSE(tabs->TABFONTSTYLEADD(Usual::makeArray({Usual(Symbol("ITALICS")), fontValue(big), fontValue(grey)})));
  EXPECT_TRUE(tabs->TABFONTSTYLESET(Symbol("B"), Symbol("GROSS")));
  EXPECT_EQ(tabs->extras().tabFont(Symbol("B")).pointSize(), 12);
  EXPECT_FALSE(tabs->TABFONTSTYLESET(Symbol("B"), Symbol("KLEIN")));

  // A disabled tab shows the second font and the second colour of its entries.
  tabs->TABFONTCOLORSET(Symbol("B"), Symbol("ROT"));
  // Disabling alone switches B to the second values of entries chosen earlier: from 12 points to
  // 10 and italic, and from red to grey. Nothing has to be set again.
  tabs->DISABLE(Symbol("B"));
  EXPECT_EQ(bar()->tabTextColor(1), QColor(128, 128, 128));
  EXPECT_TRUE(tabs->extras().tabFont(Symbol("B")).italic());
  EXPECT_EQ(tabs->extras().tabFont(Symbol("B")).pointSize(), 10);
  EXPECT_FALSE(bar()->isTabEnabled(1));
  tabs->DISABLE(Symbol("C"));
  // C still has the default entry, whose colour for disabled tabs is the system's grey text.
  EXPECT_EQ(bar()->tabTextColor(2), gui::COLOR::system(gui::SystemColor::GRAYTEXT).toQColor());
  // The default tab font: "MS Sans Serif" with a cell 8 pixels high.
  EXPECT_EQ(tabs->TABFONTS().front().enabled.FONTNAME(), "MS Sans Serif");
  EXPECT_EQ(tabs->TABFONTS().front().enabled.HEIGHT_X(), 8);
  EXPECT_TRUE(tabs->TABFONTS()[1].enabled.ITALIC());
}

TEST_F(TabTest, TheOwnerIsAskedBeforeAndToldAfter) {
  abc();
  ASSERT_EQ(selected(), Symbol("A"));
  // Building the tabs can already have caused entries, so the log is emptied to hold just the
  // change under test.
  owner.log.clear();
  owner.allowCan = false;
  click(1);
  EXPECT_EQ(selected(), Symbol("A"));
  // The first refusal ends the questions, so the second one is not asked. The closing notice is
  // sent all the same and names the tab that was wanted, B, although A stays selected.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"can A>B", "was A>B"}));
  owner.log.clear();
  owner.allowCan = true;
  owner.allowQuery = false;
  click(2);
  EXPECT_EQ(selected(), Symbol("A"));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"can A>C", "query A>C", "was A>C"}));
  owner.log.clear();
  owner.allowQuery = true;
  click(2);
  EXPECT_EQ(selected(), Symbol("C"));
  // This log is the same as for the refused change before it, so the notice does not show whether
  // a change took place. Only the selected tab does.
  EXPECT_EQ(owner.log, (std::vector<std::string>{"can A>C", "query A>C", "was A>C"}));
  // Selecting in code asks too, and tells the owner once more with an empty old tab.
  owner.log.clear();
  tabs->SELECTTAB(Symbol("A"));
  EXPECT_EQ(selected(), Symbol("A"));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"can C>A", "query C>A", "was C>A", "was >A"}));
  // The first tab is reached like any other (the old tab is the one the bar shows).
  tabs->SELECTTAB(Symbol("B"));
  click(0);
  EXPECT_EQ(selected(), Symbol("A"));
  // Without owner notification nobody is asked.
  owner.log.clear();
  tabs->NOTIFYOWNER(false);
  // The refusal is set on purpose: the click can succeed only because the owner is not asked.
  owner.allowCan = false;
  click(1);
  EXPECT_EQ(selected(), Symbol("B"));
  EXPECT_TRUE(owner.log.empty());
}

TEST_F(TabTest, KeysAndClicksSkipDisabledTabs) {
  abc();
  tabs->DISABLE(Symbol("B"));
  // Each step first selects its own starting tab and so does not depend on the one before. With B
  // at index 1 disabled, Right goes from 0 directly to 2, and Left goes back the same way.
  struct Step { const char* what; int key; const char* from; const char* to; };
  const Step steps[] = {
      {"Right on A", Qt::Key_Right, "A", "C"},
      {"Left on C", Qt::Key_Left, "C", "A"},
      {"End", Qt::Key_End, "A", "C"},
      {"Home", Qt::Key_Home, "C", "A"},
      {"Left on the first: no wrap", Qt::Key_Left, "A", "A"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    tabs->SELECTTAB(Symbol(s.from));
    key(s.key);
    EXPECT_EQ(selected(), Symbol(s.to));
  }
  // Every tab after the current one disabled: Right keeps it, and the key is taken.
  tabs->DISABLE(Symbol("C"));
  // The event is built here and not by the helper, because its accepted state is read after
  // sending.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(bar(), &right);
  EXPECT_EQ(selected(), Symbol("A"));
  EXPECT_TRUE(right.isAccepted());
  // A click on a disabled tab selects nothing; a click beside the tabs goes to the library.
  EXPECT_TRUE(click(1));
  EXPECT_EQ(selected(), Symbol("A"));
  // C has to be enabled before it can be selected, and it is selected before A is disabled,
  // because disabling the selected tab would move the selection by itself.
  tabs->ENABLE(Symbol("C"));
  // With the first tab disabled, Home goes to the first enabled one.
  tabs->SELECTTAB(Symbol("C"));
  tabs->DISABLE(Symbol("A"));
  key(Qt::Key_Home);
  EXPECT_EQ(selected(), Symbol("C"));
  tabs->ENABLE(Symbol("B"));
  key(Qt::Key_Home);
  EXPECT_EQ(selected(), Symbol("B"));
  // Ctrl+Tab moves on with wrapping, past disabled tabs.
  key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(selected(), Symbol("C"));
  key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(selected(), Symbol("B"));
}

TEST_F(TabTest, DisableEnableAndSearch) {
  abc();
  tabs->SELECTTAB(Symbol("B"));
  tabs->DISABLE(Symbol("B"));  // the selected tab gives way to the first enabled one
  EXPECT_EQ(selected(), Symbol("A"));
  // Disabling B a second time must not enter it twice, which the comparison with a list of one
  // symbol shows.
  tabs->DISABLE(Symbol("B"));
  EXPECT_EQ(tabs->DISABLEDTABS(), (std::vector<Symbol>{Symbol("B")}));
  EXPECT_FALSE(tabs->ISENABLED(Symbol("B")));
  // A null symbol names no tab and counts as enabled.
  EXPECT_TRUE(tabs->ISENABLED(Symbol()));
  tabs->ENABLE(Symbol("C"));  // not disabled: only drawn again
  EXPECT_EQ(tabs->DISABLEDTABS().size(), 1u);
  // Called without a symbol, neither function touches the list: B stays its only entry.
  tabs->DISABLE();
  tabs->ENABLE();
  EXPECT_EQ(tabs->DISABLEDTABS().size(), 1u);
  EXPECT_TRUE(tabs->widget()->isEnabled());  // the control itself stays enabled
  EXPECT_TRUE(tabs->SEARCHTAB(Usual("x")).isNull());
  EXPECT_EQ(tabs->SEARCHTAB(Usual(7)), Symbol("A"));
  EXPECT_EQ(tabs->SEARCHTAB(Usual(2)), Symbol("C"));
  EXPECT_EQ(tabs->SEARCHTAB(Usual(4)), Symbol("C"));
  EXPECT_EQ(tabs->GETSYMITEMFROMPOS({bar()->tabRect(2).center().x(), bar()->tabRect(2).center().y()}), Symbol("C"));
  EXPECT_TRUE(tabs->GETSYMITEMFROMPOS({-5, -5}).isNull());
  EXPECT_TRUE(tabs->DELETETAB(Symbol("B")));
  EXPECT_TRUE(tabs->DISABLEDTABS().empty());  // a deleted tab leaves the list
  EXPECT_FALSE(tabs->AUTOSIZE(Usual(true)));
  // A value that is no number leaves the padding unchanged as a whole, so the valid 2 is not taken
  // over either.
  tabs->PADTABS(Usual("x"), Usual(2));
  EXPECT_EQ(tabs->PADDING(), (gui::Dimension{0, 0}));
  tabs->PADTABS(Usual(6), Usual(2));
  EXPECT_EQ(tabs->PADDING(), (gui::Dimension{6, 2}));
}

TEST_F(TabTest, TheEditModeDisablesTheOtherTabs) {
  ASSERT_TRUE(tabs->APPENDTAB(Symbol("ERSTE"), "Erste", first));
  ASSERT_TRUE(tabs->APPENDTAB(Symbol("ZWEITE"), "Zweite", second));
  ASSERT_TRUE(tabs->APPENDDYNAMICTAB(Symbol("IMMER"), "Immer"));
  ASSERT_TRUE(tabs->APPENDDYNAMICTAB(Symbol("SONST"), "Sonst"));
  // This mode exempts a tab from the edit mode. A tab that was given no mode answers with DYNAMIC.
  tabs->SETENABLEMODE(Symbol("IMMER"), Symbol("TABENABLEALWAYS"));
  EXPECT_EQ(tabs->GETENABLEMODE(Symbol("IMMER")), Symbol("TABENABLEALWAYS"));
  EXPECT_EQ(tabs->GETENABLEMODE(Symbol("ERSTE")), Symbol("DYNAMIC"));
  // The edited page has to belong to the selected tab before TOGGLE is called, since that tab
  // stays usable while the others are locked.
  tabs->SELECTTAB(Symbol("ZWEITE"));
  second.editing = true;
  tabs->TOGGLE();
  // ZWEITE is missing from the list as the tab being edited, and IMMER because of its mode. Both
  // pages are told exactly once, including the one whose tab was just disabled.
  EXPECT_EQ(tabs->DISABLEDTABS(), (std::vector<Symbol>{Symbol("ERSTE"), Symbol("SONST")}));
  EXPECT_EQ(first.toggled, 1);
  EXPECT_EQ(second.toggled, 1);
  second.editing = false;
  // The same call also ends the edit mode: the page no longer reports editing, so the tabs
  // disabled before are released.
  tabs->TOGGLE();
  EXPECT_TRUE(tabs->DISABLEDTABS().empty());
}

TEST_F(TabTest, HotKeysWhileRegisteredAndOnlyForEnabledTabs) {
  abc();
  // Sends the shortcut event directly, as if Alt and the letter had been pressed. The id is always
  // 0, so only the letter in the key sequence can tell the tabs apart.
  auto altKey = [&](char letter) {
    QShortcutEvent e(QKeySequence(Qt::ALT | Qt::Key(letter)), 0);
    QApplication::sendEvent(bar(), &e);
  };
  altKey('C');
  EXPECT_EQ(selected(), Symbol("A"));  // not registered: nothing
  tabs->_REGISTERHOTKEYS(true);
  altKey('C');
  EXPECT_EQ(selected(), Symbol("C"));
  tabs->DISABLE(Symbol("B"));
  // The hot key of a disabled tab does nothing, even while hot keys are registered. The selection
  // stays on C and does not move to a neighbour.
  altKey('B');
  EXPECT_EQ(selected(), Symbol("C"));
  tabs->_REGISTERHOTKEYS(false);
  // A is enabled here, so it is the ended registration that keeps the key from working.
  altKey('A');
  EXPECT_EQ(selected(), Symbol("C"));
}

TEST_F(TabTest, AlignmentRegistersWithTheOwner) {
  // Setting the alignment registers the control in two places: with the owner itself and with the
  // registry the owner hands out. Each counter must show exactly one call.
  tabs->DYNALIGNMENT(Symbol("FILL"));
  EXPECT_EQ(tabs->DYNALIGNMENT(), Symbol("FILL"));
  EXPECT_EQ(owner.dynRegistered, 1);
  EXPECT_EQ(owner.registry.registered, 1);
  EXPECT_TRUE(tabs->CHECKMODE());
  EXPECT_TRUE(tabs->NOTIFYOWNER());
  EXPECT_EQ(tabs->INITIALSIZE().width > 0, true);
}

}  // namespace
}  // namespace mv
