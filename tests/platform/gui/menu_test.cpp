// Menus from resources, the command road of menu items, accelerators and toolbar buttons, image lists
// cut from a strip, the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QShortcut>
#include <QToolBar>

#include "platform/gui/image_list.h"
#include "platform/gui/menu.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/toolbar.h"
#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {
namespace {

// A raw string keeps \t as two characters, a backslash and a t, so the code reading the resource
// has to split caption from shortcut text there itself. The entries differ on purpose: 16366 has
// an accelerator but no shortcut text, 16367 has a text but no accelerator, and 16368 has an
// accelerator while it is disabled.
constexpr const char* kMenu = R"(# the entry window's menu
menu menData_vo
popup _BEARBEITEN "&Bearbeiten" id=16364
  item 16365 GOTOP "Erster\tF5" description="Zum ersten Schüler" default
  item 16366 SKIPPREVIOUS "Vorheriger"
  item 16367 SKIPNEXT "Nächster\tSTRG+F7"
  separator
  item 16368 GOBOTTOM "Letzter" disabled
  popup EXTRAS "Extras" id=16370
    item 16371 SORTIEREN "Sortiert" checked
  end
end
popup _GESPERRT "Gesperrt" id=16380 disabled
  item 16381 VERBOTEN "Verboten"
end
accelerator 16365 F5
accelerator 16368 F8
accelerator 16366 Ctrl+Shift+P
)";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On a parse failure
// the test is marked failed and goes on with an empty resource, so value() is not called on an
// error.
MenuResource loadMenu() {
  Result<MenuResource> r = parseMenuResource(kMenu);
  EXPECT_TRUE(r.isOk()) << r.status().message();
  return r.isOk() ? r.value() : MenuResource{};
}

// A shell that counts the commands reaching it, by name.
class CountingShell : public SHELLWINDOW, public MenuCommandReceiver {
 public:
  // Each handler captures its own copy of the name, since n ends with its loop pass while the
  // handler lives on in the shell.
  CountingShell() {
    for (const char* name : {"GOTOP", "SKIPPREVIOUS", "SKIPNEXT", "GOBOTTOM", "SORTIEREN", "VERBOTEN"}) {
      const std::string n = name;
      registerHandler(n, [this, n] { calls.push_back(n); });
    }
  }
  // Returning true ends the command before its handler runs. The initial swallowId of -1 matches
  // no item used here, so nothing is held back until a test sets it.
  bool PREMENUCOMMAND(MenuCommandEvent& e) override { return e.ITEMID == swallowId; }
  // Reached by names that have no registered handler. They go into a separate list so that a test
  // can tell the two roads apart.
  bool MENUCOMMAND(MenuCommandEvent& e) override {
    fallback.push_back(e.NAMESYM().name());
    return true;
  }
  std::vector<std::string> calls;
  std::vector<std::string> fallback;
  int swallowId = -1;
};

TEST(MenuResourceTest, BuildsTheTreeWithIdsTextsShortcutsAndStates) {
  MENU menu(loadMenu());
  // Without an argument the top level is listed, with a popup's id its direct children. A
  // separator appears as 0, and a nested popup such as 16370 appears by its own id while its items
  // do not.
  EXPECT_EQ(menu.itemIds(), (std::vector<int>{16364, 16380}));
  EXPECT_EQ(menu.itemIds(16364), (std::vector<int>{16365, 16366, 16367, 0, 16368, 16370}));
  EXPECT_EQ(menu.itemIds(16370), (std::vector<int>{16371}));
  ASSERT_NE(menu.GETSUBMENU(16364), nullptr);
  EXPECT_EQ(menu.GETSUBMENU(16364)->title(), "&Bearbeiten");
  EXPECT_TRUE(menu.GETSUBMENU(16364)->actions()[3]->isSeparator());

  struct Case { int id; const char* caption; const char* shortcut; bool enabled; const char* event; };
  const Case cases[] = {
      {16365, "Erster", "F5", true, "GOTOP"},
      {16366, "Vorheriger", "Strg+Umschalt+P", true, "SKIPPREVIOUS"},  // text from the accelerator
      {16367, "Nächster", "Strg+F7", true, "SKIPNEXT"},                // proper case
      {16368, "Letzter", "F8", false, "GOBOTTOM"},
      {16371, "Sortiert", "", true, "SORTIEREN"},
  };
  // The lookup is checked in both directions, from id to event name and from event name back to
  // id.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(menu.CAPTION(c.id), QString::fromUtf8(c.caption));
    EXPECT_EQ(menu.SHORTCUTTEXT(c.id), QString::fromUtf8(c.shortcut));
    EXPECT_EQ(menu.ISENABLED(c.id), c.enabled);
    // Must stop the test on null, because the next line dereferences the result.
    ASSERT_NE(menu.HYPERLABEL(c.id), nullptr);
    EXPECT_EQ(menu.HYPERLABEL(c.id)->NAMESYM, Symbol(c.event));
    EXPECT_EQ(menu.idOf(Symbol(c.event)), c.id);
  }
  EXPECT_EQ(menu.HYPERLABEL(16365)->DESCRIPTION, QString::fromUtf8("Zum ersten Schüler"));
  // The question is asked with any item of a popup and answered with the default among its
  // siblings: 16366 leads to 16365, which carries the default mark.
  EXPECT_EQ(menu.defaultItemOf(16366), 16365);
  EXPECT_TRUE(menu.ISCHECKED(16371));
  EXPECT_FALSE(menu.ISENABLED(16380));
  EXPECT_EQ(menu.HYPERLABEL(12345), nullptr);
}

