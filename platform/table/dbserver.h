// DBSERVER: the table server the program calls. It opens one DBF table (shared or exclusive, read-only
// or not), keeps a current record with its buffer, navigates, reads and writes fields, appends,
// deletes, packs and zaps, locks records and the file, and tells attached views and index bags about
// every change.
//
// Rules it keeps:
//  - Nothing throws. A failure is raised to the error handler in force (failure.h) and returned as a
//    failed Status; the last one is kept as STATUS(). Lock and sharing failures are raised quietly.
//  - Field writes go into the record buffer and reach the file when the record is left (navigation,
//    APPEND, CLOSE) or on COMMIT. On an exclusive table APPEND only starts the new record in the buffer:
//    it is written once, with its fields, when it is left (or at COMMIT, CLOSE, a lock or an order
//    operation), and the orders hear of it then; RECCOUNT counts it from the APPEND on. The write puts
//    only the fields this server changed into the record as it is on disk, in one write of the whole
//    record; it reads the record again under its lock first, unless this server has held the lock
//    since it read or wrote the record (RLOCK, FLOCK, the new record of APPEND, an exclusive table).
//  - Shared tables: a write without an explicit lock of its record (RLOCK) or of the file (FLOCK) takes
//    the record's lock for that single write (briefly waited for) and gives it back; a record that
//    another workstation holds locked is not written (lock failure).
//  - A write is whole or nothing: the record's lock, the memo space and the index locks are taken
//    before the first byte of record, memo or index changes; a write refused for one of them leaves
//    all three as they were and fails with a lock failure (OS code 33, sub-code 1023). APPEND takes the header lock for
//    the append and keeps the new record locked until UNLOCK or the next APPEND.
//  - Shared tables: the record count is re-read from the header on RECCOUNT, LASTREC, RLOCK of a record
//    beyond the count last read, at the end of the table (GOBOTTOM and the way back from the end in natural order, EOF) and whenever a
//    position lies beyond the count last read (the count only grows while others share the table, so
//    a record within it exists); each positioning drops the record image and the record is read from the file at its
//    first use (field access, DELETED, a write) after it, and RLOCK/FLOCK drop it the same way, so
//    nothing read before a positioning or a lock is trusted after it.
//  - Deleted records are skipped by GOTOP, GOBOTTOM, SKIP and SEEK while deletedHidden() is on; a filter
//    hides the records for which it is not true. GOTO goes to any record.
//  - Navigation goes through the controlling order when one is set (index_hook.h), natural order
//    otherwise; every attached IndexHook hears of every change.
// One server is used from one thread at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/expression.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbf_file.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/failure.h"
#include "platform/table/index_hook.h"
#include "platform/table/order_list.h"
#include "platform/table/row_source.h"

#include "platform/runtime/xbase_names.h"

namespace mv::platform {

class DBSERVER;

// An attached view of a table server: it hears what row_source.h names (Notification) with the server
// itself. Attached to any other row source it hears nothing.
class ServerObserver : public RowObserver {
 public:
  virtual void notify(DBSERVER& server, Notification what) = 0;
  void notify(RowSource& source, Notification what) final;
};

// The server is the row source of the grids over a table (row_source.h).
class DBSERVER : public UsualObject, public RowSource {
 public:
  // A server without a table; open() gives it one.
  DBSERVER();
  // Opens file at once; see open(). Check USED() or STATUS() for the outcome.
  explicit DBSERVER(std::string_view file, std::optional<bool> shared = std::nullopt, bool readOnly = false,
                    std::string_view alias = {});
  ~DBSERVER() override;
  DBSERVER(const DBSERVER&) = delete;
  DBSERVER& operator=(const DBSERVER&) = delete;

  // Opens the table file (".dbf" is added when the name has no extension; a name without folder is
  // taken in the table default folder, table_settings.h; the name is found without regard to case). shared: as given, else the opposite of exclusiveDefault(). alias: the work-area
  // name, by default the file's base name in upper case. Failures (2 missing, 32 in use, 2035 memo file
  // missing, 1012 damaged, 33/1023 the production index locked by another workstation beyond the
  // index wait ...) are raised and kept as STATUS(); a handler answering Retry makes the open try again. Positions on the first visible record.
  Status open(std::string_view file, std::optional<bool> shared = std::nullopt, bool readOnly = false,
              std::string_view alias = {});
  // Writes a pending record, releases every lock and closes the table; the server can be opened again.
  Status CLOSE() override;

