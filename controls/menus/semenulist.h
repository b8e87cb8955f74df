// SEMENULIST: a short ordered list of entries (recently used files and the like) shown as numbered
// commands in one or more menus at a fixed position, after a separator when the position is not the
// first. The n-th entry is the item "&n text" with the command id COMMANDID + n (default 30000, so
// the first entry is 30001); at most MAXITEMCOUNT entries are kept (default 10; the tenth is numbered
// 10, with the mnemonic 1). Every change of the list rebuilds the items in every registered menu.
// A menu is registered by its Qt menu (the items then report through that menu's triggered signal,
// the command id in the action's data) or as a popup of a window-library MENU, whose owner then
// receives the command like any menu command without hyperlabel (ITEMID = the command id); the owner
// maps an id back to its entry with GETITEM. SEMENULISTITEM is one entry: its text is its value and
// its menu text. All calls belong to the GUI thread.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QMenu;

namespace mv::platform::gui {
class MENU;
}

namespace mv {

class SEMENULISTITEM {
 public:
  explicit SEMENULISTITEM(QString text = QString()) : text_(std::move(text)) {}
  const QString& TEXTVALUE() const { return text_; }
  void TEXTVALUE(const QString& text) { text_ = text; }
  const QString& MENUITEMTEXT() const { return text_; }

 private:
  QString text_;
};

class SEMENULIST {
 public:
  // maxItems below 0 gives 10; a base id of 0 or less gives 30000.
  explicit SEMENULIST(int maxItems = 10, int commandId = 30000);

  // Adds an entry at the top (or the end). An entry of equal text already listed moves there; a full
  // list drops its last entry (at the end: its first). Nothing when the entry is null or MAXITEMCOUNT
  // is 0.
  void ADDITEM(std::shared_ptr<SEMENULISTITEM> entry, bool atTop = true);
  // The entry of a command id; null for ids outside COMMANDID + 1 .. COMMANDID + the number of entries.
  std::shared_ptr<SEMENULISTITEM> GETITEM(int64_t commandId) const;
  // Registers a menu at a position (from 0) and rebuilds the menus; a null menu or a negative
  // position is ignored.
  SEMENULIST& REGISTERMENU(QMenu* menu, int position);
  // The same for the popup of a window-library menu (0: its top level).
  SEMENULIST& REGISTERMENU(platform::gui::MENU& menu, int popup, int position);
  // Removes every record of the menu; null removes all. The items already inserted stay.
  SEMENULIST& UNREGISTERMENU(QMenu* menu = nullptr);
  // Rebuilds the items of every registered menu.
  SEMENULIST& REFRESH();

  const std::vector<std::shared_ptr<SEMENULISTITEM>>& ALLITEMS() const { return items_; }
  // Takes the entries (cut to MAXITEMCOUNT) and rebuilds the menus.
  void ALLITEMS(std::vector<std::shared_ptr<SEMENULISTITEM>> items);
  uint32_t MAXITEMCOUNT() const { return maxItems_; }
  // A smaller value cuts the list and rebuilds the menus; otherwise only the value changes.
  void MAXITEMCOUNT(uint32_t count);
  uint32_t COMMANDID() const { return commandId_; }
  // Changes the base id without rebuilding: inserted items keep their ids until the next rebuild.
  void COMMANDID(uint32_t id) { commandId_ = id; }

  // The number of registered menu records.
  size_t registeredCount() const { return menus_.size(); }

 private:
  struct Record {
    QPointer<QMenu> menu;
    int position = 0;
    int inserted = 0;
    platform::gui::MENU* owner = nullptr;  // the window-library menu the popup belongs to, if any
  };
  std::vector<std::shared_ptr<SEMENULISTITEM>> items_;
  std::vector<Record> menus_;
  uint32_t commandId_ = 30000;
  uint32_t maxItems_ = 10;
};

}  // namespace mv
