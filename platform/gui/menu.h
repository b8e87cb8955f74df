// Menus: the menu bar of a window, its popups and items, context menus and popup menus at a point.
// A menu is built from a menu resource (data: popups, items with command id and event name,
// separators, check marks, enabled state, default item, accelerators) or item by item from code.
// Every item is registered under its command id with a HYPERLABEL whose NAMESYM is the item's event
// name; choosing the item (mouse, keyboard, accelerator, or a toolbar button bound to its id) hands a
// MenuCommandEvent to the owner window along one road, dispatchMenuCommand:
//   PREMENUCOMMAND of the owner (when it is a MenuCommandReceiver) -> the owner's handler registered
//   under the event name (WINDOW::runHandler) -> MENUCOMMAND of the owner (the fallback, e.g. the
//   shell opening the window class of that name).
// Disabled items dispatch nothing. Command ids are unique within one menu tree; popups can be given
// ids too, so that code can address them (submenus, images). Text is UTF-8 in resources, QString here.
// All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <qnamespace.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/drawing.h"
#include "platform/gui/events.h"
#include "platform/gui/image_list.h"
#include "platform/runtime/status.h"
#include "platform/runtime/symbol.h"

class QAction;
class QMenu;
class QMenuBar;
class QShortcut;
class QWidget;

namespace mv::platform::gui {

class APPWINDOW;
class MENU;
class TOOLBAR;
class WINDOW;

// ---- resources ----

struct MenuItemResource {
  enum class Kind { Item, Popup, Separator };
  Kind kind = Kind::Item;
  int id = 0;               // command id; popups may carry one (0: none)
  std::string name;         // event name of an item, label name of a popup (upper case); may be empty
  std::string caption;      // UTF-8; "&" marks the mnemonic, "\t" starts the shortcut text
  std::string description;  // hyperlabel description (status text)
  bool checked = false;
  bool disabled = false;
  bool isDefault = false;
  std::vector<MenuItemResource> items;  // the entries of a popup
};

// One accelerator: a virtual key with modifiers that sends a command id.
struct AcceleratorEntry {
  int key = 0;  // VirtualKey, or the upper-case ASCII code of a letter or digit
  Modifiers modifiers;
  int id = 0;
  friend bool operator==(const AcceleratorEntry&, const AcceleratorEntry&) = default;
};

struct MenuResource {
  std::string name;
  std::vector<MenuItemResource> items;  // top level: popups (menu bar) or items (popup menus)
  std::vector<AcceleratorEntry> accelerators;
};

// Reads a menu resource text, one statement a line ("#" starts a comment line):
//   menu <resource name>
//   popup <NAME|-> "<caption>" [id=<n>] [description="..."] [disabled]   ... end
//   item <id> <EVENT|-> "<caption>" [description="..."] [checked] [disabled] [default]
//   separator
//   accelerator <id> <key>            key: F1..F12, letters, digits, Enter, Esc, Del, Ins, Home, End,
//                                     PgUp, PgDn, Up, Down, Left, Right, Space, Tab, Back, "+" joins
//                                     Ctrl/Strg, Shift/Umschalt, Alt ("Ctrl+S")
// In quoted texts \t is a tab, \" a quote and \\ a backslash. A fault gives a German message with the
// line number; nothing is half built.
Result<MenuResource> parseMenuResource(std::string_view text);

// The key text of an accelerator in the program's spelling: "Strg+Umschalt+F5", "Entf", "A".
QString acceleratorText(const AcceleratorEntry& entry);
// Parses a key text as the resource writes it ("Ctrl+F5", "Strg+S"); key 0 when it is none.
AcceleratorEntry parseAcceleratorKey(std::string_view text);
// A shortcut text in proper case: "STRG+F5" -> "Strg+F5", "ctrl+s" -> "Strg+S".
QString properShortcutText(const QString& text);

// The accelerator table of a menu.
class ACCELERATOR {
 public:
  ACCELERATOR() = default;
  explicit ACCELERATOR(std::vector<AcceleratorEntry> entries) : entries_(std::move(entries)) {}
  void ADD(const AcceleratorEntry& entry) { entries_.push_back(entry); }
  const std::vector<AcceleratorEntry>& entries() const { return entries_; }
  // The command id of a key, 0 when no entry has it.
  int commandOf(int key, const Modifiers& modifiers) const;
  // The first entry that sends id; null when none does.
  const AcceleratorEntry* entryOf(int id) const;

