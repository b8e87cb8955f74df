// The rebar toolbar on a host window: bands by symbol and their neutral results, the layout triples,
// the chevron menu, drop-downs, the command mapping and the host's PREMENUCOMMAND, context menus,
// menu-bar bands, configurations with their customise dialog, and the custom-drawn look.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "controls/menus/semenu.h"
#include "controls/menus/seviewscheme.h"
#include "controls/toolbar/dlgtoolbarconfig.h"
#include "controls/toolbar/host_windows.h"
#include "controls/toolbar/setoolbar.h"
#include "controls/toolbar/setoolbarconfig.h"
#include "controls/toolbar/setoolbarxp.h"
#include "platform/gui/testing.h"

namespace mv {
namespace {

namespace gui = platform::gui;
using platform::Symbol;

// Fixture adds a band under this symbol, so the tests built on it can use the band at once; a test
// without Fixture has to add it itself before naming it.
const Symbol kExtras("EXTRAS");

// Popups are addressed in two ways: by id (100, 130) through GETSUBMENU and by position through
// SETDROPDOWN. The middle popup has an empty text but still takes a position, so "Extras" is
// number 3, not 2. On a menu-bar band the same popup gets no button.
constexpr const char* kBandMenu = R"(menu menBand
popup _DATEI "&Datei" id=100
  item 111 OEFFNEN "&Öffnen"
  item 112 SPEICHERN "&Speichern"
end
popup - ""
  item 121 LEER "Leer"
end
popup _EXTRAS "&Extras" id=130
  item 131 OPTIONEN "&Optionen"
end
)";

// A parse error is recorded without ending the test, and the menu is then built from an empty
// resource, so value() is never read from a failed result. The caller owns the menu and hands out
// raw pointers to it, so it has to outlive the toolbar that receives them.
std::unique_ptr<gui::MENU> bandMenu() {
  auto r = gui::parseMenuResource(kBandMenu);
  EXPECT_TRUE(r.isOk()) << r.status().message();
  return std::make_unique<gui::MENU>(r.isOk() ? r.value() : gui::MenuResource{});
}

// A strip of n 16 × 16 images, each a square of its own colour on the grey mask colour.
QImage bandStrip(int n) {
  QImage s(16 * n, 16, QImage::Format_RGB32);
  s.fill(QColor(192, 192, 192));
  // Each square covers pixels 2 to 13 both ways, which leaves a rim of mask colour two pixels
  // wide. The hue steps by 40 degrees: index 3 gets 120 and index 9 would be back at 0, so the
  // strips of 4 and 8 images used here hold no colour twice.
  for (int i = 0; i < n; ++i)
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) s.setPixelColor(i * 16 + x, y, QColor::fromHsv(i * 40 % 360, 220, 200));
  return s;
}

// A top window that records the commands reaching it by name.
class BandHost : public SETOPAPPWINDOW {
 public:
  BandHost() {
    for (const char* name : {"NEU", "DRUCKEN", "ERSTER", "ZWEITER", "DROPEVENT", "OEFFNEN", "SPEICHERN", "OPTIONEN",
                             "LEER", "KONTEXT"}) {
      // The handler outlives the loop, so it captures its own copy of the name. It also captures
      // this, so a BandHost must stay at the address where it was built.
      const std::string n = name;
      registerHandler(n, [this, n] { ran.push_back(n); });
    }
  }
  // Order and repeats are kept, so a comparison with the whole vector also shows a command that
  // ran twice or on the wrong road. Clear it before checking that nothing runs.
  std::vector<std::string> ran;
};