// Each text holds one fault, and only a fragment of the message is compared, so the wording around
// it may change. Here \n is a real line break: the unclosed quote must be reported at the end of
// its line instead of running on into the next one.
TEST(MenuResourceTest, FaultsNameTheLine) {
  struct Case { const char* text; const char* expected; };
  const Case cases[] = {
      {"item 0 X \"a\"", "Zeile 1"},
      {"item x X \"a\"", "größer als 0"},
      {"popup P \"a\"\n  item 5 X a", "Anführungszeichen"},
      {"popup P \"a\"", "nicht mit \"end\""},
      {"end", "ohne offenes"},
      {"item 5 X \"a\"\nitem 5 Y \"b\"", "Zeile 2: Die Befehlsnummer 5 ist doppelt"},
      {"item 5 X \"a\" blinking", "Unbekannte Angabe"},
      {"item 5 X \"a\nb", "nicht geschlossen"},
      {"accelerator 5 F13\nitem 5 X \"a\"", "Unbekannte Taste"},
      {"item 5 X \"a\"\naccelerator 6 F5", "unbekannte Befehlsnummer 6"},
      {"toolbar", "Unbekannte Anweisung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<MenuResource> r = parseMenuResource(c.text);
    ASSERT_FALSE(r.isOk());
    EXPECT_NE(r.status().message().find(c.expected), std::string::npos) << r.status().message();
  }
}

// English and German key names are both read, but the text shown is the German one: Alt+Del comes
// back as Alt+Entf. A key of 0 means the text was not understood, as with F0 or the Meta modifier.
TEST(MenuResourceTest, KeyTextsReadAndShowInTheProgramsSpelling) {
  struct Case { const char* in; int key; bool ctrl, shift, alt; const char* shown; };
  const Case cases[] = {
      {"F5", VK_F5, false, false, false, "F5"},
      {"ctrl+s", 'S', true, false, false, "Strg+S"},
      {"Strg+Umschalt+F12", VK_F12, true, true, false, "Strg+Umschalt+F12"},
      {"Alt+Del", VK_DELETE, false, false, true, "Alt+Entf"},
      {"Enter", VK_RETURN, false, false, false, "Eingabe"},
      {"Meta+A", 0, false, false, false, ""},
      {"F0", 0, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const AcceleratorEntry e = parseAcceleratorKey(c.in);
    EXPECT_EQ(e.key, c.key);
    if (c.key == 0) continue;
    // Modifiers lists shift before ctrl, unlike the table above, so ctrl+s must give {false, true,
    // false}.
    EXPECT_EQ(e.modifiers, (Modifiers{c.shift, c.ctrl, c.alt}));
    EXPECT_EQ(acceleratorText(e), QString::fromUtf8(c.shown));
  }
  // Only the letter case is put right here; the trailing plus of the second text is a key and not
  // a joint between two names, so it has to survive.
  EXPECT_EQ(properShortcutText("STRG+F5"), "Strg+F5");
  EXPECT_EQ(properShortcutText("NUM +"), "Num +");
}

TEST(MenuCommandTest, ChoosingAnItemDispatchesItsEventName) {
  CountingShell shell;
  MENU menu(loadMenu());
  menu.attach(shell);
  ASSERT_NE(shell.mainWindow()->menuBar(), nullptr);
  EXPECT_EQ(shell.mainWindow()->menuBar()->actions().size(), 2);

  // Goes through the Qt action, while choose() below goes by id. Both must end in the same
  // handler, so the list of calls holds SKIPNEXT first and GOTOP second, with nothing from the
  // three refused choices.
  menu.action(16367)->trigger();  // as a click on the item does
  EXPECT_TRUE(menu.choose(16365));
  EXPECT_FALSE(menu.choose(16368));  // disabled item
  EXPECT_FALSE(menu.choose(16381));  // item of a disabled popup
  EXPECT_FALSE(menu.choose(4711));   // unknown id
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"SKIPNEXT", "GOTOP"}));

  menu.ENABLEITEM(16368);
  EXPECT_TRUE(menu.choose(16368));
  EXPECT_EQ(shell.calls.back(), "GOBOTTOM");

  shell.swallowId = 16366;  // PREMENUCOMMAND takes it: the handler does not run
  // A swallowed command still counts as chosen, so the result is true although the last recorded
  // call remains GOBOTTOM.
  EXPECT_TRUE(menu.choose(16366));
  EXPECT_EQ(shell.calls.back(), "GOBOTTOM");

  // An event name without handler reaches the receiver's fallback.
  ASSERT_TRUE(menu.APPENDITEM(16390, "Einrichten", Symbol("SETUP"), 16364));
  EXPECT_TRUE(menu.choose(16390));
  EXPECT_EQ(shell.fallback, (std::vector<std::string>{"SETUP"}));
  // An id can be used once per menu, and a parent id that does not exist is refused instead of
  // falling back to the top level.
  EXPECT_FALSE(menu.APPENDITEM(16390, "doppelt"));
  EXPECT_FALSE(menu.APPENDITEM(16391, "wohin?", Symbol("X"), 999));
}

