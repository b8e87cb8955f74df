// SETOOLBAR: a toolbar whose area is a strip of bands, each band holding one toolbar named by a band
// symbol (MAINTOOLBAR for the main toolbar, the base TOOLBAR's own buttons) or a menu bar (MENUBAR).
// On top of the window library's TOOLBAR it offers:
// - band operations addressed by a band argument (a position from 1, a band's toolbar widget, a band
//   symbol; nothing means MAINTOOLBAR): style flags, sizes, header, background, show, move, minimise,
//   maximise, delete, and LAYOUT, the arrangement as {band id, width, style} triples;
// - chevrons: a band narrower than its buttons shows its toolbar's extension button, which offers the
//   buttons that do not fit in a popup menu (drop-down buttons with their submenus);
// - menu-bar bands: a QMenuBar whose items are the top-level popups of a MENU (ids 100.. for the first
//   menu bar, 200.. for the second); Qt tracks the open menu (mouse switching between items, Left and
//   Right, Escape, Alt), so there is no hook and no process-wide state;
// - drop-down buttons whose drop-down part opens submenu p of a MENU or raises an event name;
// - context menus per band and a general one;
// - a mapping of command ids to event names (ADDCOMMAND, the later mapping wins), so that buttons,
//   drop-down items and context-menu items reach the owner window's commands by name;
// - a configuration (SETOOLBARCONFIG) per band that defines its buttons and its customise dialog.
// Before CREATE (or attach) the control has no window: band methods give their neutral results
// (false, 0, -1, none). A missing band gives them too; nothing is reported.
// Menus and configurations are not owned; they must outlive the toolbar or be removed first.
// All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "controls/painting/gui_extensions.h"
#include "controls/toolbar/rebar.h"
#include "platform/gui/drawing.h"
#include "platform/gui/menu.h"
#include "platform/gui/toolbar.h"
#include "platform/runtime/symbol.h"

class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace mv {

class SETOOLBARCONFIG;

// Button styles and states of a band button, as the platform's toolbar numbers them.
enum : int {
  BTNS_SEP = 0x1, BTNS_CHECK = 0x2, BTNS_GROUP = 0x4, BTNS_DROPDOWN = 0x8, BTNS_AUTOSIZE = 0x10,
  BTNS_WHOLEDROPDOWN = 0x80,
  TBSTATE_CHECKED = 0x1, TBSTATE_PRESSED = 0x2, TBSTATE_ENABLED = 0x4, TBSTATE_HIDDEN = 0x8,
  I_IMAGENONE = -2,
};
// Toolbar styles of a band toolbar that the Qt form acts on.
enum : uint32_t {
  CCS_ADJUSTABLE = 0x20, TBSTYLE_WRAPABLE = 0x200, TBSTYLE_FLAT = 0x800, TBSTYLE_LIST = 0x1000,
  TBSTYLE_EX_DRAWDDARROWS = 0x1,
};

// The band symbols of the main toolbar and of the default menu bar.
platform::Symbol MAINTOOLBAR();
platform::Symbol MENUBAR();

// The command event with which the toolbar raises an event name on a window.
struct SETOOLBAREVENT : platform::gui::MenuCommandEvent {
  explicit SETOOLBAREVENT(platform::Symbol name) : NAMESYMBOL(name) { HYPERLABEL.NAMESYM = name; }
  platform::Symbol NAMESYMBOL;
  platform::Symbol NAMESYM() const { return NAMESYMBOL; }
};

// A band argument: a position counted from 1 (0 or less: no band), the widget of a band's toolbar,
// or a band symbol; the default stands for MAINTOOLBAR.
class BandArg {
 public:
  BandArg() = default;
  BandArg(int position) : value_(position) {}  // NOLINT: positions are passed as plain numbers
  BandArg(platform::Symbol band) : value_(band) {}  // NOLINT
  BandArg(const char* band) : value_(platform::Symbol(band)) {}  // NOLINT
  BandArg(QWidget* child) : value_(child) {}  // NOLINT
  const std::variant<std::monostate, int, platform::Symbol, QWidget*>& value() const { return value_; }

 private:
  std::variant<std::monostate, int, platform::Symbol, QWidget*> value_;
};

// The owner window side of a menu-bar band: told whenever a menu bar is registered and when the last
// one goes (the host windows keep the toolbar that has a menu bar).
class SETOOLBAR;
class ToolbarMenuBarOwner {
 public:
  virtual ~ToolbarMenuBarOwner() = default;
  virtual void __MENUBAR(SETOOLBAR* toolbar) = 0;
};
// The owner window's optional answer to a changed band arrangement.
class ToolbarStateOwner {
 public:
  virtual ~ToolbarStateOwner() = default;
  virtual int SETTOOLBARSTATE(platform::Symbol band) = 0;
};

class SETOOLBAR : public platform::gui::TOOLBAR, public CommandToolbar {
 public:
  // What a drop-down button's drop-down part opens: a MENU's submenu, an event name, or nothing (the
  // definition is removed). The submenu is a position counted from 1 or a Qt menu itself.
  using DropMenu = std::variant<std::monostate, platform::gui::MENU*, platform::Symbol>;
  using SubMenu = std::variant<std::monostate, int, QMenu*>;
  // A band background: none (removes the picture), a picture, a colour value, or a brush.
  using Background = std::variant<std::monostate, QImage, uint32_t, platform::gui::BRUSH>;