 private:
  std::vector<AcceleratorEntry> entries_;
};

// ---- the command road ----

struct MenuCommandEvent {
  int ITEMID = 0;
  gui::HYPERLABEL HYPERLABEL;  // empty NAMESYM for items without an event name
  MENU* menu = nullptr;        // the menu of the item; null for a toolbar button without menu
  Symbol NAMESYM() const { return HYPERLABEL.NAMESYM; }
};

// Optional interface of an owner window that wants to see menu commands before (PREMENUCOMMAND) or
// after (MENUCOMMAND) the named handlers. Each answers true when it handled the command.
class MenuCommandReceiver {
 public:
  virtual ~MenuCommandReceiver() = default;
  virtual bool PREMENUCOMMAND(MenuCommandEvent& event) { (void)event; return false; }
  virtual bool MENUCOMMAND(MenuCommandEvent& event) { (void)event; return false; }
};

// Hands a command to owner along the road in the file comment; true when someone handled it.
bool dispatchMenuCommand(WINDOW& owner, MenuCommandEvent& event);

// ---- the menu ----

class MENU {
 public:
  // An empty menu.
  MENU();
  // The menu of a resource: items registered with their event names, accelerators taken over.
  explicit MENU(const MenuResource& resource);
  virtual ~MENU();
  MENU(const MENU&) = delete;
  MENU& operator=(const MENU&) = delete;

  // Appends an item with command id to the popup whose id is target (0: the top level). The event
  // name goes into the item's hyperlabel. False when the id is taken or the target is unknown.
  bool APPENDITEM(int id, const QString& caption, Symbol event = Symbol(), int target = 0);
  // Appends a popup (id may be 0 when nobody addresses it); false as APPENDITEM.
  bool APPENDPOPUP(int id, const QString& caption, Symbol label = Symbol(), int target = 0);
  bool APPENDSEPARATOR(int target = 0);
  // Removes the item or popup of id (a popup with its entries); false when there is none.
  bool DELETEITEM(int id);
  // Registers (or replaces) the hyperlabel of an existing id; false when there is none.
  bool REGISTERITEM(int id, const gui::HYPERLABEL& label);
  // The hyperlabel of id; null when there is no such item.
  const gui::HYPERLABEL* HYPERLABEL(int id) const;
  // The id of the first item whose event name is name; 0 when none.
  int idOf(Symbol name) const;
  bool hasItem(int id) const { return entries_.count(id) != 0; }

  bool CHECKITEM(int id, bool on = true);
  bool UNCHECKITEM(int id) { return CHECKITEM(id, false); }
  bool ISCHECKED(int id) const;
  bool ENABLEITEM(int id, bool on = true);
  bool DISABLEITEM(int id) { return ENABLEITEM(id, false); }
  bool ISENABLED(int id) const;
  // Enables or disables every item and popup at once (menus greyed while an input window is open).
  void MENUENABLEALL(bool on);
  // Makes id the default item of its popup (shown bold); on false removes the default mark there.
  bool SETDEFAULTITEM(int id, bool on = true);
  // The id of the default item of the popup that holds id, 0 when it has none.
  int defaultItemOf(int id) const;
  // Caption without the shortcut part, and the shortcut text in proper case ("" when none): from
  // the caption after its tab, else from the accelerator of the id.
  QString CAPTION(int id) const;
  QString SHORTCUTTEXT(int id) const;