// Handling one event can post others, for instance when a layout or a popup follows, so the queue
// is worked off three times. Call it after a change and before reading geometry or visibility.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The event goes straight to the widget and is handled before this returns; no hit test chooses
// the target. The position is in the widget's own coordinates. As in Qt, the set of held buttons
// describes the state after the event, hence none for a release.
void press(QWidget* w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The ASSERT leaves only this function, so the calling test goes on after a failed save. The
// result of mkpath is not looked at, because a missing directory shows up as a failed save. The
// size limit catches a file that was written but holds next to nothing.
void saveArtefact(QWidget* w, const char* name) {
  const QDir artefacts(QStringLiteral(MEROVISTA_BINARY_DIR "/testwork/artefacts"));
  QDir().mkpath(artefacts.path());
  const QString png = artefacts.filePath(QString::fromUtf8(name));
  ASSERT_TRUE(w->grab().save(png)) << png.toStdString();
  EXPECT_GT(QFileInfo(png).size(), 500);
}

// A host window 600 pixels wide whose toolbar has the main band (two buttons) and the band EXTRAS.
struct Fixture {
  // Buttons and band are added while the toolbar has no window yet and have to be there once the
  // host takes it. Resizing, showing and settling come last, so that tests read real widths,
  // positions and visibility.
  Fixture() {
    toolbar.BITMAP(bandStrip(8));
    toolbar.APPENDITEM(1, 501, QStringLiteral("Neu"), Symbol("NEU"));
    toolbar.APPENDITEM(2, 502, QStringLiteral("Drucken"), Symbol("DRUCKEN"));
    EXPECT_TRUE(toolbar.ADDSUBTOOLBARBAND(kExtras));
    host.TOOLBAR(&toolbar);
    host.widget()->resize(600, 300);
    host.SHOW();
    settle();
  }
  // Members are destroyed in reverse order, so the toolbar goes first, while the window it was
  // given to still stands. Swapped, the toolbar would outlive its window.
  BandHost host;
  SETOOLBAR toolbar;
};

TEST(SeToolbarTest, BandsBySymbolAndTheNeutralResultsOfMissingBands) {
  SETOOLBAR bare;
  // no window yet: every band method is neutral
  EXPECT_EQ(bare.GETBANDINDEX(), 0);
  EXPECT_EQ(bare.GETBANDSTYLE(), 0u);
  EXPECT_EQ(bare.GETBANDWIDTH(), 0);
  EXPECT_FALSE(bare.ISBANDVISIBLE());
  EXPECT_EQ(bare.SETBANDSTYLE({}, RBBS_BREAK), 0u);
  EXPECT_FALSE(bare.SHOWBAND({}));
  EXPECT_FALSE(bare.LAYOUT().has_value());
  EXPECT_FALSE(bare.ENABLECHEVRON());
  EXPECT_FALSE(bare.ADDMENUBAR());
  EXPECT_FALSE(bare.SETMENUBAR(nullptr));

  Fixture f;
  SETOOLBAR& t = f.toolbar;
  // Positions count from 1, which leaves 0 free to mean "no such band". A band can be named by
  // nothing at all (the main band), by symbol, by its widget or by position.
  EXPECT_EQ(t.GETBANDINDEX(), 1);
  EXPECT_EQ(t.GETBANDINDEX(MAINTOOLBAR()), 1);
  EXPECT_EQ(t.GETBANDINDEX(kExtras), 2);
  EXPECT_EQ(t.GETBANDINDEX(t.HANDLE(kExtras)), 2);
  // A positive number comes back as it is, so a result other than 0 does not prove that the band
  // exists. The method that uses the position has to check it, as DELETEBAND does when it answers
  // false for 9 further down.
  EXPECT_EQ(t.GETBANDINDEX(7), 7) << "a position is not checked against the band count";
  EXPECT_EQ(t.GETBANDINDEX(0), 0);
  EXPECT_EQ(t.GETBANDINDEX(-3), 0);
  EXPECT_EQ(t.GETBANDINDEX("FEHLT"), 0);
  EXPECT_FALSE(t.ADDSUBTOOLBARBAND(kExtras)) << "a band symbol names one band";

  // The neutral value depends on the return type: 0, false, a null pointer or an empty size.
  // BUTTONSTATE differs with -1, because 0 could also be the state of a real button that has no
  // flags set.
  const BandArg missing("FEHLT");
  EXPECT_EQ(t.GETBANDSTYLE(missing), 0u);
  EXPECT_EQ(t.GETBANDWIDTH(missing), 0);
  EXPECT_FALSE(t.ISBANDVISIBLE(missing));
  EXPECT_EQ(t.SETBANDSTYLE(missing, RBBS_BREAK), 0u);
  EXPECT_FALSE(t.SETBANDSIZE(missing, 1, 1, 1, 1));
  EXPECT_FALSE(t.SETBANDHEADER(missing, QStringLiteral("Kopf")));
  EXPECT_FALSE(t.SHOWBAND(missing));
  EXPECT_FALSE(t.MINIMIZEBAND(missing));
  EXPECT_FALSE(t.MOVEBAND(missing, 1));
  EXPECT_FALSE(t.DELETEBAND(missing));
  EXPECT_FALSE(t.DELETEBAND(9));
  EXPECT_EQ(t.HANDLE(Symbol("FEHLT")), nullptr);
  EXPECT_EQ(t.GETSIZE(Symbol("FEHLT"), true), (gui::Dimension{0, 0}));
  EXPECT_FALSE(t.APPENDITEM(1, 900, Symbol("FEHLT"), QStringLiteral("X")));
  EXPECT_FALSE(t.SETBUTTONINFO(501, Symbol("FEHLT"), QStringLiteral("X")));
  EXPECT_EQ(t.BUTTONSTATE(999), -1);
  EXPECT_EQ(t.GETCONFIGURATION(Symbol("FEHLT")), nullptr);
  EXPECT_EQ(t.CONTEXTMENU(Symbol("FEHLT")), nullptr);
  EXPECT_FALSE(t.SETMENUBAR(nullptr, kExtras)) << "a band that is no menu bar";

  // style flags: the old style comes back; hiding takes the band off the strip
  EXPECT_EQ(t.SETBANDSTYLE(kExtras, RBBS_HIDDEN), 0u);
  EXPECT_FALSE(t.ISBANDVISIBLE(kExtras));
  EXPECT_FALSE(t.HANDLE(kExtras)->isVisible());
  EXPECT_TRUE(t.SHOWBAND(kExtras));
  EXPECT_EQ(t.GETBANDSTYLE(kExtras), 0u);
  EXPECT_TRUE(t.HANDLE(kExtras)->isVisible());
  EXPECT_EQ(t.SETBANDSTYLE(kExtras, RBBS_BREAK | RBBS_NOGRIPPER), 0u);
  // With false as the last argument the given flags are taken away instead of set. The return
  // value is still the style before the call, so both flags come back here and only RBBS_BREAK is
  // left for the next line.
  EXPECT_EQ(t.SETBANDSTYLE(kExtras, RBBS_NOGRIPPER, false), RBBS_BREAK | RBBS_NOGRIPPER);
  EXPECT_EQ(t.GETBANDSTYLE(kExtras), RBBS_BREAK);
  settle();
  EXPECT_GT(t.HANDLE(kExtras)->mapTo(t.rebar(), QPoint(0, 0)).y(), 0) << "a break starts a second row";

  // deleting one band leaves the other working
  EXPECT_TRUE(t.DELETEBAND(kExtras));
  EXPECT_EQ(t.GETBANDINDEX(kExtras), 0);
  EXPECT_EQ(t.GETBANDINDEX(MAINTOOLBAR()), 1);
  EXPECT_TRUE(t.SETBANDHEADER(MAINTOOLBAR(), QStringLiteral("Haupt")));
  EXPECT_EQ(t.BANDBUTTONS(MAINTOOLBAR()), (std::vector<int>{501, 502}));
}

TEST(SeToolbarTest, LayoutTriplesRoundTripAndMoveTheBands) {
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  const std::optional<std::vector<int>> start = t.LAYOUT();
  ASSERT_TRUE(start.has_value());
  ASSERT_EQ(start->size(), 6u);
  // The layout holds three numbers per band, in the order of the bands: id, width and style. Two
  // bands make six numbers, so the ids stand at 0 and 3. The test reads them from the toolbar
  // instead of assuming values.
  const int mainId = (*start)[0], extrasId = (*start)[3];
  EXPECT_NE(mainId, extrasId);

  // The triples name EXTRAS first, so applying them reorders the bands as well as setting width
  // and style. EXTRAS gets position 1 and width 220; the main band gets position 2 and the row
  // break.
  const std::vector<int> wanted{extrasId, 220, int(RBBS_NOGRIPPER), mainId, 180, int(RBBS_BREAK)};
  t.LAYOUT(wanted);
  EXPECT_EQ(t.LAYOUT(), wanted);
  EXPECT_EQ(t.GETBANDINDEX(kExtras), 1);
  EXPECT_EQ(t.GETBANDINDEX(MAINTOOLBAR()), 2);
  EXPECT_EQ(t.GETBANDWIDTH(kExtras), 220);
  EXPECT_EQ(t.GETBANDSTYLE(MAINTOOLBAR()), RBBS_BREAK);

  // moving is by position; the same band twice does nothing
  EXPECT_TRUE(t.MOVEBAND(1, 2));
  EXPECT_EQ(t.GETBANDINDEX(kExtras), 2);
  EXPECT_FALSE(t.MOVEBAND(kExtras, kExtras));
  // Only the third of the four sizes is given, and it is the one GETBANDWIDTH reports;
  // std::nullopt leaves a size out of the call.
  EXPECT_TRUE(t.SETBANDSIZE(kExtras, std::nullopt, std::nullopt, 333, std::nullopt));
  EXPECT_EQ(t.GETBANDWIDTH(kExtras), 333);
}

TEST(SeToolbarTest, ButtonsThatDoNotFitAreOfferedByTheChevron) {
  // The toolbar receives a plain pointer to this menu through SETDROPDOWN. Declared before the
  // fixture, the menu is destroyed after it. Keep this order in each test that hands a menu to the
  // toolbar.
  auto menu = bandMenu();
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  const char* names[] = {"Eins", "Zwei", "Drei", "Vier", "Fünf", "Sechs"};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(t.APPENDITEM(i + 1, 601 + i, kExtras, QString::fromUtf8(names[i])));
  ASSERT_TRUE(t.APPENDITEM(7, 607, kExtras, QStringLiteral("Ablage"), QString(), BTNS_WHOLEDROPDOWN));
  t.SETDROPDOWN(607, menu.get(), 1, kExtras);
  // The button was added without a command name, so this mapping is what lets the host record the
  // choice when the chevron item is triggered at the end.
  t.ADDCOMMAND(606, Symbol("ZWEITER"));
  // the main band keeps most of the row; EXTRAS with its chevron gets the rest
  ASSERT_TRUE(t.ENABLECHEVRON(true, kExtras));
  // The window is 600 pixels wide and the main band asks for 500, so about 100 remain for EXTRAS.
  // Seven buttons with text do not fit there, and the limit of 120 below leaves some room for
  // frames and grippers.
  t.SETBANDSIZE(MAINTOOLBAR(), 500, std::nullopt, 500, std::nullopt);
  settle();
  QWidget* band = t.HANDLE(kExtras);
  EXPECT_LT(band->width(), 120);
  EXPECT_TRUE(t.__ISBUTTONVISIBLE(band, 601, true));
  EXPECT_FALSE(t.__ISBUTTONVISIBLE(band, 606, true));
  // Qt gives the extension button of a QToolBar this object name. Searching by name is the way to
  // it, since QToolBar has no public accessor for that button.
  auto* ext = band->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_NE(ext, nullptr);
  EXPECT_TRUE(ext->isVisible());

  QMenu* chevron = t.__SHOWCHEVRONMENU(kExtras);
  ASSERT_NE(chevron, nullptr);
  QStringList offered;
  QAction* sechs = nullptr;
  QAction* ablage = nullptr;
  for (QAction* a : chevron->actions()) {
    offered << a->text();
    if (a->text() == QStringLiteral("Sechs")) sechs = a;
    if (a->text() == QStringLiteral("Ablage")) ablage = a;
  }
  EXPECT_FALSE(offered.contains(QStringLiteral("Eins"))) << offered.join(',').toStdString();
  ASSERT_NE(sechs, nullptr);
  ASSERT_NE(ablage, nullptr);
  EXPECT_EQ(ablage->menu(), menu->GETSUBMENU(100)) << "the drop-down offers its submenu";
  int visible = 0;
  for (int id = 601; id <= 607; ++id) visible += t.__ISBUTTONVISIBLE(band, id, true) ? 1 : 0;
  // The sum fails in both directions: a button that is lost makes it smaller, and one shown in
  // both places makes it larger. With two buttons visible, for example, the chevron must offer
  // exactly five.
  EXPECT_EQ(visible + offered.size(), 7) << "each button is on the band or in the chevron";
  chevron->hide();
  // a chosen chevron item is a menu command of the window
  sechs->trigger();
  EXPECT_EQ(f.host.ran, (std::vector<std::string>{"ZWEITER"}));
}

TEST(SeToolbarTest, DropDownsOpenTheirSubmenuOrRaiseTheirEventName) {
  auto menu = bandMenu();
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  ASSERT_TRUE(t.APPENDITEM(3, 701, kExtras, QStringLiteral("Ablage"), QString(), BTNS_DROPDOWN));
  ASSERT_TRUE(t.APPENDITEM(4, 702, kExtras, QStringLiteral("Ereignis"), QString(), BTNS_WHOLEDROPDOWN));
  t.SETDROPDOWN(701, menu.get(), 3, kExtras);
  // A symbol in place of a menu makes the drop-down raise that name as a command, so the submenu
  // number stays empty.
  t.SETDROPDOWN(702, Symbol("DROPEVENT"), {}, kExtras);
  settle();

  QToolButton* ablage = t.buttonOf(701, kExtras);
  ASSERT_NE(ablage, nullptr);
  // Three pixels from the right edge lies on the arrow of a BTNS_DROPDOWN button, the part that
  // opens the menu. The BTNS_WHOLEDROPDOWN button further down is pressed near its left edge
  // instead, because there the whole face counts as the arrow.
  press(ablage, QPoint(ablage->width() - 3, ablage->height() / 2));
  settle();
  QMenu* extras = menu->GETSUBMENU(130);
  EXPECT_TRUE(extras->isVisible()) << "submenu 3 of the menu opens under the button";
  EXPECT_TRUE(ablage->isDown());
  // Triggering an action from code does not close the popup as a click would, so the menu is
  // hidden by hand. Only then can the button be expected to come up again.
  extras->actions().front()->trigger();
  extras->hide();
  settle();
  EXPECT_FALSE(ablage->isDown());
  EXPECT_EQ(f.host.ran, (std::vector<std::string>{"OPTIONEN"}));

  QToolButton* ereignis = t.buttonOf(702, kExtras);
  press(ereignis, QPoint(4, ereignis->height() / 2));
  EXPECT_EQ(f.host.ran.back(), "DROPEVENT");

  // a disabled button opens nothing; a removed definition neither
  f.host.ran.clear();
  t.actionOf(702, kExtras)->setEnabled(false);
  // This calls the toolbar directly because Qt already drops mouse events for a disabled widget. A
  // simulated press would pass even if the toolbar never looked at the button's state.
  t.__TRACKBUTTONMENU(t.HANDLE(kExtras), 702);
  // The empty variant removes the drop-down definition of 701, so the following press on the same
  // arrow finds nothing to open.
  t.SETDROPDOWN(701, std::monostate{}, {}, kExtras);
  press(ablage, QPoint(ablage->width() - 3, ablage->height() / 2));
  settle();
  EXPECT_FALSE(extras->isVisible());
  EXPECT_TRUE(f.host.ran.empty());
  EXPECT_EQ(t.SHOWBUTTONMENU(701, menu.get(), 9, kExtras), nullptr) << "no submenu 9";
}

TEST(SeToolbarTest, CommandsMappedTwiceRaiseTheLaterNameAndTheHostRoutesMenuCommands) {
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  ASSERT_TRUE(t.APPENDITEM(1, 601, kExtras, QStringLiteral("Eins")));
  // ADDCOMMAND returns the toolbar, so calls can be chained. A second entry for the same id
  // replaces the first; ERSTER must not run at all.
  t.ADDCOMMAND(601, Symbol("ERSTER")).ADDCOMMAND(601, Symbol("ZWEITER"));
  t.actionOf(601, kExtras)->trigger();
  EXPECT_EQ(f.host.ran, (std::vector<std::string>{"ZWEITER"}));

  // a menu command of the window reaches the toolbar's mapping first, with or without hyperlabel
  gui::MenuCommandEvent bare{601, gui::HYPERLABEL{}, nullptr};
  EXPECT_TRUE(gui::dispatchMenuCommand(f.host, bare));
  gui::MenuCommandEvent named{601, gui::HYPERLABEL{Symbol("NEU"), "", "", ""}, nullptr};
  EXPECT_TRUE(gui::dispatchMenuCommand(f.host, named));
  // One entry each comes from the button, the bare event and the named event. The last carries NEU
  // in its hyperlabel, yet the toolbar's mapping for 601 wins, so ZWEITER stands here three times.
  EXPECT_EQ(f.host.ran, (std::vector<std::string>{"ZWEITER", "ZWEITER", "ZWEITER"}));
  // an id the toolbar does not know goes its usual way
  gui::MenuCommandEvent other{999, gui::HYPERLABEL{Symbol("NEU"), "", "", ""}, nullptr};
  EXPECT_TRUE(gui::dispatchMenuCommand(f.host, other));
  EXPECT_EQ(f.host.ran.back(), "NEU");
  // the windows the host owns reach its toolbar on the general road; the name is raised on them
  gui::DATAWINDOW inner(&f.host);
  int innerRan = 0;
  inner.registerHandler("ZWEITER", [&innerRan] { ++innerRan; });
  // The free function takes the window where the command arose, finds the toolbar through the
  // owner and raises the name on that inner window. The counter therefore belongs to inner and not
  // to the host's list.
  EXPECT_TRUE(PREMENUCOMMAND(inner, bare));
  EXPECT_EQ(innerRan, 1);

  // without a rebar toolbar the host answers false
  BandHost plain;
  EXPECT_FALSE(plain.PREMENUCOMMAND(bare));
  gui::TOOLBAR ordinary;
  plain.TOOLBAR(&ordinary);
  // An ordinary toolbar has no command mapping to ask, so the host answers false just as it does
  // with no toolbar. The caller can then send the command its usual way.
  EXPECT_FALSE(plain.PREMENUCOMMAND(bare));
  EXPECT_EQ(plain.OMENUBARTOOLBAR(), nullptr);
  EXPECT_TRUE(plain.ran.empty());
}

TEST(SeToolbarTest, ContextMenusPerBandFallBackToTheGeneralOne) {
  gui::MENU general, extras;
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  general.APPENDITEM(1001, QStringLiteral("Allgemein"), Symbol("KONTEXT"));
  extras.APPENDITEM(1002, QStringLiteral("Extras"), Symbol("KONTEXT"));
  t.CONTEXTMENU(&general, std::nullopt);
  t.CONTEXTMENU(&extras, kExtras);
  EXPECT_EQ(t.CONTEXTMENU(kExtras), &extras);
  EXPECT_EQ(t.CONTEXTMENU(MAINTOOLBAR()), &general);
  EXPECT_EQ(t.CONTEXTMENU(std::nullopt), &general);
  // Geometry is relative to the parent, so these centres are points on the strip, which is what
  // CONTEXTMENUAT expects. They are only meaningful because the fixture has already laid out the
  // bands.
  const QPoint inExtras = t.HANDLE(kExtras)->geometry().center();
  const QPoint inMain = t.HANDLE(MAINTOOLBAR())->geometry().center();
  EXPECT_EQ(t.CONTEXTMENUAT(inExtras), &extras);
  EXPECT_EQ(t.CONTEXTMENUAT(inMain), &general);
  EXPECT_EQ(t.CONTEXTMENUAT(QPoint(-5, -5)), &general) << "over no band";
  // a context-menu item is a command of the toolbar's mapping
  gui::MenuCommandEvent item{1002, gui::HYPERLABEL{}, nullptr};
  // Nobody called ADDCOMMAND for 1002. The toolbar can only know the name KONTEXT from the item of
  // the menu that was set for this band.
  EXPECT_TRUE(t.__COMMANDEVENT(item.ITEMID, f.host));
  EXPECT_EQ(f.host.ran, (std::vector<std::string>{"KONTEXT"}));
  // A null menu removes the band's own entry, and the lookup falls back to the general menu as it
  // does for the main band.
  t.CONTEXTMENU(nullptr, kExtras);
  EXPECT_EQ(t.CONTEXTMENU(kExtras), &general);
}

TEST(SeToolbarTest, MenuBarBandsNumberTheirItemsAndTrackTheOpenMenu) {
  auto menu = bandMenu();
  auto second = bandMenu();
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  EXPECT_EQ(f.host.OMENUBARTOOLBAR(), nullptr);
  ASSERT_TRUE(t.ADDMENUBAR());
  EXPECT_EQ(f.host.OMENUBARTOOLBAR(), &t) << "the first menu bar fills the host's entry";
  ASSERT_TRUE(t.SETMENUBAR(menu.get()));
  ASSERT_TRUE(t.ADDMENUBAR(true, -1, Symbol("MENUBAR2")));
  ASSERT_TRUE(t.SETMENUBAR(second.get(), Symbol("MENUBAR2")));
  EXPECT_EQ(t.GETBANDINDEX(MENUBAR()), 1) << "position 0: the first band";
  EXPECT_EQ(t.GETBANDSTYLE(Symbol("MENUBAR2")) & RBBS_USECHEVRON, RBBS_USECHEVRON);
  // Each menu bar numbers its buttons in its own hundred: 100 and 101 here, 200 and 201 on the
  // second. These are not the popup ids of the resource. "Datei" happens to have 100 in both,
  // while "Extras" is button 101 but popup 130.
  EXPECT_EQ(t.BANDBUTTONS(MENUBAR()), (std::vector<int>{100, 101})) << "the item without text uses no id";
  EXPECT_EQ(t.actionOf(101, MENUBAR())->text(), QStringLiteral("&Extras"));
  EXPECT_EQ(t.BANDBUTTONS(Symbol("MENUBAR2")), (std::vector<int>{200, 201}));
  settle();

  auto* bar = qobject_cast<QMenuBar*>(t.HANDLE(MENUBAR()));
  ASSERT_NE(bar, nullptr);
  // A QMenuBar has no button widget per item, so the place to click is computed from the geometry
  // of the item's action.
  const QPoint datei = bar->actionGeometry(t.actionOf(100, MENUBAR())).center();
  press(bar, datei);
  settle();
  EXPECT_EQ(t.OPENCOMMAND(), 100);
  EXPECT_EQ(t.TOPPOPUP(), menu->GETSUBMENU(100));
  // clicking the button of the open menu closes it; once more opens it again
  press(bar, datei);
  settle();
  // 0 stands for "no menu open". It cannot be confused with a button, as the numbering starts at
  // 100.
  EXPECT_EQ(t.OPENCOMMAND(), 0);
  EXPECT_EQ(t.TOPPOPUP(), nullptr);
  press(bar, datei);
  settle();
  EXPECT_EQ(t.OPENCOMMAND(), 100);
  menu->GETSUBMENU(100)->actions().front()->trigger();
  menu->GETSUBMENU(100)->hide();
  settle();
  EXPECT_EQ(f.host.ran, (std::vector<std::string>{"OEFFNEN"}));
  // opening by id, as a drop-down of the menu bar
  t.__TRACKBUTTONMENU(bar, 101);
  settle();
  EXPECT_EQ(t.OPENCOMMAND(), 101);
  menu->GETSUBMENU(130)->hide();
  settle();

  // removing a band that is no menu bar changes nothing; the last menu bar empties the host's entry
  EXPECT_TRUE(t.DELETEBAND(kExtras));
  EXPECT_TRUE(t.__HASMENUBAR());
  EXPECT_TRUE(t.DELETEBAND(Symbol("MENUBAR2")));
  EXPECT_EQ(f.host.OMENUBARTOOLBAR(), &t);
  EXPECT_TRUE(t.DELETEBAND(MENUBAR()));
  EXPECT_FALSE(t.__HASMENUBAR());
  EXPECT_EQ(f.host.OMENUBARTOOLBAR(), nullptr);
}

// A configuration on its own band: buttons 1 to 3 for commands 801 to 803, the third a drop-down.
std::shared_ptr<SETOOLBARCONFIG> configuration(std::optional<int> buttonStyle = 2) {
  auto c = std::make_shared<SETOOLBARCONFIG>(buttonStyle);
  // Two sets of numbers are in play: button ids 1 to 3 appear in definitions, command ids 801 to
  // 803 on the band. Button 2 has no text, so that a test can see the tooltip step in.
  c->ADDBUTTON(1, 801, QStringLiteral("Eins"), QStringLiteral("Tipp eins"));
  c->ADDBUTTON(2, 802, QString(), QStringLiteral("Zwei"));
  c->ADDBUTTON(3, 803, QStringLiteral("Drei"), QStringLiteral("Tipp drei"), BTNS_DROPDOWN);
  c->SETIMAGELIST(std::make_shared<gui::SETOOLBARIMAGELIST>(bandStrip(4)));
  return c;
}

TEST(SeToolbarTest, ConfigurationsArrangeResetAndReadBackTheirButtons) {
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  const Symbol band("KONFIG");
  ASSERT_TRUE(t.ADDSUBTOOLBARBAND(band));
  auto config = configuration();
  config->DEFAULTDEFINITION({1, 0, 2});
  t.SETCONFIGURATION(band, config);
  EXPECT_EQ(t.GETCONFIGURATION(band), config.get());
  // No arrangement was set, so the default {1, 0, 2} applies. Button ids turn into command ids on
  // the band, and 0 stays 0 as the separator.
  EXPECT_EQ(t.BANDBUTTONS(band), (std::vector<int>{801, 0, 802}));
  EXPECT_EQ(t.actionOf(802, band)->text(), QStringLiteral("Zwei")) << "an empty text takes the tooltip";
  EXPECT_TRUE(t.TBSTYLE(band) & CCS_ADJUSTABLE);
  EXPECT_TRUE(t.TBEXSTYLE(band) & TBSTYLE_EX_DRAWDDARROWS) << "a drop-down definition asks for arrows";
  EXPECT_TRUE(t.GETBANDSTYLE(band) & RBBS_BREAK);
  EXPECT_EQ(t.GETTIPTEXT(3), QStringLiteral("Tipp drei"));
  EXPECT_EQ(t.GETTIPTEXT(801, Symbol("COMMANDID")), QStringLiteral("Tipp eins"));

  config->DEFINITION({3, 1, 7});
  EXPECT_EQ(t.BANDBUTTONS(band), (std::vector<int>{803, 801})) << "a button id without definition is skipped";
  // Reading the definition goes back from the band to button ids. The unknown 7 never reached the
  // band, so it is missing here too.
  EXPECT_EQ(config->DEFINITION(), (std::vector<int>{3, 1}));
  config->RESET();
  EXPECT_EQ(t.BANDBUTTONS(band), (std::vector<int>{801, 0, 802}));

  // BUTTONSTYLE 0: buttons without images, read back through their command ids
  config->BUTTONSTYLE(0);
  config->DEFINITION({2, 3});
  EXPECT_TRUE(t.actionOf(802, band)->icon().isNull());
  EXPECT_EQ(config->DEFINITION(), (std::vector<int>{2, 3}));
  config->BUTTONSTYLE(std::nullopt);
  EXPECT_EQ(config->BUTTONSTYLE(), 1) << "no number means images only";

  // RESET without a default applies the current arrangement
  auto plain = configuration();
  const Symbol other("ANDERE");
  ASSERT_TRUE(t.ADDSUBTOOLBARBAND(other));
  plain->DEFINITION({2});
  t.SETCONFIGURATION(other, plain);
  // Without a default, RESET on the configuration keeps {2}. The reset button of the customise
  // dialog behaves differently and empties the list, as a later test shows.
  plain->RESET();
  EXPECT_EQ(t.BANDBUTTONS(other), (std::vector<int>{802}));
  t.SETCONFIGURATION(other, nullptr);
  EXPECT_EQ(t.GETCONFIGURATION(other), nullptr);
  EXPECT_EQ(t.GETCONFIGURATION(band), config.get()) << "the other band keeps its configuration";
}

TEST(SeToolbarTest, LargeIconsSwitchTheImageListsAndMenusTakeTheButtonImages) {
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  const Symbol band("KONFIG");
  ASSERT_TRUE(t.ADDSUBTOOLBARBAND(band));
  auto config = configuration();
  QImage large(32 * 4, 32, QImage::Format_RGB32);
  large.fill(Qt::red);
  config->SETIMAGELIST(std::make_shared<gui::SETOOLBARIMAGELIST>(large), Symbol("IMAGELIST"), true);
  config->DEFINITION({1, 2});
  t.SETCONFIGURATION(band, config);
  // No image size is passed anywhere. The expected 16 and 32 are the heights of the two strips,
  // whose images are square.
  EXPECT_EQ(t.GETIMAGELIST(Symbol("IMAGELIST"), band)->ICONSIZE(), QSize(16, 16));
  config->LARGEICONS(true);
  EXPECT_EQ(t.GETIMAGELIST(Symbol("IMAGELIST"), band)->ICONSIZE(), QSize(32, 32));
  EXPECT_EQ(t.BANDBUTTONS(band), (std::vector<int>{801, 802})) << "the arrangement stays";
  EXPECT_FALSE(t.actionOf(801, band)->icon().isNull());

  SEMENUXP menu;
  menu.APPENDITEM(801, QStringLiteral("Eins"));
  menu.APPENDITEM(803, QStringLiteral("Drei"));
  config->__SETMENUIMAGES(menu);
  EXPECT_EQ(menu.imageOf(801), 1);
  // The image number follows the button id and not the place on the band. Button 3 is not in the
  // arrangement {1, 2}, yet its command 803 still gets image 3.
  EXPECT_EQ(menu.imageOf(803), 3);
}

TEST(SeToolbarTest, TheCustomiseDialogMovesButtonsAndResetsToTheDefault) {
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  const Symbol band("KONFIG");
  ASSERT_TRUE(t.ADDSUBTOOLBARBAND(band));
  auto config = configuration();
  config->DEFINITION({1, 2});
  t.SETCONFIGURATION(band, config);
  gui::testing::BoxScript script;
  // The steps are registered before CONFIGURE is called, since the dialog runs inside that call
  // and would otherwise wait for input. The cast to a reference throws if some other dialog
  // appears.
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTOOLBARCONFIG&>(d);
    EXPECT_EQ(dlg.CAPTION(), QStringLiteral("Symbolleiste anpassen"));
    EXPECT_EQ(dlg.LSTAKTUELL().ITEMCOUNT(), 2);
    EXPECT_EQ(dlg.LSTVERFUEGBAR().GETITEM(1), QStringLiteral("Trennlinie"));
    EXPECT_EQ(dlg.LSTVERFUEGBAR().GETITEM(2), QStringLiteral("Drei"));
    // List positions count from 1. Starting from Eins, Zwei, adding "Drei" at position 1 gives
    // Drei, Eins, Zwei. Moving position 3 up gives Drei, Zwei, Eins, which is the definition {3,
    // 2, 1} expected after OK.
    dlg.LSTVERFUEGBAR().SELECTITEM(2);
    dlg.LSTAKTUELL().SELECTITEM(1);
    dlg.PSHHINZUFUEGEN();  // Drei before Eins
    dlg.LSTAKTUELL().SELECTITEM(3);
    dlg.PSHNACHOBEN();     // Zwei before Eins
    saveArtefact(dlg.widget(), "toolbar_customise_dialog.png");
    dlg.PSHOK();
  });
  t.CONFIGURE(band);
  EXPECT_EQ(config->DEFINITION(), (std::vector<int>{3, 2, 1}));

  // "Zurücksetzen" without a default arrangement leaves the toolbar without buttons
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTOOLBARCONFIG&>(d);
    dlg.PSHZURUECK();
    EXPECT_EQ(dlg.LSTAKTUELL().ITEMCOUNT(), 0);
    dlg.PSHOK();
  });
  t.CONFIGURE(band);
  EXPECT_TRUE(t.BANDBUTTONS(band).empty());
  // An arrangement without buttons is read back as no value, not as an empty vector, so callers
  // have to test has_value before using it.
  EXPECT_FALSE(config->DEFINITION().has_value());

  // Abbrechen changes nothing
  config->DEFINITION({1});
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTOOLBARCONFIG&>(d);
    dlg.LSTAKTUELL().SELECTITEM(1);
    dlg.PSHENTFERNEN();
    dlg.PSHCANCEL();
  });
  t.CONFIGURE(band);
  EXPECT_EQ(t.BANDBUTTONS(band), (std::vector<int>{801}));
}