  SETOOLBAR();
  ~SETOOLBAR() override;

  // ---- the control
  // Creates the strip with the main toolbar as its first band, then the bands asked for before.
  SETOOLBAR& CREATE();
  bool created() const { return rebar_ != nullptr; }
  // The strip's widget (created first when needed); with a band symbol that band's toolbar or menu
  // bar (null when there is no such band).
  QWidget* HANDLE();
  QWidget* HANDLE(platform::Symbol band);
  // Creates the control and puts the strip on the window's top edge; commands go to the window.
  void attach(platform::gui::APPWINDOW& window);
  // The window commands go to (the base toolbar's buttons too); null when none is set or it is gone.
  void setOwner(platform::gui::WINDOW* owner);
  platform::gui::WINDOW* owner() const;
  // Adds a band toolbar with a band symbol at a position from 0 (out of range: at the end), with toolbar
  // styles. Before CREATE the band is made by CREATE. False when the symbol is taken or null.
  bool ADDSUBTOOLBARBAND(platform::Symbol band, int position = -1, uint32_t tbStyle = TBSTYLE_FLAT);
  // Appends a button to a band's toolbar: image number from 1 (I_IMAGENONE or 0: no image), command id,
  // text, tooltip and button style (BTNS_*; BTNS_SEP appends a separator). False without such a band,
  // for an id that is not positive or already on that band.
  bool APPENDITEM(int image, int id, platform::Symbol band, const QString& text = QString(),
                  const QString& tip = QString(), int style = 0);
  using TOOLBAR::APPENDITEM;
  // Removes every button of a band's toolbar.
  void CLEARBAND(platform::Symbol band);
  // Command ids of a band's buttons in order, 0 for separators.
  std::vector<int> BANDBUTTONS(platform::Symbol band) const;
  QToolButton* buttonOf(int id, platform::Symbol band = MAINTOOLBAR()) const;
  QAction* actionOf(int id, platform::Symbol band = MAINTOOLBAR()) const;

  // ---- bands
  int GETBANDINDEX(const BandArg& band = {}) const;
  uint32_t GETBANDSTYLE(const BandArg& band = {}) const;
  int GETBANDWIDTH(const BandArg& band = {}) const;
  bool ISBANDVISIBLE(const BandArg& band = {}) const;
  // Sets (enable none or true) or clears flags; returns the style as it was before (0 without band).
  uint32_t SETBANDSTYLE(const BandArg& band, uint32_t flags, std::optional<bool> enable = std::nullopt);
  // Replaces each size given; false without band.
  bool SETBANDSIZE(const BandArg& band, std::optional<int> minWidth, std::optional<int> minHeight,
                   std::optional<int> width, std::optional<int> idealWidth);
  bool SETBANDVARHEIGHTSIZE(const BandArg& band, std::optional<int> height, std::optional<int> maxHeight,
                            std::optional<int> step);
  // Header text, image, width and text colour; false when nothing was given or there is no band.
  bool SETBANDHEADER(const BandArg& band, std::optional<QString> text, std::optional<int> image = std::nullopt,
                     std::optional<int> headerWidth = std::nullopt, std::optional<uint32_t> color = std::nullopt);
  bool SETBANDBACKGROUND(const BandArg& band, const Background& background);
  bool SHOWBAND(const BandArg& band, bool show = true);
  bool MINIMIZEBAND(const BandArg& band);
  bool MAXIMIZEBAND(const BandArg& band, bool ideal = false);
  bool MOVEBAND(const BandArg& from, const BandArg& to);
  // Removes the band and what the toolbar keeps for it (menu-bar entry, drop-downs, configuration).
  bool DELETEBAND(const BandArg& band);
  // Chevron on: the band may shrink to 1 pixel, its buttons that do not fit go to the chevron; off:
  // the band keeps the width of all its buttons. False when the control has no window.
  bool ENABLECHEVRON(bool enable = true, platform::Symbol band = MAINTOOLBAR());
  // {band id, width, style} for each band in order; none before CREATE.
  std::optional<std::vector<int>> LAYOUT() const;
  // Moves the bands into the order of the triples, then gives band i the width and style of triple i.
  const std::vector<int>& LAYOUT(const std::vector<int>& layout);

