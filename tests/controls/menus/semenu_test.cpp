// The menu classes: the view scheme's values and colour names, items and popups found by command id,
// images by kind and from a toolbar, the style layer's drawing (band, highlight, shortcut text), the
// first-item mnemonic rule, and the numbered entry lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "controls/menus/menu_style.h"
#include "controls/menus/semenu.h"
#include "controls/menus/semenulist.h"
#include "controls/menus/seviewscheme.h"
#include "platform/gui/controls.h"
#include "platform/gui/window_kinds.h"

namespace mv {
namespace {

namespace gui = platform::gui;
using platform::Symbol;

uint32_t rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }
uint32_t sys(gui::SystemColor role) { return gui::COLOR::system(role).RGB(); }

constexpr const char* kTestMenu = R"(menu menTest
popup _DATEI "&Datei" id=100
  item 101 OEFFNEN "&Öffnen\tSTRG+O"
  item 102 DRUCKEN "&Drucken"
  item 103 DATENSICHERUNG "&Datensicherung"
  separator
  item 104 ENDE "&Beenden" default
end
popup - "&Extras"
  item 201 OPTIONEN "&Optionen" checked
  item 202 GESPERRT "&Gesperrt" disabled
end
)";

gui::MenuResource resource() {
  auto r = gui::parseMenuResource(kTestMenu);
  EXPECT_TRUE(r.isOk()) << r.status().message();
  return r.isOk() ? r.value() : gui::MenuResource{};
}

// A strip of n 16 × 16 images, each a square of its own colour on the grey mask colour.
QImage menuStrip(int n, int hueShift = 0) {
  QImage s(16 * n, 16, QImage::Format_RGB32);
  s.fill(QColor(192, 192, 192));
  for (int i = 0; i < n; ++i) {
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) s.setPixelColor(i * 16 + x, y, QColor::fromHsv((i * 36 + hueShift) % 360, 220, 200));
  }
  return s;
}

// A shell that records the commands reaching it.
class Shell : public gui::SHELLWINDOW {
 public:
  Shell() {
    for (const char* name : {"OEFFNEN", "DRUCKEN", "DATENSICHERUNG", "ENDE", "OPTIONEN", "GESPERRT"}) {
      const std::string n = name;
      registerHandler(n, [this, n] { ran.push_back(n); });
    }
  }
  std::vector<std::string> ran;
};