TEST(MenuCommandTest, AcceleratorsAreWindowShortcutsOfTheirItems) {
  CountingShell shell;
  MENU menu(loadMenu());
  menu.attach(shell);
  QShortcut* f5 = nullptr;
  // The shortcuts are children of the main window, so they can be found there by key.
  for (QShortcut* s : shell.mainWindow()->findChildren<QShortcut*>()) {
    if (s->key() == QKeySequence(Qt::Key_F5)) f5 = s;
  }
  ASSERT_NE(f5, nullptr);
  // Emitting the signal stands in for the key press and needs neither a visible window nor
  // keyboard focus.
  emit f5->activated();
  // The first two flags are shift and ctrl, matching Ctrl+Shift+P in the resource. The next two
  // keys fail for different reasons: F8 belongs to a disabled item, F9 to none.
  EXPECT_TRUE(menu.pressKey('P', Modifiers{true, true, false}));
  EXPECT_FALSE(menu.pressKey(VK_F8, Modifiers{}));  // item disabled
  EXPECT_FALSE(menu.pressKey(VK_F9, Modifiers{}));
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"GOTOP", "SKIPPREVIOUS"}));
}

// These calls work on a menu that is not attached to a window.
TEST(MenuCommandTest, StatesDefaultsAndDeletion) {
  MENU menu(loadMenu());
  EXPECT_TRUE(menu.CHECKITEM(16366));
  EXPECT_TRUE(menu.ISCHECKED(16366));
  EXPECT_TRUE(menu.UNCHECKITEM(16366));
  EXPECT_FALSE(menu.ISCHECKED(16366));
  // A popup has one default at a time: naming 16367 displaces 16365 from the resource. Taking the
  // mark away again does not bring 16365 back but leaves 0, meaning none.
  EXPECT_TRUE(menu.SETDEFAULTITEM(16367));
  EXPECT_EQ(menu.defaultItemOf(16365), 16367);
  EXPECT_TRUE(menu.SETDEFAULTITEM(16367, false));
  EXPECT_EQ(menu.defaultItemOf(16365), 0);
  menu.MENUENABLEALL(false);
  EXPECT_FALSE(menu.ISENABLED(16364));
  menu.MENUENABLEALL(true);
  EXPECT_TRUE(menu.ISENABLED(16364));

  // Deleting 16370 must also remove 16371 from the id lookup, not just from view. The separator's
  // 0 keeps its place in the list while items around it go.
  EXPECT_TRUE(menu.DELETEITEM(16370));  // a popup takes its items along
  EXPECT_FALSE(menu.hasItem(16371));
  EXPECT_EQ(menu.itemIds(16364), (std::vector<int>{16365, 16366, 16367, 0, 16368}));
  EXPECT_TRUE(menu.DELETEITEM(16366));
  EXPECT_FALSE(menu.DELETEITEM(16366));
  EXPECT_EQ(menu.itemIds(16364), (std::vector<int>{16365, 16367, 0, 16368}));
}

