// The two seams between the record layer (DBSERVER over a DBF file) and the indexes:
//  - IndexHook: the record layer tells every attached index bag about each change of the table, so the
//    bags stay current on append, write, delete, recall, pack and zap;
//  - OrderNavigator: the controlling order. DBSERVER's GOTOP, GOBOTTOM, SKIP and SEEK ask it for record
//    numbers; without one the table is walked in natural (record number) order.
// Both run on the thread that uses the server. Record numbers are 1-based; 0 means "no record".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/expression.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv::platform {

// Read access to every record of a table, deleted ones included, in record-number order. Used to
// rebuild an index (after pack, on order creation).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Number of records in the table at the time of the call.
  virtual uint32_t recordCount() const = 0;
  // Calls visit for record 1 .. recordCount() in turn. The ExprRecord passed in is valid only during the
  // call. Stops at the first failed Status (from reading or from visit) and returns it.
  using Visitor = std::function<Status(uint32_t recno, const ExprRecord& record)>;
  virtual Status forEach(const Visitor& visit) const = 0;
};

// Index upkeep. The record layer calls these after the change is on disk in the DBF file, while it still
// holds the record lock (shared tables) or the table exclusively, so the hook sees the same state as any
// other process that locks the record afterwards. The ExprRecord arguments are valid only during the call.
// A failed Status is handed back to the caller of the server operation; the record itself stays written
// (the index is then out of step and the structure check rebuilds it).
class IndexHook {
 public:
  virtual ~IndexHook() = default;

  // A record was added at recno (always the new last record); rec holds its values (a blank record for
  // a shared APPEND, whose fields follow as an update; the record as first written for an exclusive
  // APPEND, which reaches the file only when it is left).
  virtual Status onAppend(uint32_t recno, const ExprRecord& rec) = 0;
  // Record recno changed from before to after (at least one field differs). Deleted flag changes come
  // through onDelete/onRecall instead.
  virtual Status onUpdate(uint32_t recno, const ExprRecord& before, const ExprRecord& after) = 0;
  // Record recno was marked as deleted (rec.deleted() is true) or the mark was removed (false). Keys stay
  // in the index in both cases; an order whose FOR condition uses deleted() re-evaluates it here.
  virtual Status onDelete(uint32_t recno, const ExprRecord& rec) = 0;
  virtual Status onRecall(uint32_t recno, const ExprRecord& rec) = 0;
  // The table was packed: record numbers changed; rebuild every order from table (exclusive use).
  virtual Status onPack(const RecordSource& table) = 0;
  // The table was emptied (exclusive use): every order becomes empty.
  virtual Status onZap() = 0;
  // Before a change reaches the table file: record recno as it is (before, nullptr for an append) and
  // as it will be (after); both nullptr for pack and zap. The hook takes what keeps the change whole for
  // other processes (the index lock, held until finishChange) and marks the indexes the change will
  // touch, so that a process killed before finishChange leaves indexes known to be out of step. A
  // failure means the change must not be made. finishChange follows every successful prepareChange,
  // after the upkeep call (or after the change failed).
  virtual Status prepareChange(uint32_t recno, const ExprRecord* before, const ExprRecord* after) {
    (void)recno;
    (void)before;
    (void)after;
    return Status::ok();
  }
  virtual Status finishChange() { return Status::ok(); }
  // Whether the upkeep writes files (an index). Exclusive appends the table gathers are written before
  // the upkeep of a hook that does, so an index never names a record that is not on disk.
  virtual bool writesFiles() const { return true; }
};

// Where SEEK lands.
struct SeekResult {
  uint32_t recno = 0;  // 0: no record (the server goes to EOF)
  bool found = false;  // an exact (or, for character keys, prefix) match
};

// The controlling order of a server. Positions it returns may name deleted records or records that fail
// the filter; the server skips those by asking again (next/prev from that record). Navigation reads the
// index afresh, so a change that another process made under its lock is seen.
class OrderNavigator {
 public:
  virtual ~OrderNavigator() = default;
  // Name of the order as created (for ORDNAME style queries).
  virtual std::string name() const = 0;
  // First / last record in the order's sequence, 0 for an empty order.
  virtual Result<uint32_t> first() = 0;
  virtual Result<uint32_t> last() = 0;
  // The record after / before the current one. current is the current record (recno and values), so an
  // order can find its place by the record's key even when another process changed the index meanwhile.
  // 0 when there is none.
  virtual Result<uint32_t> next(const ExprRecord& current) = 0;
  virtual Result<uint32_t> prev(const ExprRecord& current) = 0;
  // Seek key. soft: when no key matches, land on the next greater key (found stays false). last: the last
  // of several equal keys instead of the first.
  virtual Result<SeekResult> seek(const Usual& key, bool soft, bool last) = 0;
  // Whether record's key matches key as seek() matches (exact, or prefix for character keys). The
  // server asks it when seek() landed on a hidden record (deleted or filtered out) and it moved on to
  // the next visible one, to tell whether that one is still a match. The default says no.
  virtual bool matchesKey(const Usual& key, const ExprRecord& record) {
    (void)key;
    (void)record;
    return false;
  }
  // One positioning of the server (SKIP over several records or past hidden ones, GOTOP, GOBOTTOM,
  // SEEK) may ask several times between these two calls; an order on a shared index then looks for
  // other workstations' changes once, at the first question, and answers the later ones from what that
  // look found. Pairs nest.
  virtual void beginPositioning() {}
  virtual void endPositioning() {}
};

}  // namespace mv::platform