  // ---- band toolbars
  // Styles of a band's toolbar (TBSTYLE_*, CCS_*) and its extended styles; before CREATE SETSTYLE
  // works on the strip's creation style.
  SETOOLBAR& SETSTYLE(uint32_t style, std::optional<bool> enable = std::nullopt, platform::Symbol band = MAINTOOLBAR());
  SETOOLBAR& SETEXSTYLE(uint32_t style, std::optional<bool> enable = std::nullopt, platform::Symbol band = MAINTOOLBAR());
  SETOOLBAR& SETREBARSTYLE(uint32_t style, std::optional<bool> enable = std::nullopt);
  SETOOLBAR& SETTBSTYLE(uint32_t style, std::optional<bool> enable = std::nullopt, platform::Symbol band = MAINTOOLBAR());
  SETOOLBAR& SETTBEXSTYLE(uint32_t style, std::optional<bool> enable = std::nullopt, platform::Symbol band = MAINTOOLBAR());
  uint32_t TBSTYLE(platform::Symbol band = MAINTOOLBAR()) const;
  uint32_t TBEXSTYLE(platform::Symbol band = MAINTOOLBAR()) const;
  uint32_t REBARSTYLE() const { return rebarStyle_; }
  void FLAT(bool on);
  // Changes a button: text, state (TBSTATE_*), style, width, image, new command id; false without band
  // or button.
  bool SETBUTTONINFO(int id, platform::Symbol band, std::optional<QString> text, std::optional<int> state = std::nullopt,
                     std::optional<int> style = std::nullopt, std::optional<int> width = std::nullopt,
                     std::optional<int> image = std::nullopt, std::optional<int> newId = std::nullopt);
  // The state bits of a button (TBSTATE_*); -1 without band or button.
  int BUTTONSTATE(int id, platform::Symbol band = MAINTOOLBAR()) const;
  // Text rows of the buttons (0: images only); a negative number counts as 0.
  bool SETMAXTEXTROWS(int rows, platform::Symbol band = MAINTOOLBAR());
  bool SETBUTTONWIDTH(int minimum = 22, int maximum = 100, platform::Symbol band = MAINTOOLBAR());
  // Image lists of a band's buttons by kind (IMAGELIST, HOTIMAGELIST, DISABLEDIMAGELIST); the main
  // toolbar's normal list is the base toolbar's own.
  void SETIMAGELIST(std::shared_ptr<const platform::gui::IMAGELIST> list, platform::Symbol kind,
                    platform::Symbol band = MAINTOOLBAR());
  std::shared_ptr<const platform::gui::IMAGELIST> GETIMAGELIST(platform::Symbol kind, platform::Symbol band = MAINTOOLBAR()) const;
  using TOOLBAR::IMAGELIST;
  // The band toolbar's ideal size (ideal) or its widget's size; 0 by 0 without band.
  platform::gui::Dimension GETSIZE(platform::Symbol band = MAINTOOLBAR(), bool ideal = false) const;

  // ---- menu bars
  // Adds a menu-bar band (a flat QMenuBar); with chevron the band may shrink and shows Qt's extension
  // button for the items that do not fit. False when the control has no window or the symbol is taken.
  bool ADDMENUBAR(bool chevron = false, int position = 0, platform::Symbol band = MENUBAR());
  // Fills a registered menu-bar band (none: the first) from the top-level popups of a MENU: ids
  // p × 100 upward for the p-th menu bar, items without text skipped; each item opens its submenu.
  // False when the band is no registered menu bar or the control has no window.
  bool SETMENUBAR(platform::gui::MENU* menu, platform::Symbol band = platform::Symbol());
  bool __HASMENUBAR() const { return !menuBars_.empty(); }
  // Menu-bar registration: operation 0 finds (position from 1, 0 when missing), 1 adds, 2 removes.
  int __MENUBARLIST(QWidget* bar, int operation);
  // The command id of the menu-bar item whose menu is open, 0 when none; and that open menu.
  int OPENCOMMAND() const;
  QMenu* TOPPOPUP() const;

  // ---- drop-downs, context menus, commands
  SETOOLBAR& SETDROPDOWN(int id, const DropMenu& menu, const SubMenu& submenu = {}, platform::Symbol band = MAINTOOLBAR());
  // Opens submenu p of menu (or the given Qt menu) under the button; returns the menu opened, null
  // when there is none (no button, no such submenu). It closes when the user chooses or clicks away.
  QMenu* SHOWBUTTONMENU(int id, platform::gui::MENU* menu, const SubMenu& submenu, platform::Symbol band = MAINTOOLBAR());
  // What a press on the drop-down part of a button does: its MENU's submenu opens, or its event name is
  // raised on the owner; a disabled or hidden button does nothing.
  void __TRACKBUTTONMENU(QWidget* bandChild, int id, bool track = false);
  SETOOLBAR& ADDCOMMAND(int id, platform::Symbol event);
  // The context menu of a band (none: the general one); a band without its own gives the general one.
  platform::gui::MENU* CONTEXTMENU(std::optional<platform::Symbol> band) const;
  // The context menu for the band under a point of the strip (the access without argument).
  platform::gui::MENU* CONTEXTMENUAT(const QPoint& stripPoint) const;
  // Sets (menu) or removes (null) the context menu of a band, none: the general one.
  platform::gui::MENU* CONTEXTMENU(platform::gui::MENU* menu, std::optional<platform::Symbol> band);