TEST(ViewSchemeTest, ValuesOfTheDefaultPlainAndLowColourLooks) {
  SEVIEWSCHEME normal;
  SEVIEWSCHEME plain(true);
  SEVIEWSCHEME low;
  low.INIT(false, 8);
  struct Row { const char* name; uint32_t SEVIEWSCHEME::*field; uint32_t normal, plain, low; };
  const Row rows[] = {
      {"LEFTMARGIN", &SEVIEWSCHEME::LEFTMARGIN, 7, 0, 7},
      {"RIGHTMARGIN", &SEVIEWSCHEME::RIGHTMARGIN, 18, 18, 18},
      {"BARMARGIN", &SEVIEWSCHEME::BARMARGIN, 7, 7, 7},
      {"SEPARATORHEIGHT", &SEVIEWSCHEME::SEPARATORHEIGHT, 3, 3, 3},
      {"ITEMPADDINGX", &SEVIEWSCHEME::ITEMPADDINGX, 8, 8, 8},
      {"ITEMPADDINGY", &SEVIEWSCHEME::ITEMPADDINGY, 6, 6, 6},
      {"COLORBUTTONSELECT", &SEVIEWSCHEME::COLORBUTTONSELECT, rgb(152, 181, 226), rgb(152, 181, 226), sys(gui::SystemColor::BTNSHADOW)},
      {"COLORBUTTONHOT", &SEVIEWSCHEME::COLORBUTTONHOT, rgb(193, 210, 238), rgb(193, 210, 238), sys(gui::SystemColor::HIGHLIGHT)},
      {"COLORBUTTONFRAME", &SEVIEWSCHEME::COLORBUTTONFRAME, rgb(49, 106, 197), rgb(49, 106, 197), sys(gui::SystemColor::DKSHADOW3D)},
      {"COLORBACKGROUND", &SEVIEWSCHEME::COLORBACKGROUND, rgb(255, 255, 255), rgb(255, 255, 255), rgb(255, 255, 255)},
      {"COLORBANDLEFT", &SEVIEWSCHEME::COLORBANDLEFT, rgb(215, 215, 226), rgb(255, 255, 255), sys(gui::SystemColor::BTNFACE)},
      {"COLORBANDRIGHT", &SEVIEWSCHEME::COLORBANDRIGHT, rgb(128, 126, 158), rgb(255, 255, 255), sys(gui::SystemColor::BTNFACE)},
      {"COLORTEXTSELECT", &SEVIEWSCHEME::COLORTEXTSELECT, sys(gui::SystemColor::MENUTEXT), sys(gui::SystemColor::MENUTEXT), sys(gui::SystemColor::HIGHLIGHTTEXT)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(normal.*r.field, r.normal) << r.name;
    EXPECT_EQ(plain.*r.field, r.plain) << r.name;
    EXPECT_EQ(low.*r.field, r.low) << r.name;
  }
  EXPECT_TRUE(normal.HASBAND());
  EXPECT_FALSE(plain.HASBAND());
  EXPECT_TRUE(SEVIEWSCHEME::ISLOWCOLOR(15));
  EXPECT_FALSE(SEVIEWSCHEME::ISLOWCOLOR(16));
  EXPECT_FALSE(normal.SHADOW);
  EXPECT_EQ(&DEFAULTVIEWSCHEME(), &DEFAULTVIEWSCHEME());
}

TEST(ViewSchemeTest, ColoursByNameAndFonts) {
  SEVIEWSCHEME s;
  ASSERT_TRUE(s.GETCOLORVALUE("colorButtonHot").has_value());
  EXPECT_EQ(*s.GETCOLORVALUE("colorButtonHot"), gui::COLOR(193, 210, 238));
  EXPECT_FALSE(s.GETCOLORVALUE("BUTTONHOT").has_value());  // not beginning with COLOR
  EXPECT_FALSE(s.GETCOLORVALUE("COLORNOTHING").has_value());
  s.SETCOLORVALUE(gui::COLOR(1, 2, 3), "colorseparator");
  EXPECT_EQ(s.COLORSEPARATOR, rgb(1, 2, 3));
  s.SETCOLORVALUE(rgb(4, 5, 6), "COLORTEXT");
  EXPECT_EQ(s.COLORTEXT, rgb(4, 5, 6));
  const SEVIEWSCHEME before;
  s.SETCOLORVALUE(rgb(9, 9, 9), "MARGIN");  // changes nothing
  EXPECT_EQ(s.COLORBUTTONHOT, before.COLORBUTTONHOT);
  EXPECT_FALSE(s.GETFONT().has_value());
  s.SETFONT(gui::FONT(gui::FONTANY, 9, "Arial"), std::nullopt);
  ASSERT_TRUE(s.GETFONT().has_value());
  EXPECT_EQ(s.GETFONT()->FONTNAME(), "Arial");
  EXPECT_FALSE(s.GETFONT(true).has_value());
}

TEST(SeMenuTest, PopupsAndItemsByCommandId) {
  SEMENU menu(resource());
  EXPECT_EQ(menu.HANDLE(), menu.GETSUBMENU(0));
  EXPECT_EQ(menu.HANDLE(100), menu.GETSUBMENU(100));
  EXPECT_EQ(menu.HANDLE(101), nullptr);  // an item without popup
  EXPECT_EQ(menu.HANDLE(999), nullptr);
  // The "Extras" popup has no id in the resource; the four-argument REGISTERITEM gives it one.
  QMenu* root = menu.HANDLE();
  EXPECT_TRUE(menu.REGISTERITEM(300, gui::HYPERLABEL{Symbol("_EXTRAS"), "Extras", "", ""}, root, 1));
  ASSERT_NE(menu.HANDLE(300), nullptr);
  EXPECT_EQ(menu.HANDLE(300)->title(), "&Extras");
  EXPECT_TRUE(menu.APPENDITEM(203, "Neu", Symbol("NEU"), 300));  // the popup is addressable now
  EXPECT_FALSE(menu.REGISTERITEM(301, gui::HYPERLABEL{}, root, 7));  // no entry there

  MenuItemPlace place;
  ASSERT_TRUE(menu.__FINDITEM(root, 202, place));
  EXPECT_EQ(place.menu, menu.HANDLE(300));
  EXPECT_EQ(place.position, 1);
  EXPECT_EQ(place.submenu, nullptr);

  EXPECT_FALSE(menu.SETDEFAULTITEM(0));
  EXPECT_FALSE(menu.SETDEFAULTITEM(555));
  EXPECT_TRUE(menu.SETDEFAULTITEM(102));
  EXPECT_EQ(menu.HANDLE(100)->defaultAction(), menu.action(102));
  EXPECT_TRUE(menu.SETDEFAULTITEM(102, false));
  EXPECT_EQ(menu.HANDLE(100)->defaultAction(), nullptr);
  EXPECT_FALSE(menu.INSERTMENU(0, nullptr, 0));

  // An item becomes a popup that takes items.
  QMenu* sub = menu.SETSUBMENU(103);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(menu.HANDLE(103), sub);
  EXPECT_TRUE(menu.APPENDITEM(105, "Auf Diskette", Symbol("DISKETTE"), 103));
  EXPECT_EQ(menu.itemIds(103), (std::vector<int>{105}));
  EXPECT_EQ(menu.SETSUBMENU(999), nullptr);
}

TEST(SeMenuTest, AMenuObjectAsPopupTakesImagesAndIsFoundThrough) {
  SEMENUXP main(resource());
  SEMENUXP drop;
  ASSERT_TRUE(drop.APPENDITEM(401, "Eins", Symbol("EINS")));
  ASSERT_EQ(main.SETSUBMENU(102, drop), drop.HANDLE());
  EXPECT_EQ(drop.parentMenu(), &main);
  EXPECT_EQ(main.submenus(), (std::vector<SEMENU*>{&drop}));
  EXPECT_EQ(main.HANDLE(102), drop.HANDLE());
  MenuItemPlace place;
  EXPECT_TRUE(main.__FINDITEM(main.HANDLE(), 401, place));
  EXPECT_EQ(place.menu, drop.HANDLE());
  // An image list and an id the main menu does not have reach the submenu object.
  main.SETIMAGELIST(menuStrip(4));
  main.ADDIMAGES({{401, 3}});
  EXPECT_EQ(drop.imageOf(401), 3);
  EXPECT_EQ(drop.GETIMAGELIST(), main.GETIMAGELIST());
}

TEST(SeMenuXpTest, ImagesFromPairsListsAndToolbar) {
  SEMENUXP menu(resource());
  EXPECT_EQ(menu.GETIMAGELIST(), nullptr);  // never set
  menu.IMAGELIST(menuStrip(12));
  menu.SETIMAGELIST(std::make_shared<gui::IMAGELIST>(menuStrip(12, 180)), SEMENUXP::HOTIMAGELIST);
  menu.ADDIMAGES({{101, 10}, {104, 1}, {999, 2}});
  const auto images = menu.GETIMAGELIST();
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(images->IMAGECOUNT(), 12);
  struct Case { int id; int image; };
  for (const Case c : {Case{101, 10}, Case{104, 1}, Case{102, 0}, Case{201, 0}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(menu.imageOf(c.id), c.image);
    const QIcon icon = menu.action(c.id)->icon();
    if (c.image == 0) {
      EXPECT_TRUE(icon.isNull());
      continue;
    }
    // Image 10 of the strip is index 9 of the list; the hot image shows while highlighted.
    EXPECT_EQ(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              images->IMAGE(c.image).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Active).toImage().convertToFormat(QImage::Format_ARGB32),
              menu.GETIMAGELIST(SEMENUXP::HOTIMAGELIST)->IMAGE(c.image).toImage().convertToFormat(QImage::Format_ARGB32));
  }
  EXPECT_EQ(menu.GETIMAGELIST(SEMENUXP::DISABLEDIMAGELIST), nullptr);
  EXPECT_TRUE(menu.APPENDITEM(105, "Vorschau", 4, Symbol("VORSCHAU"), 100));
  EXPECT_EQ(menu.imageOf(105), 4);
  EXPECT_FALSE(menu.action(105)->icon().isNull());
  EXPECT_FALSE(menu.APPENDITEM(105, "Doppelt", 4, Symbol("DOPPELT"), 100));

  // A strip 320 pixels wide and 16 high without an image width: 20 square images, the top-left
  // pixel's colour transparent.
  SEMENUXP cut;
  const auto twenty = cut.SETIMAGELIST(menuStrip(20));
  EXPECT_EQ(twenty->IMAGECOUNT(), 20);
  EXPECT_EQ(twenty->ICONSIZE(), QSize(16, 16));
  EXPECT_EQ(qAlpha(twenty->IMAGE(1).toImage().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(twenty->IMAGE(1).toImage().pixel(5, 5)), 255);

  // A toolbar's buttons give their images at the next INITMENU.
  SEMENUXP second(resource());
  gui::TOOLBAR bar;
  bar.BITMAP(menuStrip(3));
  bar.APPENDITEM(2, 102, "Drucken");
  bar.APPENDSEPARATOR();
  bar.APPENDITEM(3, 104, "Beenden");
  second.IMAGELIST(bar.IMAGELIST());
  second.ADDTOOLBARIMAGES(&bar);
  EXPECT_EQ(second.imageOf(102), 0);
  second.INITMENU();
  EXPECT_EQ(second.imageOf(102), 2);
  EXPECT_EQ(second.imageOf(104), 3);
  EXPECT_EQ(second.SCHEME(), &DEFAULTVIEWSCHEME());
  // 16-pixel images: the image column is 8 wider, the items 6 higher (or the menu-bar height).
  EXPECT_GE(second.IMAGECOLUMNWIDTH(), 24);
  EXPECT_GE(second.ITEMHEIGHT(), 22);
  EXPECT_EQ(second.HANDLE(100)->style(), DEFAULTVIEWSCHEME().style());

  // Without any list the default strip is looked for; the program has none, so no images show.
  SEMENUXP bare(resource());
  bare.INITMENU();
  ASSERT_NE(bare.GETIMAGELIST(), nullptr);
  EXPECT_EQ(bare.GETIMAGELIST()->IMAGECOUNT(), 0);
  bare.ADDIMAGES({{101, 1}});
  EXPECT_TRUE(bare.action(101)->icon().isNull());
}

// Opens a popup of a menu attached to a shell and gives its picture.
QImage openAndGrab(QMenu* menu, QAction* active = nullptr) {
  menu->popup(QPoint(10, 10));
  QApplication::processEvents();
  if (active) menu->setActiveAction(active);
  QApplication::processEvents();
  const QImage shot = menu->grab().toImage();
  menu->hide();
  QApplication::processEvents();
  return shot;
}

TEST(SeMenuXpTest, TheStyleLayerDrawsBandHighlightShortcutAndSeparator) {
  Shell shell;
  SEMENUXP menu(resource());
  menu.IMAGELIST(menuStrip(12));
  menu.ADDIMAGES({{101, 10}});
  ASSIGNMENU(shell, menu);
  shell.SHOW();
  QMenu* datei = menu.HANDLE(100);
  ASSERT_EQ(datei->style(), DEFAULTVIEWSCHEME().style());
  const QMenuBar* bar = qobject_cast<QMenuBar*>(shell.mainWindow()->menuWidget());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->style(), DEFAULTVIEWSCHEME().style());

  const QImage shot = openAndGrab(datei, menu.action(102));
  ASSERT_FALSE(shot.isNull());
  const QRect open = datei->actionGeometry(menu.action(101));
  const QRect hot = datei->actionGeometry(menu.action(102));
  const QRect sep = datei->actionGeometry(datei->actions().at(3));
  const int column = menu.IMAGECOLUMNWIDTH();
  // The band runs from 215, 215, 226 at the left edge to 128, 126, 158 at the column's end.
  EXPECT_EQ(shot.pixelColor(open.left(), open.top() + 1), QColor(215, 215, 226));
  EXPECT_EQ(shot.pixelColor(open.left() + column, open.top() + 1), QColor(128, 126, 158));
  // The highlighted item: the hot fill inside, the frame colour on its border.
  EXPECT_EQ(shot.pixelColor(hot.right() - 3, hot.top() + 2), QColor(193, 210, 238));
  EXPECT_EQ(shot.pixelColor(hot.right(), hot.center().y()), QColor(49, 106, 197));
  // Image 10 in front of "Öffnen": the colour of image 10 lies in the image column.
  const QRgb image10 = QColor::fromHsv(9 * 36 % 360, 220, 200).rgb();
  bool found = false;
  for (int x = open.left(); x < open.left() + column && !found; ++x)
    for (int y = open.top(); y <= open.bottom() && !found; ++y) found = shot.pixel(x, y) == image10;
  EXPECT_TRUE(found);
  // The shortcut text ends right-aligned 18 pixels before the item's right edge.
  int rightmostInk = -1;
  for (int x = open.left() + column; x <= open.right(); ++x)
    for (int y = open.top(); y <= open.bottom(); ++y)
      if (shot.pixelColor(x, y).lightness() < 128) rightmostInk = std::max(rightmostInk, x);
  EXPECT_LE(rightmostInk, open.right() - 18);
  EXPECT_GE(rightmostInk, open.right() - 18 - 4);
  EXPECT_EQ(sep.height(), 3);
  EXPECT_EQ(menu.SHORTCUTTEXT(101), "Strg+O");

  // "Extras": a checked item without image and a disabled one.
  QMenu* extras = qobject_cast<QMenu*>(menu.HANDLE()->actions().at(1)->menu());
  ASSERT_NE(extras, nullptr);
  QAction* checked = extras->actions().at(0);
  QAction* disabled = extras->actions().at(1);
  auto frameAround = [&](const QImage& img, const QRect& item) {
    // The checked-image frame: the hot fill in the image column, inside the frame colour.
    int hot = 0, frame = 0;
    for (int x = item.left(); x < item.left() + column; ++x)
      for (int y = item.top(); y <= item.bottom(); ++y) {
        hot += img.pixelColor(x, y) == QColor(193, 210, 238);
        frame += img.pixelColor(x, y) == QColor(49, 106, 197);
      }
    return std::make_pair(hot, frame);
  };
  // Under the mouse a disabled item is not highlighted; under the arrow keys it gets the hollow frame.
  QImage look = openAndGrab(extras, disabled);
  const QRect off = extras->actionGeometry(disabled);
  EXPECT_EQ(look.pixelColor(off.right(), off.center().y()), QColor(255, 255, 255));
  const auto [hotFill, frameLine] = frameAround(look, extras->actionGeometry(checked));
  EXPECT_GT(hotFill, 20);
  EXPECT_GT(frameLine, 20);
  extras->popup(QPoint(10, 10));
  QApplication::processEvents();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(extras, &down);
  extras->setActiveAction(disabled);
  QApplication::processEvents();
  look = extras->grab().toImage();
  extras->hide();
  EXPECT_EQ(look.pixelColor(off.right(), off.center().y()), QColor(49, 106, 197));
  EXPECT_EQ(look.pixelColor(off.right() - 3, off.center().y()), QColor(255, 255, 255));  // hollow
}

TEST(SeMenuXpTest, AMnemonicRunsTheFirstItemThatHasIt) {
  struct Case { const char* name; QString key; bool disableFirst; std::vector<std::string> ran; };
  const Case cases[] = {
      {"lower case runs the first of two", "d", false, {"DRUCKEN"}},
      {"upper case the same", "D", false, {"DRUCKEN"}},
      {"unique letter", "b", false, {"ENDE"}},
      {"first one disabled: nothing", "d", true, {}},
      {"no item has it", "q", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    SEMENUXP menu(resource());
    ASSIGNMENU(shell, menu);
    shell.SHOW();
    if (c.disableFirst) menu.DISABLEITEM(102);
    QMenu* datei = menu.HANDLE(100);
    datei->popup(QPoint(10, 10));
    QApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, c.key.toUpper()[0].unicode(), Qt::NoModifier, c.key);
    QApplication::sendEvent(datei, &press);
    QApplication::processEvents();
    EXPECT_EQ(shell.ran, c.ran);
    datei->hide();
  }
}

TEST(SeMenuXpTest, ShowAsPopupPreparesTheMenu) {
  Shell shell;
  SEMENUXP popup;
  popup.APPENDITEM(501, "Kopieren", Symbol("KOPIEREN"));
  popup.SHOWASPOPUP(shell, gui::Point{5, 5});
  QApplication::processEvents();
  EXPECT_EQ(popup.HANDLE()->style(), DEFAULTVIEWSCHEME().style());
  EXPECT_EQ(popup.SCHEME(), &DEFAULTVIEWSCHEME());
  popup.HANDLE()->hide();
}

// ---- SEMENULIST

std::vector<QString> texts(QMenu& m) {
  std::vector<QString> out;
  for (QAction* a : m.actions()) out.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}
std::vector<int> ids(QMenu& m) {
  std::vector<int> out;
  for (QAction* a : m.actions()) out.push_back(a->data().toInt());
  return out;
}
std::shared_ptr<SEMENULISTITEM> item(const char* text) { return std::make_shared<SEMENULISTITEM>(text); }

TEST(SeMenuListTest, OrderIdsAndMaximum) {
  QMenu menu;
  menu.addAction("Öffnen");
  menu.addAction("Speichern");
  menu.addAction("Drucken");
  SEMENULIST list;
  EXPECT_EQ(list.MAXITEMCOUNT(), 10u);
  EXPECT_EQ(list.COMMANDID(), 30000u);
  list.REGISTERMENU(&menu, 3);
  for (const char* t : {"A", "B", "C"}) list.ADDITEM(item(t));
  EXPECT_EQ(texts(menu), (std::vector<QString>{"Öffnen", "Speichern", "Drucken", "-", "&1 C", "&2 B", "&3 A"}));
  EXPECT_EQ(ids(menu), (std::vector<int>{0, 0, 0, 0, 30001, 30002, 30003}));
  ASSERT_NE(list.GETITEM(30002), nullptr);
  EXPECT_EQ(list.GETITEM(30002)->TEXTVALUE(), "B");
  EXPECT_EQ(list.GETITEM(30000), nullptr);
  EXPECT_EQ(list.GETITEM(30004), nullptr);
  list.ADDITEM(item("A"));
  EXPECT_EQ(texts(menu), (std::vector<QString>{"Öffnen", "Speichern", "Drucken", "-", "&1 A", "&2 C", "&3 B"}));
  list.ADDITEM(item("C"), false);  // an entry listed already moves to the end
  EXPECT_EQ(texts(menu), (std::vector<QString>{"Öffnen", "Speichern", "Drucken", "-", "&1 A", "&2 B", "&3 C"}));

  struct Case { const char* name; bool atTop; std::vector<QString> after; };
  for (const Case& c : {Case{"at top", true, {"D", "C"}}, Case{"at the end", false, {"B", "D"}}}) {
    SCOPED_TRACE(c.name);
    SEMENULIST two(2);
    two.ADDITEM(item("B"));
    two.ADDITEM(item("C"));  // C, B
    two.ADDITEM(item("D"), c.atTop);
    std::vector<QString> got;
    for (const auto& e : two.ALLITEMS()) got.push_back(e->TEXTVALUE());
    EXPECT_EQ(got, c.after);
  }

  SEMENULIST none(0);
  none.ADDITEM(item("A"));
  EXPECT_TRUE(none.ALLITEMS().empty());

  // Ten entries and more: the tenth is numbered 10; the eleventh pushes the oldest out.
  SEMENULIST ten;
  QMenu top;
  ten.REGISTERMENU(&top, 0);
  for (int i = 1; i <= 11; ++i) ten.ADDITEM(std::make_shared<SEMENULISTITEM>(QString::number(i)));
  EXPECT_EQ(top.actions().size(), 10);  // position 0: no separator
  EXPECT_EQ(top.actions().front()->text(), "&1 11");
  EXPECT_EQ(top.actions().back()->text(), "&10 2");
  ten.MAXITEMCOUNT(3);
  EXPECT_EQ(texts(top), (std::vector<QString>{"&1 11", "&2 10", "&3 9"}));
}

TEST(SeMenuListTest, RegistrationsAndCommandsOfAWindowMenu) {
  QMenu a, b;
  SEMENULIST list;
  list.REGISTERMENU(&a, 0).REGISTERMENU(&a, 0).REGISTERMENU(&b, 0);
  EXPECT_EQ(list.registeredCount(), 3u);
  list.UNREGISTERMENU(&a);
  EXPECT_EQ(list.registeredCount(), 1u);
  list.UNREGISTERMENU();
  EXPECT_EQ(list.registeredCount(), 0u);

  // In a window's menu the items reach the owner as commands without event name.
  class Owner : public gui::SHELLWINDOW, public gui::MenuCommandReceiver {
   public:
    bool MENUCOMMAND(gui::MenuCommandEvent& e) override {
      seen.push_back(e.ITEMID);
      return true;
    }
    std::vector<int> seen;
  } owner;
  SEMENUXP menu(resource());
  ASSIGNMENU(owner, menu);
  SEMENULIST recent(5, 31000);
  recent.REGISTERMENU(menu, 100, 4);
  recent.ADDITEM(item("Klasse 3a.dbf"));
  recent.ADDITEM(item("Klasse 4b.dbf"));
  QMenu* datei = menu.HANDLE(100);
  ASSERT_EQ(datei->actions().size(), 5 + 1 + 2);
  EXPECT_TRUE(datei->actions().at(4)->isSeparator());
  datei->actions().at(6)->trigger();
  EXPECT_EQ(owner.seen, (std::vector<int>{31002}));
  EXPECT_EQ(recent.GETITEM(31002)->TEXTVALUE(), "Klasse 3a.dbf");
  recent.ALLITEMS({});
  EXPECT_EQ(datei->actions().size(), 5);  // rebuilt with no entries: the separator goes too
}

}  // namespace
}  // namespace mv