TEST(SeToolbarTest, ButtonValuesAndWhatTheStripDoesWithClicks) {
  gui::MENU general, extras;
  Fixture f;
  SETOOLBAR& t = f.toolbar;
  ASSERT_TRUE(t.APPENDITEM(1, 601, kExtras, QStringLiteral("Eins"), QString(), BTNS_CHECK));
  EXPECT_FALSE(t.APPENDITEM(2, 601, kExtras, QStringLiteral("Doppelt"))) << "one button per id";
  EXPECT_EQ(t.BUTTONSTATE(601, kExtras), TBSTATE_ENABLED);
  // The last argument gives the button a new command id. From here on it answers to 611, and 601
  // no longer names it.
  ASSERT_TRUE(t.SETBUTTONINFO(601, kExtras, QStringLiteral("Neu"), TBSTATE_ENABLED | TBSTATE_CHECKED, std::nullopt,
                              40, std::nullopt, 611));
  EXPECT_EQ(t.BUTTONSTATE(611, kExtras), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(t.actionOf(611, kExtras)->text(), QStringLiteral("Neu"));
  EXPECT_EQ(t.buttonOf(611, kExtras)->width(), 40);
  // The state is replaced as a whole, not merged: enabled and checked, set just before, are both
  // gone afterwards.
  ASSERT_TRUE(t.SETBUTTONINFO(611, kExtras, std::nullopt, TBSTATE_HIDDEN));
  EXPECT_EQ(t.BUTTONSTATE(611, kExtras), TBSTATE_HIDDEN) << "hidden and disabled";
  EXPECT_TRUE(t.SETBANDVARHEIGHTSIZE(kExtras, 40, std::nullopt, 2));
  settle();
  EXPECT_EQ(t.HANDLE(kExtras)->height(), 40);
  EXPECT_TRUE(t.SETBANDBACKGROUND(kExtras, uint32_t(0x00FF00)));
  EXPECT_TRUE(t.SETBANDBACKGROUND(kExtras, std::monostate{}));
  EXPECT_EQ(t.GETSIZE(kExtras).height, 40);

  // a right click on a band opens its context menu, over the main band the general one
  general.APPENDITEM(1001, QStringLiteral("Allgemein"), Symbol("KONTEXT"));
  extras.APPENDITEM(1002, QStringLiteral("Extras"), Symbol("KONTEXT"));
  t.CONTEXTMENU(&general, std::nullopt);
  t.CONTEXTMENU(&extras, kExtras);
  const QPoint inExtras = t.HANDLE(kExtras)->geometry().center();
  // The event is sent to the strip, not to the band, and carries the point in strip coordinates
  // and on the screen. The strip itself has to find out which band lies under it.
  QContextMenuEvent click(QContextMenuEvent::Mouse, inExtras, t.rebar()->mapToGlobal(inExtras));
  QApplication::sendEvent(t.rebar(), &click);
  EXPECT_TRUE(extras.GETSUBMENU(0)->isVisible());
  extras.GETSUBMENU(0)->hide();

  // a double click on an adjustable band with a configuration opens the customise dialog
  auto config = std::make_shared<SETOOLBARCONFIG>();
  config->ADDBUTTON(1, 801, QStringLiteral("Eins"));
  config->DEFINITION({1});
  t.SETCONFIGURATION(kExtras, config);
  gui::testing::BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGTOOLBARCONFIG&>(d).PSHCANCEL(); });
  press(t.rebar(), t.HANDLE(kExtras)->geometry().center(), QEvent::MouseButtonDblClick);
  EXPECT_EQ(script.shown().size(), 1u);
  config->ADJUSTABLE(false);
  // The script counts the dialogs shown so far, so the number must stay at 1. Opening the dialog
  // again would make it 2.
  press(t.rebar(), t.HANDLE(kExtras)->geometry().center(), QEvent::MouseButtonDblClick);
  EXPECT_EQ(script.shown().size(), 1u) << "not adjustable: no dialog";
}