// Builds a strip of square images in one ground colour with a single marked pixel in the middle of
// each. With size 16, image index 2 gets its mark at x = 40, y = 8 with a red value of 20, so the
// pixel tells which image was cut. The corners stay in the ground colour, which the mask depends
// on.
QImage stripOf(int images, int size, QColor ground) {
  QImage strip(images * size, size, QImage::Format_RGB32);
  strip.fill(ground);
  for (int i = 0; i < images; ++i) strip.setPixel(i * size + size / 2, size / 2, qRgb(10 * i, 0, 200));
  return strip;
}

TEST(ImageListTest, CutsAStripIntoSquaresWithTheTopLeftColourAsMask) {
  struct Case { int stripWidth; int height; int width; int count; QSize size; };
  const Case cases[] = {
      {112, 16, 0, 7, QSize(16, 16)},   // square: width = strip height
      {120, 16, 0, 7, QSize(16, 16)},   // the narrow rest is dropped
      {112, 16, 8, 14, QSize(8, 16)},   // an explicit width
      {10, 16, 0, 0, QSize()},          // narrower than one image
  };
  // The count is strip width divided by image width, rounded down: 120 / 16 gives 7 with 8 pixels
  // left over, 112 / 8 gives 14. A width of 0 means the strip's height is used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stripWidth);
    QImage strip(c.stripWidth, c.height, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    const IMAGELIST list(strip, c.width);
    EXPECT_EQ(list.IMAGECOUNT(), c.count);
    EXPECT_EQ(list.ICONSIZE(), c.size);
  }

  const SETOOLBARIMAGELIST list(stripOf(7, 16, QColor(255, 0, 255)));
  ASSERT_EQ(list.IMAGECOUNT(), 7);
  ASSERT_TRUE(list.maskColor().has_value());
  EXPECT_EQ(*list.maskColor(), QColor(255, 0, 255));
  // Images count from 1 while the strip was painted from 0, hence n - 1. Comparing with qRgb,
  // whose alpha is 255, also shows that the mark itself stays opaque.
  for (int n = 1; n <= 7; ++n) {
    const QImage img = list.IMAGE(n).toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << n;                     // ground is see-through
    EXPECT_EQ(img.pixel(8, 8), qRgb(10 * (n - 1), 0, 200)) << n;    // the picture of image n
  }
  // Numbers on either side of the valid range 1 to 7 give a null image.
  EXPECT_TRUE(list.IMAGE(0).isNull());
  EXPECT_TRUE(list.IMAGE(8).isNull());
  EXPECT_EQ(IMAGELIST(QImage()).IMAGECOUNT(), 0);
  // The last argument turns masking off, so the corner that was transparent above keeps its full
  // alpha of 255.
  const IMAGELIST unmasked(stripOf(2, 16, QColor(255, 0, 255)), 0, false);
  EXPECT_EQ(qAlpha(unmasked.IMAGE(1).toImage().pixel(0, 0)), 255);
}

