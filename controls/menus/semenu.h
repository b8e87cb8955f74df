// The program's menu classes over the window library's MENU (items by command id, hyperlabels,
// images, the command road):
// - SEMENU addresses items and popups anywhere in the menu tree by command id: the handle (Qt menu)
//   of a popup, popups made from items, command ids given to popups of a menu resource, the default
//   item of the popup that holds an item.
// - SEMENUXP is the menu with images: the toolbar's picture beside each command that has one (image
//   numbers from 1, as the toolbar strip counts them), hot and disabled image lists, and the shared
//   view scheme (DEFAULTVIEWSCHEME unless given another) applied through its style layer to every Qt
//   menu of the tree and to the menu bar. The four shell menus are SEMENUXP objects.
// On Qt the drawing hooks of owner-drawn menus (measure, draw, menu character, menu select) are the
// style layer's and Qt's: Qt measures and opens the menus, draws the check state, keeps Esc and the
// menu bar's keyboard mode. One rule is the program's own: a typed mnemonic letter (in any case)
// carries out the first item, by position, whose caption has that letter after its "&" (Qt alone
// would move between several such items and run none); when that item is disabled nothing runs, and
// a popup with that letter opens.
// All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/menus/seviewscheme.h"
#include "controls/painting/gui_extensions.h"
#include "platform/gui/image_list.h"
#include "platform/gui/menu.h"
#include "platform/gui/toolbar.h"

class QMenu;
class QMenuBar;

namespace mv {

// Where __FINDITEM found an item: its Qt menu, its position there (from 0) and its popup (null for
// a plain item).
struct MenuItemPlace {
  QMenu* menu = nullptr;
  int position = -1;
  QMenu* submenu = nullptr;
};

class SEMENU : public platform::gui::MENU {
 public:
  SEMENU() = default;
  explicit SEMENU(const platform::gui::MenuResource& resource) : MENU(resource) {}
  ~SEMENU() override;

  // The own Qt menu; for a command id the popup of that item (null when the item has none or there
  // is no such item); a handle is returned as it is.
  QMenu* HANDLE() const { return GETSUBMENU(0); }
  QMenu* HANDLE(int commandId) const;
  QMenu* HANDLE(QMenu* handle) const { return handle; }

  // Attaches a new empty popup to the item of the command id and returns it; null when there is no
  // such item. With a menu object, that object's menu becomes the item's popup and the object a
  // submenu object of this menu (it must outlive this menu or be detached with its destruction).
  QMenu* SETSUBMENU(int commandId);
  QMenu* SETSUBMENU(int commandId, SEMENU& submenu);
  // With two arguments the library's REGISTERITEM; with four the entry at the position of the parent
  // menu gets the command id first (popups of a menu resource that have none), then the hyperlabel.
  using MENU::REGISTERITEM;
  bool REGISTERITEM(int commandId, const platform::gui::HYPERLABEL& label, QMenu* parent, int position);
  // Makes the item of a command id greater than 0 the default item of its popup (on false: no default
  // there); false for another id or one that is not found.
  bool SETDEFAULTITEM(int commandId, bool on = true);
  // Inserting menus is not offered: inserts nothing and answers false.
  virtual bool INSERTMENU(int position, platform::gui::MENU* menu, int flags);

  // Depth-first search of the tree below menu for the command id; the first match fills place.
  bool __FINDITEM(QMenu* menu, int commandId, MenuItemPlace& place) const;
  bool __SETITEMID(QMenu* menu, int position, int commandId) { return SETITEMID(menu, position, commandId); }

  // Menu objects attached as popups of this menu, in the order they were attached.
  const std::vector<SEMENU*>& submenus() const { return submenus_; }
  // The menu whose popup this menu object is; null for a top-level menu.
  SEMENU* parentMenu() const { return parent_; }

 private:
  std::vector<SEMENU*> submenus_;
  SEMENU* parent_ = nullptr;
};

class SEMENUXP : public SEMENU, public MenuBarObserver {
 public:
  enum ImageKind { NORMALIMAGELIST = 1, HOTIMAGELIST = 2, DISABLEDIMAGELIST = 3 };