TEST(SeToolbarTest, TheDataWindowHostPutsTheStripAboveItsFormAndRoutesCommands) {
  gui::SHELLWINDOW shell;
  SETOPDATAWINDOW window(&shell);
  int ran = 0;
  window.registerHandler("ERSTER", [&ran] { ++ran; });
  SETOOLBAR toolbar;
  toolbar.APPENDITEM(1, 501, QStringLiteral("Neu"));
  window.TOOLBAR(&toolbar);
  EXPECT_EQ(window.TOOLBAR(), &toolbar);
  EXPECT_EQ(toolbar.rebar()->parentWidget(), window.widget());
  EXPECT_EQ(window.OMENUBARTOOLBAR(), nullptr);
  // The menu bar is added after the window took the toolbar, so the window's entry has to be
  // filled at this moment and not only on assignment.
  ASSERT_TRUE(toolbar.ADDMENUBAR());
  EXPECT_EQ(window.OMENUBARTOOLBAR(), &toolbar) << "a later menu bar fills the entry";
  toolbar.ADDCOMMAND(501, Symbol("ERSTER"));
  gui::MenuCommandEvent bare{501, gui::HYPERLABEL{}, nullptr};
  EXPECT_TRUE(window.PREMENUCOMMAND(bare));
  EXPECT_EQ(ran, 1);
  // Taking the toolbar away must clear both the command route and the menu-bar entry, or the
  // window would keep a pointer to a toolbar it no longer has.
  window.TOOLBAR(nullptr);
  EXPECT_FALSE(window.PREMENUCOMMAND(bare));
  EXPECT_EQ(window.OMENUBARTOOLBAR(), nullptr);
}