TEST(ToolbarTest, AButtonSendsTheSameEventAsItsMenuItem) {
  CountingShell shell;
  MENU menu(loadMenu());
  menu.attach(shell);
  // One image list is shared by the menu and the toolbar; both refer to its pictures by number.
  auto images = std::make_shared<SETOOLBARIMAGELIST>(stripOf(4, 16, QColor(192, 192, 192)));
  menu.IMAGELIST(images);
  menu.ADDIMAGES({{16365, 1}, {16367, 3}});
  EXPECT_FALSE(menu.action(16365)->icon().isNull());
  EXPECT_TRUE(menu.action(16366)->icon().isNull());
  EXPECT_EQ(menu.imageOf(16367), 3);

  TOOLBAR bar;
  bar.MENU(&menu);
  bar.IMAGELIST(images);
  bar.BUTTONSIZE({16, 16});
  EXPECT_TRUE(bar.APPENDITEM(1, 16365, "Zum ersten Schüler"));
  EXPECT_TRUE(bar.APPENDITEM(3, 16367, "Zum nächsten Schüler"));
  bar.APPENDSEPARATOR();
  EXPECT_TRUE(bar.APPENDITEM(4, 16368, "Zum letzten Schüler"));
  // This id is not in the menu, so the button brings its own event name and reaches the shell's
  // handler without a menu item.
  EXPECT_TRUE(bar.APPENDITEM(2, 20001, "Eigener Knopf", Symbol("SORTIEREN")));
  // Refused because a button with this id is already there; a different picture does not make it a
  // new one.
  EXPECT_FALSE(bar.APPENDITEM(2, 16365));
  bar.FLAT(true);
  bar.attach(shell);
  EXPECT_EQ(bar.BUTTONS(), (std::vector<int>{16365, 16367, 0, 16368, 20001}));
  EXPECT_EQ(bar.TIPTEXT(16367), QString::fromUtf8("Zum nächsten Schüler"));
  EXPECT_EQ(bar.toolBar()->parentWidget(), shell.mainWindow());

  bar.toolBar()->actions()[0]->trigger();
  menu.choose(16365);
  EXPECT_TRUE(bar.click(16367));
  EXPECT_FALSE(bar.click(16368));  // its menu item is disabled
  EXPECT_TRUE(bar.click(20001));
  // The first GOTOP comes from the button's action, the second from the menu item. The disabled
  // 16368 leaves no entry.
  ASSERT_EQ(shell.calls, (std::vector<std::string>{"GOTOP", "GOTOP", "SKIPNEXT", "SORTIEREN"}));

  EXPECT_TRUE(bar.DISABLEITEM(16367));
  EXPECT_FALSE(bar.click(16367));
  EXPECT_TRUE(bar.CLICKITEM(16365));
  EXPECT_TRUE(bar.ISCLICKED(16365));
  EXPECT_TRUE(bar.UNCLICKITEM(16365));
  EXPECT_FALSE(bar.ISCLICKED(16365));
  EXPECT_FALSE(bar.ENABLEITEM(999));

  // Qt reports a child widget as visible only while its parents are shown, so the shell has to be
  // opened before the bar's visibility can be tested.
  shell.SHOW();
  EXPECT_TRUE(bar.ISVISIBLE());
  bar.HIDE();
  EXPECT_FALSE(bar.ISVISIBLE());
  bar.SHOW();
  EXPECT_TRUE(bar.toolBar()->isVisible());
}

TEST(StatusBarTest, MessageAndParts) {
  SHELLWINDOW shell;
  STATUSBAR status;
  status.attach(shell);
  EXPECT_EQ(shell.mainWindow()->statusBar(), status.statusBar());
  status.SETMESSAGE("Bitte warten...");
  EXPECT_EQ(status.MESSAGE(), "Bitte warten...");
  status.CLEARMESSAGE();
  EXPECT_EQ(status.MESSAGE(), "");
  status.SETPARTS({120, 80});
  EXPECT_EQ(status.PARTCOUNT(), 2);
  // Parts count from 1, so with two of them both 0 and 3 are refused.
  EXPECT_TRUE(status.SETTEXT(2, "Benutzer: Admin"));
  EXPECT_FALSE(status.SETTEXT(3, "zu weit"));
  EXPECT_FALSE(status.SETTEXT(0, "zu weit"));
  EXPECT_EQ(status.TEXT(2), "Benutzer: Admin");
  EXPECT_EQ(status.TEXT(1), "");
  // A new set of parts replaces the old one instead of adding to it: the count goes from 2 to 1,
  // not to 3.
  status.SETPARTS({50});
  EXPECT_EQ(status.PARTCOUNT(), 1);
  EXPECT_EQ(status.TEXT(1), "");
}

}  // namespace
}  // namespace mv::platform::gui