  bool USED() const override { return dbf_ != nullptr; }
  const Status& STATUS() const { return status_; }
  const std::string& ALIAS() const { return alias_; }
  // The full path of the open table file, as found on disk.
  const std::string& fullPath() const;
  bool isShared() const;
  bool isReadOnly() const;
  // Stored for the declarations; locking follows the rules above whatever its value.
  int CONCURRENCYCONTROL() const { return concurrencyControl_; }
  void CONCURRENCYCONTROL(int mode) { concurrencyControl_ = mode; }

  // ---- navigation: each returns false when it failed (STATUS() tells why) ----
  bool GOTOP() override;
  bool GOBOTTOM() override;
  // Moves n visible records forward (n < 0: back). Past the last record the server stands at EOF;
  // before the first it stays on the first with BOF() true. SKIP(0) re-reads the current record.
  bool SKIP(int64_t n = 1) override;
  // Goes to record recno, visible or not; a number outside 1..LASTREC() goes to EOF.
  bool GOTO(int64_t recno) override;
  bool EOF() const override { return eof_; }
  bool BOF() const override { return bof_; }
  // Current record number; LASTREC() + 1 at EOF.
  int64_t RECNO() const override { return recno_; }
  // Records in the table, deleted ones included (re-read on shared tables).
  int64_t RECCOUNT() override;
  int64_t LASTREC() { return RECCOUNT(); }
  // Seeks key in the controlling order (fails without one). FOUND() tells whether it matched.
  bool SEEK(const Usual& key, bool soft = false, bool last = false);
  bool FOUND() const { return found_; }

  // ---- fields; positions are 1-based ----
  int FCOUNT() const;
  // Field name as stored, "" for a position out of range.
  std::string FIELDNAME(int pos) const;
  // Position of the field of that name in any case, 0 when none.
  int FIELDPOS(std::string_view name) const override;
  // Untyped access: C and M as strings (C with its trailing blanks), N without decimals as integer,
  // N with decimals as float, D as date, L as logic; nil for an unknown field (the failure is raised).
  // A memo whose block or length lies beyond the memo file's end in shared use is looked up once more
  // in the record as it is on disk before it counts as damaged (see readMemoField).
  Usual FIELDGET(int pos) const override;
  Usual FIELDGET(std::string_view name) const;
  // Writes value into the record buffer. C/M take strings, N/F numbers, D dates, L logic values; nil
  // writes the empty value. A value of another kind is refused (data type) and nothing changes. Text
  // longer than the field is cut and a number too wide fills the field with asterisks; *fit tells.
  Status FIELDPUT(int pos, const Usual& value, FieldFit* fit = nullptr);
  Status FIELDPUT(std::string_view name, const Usual& value, FieldFit* fit = nullptr) override;
  // Typed access as the declarations use it: a value of the field's own kind, converted where the
  // field's kind differs (numbers of N fields without decimals and up to 9 digits as int32, the other
  // N fields as double). The empty value of the kind for a field of another kind.
  std::string fieldGetString(int pos) const;
  int32_t fieldGetInt32(int pos) const;
  double fieldGetFloat(int pos) const;
  Date fieldGetDate(int pos) const;
  bool fieldGetLogic(int pos) const;
  // Rows {name, type, length, decimals, alias}. Memo fields report length 10.
  DbStruct DBSTRUCT() const override;
  // Registers alias as a second name of field pos (field information item 5); DBSTRUCT keeps
  // reporting the field name.
  bool setFieldAlias(int pos, std::string_view alias);

