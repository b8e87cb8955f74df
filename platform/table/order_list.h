// OrderList: the open index files (bags) of one table server with their orders. It selects the
// controlling order (by name in any case, by number, or none), answers order information, creates
// orders under an order condition (FOR text, evaluation callback every N records, descending), reindexes,
// keeps every order of every open bag current on each change of the table (it is the server's IndexHook),
// and is the controlling order's navigator with top and bottom scopes. A consistency walk recomputes
// every key from the table and compares it with the tag.
//
// Rules it keeps:
//  - Order numbers run over the bags in the order they were opened and, within a bag, over its tags in
//    the order they were created. The production bag (the table's base name with ".cdx", any case)
//    opens with the table and does not change the controlling order; a bag opened later by name makes
//    its first order controlling when no order controls.
//  - Every tag of an open bag is kept current, also tags another process added meanwhile. Shared use:
//    each change holds the bag's index lock for the whole update of all its tags; navigation sees another
//    process's changes at the next read (cdx_bag.h).
//  - Unique orders hold one record per key: the first one indexed. When that record gives the key up
//    (changed, or no longer admitted by the FOR condition), the first other record carrying the key
//    takes its place, so the order never loses a key the table still has.
//  - Keys are formed as the tag says (its key length, its key type from evaluating the key expression on
//    a blank record); records are indexed whether deleted or not, and hidden at navigation by the server.
//  - A bag whose tags do not read, or whose key or FOR expressions do not compile against the table, does
//    not open: the failure says so, so that the structure check can rebuild it.
// One list is used from the server's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"
#include "platform/table/cdx_bag.h"
#include "platform/table/index_hook.h"
#include "platform/table/order_key.h"

namespace mv::platform {

class DBSERVER;

// The condition the next order creation uses (then it is cleared).
struct OrderCondition {
  std::string forExpr;         // empty: every record
  std::function<bool()> eval;  // called every `every` records while keys are read; false cancels
  uint32_t every = 0;          // 0: eval is not called
  bool descending = false;
};

struct OrderInfo {
  std::string name;     // as stored (upper case)
  std::string bagPath;  // the index file
  std::string keyExpr;  // exactly as created
  std::string forExpr;  // "" when none
  bool unique = false;
  bool descending = false;
  CdxKeyType keyType = CdxKeyType::Character;
  int keyLen = 0;
  int number = 0;  // position in the order list (1-based)
  CdxCollation collation = CdxCollation::Machine;  // of character keys (cdx_bag.h)
  bool foreignCollation = false;                   // a collation this engine only reads
  // True when the order is in another order of keys than keyCollation() says (or in one this engine
  // only reads): the table check rebuilds it.
  bool needsRebuild() const;
};

// What the consistency walk of an order found when it agreed with the table.
struct OrderCheck {
  uint64_t keys = 0;  // entries of the tag
  int depth = 0;      // levels of its tree
};

class OrderList : public IndexHook {
 public:
  // The list of server (which must outlive it); it opens nothing. DBSERVER owns one per open table.
  explicit OrderList(DBSERVER& server);
  ~OrderList() override;
  OrderList(const OrderList&) = delete;
  OrderList& operator=(const OrderList&) = delete;

  // ---- bags ----
  // Opens the production bag when the file exists; a missing one is no failure. A bag that does not
  // read is not opened and its failure returned; one that another workstation holds locked longer than
  // the index wait gives a lock failure (sub-code 1023).
  Status openProduction();
  // Opens file (".cdx" added when it has no extension; found without regard to case; a name without a
  // folder is looked for in the table's folder) as a further bag. A bag that is open already is not
  // opened twice. Makes its first order controlling when none controls.
  Status openBag(std::string_view file);
  // Closes the bag of that file name (any case, with or without extension); the controlling order is
  // dropped when it was in it.
  Status closeBag(std::string_view file);
  // Closes every bag but the production bag; natural order when the controlling order was in one.
  void clear();
  // Paths of the open bags in opening order.
  std::vector<std::string> bagPaths() const;
  // Deletes the index file (".cdx" added when there is no extension, found without regard to case); a
  // missing file is no failure. The caller holds the table exclusively or closed.
  static Status deleteBag(std::string_view file);

  // ---- selection ----
  // Makes the order of that name (any case) controlling; an empty name selects natural order. Fails
  // (and leaves the selection) when no open bag has that order.
  Status select(std::string_view name);
  // Order number n (1-based over the list); 0 or less: natural order.
  Status select(int number);
  // Name of the controlling order ("" in natural order) and its number (0).
  std::string current() const;
  int currentNumber() const;
  // Orders of every open bag.
  int count();