  SEMENUXP() = default;
  explicit SEMENUXP(const platform::gui::MenuResource& resource) : SEMENU(resource) {}
  ~SEMENUXP() override;

  // Appends an item as the library does (to the popup of target, 0 the top level) that shows an
  // image of the list; false when the item cannot be appended.
  using MENU::APPENDITEM;
  bool APPENDITEM(int id, const QString& caption, int image, platform::Symbol event, int target = 0);
  // {command id, image number} pairs: each item found gets the image (numbers from 1); an id that
  // no item has is handed to the submenu objects.
  void ADDIMAGES(const std::vector<std::pair<int, int>>& pairs);
  void __ADDIMAGE(int commandId, int image);
  // The given toolbar, or the menu's own TOOLBAR without one, hands its button images to the menu at
  // the next INITMENU.
  SEMENUXP& ADDTOOLBARIMAGES(platform::gui::TOOLBAR* toolbar = nullptr);
  // Sets an image list (or one cut from a bitmap strip) of a kind; the submenu objects get it too.
  std::shared_ptr<const platform::gui::IMAGELIST> SETIMAGELIST(std::shared_ptr<const platform::gui::IMAGELIST> list,
                                                               ImageKind kind = NORMALIMAGELIST);
  std::shared_ptr<const platform::gui::IMAGELIST> SETIMAGELIST(const QImage& bitmap, ImageKind kind = NORMALIMAGELIST);
  // The list of a kind; null when none was ever set.
  std::shared_ptr<const platform::gui::IMAGELIST> GETIMAGELIST(ImageKind kind = NORMALIMAGELIST) const;
  // The normal image list, as the generated menu classes assign it.
  using MENU::IMAGELIST;
  void IMAGELIST(std::shared_ptr<const platform::gui::IMAGELIST> list) { SETIMAGELIST(std::move(list)); }
  void IMAGELIST(const QImage& bitmap) { SETIMAGELIST(bitmap); }

  // The drawing scheme; the shared scheme until another is set (it must outlive the menu).
  SEVIEWSCHEME* SCHEME() const { return scheme_; }
  void SCHEME(SEVIEWSCHEME& scheme);

  // Prepares the menu: without a popup (0) the whole tree (the call of the menu assignment), else the
  // popup about to open. Takes the shared scheme when none is set, takes pending toolbar images, the
  // default image strip "IDB_DEFTOOLBAR" when no image list was ever set (the program has none), puts
  // the style layer on every Qt menu of the tree and measures them.
  void INITMENU() { INITMENU(0); }
  void INITMENU(int popup) override;
  // Prepares the first submenu object (when it is a SEMENUXP) or the menu itself, then shows it as a
  // popup at origin of owner's surface.
  void SHOWASPOPUP(platform::gui::WINDOW& owner, platform::gui::Point origin, int popup = 0);
  bool INSERTMENU(int position, platform::gui::MENU* menu, int flags) override;

  // Metrics of the last update: height of a text item, width of the image column, image size.
  int ITEMHEIGHT() const { return itemHeight_; }
  int IMAGECOLUMNWIDTH() const { return imageColumnWidth_; }

  void menuBarInstalled(QMenuBar& bar) override;

 private:
  class KeyFilter;
  void __UPDATEMETRICS();
  void prepare(QMenu* menu);
  void refreshIcons();
  QIcon iconOf(int image) const;

  SEVIEWSCHEME* scheme_ = nullptr;
  std::array<std::shared_ptr<const platform::gui::IMAGELIST>, 3> imageLists_;
  bool imageListSet_ = false;
  platform::gui::TOOLBAR* pendingToolbar_ = nullptr;
  QPointer<QMenuBar> menuBar_;
  KeyFilter* keyFilter_ = nullptr;  // owned by the root Qt menu
  int itemHeight_ = 0;
  int imageColumnWidth_ = 0;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
};

}  // namespace mv