  // ---- changes ----
  // Appends a blank record and makes it current. releaseLocks: give back the locks held before.
  Status APPEND(bool releaseLocks = true);
  Status DELETE();
  Status RECALL();
  bool DELETED() const;
  // Writes the pending record and flushes the table to the disk.
  Status COMMIT() override;
  // Exclusive use only: removes the deleted records (indexes are rebuilt through their hooks).
  Status PACK();
  // Exclusive use only: removes every record.
  Status ZAP();
  // Appends every visible record of source (the records its walk shows, its filter applied, that are
  // not marked deleted, whether or not deleted records are hidden), fields matched by name (any case)
  // and written where the kinds fit; fields missing in the source stay empty. *appended receives the
  // count.
  Status APPENDFROM(DBSERVER& source, uint32_t* appended = nullptr);
  // Opens file (shared, read-only) and appends from it.
  Status APPENDFROM(std::string_view file, uint32_t* appended = nullptr);
  // Creates an empty table at file with this table's structure (and memo file when it has M fields).
  Status COPYSTRUCTURE(std::string_view file);
  // Creates an empty table (and its memo file when a field is M) from rows. driver: "DBFCDX" or
  // "DBFNTX"; both write the same DBF file. A name without folder goes into the table default folder. The file name is found without regard to case, so an
  // existing file of another spelling is replaced under its own name.
  static Status DBCREATE(std::string_view file, const DbStruct& rows, std::string_view driver = "DBFCDX");

  // ---- filters ----
  // Records for which the expression is not true are hidden. A failed compile leaves no filter.
  Status SETFILTER(std::string_view expression);
  // A filter as a predicate; text is what DBFILTER() reports.
  void SETFILTER(std::function<bool(const ExprRecord&)> predicate, std::string text = {});
  void CLEARFILTER();
  const std::string& DBFILTER() const { return filterText_; }

  // ---- locks; each fails at once when another holds the lock ----
  // Locks record recno (0: the current one) and re-reads it when it is current. releaseOthers gives
  // back the locks held before.
  bool RLOCK(int64_t recno = 0, bool releaseOthers = false);
  bool FLOCK();
  // Writes the pending record; recno 0 gives back every lock, otherwise that record's lock.
  bool UNLOCK(int64_t recno = 0);
  std::vector<uint32_t> LOCKLIST() const;
  bool fileLocked() const { return fileLocked_; }

  // ---- attached views ----
  void attach(RowObserver* observer) override;
  void detach(RowObserver* observer) override;
  // Notifications are held back until RESETNOTIFICATION, which sends one FileChanged when anything was
  // held back.
  void SUSPENDNOTIFICATION() override;
  void RESETNOTIFICATION() override;
  // Natural order and no filter text: record n is the n-th row (RowSource).
  bool rowsInRecordOrder() const override { return !order_ && filterText_.empty(); }

  // ---- indexes ----
  void addIndexHook(std::shared_ptr<IndexHook> hook);
  void removeIndexHook(const IndexHook* hook);
  // nullptr: natural order. Does not move the record pointer.
  void setControllingOrder(std::shared_ptr<OrderNavigator> order);
  OrderNavigator* controllingOrder() const { return order_.get(); }
  // Every record of the table, for building an index (valid while the table is open).
  const RecordSource& records() const;
  // Called after every successful open of any server (e.g. to open the production index).
  using OpenExtension = std::function<Status(DBSERVER& server)>;
  static void setOpenExtension(OpenExtension extension);

  // ---- process-wide ----
  // Closes every open server of the process.
  static void closeAll();
  static size_t openCount();

  // ---- ExprRecord over the current record ----
  int fieldPos(std::string_view name) const override { return FIELDPOS(name); }
  Usual fieldGet(int pos) const override { return FIELDGET(pos); }
  int64_t recNo() const override { return RECNO(); }
  bool deleted() const override { return DELETED(); }
  // C fields straight from the current image; other kinds through FIELDGET.
  bool appendFieldText(int pos, std::string& out) const override;
  std::string_view className() const override { return "DBSERVER"; }

  // The low-level file, for the index layer's locks (nullptr when closed).
  DbfFile* dbfFile() const { return dbf_.get(); }