  // ---- information and creation ----
  // Information on the order of that name (any case), or on the controlling order for an empty name.
  Result<OrderInfo> info(std::string_view name);
  // Every order in number order.
  Result<std::vector<OrderInfo>> list();
  // Sets the condition of the next create().
  void setCondition(OrderCondition condition);
  // Creates order tag (1..10 letters, digits, '_') with key expression keyExpr in bag bagFile (empty: the
  // production bag; ".cdx" added; a name without folder goes to the table's folder; missing bags are
  // created and opened), under the condition set before (then cleared), replacing a tag of that name and
  // keeping the others. The new order becomes controlling; the record pointer stays. A condition callback
  // that answers false cancels: nothing changes and the result says so.
  Status create(std::string_view bagFile, std::string_view tag, std::string_view keyExpr, bool unique);
  // Builds every order of every open bag anew from the table.
  Status reindex();

  // ---- scopes of the controlling order ----
  // Sets the top (first in order) or bottom (last in order) scope; nil clears it. Character values match
  // as prefixes. Scopes belong to the order they were set on and stay with it.
  Status setScope(bool bottom, const Usual& value);
  void clearScopes();

  // ---- consistency walk ----
  // Recomputes the key of every record from the table and compares the tag with them, in order: the
  // tag's tree walks cleanly (cdx_bag.h) and holds exactly the (key, record) pairs of the records its FOR
  // condition admits (for unique orders one entry per distinct key, naming one of the records that carry
  // it). A failure names the first difference.
  Result<OrderCheck> verify(std::string_view name);

  // ---- IndexHook ----
  Status onAppend(uint32_t recno, const ExprRecord& rec) override;
  Status onUpdate(uint32_t recno, const ExprRecord& before, const ExprRecord& after) override;
  Status onDelete(uint32_t recno, const ExprRecord& rec) override;
  Status onRecall(uint32_t recno, const ExprRecord& rec) override;
  Status onPack(const RecordSource& table) override;
  Status onZap() override;
  // Takes every bag's index lock for the change and marks the bags whose tags it touches (all bags for
  // pack and zap) as being changed; finishChange clears the marks and gives the locks back.
  // Shared use: a change of a record that gives no order of the open tags another entry (a field in no
  // key or FOR condition) takes no lock. After the record is written, the upkeep call reads each bag's
  // file header: unchanged, no other workstation added or rebuilt a tag meanwhile, and nothing is done;
  // otherwise the change is made as above, against the tags as they are now. Builds mark the file before
  // they read the table, so a build that could have read the record before its write is always seen.
  // Shared use: every change is refused while the production index is on disk but did not read at the
  // open (a workstation for which it reads would find its orders missing the change). The structure
  // check deletes or rebuilds such an index, which ends the refusal. In exclusive use the change goes
  // through: the next opener finds the index damaged too and the check rebuilds it from the table.
  // (ORDBAGCLEAR of the production bag is the program's own choice and refuses nothing.)
  Status prepareChange(uint32_t recno, const ExprRecord* before, const ExprRecord* after) override;
  Status finishChange() override;
  bool writesFiles() const override { return !bags_.empty(); }

  struct Order;
  struct Bag;

 private:
  class Navigator;
  Result<Bag*> openFile(const std::string& path, bool production);
  std::string bagPathFor(std::string_view file) const;
  Bag* findBag(const std::string& path);
  Status syncOrders(Bag& bag);
  Result<std::shared_ptr<Order>> findOrder(std::string_view name);
  Status change(uint32_t recno, const ExprRecord* before, const ExprRecord* after);
  Status refillUnique(Bag& bag, const Order& order, const std::string& key);
  Status rebuild(CdxBag& file, const std::vector<std::shared_ptr<Order>>& orders, const OrderCondition* condition);
  // Rebuilds every tag of a file left in the middle of a change (the bag's repair callback).
  Status repairFile(CdxBag& file);
  // Whether the change from before to after (nullptr: none) gives any order of bag another entry.
  bool touches(Bag& bag, const ExprRecord* before, const ExprRecord* after);
  void makeControlling(std::shared_ptr<Order> order);

  DBSERVER& server_;
  std::vector<std::unique_ptr<Bag>> bags_;
  std::shared_ptr<Order> controlling_;
  OrderCondition condition_;
  struct Pending {
    Bag* bag;
    std::unique_ptr<CdxHold> hold;
  };
  std::vector<Pending> pending_;  // between prepareChange and finishChange
  std::string closedProduction_;  // the production index that did not read at the open, while on disk
  Status productionClosed();
  bool unlocked_ = false;         // the change was prepared without the index locks
  Status prepareLocked(const ExprRecord* before, const ExprRecord* after);
};

}  // namespace mv::platform