TEST(SeToolbarXpTest, ButtonBackgroundsFollowTheSchemeColours) {
  SEVIEWSCHEME s;
  // Five different small values make a mixed-up colour visible in the result: {true, 3, 1} reads
  // as drawn, with the frame colour 3 and the fill colour 1.
  s.COLORBUTTONHOT = 0x000001;
  s.COLORBUTTONSELECT = 0x000002;
  s.COLORBUTTONFRAME = 0x000003;
  s.COLORBARBUTTONSELECT = 0x000004;
  s.COLORBARBUTTONFRAME = 0x000005;
  // The empty look means that nothing is drawn. The bar colours need both menuBar and selected; a
  // menu-bar button that is only hot takes the ordinary ones, as the last row shows.
  struct Case { bool selected, checked, hot, disabled, menuBar; ButtonLook look; };
  const Case cases[] = {
      {false, false, false, false, false, {}},
      {false, true, false, false, false, {true, 3, 1}},   // checked, not hot: the hot colour
      {true, false, true, false, false, {true, 3, 2}},    // pressed and hot: the select colour
      {false, false, true, false, false, {true, 3, 1}},
      {false, true, false, true, false, {}},              // disabled and checked: nothing
      {true, false, false, false, true, {true, 5, 4}},    // pressed menu-bar button: the bar colours
      {false, false, true, false, true, {true, 3, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buttonLook(s, c.selected, c.checked, c.hot, c.disabled, c.menuBar), c.look)
        << c.selected << c.checked << c.hot << c.disabled << c.menuBar;
  }
}

TEST(SeToolbarXpTest, AWindowWithTwoBandsADropDownAndTheMenuBarBand) {
  // scheme and menu outlive the toolbar, the toolbar its window's use of it
  SEVIEWSCHEME scheme;
  auto menu = bandMenu();
  BandHost host;
  SETOOLBARXP toolbar;
  toolbar.SCHEME(scheme);
  toolbar.BITMAP(bandStrip(8));
  toolbar.APPENDITEM(1, 501, QStringLiteral("Neu"), Symbol("NEU"));
  toolbar.APPENDITEM(2, 502, QStringLiteral("Drucken"), Symbol("DRUCKEN"));
  host.TOOLBAR(&toolbar);
  ASSERT_TRUE(toolbar.ADDMENUBAR());
  ASSERT_TRUE(toolbar.SETMENUBAR(menu.get()));
  ASSERT_TRUE(toolbar.ADDSUBTOOLBARBAND(kExtras, -1, TBSTYLE_FLAT | TBSTYLE_LIST));
  // The new band gets an image list of its own, separate from the bitmap given to the main band.
  toolbar.SETIMAGELIST(std::make_shared<gui::SETOOLBARIMAGELIST>(bandStrip(8)), Symbol("IMAGELIST"), kExtras);
  toolbar.SETTBEXSTYLE(TBSTYLE_EX_DRAWDDARROWS, true, kExtras);
  ASSERT_TRUE(toolbar.APPENDITEM(3, 701, kExtras, QStringLiteral("Ablage"), QString(), BTNS_DROPDOWN));
  ASSERT_TRUE(toolbar.APPENDITEM(4, 702, kExtras, QStringLiteral("Markiert"), QString(), BTNS_CHECK));
  toolbar.SETDROPDOWN(701, menu.get(), 1, kExtras);
  toolbar.actionOf(702, kExtras)->setChecked(true);
  toolbar.SETBANDHEADER(kExtras, QStringLiteral("Extras"));
  toolbar.SETBANDSTYLE(kExtras, RBBS_BREAK);
  host.widget()->resize(520, 200);
  host.SHOW();
  settle();
  EXPECT_EQ(toolbar.HANDLE(MENUBAR())->style(), scheme.style()) << "the menu bar takes the scheme's menu look";
  QToolButton* checked = toolbar.buttonOf(702, kExtras);
  ASSERT_NE(checked, nullptr);
  const QImage face = checked->grab().toImage();
  // One pixel below the top edge in the middle lies inside the frame and above the text, so it
  // shows the plain fill. The next check reads column 0, which is the frame itself.
  EXPECT_EQ(face.pixelColor(face.width() / 2, 1), colorOfValue(scheme.COLORBUTTONHOT))
      << "a checked button that is not hot is filled with the hot colour";
  EXPECT_EQ(face.pixelColor(0, face.height() / 2), colorOfValue(scheme.COLORBUTTONFRAME));
  saveArtefact(host.widget(), "toolbar_bands_menubar.png");
}

}  // namespace
}  // namespace mv