  // ---- orders: the open index files and their orders (order_list.h) ----
  // The production index (the table's base name with ".cdx", any case) opens with the table and leaves
  // natural order. One that another workstation holds locked is waited for as long as a write waits
  // (cdx_lock.h), then the open fails with a lock failure (the table is not opened without its orders).
  // One that does not read is left closed without a failure (ORDINFO and SETORDER then miss its
  // orders, so the structure check rebuilds it); meanwhile every change of a shared table is refused
  // (OrderList::prepareChange), while one in exclusive use goes through (the next opener finds the
  // index damaged too). Each call below that fails raises the failure and keeps it as STATUS(). A
  // pending record write reaches the file before orders are built.
  // The order list of the open table; nullptr while no table is open.
  OrderList* orders() const { return orders_.get(); }
  // Opens a further index file (see OrderList::openBag); its first order controls when none did.
  bool SETINDEX(std::string_view file);
  // Selects the order of that name (any case; "" natural order) or number (0 natural order).
  bool SETORDER(std::string_view name);
  bool SETORDER(int number);
  // Name ("" in natural order) and number (0) of the controlling order; orders of all open index files.
  std::string ORDNAME() const;
  int ORDNUMBER() const;
  int ORDCOUNT();
  // Key text, FOR text (exactly as created), unique and descending flags of the order of that name (any
  // case; "" the controlling order).
  Result<OrderInfo> ORDINFO(std::string_view name = {});
  // The condition of the next ORDCREATE: FOR text, callback every N records (false cancels), descending.
  void ORDCONDSET(OrderCondition condition);
  // Creates (or replaces) order tag in index file bagFile ("" the production index), see
  // OrderList::create; the new order becomes controlling.
  bool ORDCREATE(std::string_view bagFile, std::string_view tag, std::string_view keyExpr, bool unique = false);
  // Closes one further index file / all of them (the production index stays open).
  bool ORDBAGCLEAR(std::string_view file);
  bool ORDLISTCLEAR();
  // Builds every order of every open index file anew.
  bool REINDEX();
  // Top (which 0) or bottom (which 1) scope of the controlling order; nil clears it.
  bool ORDSCOPE(int which, const Usual& value);
  bool CLEARSCOPE();
  // Consistency walk of the order (see OrderList::verify); "" the controlling order.
  Result<OrderCheck> checkOrder(std::string_view name = {});
  // Deletes an index file (".cdx" added when there is no extension; a missing file is no failure).
  static bool deleteIndexFile(std::string_view file);

 private:
  class Records;
  Status fail(Status status, const char* operation, FailureKind kind = FailureKind::General) const;
  Status notOpen(const char* operation) const;
  bool refreshCount();
  // Whether record recno exists (1 .. the count), reading the count again only beyond the one known.
  bool knowsRecord(uint32_t recno);
  bool loadRecord(uint32_t recno);
  // Reads the current record's image when positioning left it unread; false (failure raised, blank image)
  // when it cannot be read.
  bool image() const;
  void goPhantom();
  bool visible() const;
  bool moveTo(uint32_t recno, int direction);
  Result<uint32_t> stepFrom(int direction);
  // keepDisk false: the caller gives the record's lock up next, so the written image need not be kept
  // as the one known on disk.
  Status flush(bool keepDisk = true) {
    if (!dbf_ || !anyDirty_ || eof_) return Status();  // nothing pending: inline, as every move and lock asks
    return writePending(keepDisk);
  }
  Status writePending(bool keepDisk);
  // Writes the exclusive appends the table gathered (DbfFile::appendRecord), as every lock change does
  // first; false when that failed.
  bool flushAppends() {
    Status s = dbf_->flushAppends();
    return s ? true : fail(s, "APPEND").isOk();
  }
  bool holdsLock(uint32_t recno) const { return !dbf_->shared() || fileLocked_ || locks_.count(recno) > 0; }
#ifndef NDEBUG
  // Whether the buffer differs from the image known on disk in nothing but the fields marked changed
  // and, after DELETE or RECALL, the deleted flag (what a write of a known image relies on).
  bool bufferFollowsDisk() const;
#endif
  Status writeCurrent(bool lockHeld, bool keepDisk);
  // Drops the pending memo texts (a map cleared only when it holds any).
  void clearMemos() {
    if (!memos_.empty()) memos_.clear();
  }
  // Writes the record an exclusive APPEND left in the buffer, as the new last record, in one write.
  Status writeAppended();
  // Reserves the memo space of texts (FptFile::reserve; the old blocks from image, none when null) and
  // puts the blocks they will live at into target.
  Status reserveMemos(std::map<int, std::string>& texts, const char* image, char* target,
                      std::vector<FptFile::Write>& writes);
  void notify(Notification what) {
    if (suspended_ > 0 || !observers_.empty()) notifyObservers(what);  // nobody to tell: nothing to do
  }
  void notifyObservers(Notification what);
  template <class Call>
  Status runHooks(const Call& call);
  void clearDirty();
  // The image written (in spare_ when inSpare, else the buffer itself) becomes the current one and,
  // when known, the one known on disk.
  void keepWritten(bool inSpare, bool known);
  // IndexHook::prepareChange of every hook (the prepared ones finished again on a failure) and
  // finishChange of every hook; finishHooks hands back upkeep, or the first finishing failure (raised).
  Status prepareHooks(uint32_t recno, const ExprRecord* before, const ExprRecord* after);
  Status finishHooks(const Status& upkeep);
  Status checkWritable(const char* operation) {
    return dbf_ && !dbf_->readOnly() ? Status::ok() : refuseWrite(operation);
  }
  Status refuseWrite(const char* operation);
  Status markDeleted(bool deleted, const char* operation);
  Status checkExclusive(const char* operation);
  void resetState();
  // The rest of an open once the table file is open; a lock failure when the production index stays
  // locked by another workstation beyond the index wait.
  Status openOpened(const std::string& path, std::string_view alias);