  // ---- configurations
  void SETCONFIGURATION(platform::Symbol band, std::shared_ptr<SETOOLBARCONFIG> config, bool initialize = true);
  SETOOLBARCONFIG* GETCONFIGURATION(platform::Symbol band = MAINTOOLBAR()) const;
  // Opens the customise dialog of a band that has a configuration.
  void CONFIGURE(platform::Symbol band = MAINTOOLBAR());
  // The tooltip of a button: the first configuration that knows it, else the main toolbar's own.
  QString GETTIPTEXT(int id, platform::Symbol lookUp = platform::Symbol("BUTTONID")) const;

  // ---- commands and helpers
  bool __COMMANDEVENT(int itemId, platform::gui::WINDOW& window) override;
  // Raises an event name on a window: its handler of that name, else its MENUCOMMAND (where the shell
  // opens the window class of that name); false when neither takes it or there is no window.
  static bool __RAISECOMMAND(platform::Symbol event, platform::gui::WINDOW* window);
  platform::Symbol __BANDSYMBOL(const QWidget* bandChild) const;
  // Whether a button (by command id, else by index) lies wholly inside its toolbar.
  bool __ISBUTTONVISIBLE(QWidget* bandChild, int n, bool byCommand) const;
  // Opens the chevron menu of a band: the buttons from the first one that is not wholly visible on;
  // returns it (null when every button fits). A chosen item reaches the owner as a menu command.
  QMenu* __SHOWCHEVRONMENU(platform::Symbol band);
  Rebar* rebar() const { return rebar_; }
  // Drops the toolbar's lists and its windows.
  void DESTROY();

 protected:
  // Called for each band toolbar made (the custom-drawn toolbar puts its style layer on it).
  virtual void bandCreated(QWidget* child);

 private:
  struct DropDown {
    int id = 0;
    platform::Symbol band;
    DropMenu menu;
    SubMenu submenu;
  };
  struct PendingBand {
    platform::Symbol band;
    int position = -1;
    uint32_t tbStyle = 0;
  };
  struct BandToolbar {
    QPointer<QWidget> child;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t tbExStyle = 0;
    int textRows = 1;
    int minButtonWidth = 0;
    int maxButtonWidth = 0;
    std::array<std::shared_ptr<const platform::gui::IMAGELIST>, 3> images{};
  };
  int bandIndex(const BandArg& band) const;
  RebarBand* bandAt(const BandArg& band);
  const RebarBand* bandAt(const BandArg& band) const;
  QWidget* childOf(platform::Symbol band) const;
  QToolBar* toolBarOf(platform::Symbol band) const;
  BandToolbar* bandToolbar(const QWidget* child);
  const BandToolbar* bandToolbar(const QWidget* child) const;
  void makeBand(platform::Symbol band, int position, uint32_t tbStyle);
  void applyToolbarStyle(const QWidget* child);
  void hookChevron(QToolBar* bar, platform::Symbol band);
  void hookButton(QToolBar* bar, QAction* action);
  void pressButton(QToolBar* bar, int id);
  int __FINDDROPDOWN(platform::Symbol band, int id) const;
  void __REMOVEDROPDOWNS(platform::Symbol band);
  void showContextMenu(const QPoint& stripPoint);
  QIcon iconOf(const QWidget* child, int image) const;
  void refreshIcons(const QWidget* child);
  class Filter;

  platform::gui::WINDOW* owner_ = nullptr;
  QPointer<QObject> ownerGuard_;
  QPointer<Rebar> rebar_;
  QPointer<QToolBar> holder_;
  Filter* filter_ = nullptr;
  std::unique_ptr<platform::gui::MENU> chevronMenu_;
  uint32_t rebarStyle_ = 0;
  std::vector<PendingBand> pending_;
  std::vector<BandToolbar> toolbars_;
  std::vector<std::pair<platform::gui::MENU*, std::optional<platform::Symbol>>> contextMenus_;
  std::vector<QPointer<QWidget>> menuBars_;
  std::vector<DropDown> dropDowns_;
  std::vector<std::pair<int, platform::Symbol>> commands_;
  std::vector<std::pair<QPointer<QWidget>, std::shared_ptr<SETOOLBARCONFIG>>> configurations_;
};

}  // namespace mv