  // Top-level entries in order, and the entries of the popup id, as ids (0 for separators and
  // popups without id).
  std::vector<int> itemIds(int popup = 0) const;
  // The Qt menu of the popup id (0: the top level); null when unknown.
  QMenu* GETSUBMENU(int id = 0) const;
  // The Qt action of id; null when unknown.
  QAction* action(int id) const;
  // The command id of an action of this menu's tree (items and popups with an id); 0 when it has none.
  int idOf(const QAction* action) const;
  // Gives the entry at a 0-based position of one of this tree's Qt menus the command id: an entry
  // without id (a popup from a resource) is registered under it, an entry with another id moves to
  // it. False for a separator, a position out of range, a menu of another tree or an id in use.
  bool SETITEMID(QMenu* menu, int position, int id);
  // Turns item id into a popup without entries and returns the popup's Qt menu (the popup itself for
  // a popup id); null for an unknown id.
  QMenu* SETSUBMENU(int id);

  ACCELERATOR& accelerator() { return accelerator_; }
  const ACCELERATOR& accelerator() const { return accelerator_; }

  // Images beside items: the list, and {command id, image number} pairs (numbers from 1).
  void IMAGELIST(std::shared_ptr<const gui::IMAGELIST> images);
  const std::shared_ptr<const gui::IMAGELIST>& IMAGELIST() const { return images_; }
  void ADDIMAGES(const std::vector<std::pair<int, int>>& pairs);
  // The image number of id, 0 when it has none.
  int imageOf(int id) const;
  // The toolbar that belongs to the menu (shown with it on the window); not owned.
  void TOOLBAR(gui::TOOLBAR* toolbar) { toolbar_ = toolbar; }
  gui::TOOLBAR* TOOLBAR() const { return toolbar_; }

  // Installs the menu as window's menu bar, with the accelerators as window shortcuts; the window
  // becomes the owner that commands go to. A menu serves one window at a time.
  void attach(APPWINDOW& window);
  // Installs the menu as a menu bar at the top of a window that is no application window (a data
  // window inside the shell), with the accelerators as shortcuts while the focus is inside it; the
  // window becomes the owner that commands go to. The window's surface must have its layout.
  void attachInside(WINDOW& window);
  // Sets the owner that commands go to without a menu bar (popup and context menus).
  void setOwner(WINDOW* owner);
  WINDOW* owner() const { return owner_; }
  // Shows the top level (or the popup id) as a popup menu at origin of owner's surface and returns
  // at once; the chosen command reaches owner.
  void SHOWASPOPUP(WINDOW& owner, Point origin, int popup = 0);
  // The menu opens on a right click of the control (and the Menu key); commands reach its owner.
  void attachAsContextMenu(CONTROL& control);
  // Chooses an item as the user would: nothing for a disabled or unknown id; true when dispatched
  // and handled.
  bool choose(int id);
  // Runs the accelerator of a key as the window shortcut would; false when no item has it.
  bool pressKey(int key, const Modifiers& modifiers);

  // Called before a popup (or the top level) opens; popup is its id, 0 for the top level or a popup
  // without id. The default does nothing; a menu that prepares items late overrides it.
  virtual void INITMENU(int popup);

 private:
  struct Entry {
    QAction* action = nullptr;  // owned by its Qt menu
    QMenu* popup = nullptr;     // set for popups (owned by the parent menu widget)
    gui::HYPERLABEL label;
    int parent = 0;             // id of the containing popup (0: top level or a popup without id)
    QMenu* parentMenu = nullptr;
    int image = 0;
  };
  QMenu* targetMenu(int target) const;
  Entry* find(int id);
  const Entry* find(int id) const;
  void buildItems(const std::vector<MenuItemResource>& items, QMenu* into, int parentId);
  void hookPopup(QMenu* menu, int id);
  void applyImage(Entry& entry);
  void refreshShortcutText(int id);
  void dispatch(int id);
  void installShortcuts(QWidget* window, Qt::ShortcutContext context = Qt::WindowShortcut);

  std::unique_ptr<QMenu> root_;
  std::map<int, Entry> entries_;
  std::map<QMenu*, int> popupIds_;
  ACCELERATOR accelerator_;
  std::shared_ptr<const gui::IMAGELIST> images_;
  gui::TOOLBAR* toolbar_ = nullptr;
  WINDOW* owner_ = nullptr;
  QPointer<QObject> ownerGuard_;
  std::vector<QPointer<QShortcut>> shortcuts_;
  QPointer<QMenuBar> bar_;
};

}  // namespace mv::platform::gui