  std::unique_ptr<DbfFile> dbf_;
  std::unique_ptr<Records> records_;
  std::string alias_;
  mutable Status status_;
  int concurrencyControl_ = 0;

  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  mutable std::string buffer_;       // current record image (unread while pending_)
  mutable bool pending_ = false;     // positioned, image not read yet
  // The current record as it is on disk, while diskKnown_: read or written while this server held the
  // record's lock (or the table exclusively) and held it ever since, so nobody can have changed it and
  // a write needs not read it back first.
  mutable std::string disk_;
  mutable bool diskKnown_ = false;
  std::string spare_;                // the image a write forms (its buffer reused, no allocation per write)
  std::vector<char> dirty_;          // per field: changed in the buffer
  std::vector<int> dirtyFields_;     // the positions marked in dirty_, in the order they were changed
  std::map<int, std::string> memos_; // pending memo texts (code page 1252) per field
  bool deletedDirty_ = false;
  bool anyDirty_ = false;
  bool appending_ = false;           // exclusive APPEND: recno_ is the new record, not written yet

  // The records this server holds locked, ascending (a few at most: a flat list that a lock and its
  // release cost no allocation).
  class RecordLocks {
   public:
    size_t count(uint32_t r) const { return std::binary_search(v_.begin(), v_.end(), r) ? 1 : 0; }
    void insert(uint32_t r) {
      if (v_.empty() || v_.back() < r) {
        v_.push_back(r);  // the usual case: one lock at a time
        return;
      }
      auto it = std::lower_bound(v_.begin(), v_.end(), r);
      if (it == v_.end() || *it != r) v_.insert(it, r);
    }
    size_t erase(uint32_t r) {
      auto it = std::lower_bound(v_.begin(), v_.end(), r);
      if (it == v_.end() || *it != r) return 0;
      v_.erase(it);
      return 1;
    }
    void clear() { v_.clear(); }
    std::vector<uint32_t>::const_iterator begin() const { return v_.begin(); }
    std::vector<uint32_t>::const_iterator end() const { return v_.end(); }

   private:
    std::vector<uint32_t> v_;
  };
  RecordLocks locks_;
  bool fileLocked_ = false;

  std::function<bool(const ExprRecord&)> filter_;
  std::string filterText_;
  std::map<int, std::string> aliases_;

  std::vector<RowObserver*> observers_;
  int suspended_ = 0;
  bool heldBack_ = false;

  std::vector<std::shared_ptr<IndexHook>> hooks_;
  std::shared_ptr<OrderNavigator> order_;
  std::shared_ptr<OrderList> orders_;
  Status orderStatus(Status status, const char* operation);
};

}  // namespace mv::platform
