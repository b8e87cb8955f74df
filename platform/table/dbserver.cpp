// The table server: current record, navigation, field access, writes under the lock rules of
// dbserver.h, index hooks and view notifications.
#include "platform/table/dbserver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/runtime/codepage.h"
#include "platform/table/file_io.h"
#include "platform/table/lock_scheme.h"
#include "platform/table/record_view.h"
#include "platform/table/table_settings.h"

namespace mv::platform {
namespace {

// Function-local statics are built on first use, so a server opened during the static
// initialisation of another source file still finds a usable registry. This mutex guards the list
// of open servers, not the servers themselves.
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::vector<DBSERVER*>& registry() {
  static std::vector<DBSERVER*> servers;
  return servers;
}
DBSERVER::OpenExtension& openExtension() {
  static DBSERVER::OpenExtension ext;
  return ext;
}

// Bounds the retry loop in open: attempt runs from 0 to 100, so a handler that keeps answering
// Retry gets at most 101 tries before the failure is returned.
constexpr int kMaxOpenRetries = 100;
// Largest value a 32-bit record number can hold. GOTO tests against it before narrowing its 64-bit
// argument.
constexpr int64_t kMaxRecno = 0xFFFFFFFFll;
constexpr uint32_t kScanChunkBytes = 1u << 20;

}  // namespace

// Every record of the open table, read in large chunks.
class DBSERVER::Records : public RecordSource {
 public:
  // The server is borrowed and may be null. With null, or while the server has no table, the count
  // is 0 and forEach reports that no table is open.
  explicit Records(const DBSERVER* server) : server_(server) {}
  uint32_t recordCount() const override {
    DbfFile* dbf = server_ ? server_->dbf_.get() : nullptr;
    if (!dbf) return 0;
    if (dbf->shared()) dbf->refreshRecordCount();
    return dbf->recordCount();
  }
  Status forEach(const Visitor& visit) const override {
    DbfFile* dbf = server_ ? server_->dbf_.get() : nullptr;
    if (!dbf) return Status::error("Keine Tabelle geöffnet.", 0, kSubNotOpen);
    uint32_t count = recordCount();
    const uint16_t len = dbf->layout().recordLength();
    // Whole records per read. With 200-byte records, 1048576 / 200 gives 5242 records a chunk; the
    // buffer below shrinks to the table when it has fewer, so 300 such records take 60000 bytes.
    const uint32_t chunk = std::max<uint32_t>(1, kScanChunkBytes / len);
    std::vector<char> buf(size_t{std::min(chunk, std::max<uint32_t>(count, 1))} * len);
    for (uint32_t first = 1; first <= count; first += chunk) {
      // The last chunk is cut to what remains. With 12000 records and chunks of 5242, the reads
      // start at 1, 5243 and 10485, and the last one takes 12000 - 10485 + 1 = 1516 records.
      uint32_t n = std::min(chunk, count - first + 1);
      Status s = dbf->readRecords(first, n, buf.data());
      if (!s) return server_->fail(s, "forEach");
      for (uint32_t i = 0; i < n; ++i) {
        // The view is given a pointer into buf, which the next chunk overwrites, so a visitor
        // should finish with it before returning. A failed status from the visitor ends the walk
        // and is passed on unchanged, without going through fail.
        RecordView view(dbf->layout(), dbf->memo(), buf.data() + size_t{i} * len, first + i);
        s = visit(first + i, view);
        if (!s) return s;
      }
    }
    return Status::ok();
  }

 private:
  const DBSERVER* server_;
};

DBSERVER::DBSERVER() = default;

DBSERVER::DBSERVER(std::string_view file, std::optional<bool> shared, bool readOnly, std::string_view alias) {
  open(file, shared, readOnly, alias);
}

DBSERVER::~DBSERVER() { CLOSE(); }

// Common exit for failures on this server: it raises the failure with the table's path, then hands
// the same status back so that callers can return the call directly. status_ is set after
// raiseFailure, so whatever a handler did with this server meanwhile, the status left behind is
// this one. The handler's answer is not used here; open is where Retry counts.
Status DBSERVER::fail(Status status, const char* operation, FailureKind kind) const {
  Failure f;
  f.osCode = status.osCode();
  f.subCode = status.subCode();
  f.file = dbf_ ? dbf_->path() : std::string();
  f.operation = operation;
  f.description = status.message();
  f.kind = kind;
  raiseFailure(f);
  status_ = status;
  return status;
}

// The result is always an error, which is why methods returning bool can write notOpen(...).isOk()
// to report the failure and return false in one step.
Status DBSERVER::notOpen(const char* operation) const {
  return fail(Status::error("Keine Tabelle geöffnet.", 0, kSubNotOpen), operation);
}

// Puts the members back to the closed state: record 0 with both EOF and BOF set. It drops the lock
// bookkeeping without releasing a lock on the file, so CLOSE must call UNLOCK first. Alias,
// observers, notification suspension and status_ are left alone, which lets attached views survive
// closing and opening another table.
void DBSERVER::resetState() {
  recno_ = 0;
  eof_ = bof_ = true;
  found_ = false;
  buffer_.clear();
  pending_ = false;
  diskKnown_ = false;
  dirty_.clear();
  dirtyFields_.clear();
  memos_.clear();
  deletedDirty_ = anyDirty_ = false;
  appending_ = false;
  locks_.clear();
  fileLocked_ = false;
  filter_ = nullptr;
  filterText_.clear();
  aliases_.clear();
  hooks_.clear();
  order_.reset();
  orders_.reset();
}

Status DBSERVER::open(std::string_view file, std::optional<bool> shared, bool readOnly, std::string_view alias) {
  // A server can be opened again while in use; the old table is flushed and closed first. status_
  // is reset after that, so a failure while closing the old table does not appear as the result of
  // this open.
  CLOSE();
  status_ = Status::ok();
  std::string name = programToNative(inTableDefaultFolder(file));
  if (fileExtension(name).empty()) name += ".dbf";
  std::string path = resolvePath(name);
  bool sh = shared.value_or(!exclusiveDefault());
  // Each round tries the whole open from the start. A failure raised here asks the handler first
  // and checks the retry limit second, so the handler also hears of the last failed attempt.
  for (int attempt = 0;; ++attempt) {
    std::unique_ptr<DbfFile> dbf;
    Status s = DbfFile::open(path, sh, readOnly, dbf);
    if (s) {
      dbf_ = std::move(dbf);
      // An index that another workstation holds locked (a reindex, an update on a slow share) is busy,
      // not damaged: the table does not open without its orders, or its next write would pass them by.
      s = openOpened(path, alias);
      // status_ is returned instead of s because the open extension or the first GOTOP may have
      // recorded a problem there while the table stays open. A locked production index is the case
      // that goes on to the retry.
      if (s || s.subCode() != kSubLockFailed) return status_;
      // Undoes the half-finished open, including the registry entry and the index hook, before the
      // handler is asked and another attempt starts.
      CLOSE();
    }
    Failure f;
    f.osCode = s.osCode();
    f.subCode = s.subCode();
    f.file = path;
    f.operation = "OPEN";
    f.description = s.message();
    // The sharing violation is tested first, so it decides the kind even if the sub code also
    // reports a lock failure.
    f.kind = s.osCode() == kOsSharingViolation ? FailureKind::Sharing
             : s.subCode() == kSubLockFailed   ? FailureKind::Lock
                                                 : FailureKind::General;
    status_ = s;
    if (raiseFailure(f) != FailureAnswer::Retry || attempt >= kMaxOpenRetries) return s;
  }
}

// Builds the state around a file that has just been opened. The order list is hooked in before the
// production index is read, and the extension runs before GOTOP, so the first positioning already
// uses the order, filter or hooks that these steps have set up. An error from the extension is
// kept in status_ and does not close the table.
Status DBSERVER::openOpened(const std::string& path, std::string_view alias) {
  records_ = std::make_unique<Records>(this);
  alias_ = alias.empty() ? foldName(fileBaseName(path)) : std::string(alias);
  // One mark per field, indexed by position - 1 because field positions start at 1.
  dirty_.assign(static_cast<size_t>(dbf_->layout().fieldCount()), 0);
  buffer_ = dbf_->layout().blankRecord();
  pending_ = false;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(this);
  }
  orders_ = std::make_shared<OrderList>(*this);
  addIndexHook(orders_);
  // a production index that does not read stays closed, for the structure check to rebuild (see
  // dbserver.h); the changes of a shared table are refused meanwhile (OrderList::prepareChange)
  Status production = orders_->openProduction();
  if (!production && production.subCode() == kSubLockFailed) return production;
  if (openExtension()) {
    Status s = openExtension()(*this);
    if (!s) status_ = s;
  }
  GOTOP();
  return Status::ok();
}

// Closing goes through even when the flush fails; the flush status is returned so the caller
// learns of lost changes. The order matters: pending changes are written while their locks are
// held, locks and header need dbf_, and the state is cleared after the file is gone. A second call
// finds no dbf_ and returns ok, so the destructor may follow an explicit CLOSE.
Status DBSERVER::CLOSE() {
  if (!dbf_) return Status::ok();
  Status s = flush();
  UNLOCK(0);
  if (!dbf_->readOnly()) dbf_->touchHeader();
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  dbf_.reset();
  records_.reset();
  resetState();
  return s;
}

const std::string& DBSERVER::fullPath() const {
  static const std::string none;
  return dbf_ ? dbf_->path() : none;
}
bool DBSERVER::isShared() const { return dbf_ && dbf_->shared(); }
bool DBSERVER::isReadOnly() const { return dbf_ && dbf_->readOnly(); }

// ---- navigation ----

bool DBSERVER::refreshCount() {
  // With exclusive use no other workstation can append, so the count in memory is current and the
  // file is not asked.
  if (!dbf_->shared()) return true;
  Status s = dbf_->refreshRecordCount();
  if (!s) {
    fail(s, "READ");
    return false;
  }
  return true;
}

namespace {
// One positioning through the controlling order of a shared table (see
// OrderNavigator::beginPositioning; an exclusive table has nobody else to look for); ends before the
// views hear of the move, so a view that positions again starts a positioning of its own.
class Positioning {
 public:
  explicit Positioning(OrderNavigator* order) : order_(order) {
    if (order_) order_->beginPositioning();
  }
  ~Positioning() { end(); }
  Positioning(const Positioning&) = delete;
  Positioning& operator=(const Positioning&) = delete;
  // Clearing order_ makes end repeatable: the destructor after an explicit end does nothing, and
  // early returns still end the positioning. A null order, as passed for exclusive tables, turns
  // the whole object into a no-op.
  void end() {
    if (order_) order_->endPositioning();
    order_ = nullptr;
  }

 private:
  OrderNavigator* order_;
};
}  // namespace

bool DBSERVER::knowsRecord(uint32_t recno) {
  // the count only grows while the table is shared (pack and zap need it exclusively), so a record
  // within the count last read exists; beyond it the count is read again (another workstation may
  // have appended)
  if (recno <= dbf_->recordCount()) return true;
  // A failed refresh is reported by refreshCount; the old count then decides, so the record is
  // treated as not there. With 120 records known, a request for 121 gets here, while 120 is
  // answered without touching the file.
  refreshCount();
  return recno <= dbf_->recordCount();
}

// Unsaved field changes, memo texts and the deleted mark are thrown away here, not written, so the
// navigation methods flush before they come to this point. The result is true in all cases; a read
// failure shows up later, when image() is called.
bool DBSERVER::loadRecord(uint32_t recno) {
  // Positioning only names the record; its image is read on first use (see image()), so a seek or skip
  // that nobody reads a field of costs no record read, and the read then sees what is on disk at that
  // moment.
  recno_ = recno;
  eof_ = false;
  pending_ = true;
  diskKnown_ = false;
  clearDirty();
  clearMemos();
  deletedDirty_ = anyDirty_ = false;
  return true;
}

// Resets just the marks listed in dirtyFields_, so the cost follows the number of changed fields
// and not the width of the table. This relies on the two staying in step: a mark is set exactly
// when its position is in the list.
void DBSERVER::clearDirty() {
  for (int pos : dirtyFields_) dirty_[static_cast<size_t>(pos - 1)] = 0;
  dirtyFields_.clear();
}

bool DBSERVER::image() const {
  if (!pending_) return true;
  // Cleared before the read, so a record that fails to read is reported once and then stays blank
  // instead of being read again at each field access. It also keeps a failure handler that looks
  // at a field from starting the same read again.
  pending_ = false;
  buffer_.resize(dbf_->layout().recordLength());
  Status s = dbf_->readRecord(recno_, buffer_.data());
  if (s) {
    // read under the record's lock: what a write of it finds on disk, as long as the lock is held
    diskKnown_ = holdsLock(recno_);
    if (diskKnown_) disk_ = buffer_;
    return true;
  }
  buffer_ = dbf_->layout().blankRecord();  // a record that cannot be read shows blank, never old data
  fail(s, "READ");
  return false;
}

// Places the server past the last record with a blank image. With 50 records RECNO() becomes 51.
// The image is complete at once, so pending_ is off and no read is tried for a record that does
// not exist.
void DBSERVER::goPhantom() {
  if (dbf_->shared()) dbf_->refreshRecordCount();  // RECNO() at the end is LASTREC() + 1
  recno_ = dbf_->recordCount() + 1;
  buffer_ = dbf_->layout().blankRecord();
  pending_ = false;
  diskKnown_ = false;
  eof_ = true;
  clearDirty();
  clearMemos();
  deletedDirty_ = anyDirty_ = false;
}

// The cheap tests come first: with deleted records shown and no filter set, the record is visible
// without its image being read. When deleted records are hidden, one whose read fails counts as
// not visible.
bool DBSERVER::visible() const {
  if (eof_) return false;
  if (deletedHidden() && (!image() || buffer_[0] == '*')) return false;
  return !filter_ || filter_(*this);
}

// Proposes the neighbour of recno_ without checking that it exists. In record order the step from
// the last record gives count + 1 and the step from record 1 gives 0; moveTo recognises both as
// the end. Failures can come only from the controlling order.
Result<uint32_t> DBSERVER::stepFrom(int direction) {
  if (order_) return direction > 0 ? order_->next(*this) : order_->prev(*this);
  if (direction > 0) return recno_ + 1;
  return recno_ > 0 ? recno_ - 1 : 0;
}

// From recno on (in direction), the first visible record becomes current. Returns false on a failure;
// when there is none, the server stands at the phantom record with eof_ set.
bool DBSERVER::moveTo(uint32_t recno, int direction) {
  // With records 1 to 5, of which 2 and 3 are deleted and hidden, moveTo(2, +1) loads 2, steps to
  // 3, then stops on 4. Each candidate must be loaded before the step because stepFrom works from
  // recno_.
  for (uint32_t r = recno;;) {
    if (r == 0 || !knowsRecord(r)) {
      goPhantom();
      return true;
    }
    if (!loadRecord(r)) return false;
    // Checked apart from visible(): after a failed read the buffer holds a blank record, which a
    // later look would take for an ordinary undeleted one and might stop on.
    if ((deletedHidden() || filter_) && !image()) {
      goPhantom();
      return false;
    }
    if (visible()) return true;
    Result<uint32_t> next = stepFrom(direction);
    if (!next) {
      fail(next.status(), "SKIP");
      goPhantom();
      return false;
    }
    r = *next;
  }
}

bool DBSERVER::GOTOP() {
  if (!dbf_) return notOpen("GOTOP").isOk();
  // A failed flush does not stop the move; it only makes the result false. The same holds for the
  // other navigation methods.
  bool ok = flush().isOk();
  Positioning positioning(dbf_->shared() ? order_.get() : nullptr);
  uint32_t start = 0;
  if (order_) {
    Result<uint32_t> r = order_->first();
    if (!r) return fail(r.status(), "GOTOP").isOk();
    start = *r;
  } else {
    start = 1;  // moveTo reads the count when the table seemed empty
  }
  ok = moveTo(start, +1) && ok;
  // With no visible record the server is at both ends at once, so loops testing either EOF or BOF
  // stop immediately.
  bof_ = eof_;
  positioning.end();
  notify(Notification::RecordMoved);
  return ok;
}

bool DBSERVER::GOBOTTOM() {
  if (!dbf_) return notOpen("GOBOTTOM").isOk();
  bool ok = flush().isOk();
  Positioning positioning(dbf_->shared() ? order_.get() : nullptr);
  // In record order the count is the starting point, so it must be current or records appended
  // elsewhere would be missed. With an order, the order itself names the last record.
  if (!order_ && !refreshCount()) return false;
  uint32_t start = 0;
  if (order_) {
    Result<uint32_t> r = order_->last();
    if (!r) return fail(r.status(), "GOBOTTOM").isOk();
    start = *r;
  } else {
    start = dbf_->recordCount();
  }
  ok = moveTo(start, -1) && ok;
  bof_ = eof_;
  positioning.end();
  notify(Notification::RecordMoved);
  return ok;
}

bool DBSERVER::SKIP(int64_t n) {
  if (!dbf_) return notOpen("SKIP").isOk();
  bool ok = flush().isOk();
  Positioning positioning(dbf_->shared() ? order_.get() : nullptr);
  // SKIP(0) stays on the record but drops its image, so the next field access reads what is on
  // disk then. Views are told even though the number is unchanged.
  if (n == 0) {
    if (!eof_) ok = loadRecord(recno_) && ok;
    positioning.end();
    notify(Notification::RecordMoved);
    return ok;
  }
  if (n > 0) {
    bof_ = false;
    // Counts visible records, since each moveTo passes over hidden ones. SKIP(3) from record 4
    // with 5 hidden goes to 6, 7 and 8. The loop ends early at EOF.
    for (int64_t i = 0; i < n && !eof_; ++i) {
      Result<uint32_t> next = stepFrom(+1);
      if (!next) {
        goPhantom();  // a failing order ends the walk: a loop until EOF must not run on
        return fail(next.status(), "SKIP").isOk();
      }
      if (!moveTo(*next, +1)) return false;
    }
    if (eof_ && dbf_->recordCount() == 0) bof_ = true;
  } else {
    int64_t steps = -n;
    if (eof_) {
      // From the end, the first step back lands on the last visible record.
      if (!order_ && !refreshCount()) return false;
      // Leaving the phantom uses up one step. With 10 visible records in record order, SKIP(-1)
      // from EOF lands on 10 and the loop below does not run; SKIP(-3) lands on 10 and goes on to
      // 9 and 8.
      uint32_t start = dbf_->recordCount();
      if (order_) {
        Result<uint32_t> r = order_->last();
        if (!r) {
          bof_ = true;
          return fail(r.status(), "SKIP").isOk();
        }
        start = *r;
      }
      if (!moveTo(start, -1)) return false;
      --steps;
      if (eof_) {  // nothing visible at all
        bof_ = true;
        positioning.end();
        notify(Notification::RecordMoved);
        return ok;
      }
    }
    bof_ = false;
    for (int64_t i = 0; i < steps; ++i) {
      // Remembered because moveTo goes to the phantom record when nothing visible lies before this
      // one. SKIP(-5) from record 3 passes 2 and 1, finds nothing further, and returns to 1 with
      // BOF set and EOF off.
      uint32_t here = recno_;
      Result<uint32_t> prev = stepFrom(-1);
      if (!prev) {
        bof_ = true;  // a failing order ends the walk back: a loop until BOF must not run on
        return fail(prev.status(), "SKIP").isOk();
      }
      if (!moveTo(*prev, -1)) return false;
      if (eof_) {  // before the first visible record: stay on it
        ok = loadRecord(here) && ok;
        bof_ = true;
        break;
      }
    }
  }
  positioning.end();
  notify(Notification::RecordMoved);
  return ok;
}

// Goes to the record by number, without asking the order, the filter or the deleted setting, so a
// hidden record can become current this way.
bool DBSERVER::GOTO(int64_t recno) {
  if (!dbf_) return notOpen("GOTO").isOk();
  bool ok = flush().isOk();
  // The range is tested before the cast: 4294967297 narrowed to 32 bits would become 1 and land on
  // the first record. A number outside the table leads to the phantom record and is not a failure.
  if (recno < 1 || recno > kMaxRecno || !knowsRecord(static_cast<uint32_t>(recno))) {
    goPhantom();
    bof_ = dbf_->recordCount() == 0;
  } else {
    ok = loadRecord(static_cast<uint32_t>(recno)) && ok;
    bof_ = false;
  }
  notify(Notification::RecordMoved);
  return ok;
}

int64_t DBSERVER::RECCOUNT() {
  if (!dbf_) return 0;
  refreshCount();
  // A record appended in exclusive use is not in the file until it is left, so it is added here:
  // 10 records on disk and one being entered give 11.
  return dbf_->recordCount() + (appending_ ? 1 : 0);
}

bool DBSERVER::SEEK(const Usual& key, bool soft, bool last) {
  // Cleared before anything can fail, so FOUND is never left over from an earlier search.
  found_ = false;
  if (!dbf_) return notOpen("SEEK").isOk();
  if (!order_)
    return fail(Status::error("Keine Sortierung ausgewählt: Suchen ist nicht möglich.", 0, kSubNoField), "SEEK").isOk();
  bool ok = flush().isOk();
  Positioning positioning(dbf_->shared() ? order_.get() : nullptr);
  Result<SeekResult> r = order_->seek(key, soft, last);
  if (!r) return fail(r.status(), "SEEK").isOk();
  bof_ = false;
  if (r->recno == 0 || !knowsRecord(r->recno)) {
    goPhantom();
  } else {
    if (!loadRecord(r->recno)) return false;
    found_ = r->found;
    // The hit is hidden, so the search moves to the next visible record, backwards when the last
    // match was asked for. FOUND survives only if that record still has the key: if the hit is
    // record 5 and the next visible one is 9, it stays true when 9 matches and turns false
    // otherwise, with the server left on 9.
    if (!visible()) {
      Result<uint32_t> next = last ? stepFrom(-1) : stepFrom(+1);
      if (!next) return fail(next.status(), "SEEK").isOk();
      ok = moveTo(*next, last ? -1 : +1) && ok;
      found_ = found_ && !eof_ && order_->matchesKey(key, *this);
    }
  }
  positioning.end();
  notify(Notification::RecordMoved);
  return ok;
}

// ---- fields ----

int DBSERVER::FCOUNT() const { return dbf_ ? dbf_->layout().fieldCount() : 0; }

std::string DBSERVER::FIELDNAME(int pos) const {
  if (!dbf_ || pos < 1 || pos > FCOUNT()) return std::string();
  return dbf_->layout().field(pos).name;
}

int DBSERVER::FIELDPOS(std::string_view name) const {
  if (!dbf_) return 0;
  int pos = dbf_->layout().fieldPos(name);
  // Real field names win; aliases are tried after the layout knows no such name. Both sides are
  // folded, since setFieldAlias stores the folded form.
  if (pos == 0 && !aliases_.empty()) {
    std::string folded = foldName(name);
    for (const auto& [p, a] : aliases_)
      if (a == folded) return p;
  }
  return pos;
}

Usual DBSERVER::FIELDGET(int pos) const {
  if (!dbf_) {
    notOpen("FIELDGET");
    return Usual();
  }
  if (pos < 1 || pos > FCOUNT()) {
    fail(Status::error("Feld Nr. " + std::to_string(pos) + " gibt es in " + alias_ + " nicht.", 0, kSubNoField),
         "FIELDGET");
    return Usual();
  }
  const DbfLayout& layout = dbf_->layout();
  // A memo field holds a block number in the record, so its text comes from elsewhere: first the
  // unsaved text in memos_, then an empty string at EOF, then the memo file. Unsaved texts are
  // held in code page 1252, as they will be written, and converted back to UTF-8 on the way out.
  if (layout.field(pos).type == 'M') {
    auto it = memos_.find(pos);
    if (it != memos_.end()) return Usual(cp1252ToUtf8(it->second));
    if (eof_) return Usual(std::string());
    image();
    Status s;
    // In shared use a record read without its lock may have met another workstation's write of it:
    // a memo block beyond the file's end is first looked up again in the record on disk.
    auto reread = [this](std::string& fresh) {
      fresh.resize(dbf_->layout().recordLength());
      // A record still being appended in exclusive use has no copy on disk, so there is nothing to
      // look up again.
      return !appending_ && dbf_->readRecord(recno_, fresh.data()).isOk();
    };
    Usual v = readMemoField(layout, dbf_->memo(), pos, buffer_.data(), &s,
                            dbf_->shared() ? std::function<bool(std::string&)>(reread) : nullptr);
    // A memo failure is recorded in status_ here without a call to fail. A successful read leaves
    // an earlier status untouched.
    if (!s) status_ = s;
    return v;
  }
  image();
  return layout.decode(pos, buffer_.data());
}

// Character fields are appended to out straight from the record buffer. Other types, positions out
// of range, a closed table and a refusal by appendText all go to the base class.
bool DBSERVER::appendFieldText(int pos, std::string& out) const {
  if (dbf_ && pos >= 1 && pos <= FCOUNT() && dbf_->layout().field(pos).type == 'C') {
    image();
    if (dbf_->layout().appendText(pos, buffer_.data(), out)) return true;
  }
  return ExprRecord::appendFieldText(pos, out);
}

Usual DBSERVER::FIELDGET(std::string_view name) const {
  int pos = FIELDPOS(name);
  // With no table open, position 0 is passed on to the positional version, which reports the
  // closed table instead of an unknown field.
  if (pos == 0 && dbf_) {
    fail(Status::error("Das Feld " + std::string(name) + " gibt es in " + alias_ + " nicht.", 0, kSubNoField),
         "FIELDGET");
    return Usual();
  }
  return FIELDGET(pos);
}

Status DBSERVER::refuseWrite(const char* operation) {
  if (!dbf_) return notOpen(operation);
  return fail(Status::error("Die Tabelle " + alias_ + " ist nur zum Lesen geöffnet.", kOsAccessDenied, kSubReadOnly),
              operation);
}

// Changes memory only: the record buffer, or memos_ for a memo. The file is written later through
// writePending. On a refused value the field is not marked as changed, so it does not take part in
// that write.
Status DBSERVER::FIELDPUT(int pos, const Usual& value, FieldFit* fit) {
  if (fit) *fit = FieldFit::Exact;
  Status s = checkWritable("FIELDPUT");
  if (!s) return s;
  if (pos < 1 || pos > FCOUNT())
    return fail(Status::error("Feld Nr. " + std::to_string(pos) + " gibt es in " + alias_ + " nicht.", 0, kSubNoField),
                "FIELDPUT");
  if (eof_)
    return fail(Status::error("Kein Datensatz: " + alias_ + " steht am Tabellenende.", 0, kSubWrite), "FIELDPUT");
  const DbfLayout& layout = dbf_->layout();
  if (layout.field(pos).type == 'M') {
    if (!value.isString() && !value.isNil())
      return fail(Status::error("Falscher Datentyp für das Feld " + layout.field(pos).name + ".", 0, kSubDataType),
                  "FIELDPUT");
    memos_[pos] = utf8ToCp1252(value.asString());
  } else {
    // The image must be in the buffer before a field is encoded into it; otherwise the delayed
    // read would later overwrite the new value.
    if (!image()) return status_;
    if (Status e = layout.encode(pos, value, buffer_.data(), fit); !e) return fail(e, "FIELDPUT");
    // The mark keeps each position in dirtyFields_ just once, however often the field is set. Memo
    // fields have no mark; their entry in memos_ plays that part, and anyDirty_ covers both.
    char& mark = dirty_[static_cast<size_t>(pos - 1)];
    if (!mark) dirtyFields_.push_back(pos);
    mark = 1;
  }
  anyDirty_ = true;
  notify(Notification::FieldChanged);
  return Status::ok();
}

Status DBSERVER::FIELDPUT(std::string_view name, const Usual& value, FieldFit* fit) {
  int pos = FIELDPOS(name);
  if (pos == 0 && dbf_)
    return fail(Status::error("Das Feld " + std::string(name) + " gibt es in " + alias_ + " nicht.", 0, kSubNoField),
                "FIELDPUT");
  return FIELDPUT(pos, value, fit);
}

std::string DBSERVER::fieldGetString(int pos) const {
  Usual v = FIELDGET(pos);
  return v.isString() ? v.asString() : std::string();
}

int32_t DBSERVER::fieldGetInt32(int pos) const {
  Usual v = FIELDGET(pos);
  if (!v.isNumber()) return 0;
  // Cuts toward zero, then clamps to the 32-bit range: 2.9 gives 2, -2.9 gives -2, and 3000000000
  // gives 2147483647. Values that are not numbers give 0.
  double d = v.isInteger() ? static_cast<double>(v.asInteger()) : std::trunc(v.asFloat());
  return static_cast<int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}

double DBSERVER::fieldGetFloat(int pos) const { return FIELDGET(pos).asFloat(); }
Date DBSERVER::fieldGetDate(int pos) const { return FIELDGET(pos).asDate(); }
bool DBSERVER::fieldGetLogic(int pos) const { return FIELDGET(pos).asLogic(); }

DbStruct DBSERVER::DBSTRUCT() const {
  DbStruct rows;
  if (!dbf_) return rows;
  for (const DbfField& f : dbf_->layout().fields())
    rows.push_back(FieldStruct{f.name, f.type, f.length, f.decimals, f.name});
  return rows;
}

bool DBSERVER::setFieldAlias(int pos, std::string_view alias) {
  if (!dbf_ || pos < 1 || pos > FCOUNT() || alias.empty()) return false;
  // One alias per field: a second call for the same position replaces the first. Aliases last
  // until the table is closed, when resetState clears them.
  aliases_[pos] = foldName(alias);
  return true;
}

// ---- writing ----

#ifndef NDEBUG
bool DBSERVER::bufferFollowsDisk() const {
  // Debug check of the assumption behind the shortcut in writeCurrent: apart from the changed
  // fields and the deleted flag in byte 0, the buffer must equal the image known on disk. If other
  // code wrote to buffer_ without marking the field, this fails.
  if (buffer_.size() != disk_.size()) return false;
  std::vector<char> changed(buffer_.size(), 0);
  for (int pos : dirtyFields_) {
    const DbfField& f = dbf_->layout().field(pos);
    std::fill_n(changed.begin() + f.offset, f.length, 1);
  }
  if (deletedDirty_) changed[0] = 1;
  for (size_t i = 0; i < buffer_.size(); ++i)
    if (!changed[i] && buffer_[i] != disk_[i]) return false;
  return true;
}
#endif

Status DBSERVER::writePending(bool keepDisk) {
  if (appending_) return writeAppended();
  return writeCurrent(holdsLock(recno_), keepDisk);
}

namespace {
FailureKind kindOf(const Status& s) { return s.subCode() == kSubLockFailed ? FailureKind::Lock : FailureKind::General; }

// Releases a memo reservation that was not committed.
struct MemoReservation {
  // The destructor calls cancel on every way out, after a successful commit too, so cancel has to
  // accept a reservation that is already committed. A null memo means nothing was reserved.
  FptFile* memo = nullptr;
  ~MemoReservation() {
    if (memo) memo->cancel();
  }
};
}  // namespace

// Reserves space for the texts and enters the resulting block numbers in target; the texts
// themselves are written by a later commit. A null image means a new record, whose old blocks are
// all 0. If the reservation is refused, target is unchanged.
Status DBSERVER::reserveMemos(std::map<int, std::string>& texts, const char* image, char* target,
                              std::vector<FptFile::Write>& writes) {
  writes.clear();
  if (texts.empty()) return Status::ok();
  FptFile* memo = dbf_->memo();
  if (!memo) return Status::error("Die Memodatei fehlt.", kOsFileNotFound, kSubMemoMissing);
  const DbfLayout& layout = dbf_->layout();
  for (const auto& [pos, text] : texts) writes.push_back({image ? layout.memoBlock(pos, image) : 0u, text, 0u});
  Status s = memo->reserve(writes);
  if (!s) return s;
  size_t i = 0;
  // Relies on the map giving the same order in both loops: with texts for fields 4 and 7,
  // writes[0] belongs to 4 and writes[1] to 7.
  for (const auto& entry : texts) layout.setMemoBlock(entry.first, target, writes[i++].block);
  return Status::ok();
}

Status DBSERVER::writeAppended() {
  // Cleared first, so the steps below and a failure handler called from them no longer see a
  // record waiting to be appended, and RECCOUNT does not count it twice once it is written.
  appending_ = false;
  const DbfLayout& layout = dbf_->layout();
  const uint32_t recno = recno_;
  auto lost = [&](Status s) {
    // the record never reached the table: the server stands at its end
    memos_.clear();
    goPhantom();
    bof_ = dbf_->recordCount() == 0;
    return fail(s, "APPEND", kindOf(s));
  };
  std::map<int, std::string> texts;
  texts.swap(memos_);
  clearDirty();
  deletedDirty_ = anyDirty_ = false;
  // everything the append can be refused for (memo space, the indexes) is taken before anything is written
  std::vector<FptFile::Write> writes;
  Status s = reserveMemos(texts, nullptr, buffer_.data(), writes);
  if (!s) return lost(s);
  MemoReservation reservation{writes.empty() ? nullptr : dbf_->memo()};
  // The view gets the new texts directly, because the hooks look at the record before its memos
  // are in the file.
  RecordView view(layout, dbf_->memo(), buffer_.data(), recno, &texts);
  s = prepareHooks(recno, nullptr, &view);
  if (!s) return lost(s);
  if (!writes.empty()) {
    // Memo texts go out before the record that points to them, so a failed commit leaves no record
    // referring to blocks that were not written.
    s = dbf_->memo()->commit(writes);
    if (s) dbf_->noteChange();
  }
  uint32_t written = 0;
  if (s) s = dbf_->appendRecord(buffer_.data(), &written);
  // When a hook writes files of its own, the appended record is flushed before the hooks hear of
  // it, so that an index file does not get ahead of the table.
  if (s && std::any_of(hooks_.begin(), hooks_.end(), [](const auto& h) { return h->writesFiles(); }))
    s = dbf_->flushAppends();
  if (!s) {
    // Every successful prepareHooks needs its finishHooks, also when the write failed. Passing ok
    // says that no index upkeep has gone wrong.
    finishHooks(Status::ok());
    return lost(s);
  }
  disk_ = buffer_;
  diskKnown_ = true;
  return finishHooks(runHooks([&](IndexHook& h) { return h.onAppend(written, view); }));
}

// Calls all hooks even after one fails, so that one bad index does not leave the others behind the
// table. The first error is the one reported and returned.
template <class Call>
Status DBSERVER::runHooks(const Call& call) {
  Status first;
  for (const auto& hook : hooks_) {
    Status s = call(*hook);
    if (!s && first.isOk()) first = s;
  }
  if (first.isOk()) return Status();
  return fail(first, "INDEX");
}

// All or nothing: if the third of three hooks refuses, the first two are finished again and the
// refusal is returned. The refusing hook gets no finishChange, so it must leave nothing open
// itself. A null before stands for an append; PACK and ZAP pass record 0 and no images. The caller
// reports the error under its own operation name.
Status DBSERVER::prepareHooks(uint32_t recno, const ExprRecord* before, const ExprRecord* after) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    Status s = hooks_[i]->prepareChange(recno, before, after);
    if (!s) {
      for (size_t k = 0; k < i; ++k) hooks_[k]->finishChange();
      return s;
    }
  }
  return Status::ok();
}

Status DBSERVER::finishHooks(const Status& upkeep) {
  Status first;
  for (const auto& hook : hooks_) {
    Status s = hook->finishChange();
    if (!s && first.isOk()) first = s;
  }
  // An upkeep error was already reported by runHooks, so it is passed on without a second report.
  // A failure while finishing is reported only when the upkeep went well.
  if (!upkeep) return upkeep;
  if (first.isOk()) return Status();
  return fail(first, "INDEX");
}

// Writes the changed fields of an existing record in fixed stages: lock, current disk image,
// merge, memo reservation, hook preparation, commit, index upkeep. The changes in memory are given
// up on each failure path, and the buffer then shows, or will read again, the record as it is on
// disk.
Status DBSERVER::writeCurrent(bool lockHeld, bool keepDisk) {
  const DbfLayout& layout = dbf_->layout();
  const uint32_t recno = recno_;
  auto discard = [&] {
    clearDirty();
    clearMemos();
    deletedDirty_ = anyDirty_ = false;
  };
  if (!lockHeld && !dbf_->lockRecordBriefly(recno)) {
    discard();
    loadRecord(recno);
    return fail(Status::error("Der Datensatz " + std::to_string(recno) + " von " + alias_ +
                                  " ist von einem anderen Arbeitsplatz gesperrt; die Änderung wurde nicht gespeichert.",
                              kOsLockViolation, kSubLockFailed),
                "WRITE", FailureKind::Lock);
  }
  // Declared before the memo reservation, so it is destroyed after it: a lock taken just for this
  // write lasts until the hooks are finished and the reservation is released. A lock the caller
  // already held is left in place.
  struct AutoUnlock {
    DbfFile* dbf;
    uint32_t recno;
    bool active;
    ~AutoUnlock() {
      if (active) dbf->unlockRecord(recno);
    }
  } autoUnlock{dbf_.get(), recno, !lockHeld};

  // Only the fields changed here go into the record as it is on disk now: known while the lock was held
  // all along, read again otherwise. The images live in the server's own buffers (no allocation per
  // write): before in disk_, which counts as unknown from here until the write is through. After: the
  // buffer itself when the image on disk is known (it was read or written under the lock into both,
  // and only FIELDPUT of the changed fields, DELETE and RECALL wrote the buffer since, so it is the
  // record as the write leaves it), else spare_, the image read with the changed fields over it.
  const bool known = lockHeld && diskKnown_;
  std::string& before = disk_;
  std::string& after = known ? buffer_ : spare_;
  Status s;
  if (!known) {
    before.assign(layout.recordLength(), ' ');
    s = dbf_->readRecord(recno, before.data());
  }
  assert(!known || bufferFollowsDisk());
  diskKnown_ = false;
  if (!s) {
    discard();
    return fail(s, "WRITE");
  }
  // after differs from before at most in the changed fields and the deleted flag
  if (!known) {
    // Merging by field keeps the work of others: if another workstation has changed CITY since
    // this record was read and only NAME was set here, the CITY on disk stays and only the bytes
    // of NAME are replaced.
    after.assign(before);
    for (int pos : dirtyFields_) {
      const DbfField& f = layout.field(pos);
      std::memcpy(after.data() + f.offset, buffer_.data() + f.offset, f.length);
    }
    if (deletedDirty_) after[0] = buffer_[0];
  }
  // Compares stored bytes, so setting a field to the value it already has causes no write. This
  // must come before discard, which empties dirtyFields_.
  const bool fieldsDiffer = std::any_of(dirtyFields_.begin(), dirtyFields_.end(), [&](int pos) {
    const DbfField& f = layout.field(pos);
    return std::memcmp(before.data() + f.offset, after.data() + f.offset, f.length) != 0;
  });
  const bool flagChanged = after[0] != before[0];
  std::map<int, std::string> texts;
  texts.swap(memos_);
  discard();
  // Everything the write can be refused for is taken before the first byte of record, memo or index
  // changes: the record's lock (above), the memo space, the index locks (prepareHooks). A refusal
  // leaves all three as they were.
  std::vector<FptFile::Write> writes;
  if (Status r = texts.empty() ? Status() : reserveMemos(texts, before.data(), after.data(), writes); !r) {
    // after may be buffer_ itself, already holding the changed fields, so the record is marked for
    // reading again and the refused values do not stay visible.
    loadRecord(recno);
    return fail(r, "WRITE", kindOf(r));
  }
  MemoReservation reservation{writes.empty() ? nullptr : dbf_->memo()};
  // a memo written elsewhere changes its block number in after (reserveMemos)
  const bool imageChanged = fieldsDiffer || flagChanged || (!writes.empty() && after != before);
  if (!imageChanged && writes.empty()) {
    keepWritten(!known, lockHeld && keepDisk);
    return Status::ok();
  }
  // The record before and after for the orders: a text rewritten in place is read before it changes
  std::map<int, std::string> oldTexts;
  for (const FptFile::Write& w : writes) {
    // A text that moves to a new block can still be read through the old number in before. Only a
    // text staying in its block would be overwritten, so it is saved for beforeView. The inner
    // loop finds the field by its old block number.
    if (w.block == 0 || w.block != w.oldBlock) continue;
    for (const auto& [pos, text] : texts) {
      if (layout.memoBlock(pos, before.data()) != w.oldBlock) continue;
      std::string old;
      if (dbf_->memo()->read(w.oldBlock, old)) oldTexts[pos] = std::move(old);
    }
  }
  RecordView beforeView(layout, dbf_->memo(), before.data(), recno, &oldTexts);
  RecordView afterView(layout, dbf_->memo(), after.data(), recno, &texts);
  // The last point at which the write can be refused without traces in the files. On refusal the
  // buffer takes the image on disk, and the changes are gone.
  if (Status p = prepareHooks(recno, &beforeView, &afterView); !p) {
    buffer_.assign(before);
    pending_ = false;
    return fail(p, "WRITE", kindOf(p));
  }
  auto commit = [&]() -> Status {
    // Memos first, then the record, so the record on disk does not point to texts not yet written.
    if (!writes.empty()) {
      Status m = dbf_->memo()->commit(writes);
      if (!m) return m;
      dbf_->noteChange();
    }
    return imageChanged ? dbf_->writeRecord(recno, after.data()) : Status();
  };
  if (Status w = commit(); !w) {
    finishHooks(Status::ok());
    buffer_.assign(before);
    pending_ = false;
    return fail(w, "WRITE");
  }
  // Field changes and the deleted flag are separate events: one write can cause onUpdate followed
  // by onDelete or onRecall. If both report errors, the first is kept.
  const bool fieldsChanged = !writes.empty() || fieldsDiffer;
  Status hookStatus =
      fieldsChanged ? runHooks([&](IndexHook& h) { return h.onUpdate(recno, beforeView, afterView); }) : Status();
  if (flagChanged) {
    Status hs = runHooks([&](IndexHook& h) {
      return after[0] == '*' ? h.onDelete(recno, afterView) : h.onRecall(recno, afterView);
    });
    if (hookStatus.isOk()) hookStatus = std::move(hs);
  }
  Status finished = finishHooks(hookStatus);
  // Must follow the hooks: keepWritten may overwrite disk_, the very buffer beforeView reads from.
  keepWritten(!known, lockHeld && keepDisk);
  return finished;
}

void DBSERVER::keepWritten(bool inSpare, bool known) {
  // the image written becomes the current one and, while the lock stays, the one known on disk; the
  // old current image's buffer is kept for the next write
  if (inSpare) buffer_.swap(spare_);
  diskKnown_ = known;
  if (known) disk_.assign(buffer_);
  pending_ = false;
}

// The two modes differ. A shared table gets a blank record on disk at once, locked for this
// server, and the fields follow as an ordinary update. An exclusive table keeps the new record in
// memory until it is left, and its hooks are prepared and run in writeAppended.
Status DBSERVER::APPEND(bool releaseLocks) {
  Status s = checkWritable("APPEND");
  if (!s) return s;
  s = flush();
  if (!s) return s;
  if (dbf_->shared() && releaseLocks) UNLOCK(0);
  std::string blank = dbf_->layout().blankRecord();
  uint32_t recno = 0;
  auto prepare = [&](uint32_t next) {
    RecordView blankView(dbf_->layout(), dbf_->memo(), blank.data(), next);
    return prepareHooks(next, nullptr, &blankView);
  };
  if (dbf_->shared()) {
    // The header lock keeps two workstations from choosing the same record number. It covers the
    // count refresh, the record lock and the append, and is released at the end of this block,
    // before the index hooks run.
    if (!dbf_->lockHeaderBriefly())
      return fail(Status::error("Die Tabelle " + alias_ + " ist gesperrt; es kann kein Datensatz angefügt werden.",
                                kOsLockViolation, kSubLockFailed),
                  "APPEND", FailureKind::Lock);
    struct HeaderUnlock {
      DbfFile* dbf;
      ~HeaderUnlock() { dbf->unlockHeader(); }
    } headerUnlock{dbf_.get()};
    s = dbf_->refreshRecordCount();
    if (!s) return fail(s, "APPEND");
    uint32_t next = dbf_->recordCount() + 1;
    // The new record is locked before it exists, so no other workstation can lock it between the
    // append and the first field write. With 80 records that is record 81. A file lock already
    // covers it.
    if (!fileLocked_ && !dbf_->tryLockRecord(next))
      return fail(Status::error("Die Tabelle " + alias_ + " ist gesperrt; es kann kein Datensatz angefügt werden.",
                                kOsLockViolation, kSubLockFailed),
                  "APPEND", FailureKind::Lock);
    s = prepare(next);
    if (s) {
      s = dbf_->appendRecord(blank.data(), &recno);
      // Finishes the hooks only when their preparation succeeded; a failed prepareHooks has
      // already undone its own part.
      if (!s) finishHooks(Status::ok());
    }
    if (!s) {
      if (!fileLocked_) dbf_->unlockRecord(next);
      return fail(s, "APPEND");
    }
    locks_.insert(recno);
  } else {
    // exclusive: the record is written once, with its fields, when it is left (writeAppended)
    if (dbf_->recordCount() >= lockscheme::kMaxRecords)
      return fail(Status::error("Die Tabelle " + alias_ + " ist voll.", 0, kSubWrite), "APPEND");
    buffer_ = std::move(blank);
    pending_ = false;
    diskKnown_ = false;
    recno_ = dbf_->recordCount() + 1;
    eof_ = bof_ = false;
    clearDirty();
    memos_.clear();
    deletedDirty_ = false;
    // The blank record counts as changed from the start, so it is written even if no field is ever
    // set.
    appending_ = anyDirty_ = true;
    notify(Notification::RecordAppended);
    return Status::ok();
  }
  buffer_ = std::move(blank);
  pending_ = false;
  disk_ = buffer_;  // the blank record just written, locked until UNLOCK or the next APPEND
  diskKnown_ = true;
  recno_ = recno;
  eof_ = bof_ = false;
  clearDirty();
  memos_.clear();
  deletedDirty_ = anyDirty_ = false;
  RecordView view(dbf_->layout(), dbf_->memo(), buffer_.data(), recno);
  Status hs = finishHooks(runHooks([&](IndexHook& h) { return h.onAppend(recno, view); }));
  notify(Notification::RecordAppended);
  return hs;
}

// Writes the flag at once instead of waiting for the next move. At EOF there is nothing to mark,
// and the call returns ok without a notification. The image must be loaded first because the flag
// is byte 0 of the record.
Status DBSERVER::markDeleted(bool deleted, const char* operation) {
  Status s = checkWritable(operation);
  if (!s || eof_) return s;
  if (!image()) return status_;
  buffer_[0] = deleted ? '*' : ' ';
  deletedDirty_ = anyDirty_ = true;
  s = flush();
  notify(Notification::RecordDeleted);
  return s;
}

Status DBSERVER::DELETE() { return markDeleted(true, "DELETE"); }
Status DBSERVER::RECALL() { return markDeleted(false, "RECALL"); }

bool DBSERVER::DELETED() const { return dbf_ && !eof_ && image() && !buffer_.empty() && buffer_[0] == '*'; }

Status DBSERVER::COMMIT() {
  if (!dbf_) return notOpen("COMMIT");
  Status s = flush();
  if (!s) return s;
  if (dbf_->readOnly()) return s;
  // Record, header, then sync, so the sync covers both earlier writes. A table opened read-only
  // has left before this point.
  s = dbf_->touchHeader();
  if (s) s = dbf_->sync();
  return s ? s : fail(s, "COMMIT");
}

Status DBSERVER::checkExclusive(const char* operation) {
  Status s = checkWritable(operation);
  if (!s) return s;
  if (dbf_->shared())
    return fail(Status::error("Die Tabelle " + alias_ + " muss dafür exklusiv geöffnet sein.", kOsSharingViolation,
                              kSubExclusive),
                operation, FailureKind::Sharing);
  return Status::ok();
}

Status DBSERVER::PACK() {
  Status s = checkExclusive("PACK");
  if (!s) return s;
  s = flush();
  if (!s) return s;
  // Record 0 without images tells the hooks that the whole table is about to change. Once the file
  // is packed, they get records_ to read the remaining records under their new numbers, and GOTOP
  // leaves the old position behind.
  s = prepareHooks(0, nullptr, nullptr);
  if (s) {
    s = dbf_->pack();
    if (!s) finishHooks(Status::ok());
  }
  if (!s) return fail(s, "PACK");
  Status hs = finishHooks(runHooks([&](IndexHook& h) { return h.onPack(*records_); }));
  GOTOP();
  notify(Notification::FileChanged);
  return hs;
}

Status DBSERVER::ZAP() {
  Status s = checkExclusive("ZAP");
  if (!s) return s;
  // Pending changes are dropped, where PACK writes them first: the records they belong to are
  // about to go, and a record still being appended must not be written into the emptied table.
  memos_.clear();
  anyDirty_ = appending_ = false;
  s = prepareHooks(0, nullptr, nullptr);
  if (s) {
    s = dbf_->zap();
    if (!s) finishHooks(Status::ok());
  }
  if (!s) return fail(s, "ZAP");
  Status hs = finishHooks(runHooks([&](IndexHook& h) { return h.onZap(); }));
  GOTOP();
  notify(Notification::FileChanged);
  return hs;
}

Status DBSERVER::APPENDFROM(DBSERVER& source, uint32_t* appended) {
  if (appended) *appended = 0;
  Status s = checkWritable("APPENDFROM");
  if (!s) return s;
  if (!source.USED()) return source.notOpen("APPENDFROM");
  // Target position per source field, matched by name.
  std::vector<std::pair<int, int>> pairs;
  for (int sp = 1; sp <= source.FCOUNT(); ++sp) {
    // FIELDPOS also knows the target's aliases, so a source field can be matched by alias. Source
    // fields without a partner are left out, and target fields without one stay blank.
    int tp = FIELDPOS(source.FIELDNAME(sp));
    if (tp > 0) pairs.emplace_back(sp, tp);
  }
  // Views hear nothing during the copy and get a single FileChanged from RESETNOTIFICATION,
  // instead of several notifications per record.
  SUSPENDNOTIFICATION();
  uint32_t count = 0;
  // The walk uses the source's own navigation, so its order and filter decide which records are
  // copied and in which sequence.
  for (bool more = source.GOTOP(); more && !source.EOF(); more = source.SKIP(1)) {
    // a deleted record is not carried over, also where the walk shows deleted records
    if (source.DELETED()) continue;
    s = APPEND();
    if (!s) break;
    for (auto [sp, tp] : pairs) {
      Usual v = source.FIELDGET(sp);
      char type = dbf_->layout().field(tp).type;
      // A value whose type does not suit the target field is skipped without an error and the
      // field stays blank, for example text from the source meeting a numeric field.
      bool fits = v.isNil() || ((type == 'C' || type == 'M' || type == 'V') && v.isString()) ||
                  (std::strchr("NFIBY", type) && v.isNumber()) || ((type == 'D' || type == 'T') && v.isDate()) ||
                  (type == 'L' && v.isLogic());
      if (fits) FIELDPUT(tp, v);
    }
    // Each record is written before it is counted, so the number returned does not include one
    // that could not be saved.
    s = flush();
    if (!s) break;
    ++count;
  }
  if (dbf_->shared()) UNLOCK(0);
  RESETNOTIFICATION();
  if (appended) *appended = count;
  return s;
}

Status DBSERVER::APPENDFROM(std::string_view file, uint32_t* appended) {
  // The source is opened shared and read-only, and closes when this function returns. If it does
  // not open, its status is copied here so the target server shows the reason.
  DBSERVER source(file, true, true);
  if (!source.USED()) {
    if (appended) *appended = 0;
    status_ = source.STATUS();
    return source.STATUS();
  }
  return APPENDFROM(source, appended);
}

Status DBSERVER::COPYSTRUCTURE(std::string_view file) {
  if (!dbf_) return notOpen("COPYSTRUCTURE");
  Status s = DBCREATE(file, DBSTRUCT());
  if (!s) status_ = s;
  return s;
}

Status DBSERVER::DBCREATE(std::string_view file, const DbStruct& rows, std::string_view driver) {
  std::string name = programToNative(inTableDefaultFolder(file));
  if (fileExtension(name).empty()) name += ".dbf";
  std::string path = resolvePath(name);
  Status s;
  std::string drv = foldName(driver);
  // An empty driver and both known names lead to the same DbfFile::create; any other name is
  // refused before a file is touched.
  if (!drv.empty() && drv != "DBFCDX" && drv != "DBFNTX")
    s = Status::error("Unbekannter Tabellentreiber " + std::string(driver) + ".", 0, kSubCreate);
  else
    s = DbfFile::create(path, rows);
  if (!s) {
    Failure f;
    f.osCode = s.osCode();
    f.subCode = s.subCode();
    f.file = path;
    f.operation = "DBCREATE";
    f.description = s.message();
    f.kind = s.osCode() == kOsSharingViolation ? FailureKind::Sharing : FailureKind::General;
    raiseFailure(f);
  }
  return s;
}

// ---- filters ----

Status DBSERVER::SETFILTER(std::string_view expression) {
  if (!dbf_) return notOpen("SETFILTER");
  Result<Expression> compiled = Expression::compile(expression, this);
  // A failed compile returns before filter_ is touched, so the previous filter stays in force.
  if (!compiled) return fail(Status::error(compiled.status().message(), 0, kSubFilter), "SETFILTER");
  Expression e = std::move(compiled).value();
  filter_ = [e](const ExprRecord& r) {
    // An expression that fails to evaluate hides the record; it does not end the walk. The
    // compiled expression is copied into the filter and so lives as long as the filter does.
    Result<bool> v = e.evaluateCondition(r);
    return v.isOk() && *v;
  };
  filterText_ = std::string(expression);
  notify(Notification::FileChanged);
  return Status::ok();
}

void DBSERVER::SETFILTER(std::function<bool(const ExprRecord&)> predicate, std::string text) {
  // An empty predicate is accepted and has the effect of no filter, since visible() tests filter_
  // before calling it.
  filter_ = std::move(predicate);
  filterText_ = std::move(text);
  notify(Notification::FileChanged);
}

void DBSERVER::CLEARFILTER() {
  filter_ = nullptr;
  filterText_.clear();
  notify(Notification::FileChanged);
}

// ---- locks ----

bool DBSERVER::RLOCK(int64_t recno, bool releaseOthers) {
  if (!checkWritable("RLOCK").isOk()) return false;
  // Pending changes are written first because the reload at the end would drop them.
  bool ok = flush().isOk() && flushAppends();
  // Record 0 means the current one. At EOF that is LASTREC() + 1, which the checks below refuse
  // unless the table has grown meanwhile.
  int64_t r = recno == 0 ? recno_ : recno;
  // a record within the count last read exists (the count only grows while the table is shared);
  // beyond it the count is read again
  if (r < 1 || r > static_cast<int64_t>(dbf_->recordCount())) {
    if (!refreshCount()) return false;
  }
  if (r < 1 || r > static_cast<int64_t>(dbf_->recordCount())) {
    fail(Status::error("Datensatz " + std::to_string(r) + " gibt es in " + alias_ + " nicht.", 0, kSubLockFailed),
         "RLOCK");
    return false;
  }
  const auto target = static_cast<uint32_t>(r);
  if (releaseOthers) {
    // Walks over a copy, since UNLOCK removes entries from locks_. The other locks are released
    // before the new one is tried, so they stay released even if it fails.
    for (uint32_t held : std::vector<uint32_t>(locks_.begin(), locks_.end()))
      if (held != target) UNLOCK(held);
  }
  // In exclusive use, under a file lock or with the lock already held, there is nothing to acquire
  // and the call goes straight to the reload.
  if (dbf_->shared() && !fileLocked_ && !locks_.count(target)) {
    if (!dbf_->tryLockRecord(target)) {
      fail(Status::error("Der Datensatz " + std::to_string(target) + " von " + alias_ +
                             " ist von einem anderen Arbeitsplatz gesperrt.",
                         kOsLockViolation, kSubLockFailed),
           "RLOCK", FailureKind::Lock);
      return false;
    }
    locks_.insert(target);
  }
  // What was read before the lock is not trusted after it.
  if (target == recno_ && !eof_) ok = loadRecord(target) && ok;
  return ok;
}

bool DBSERVER::FLOCK() {
  if (!checkWritable("FLOCK").isOk()) return false;
  bool ok = flush().isOk() && flushAppends();
  if (!dbf_->shared() || fileLocked_) return ok;
  if (!dbf_->tryLockFile()) {
    fail(Status::error("Die Tabelle " + alias_ + " ist von einem anderen Arbeitsplatz gesperrt.", kOsLockViolation,
                       kSubLockFailed),
         "FLOCK", FailureKind::Lock);
    return false;
  }
  fileLocked_ = true;
  // The current record may have been changed elsewhere before the lock was gained, so its image is
  // read anew on next use.
  if (!eof_) ok = loadRecord(recno_) && ok;
  return ok;
}

bool DBSERVER::UNLOCK(int64_t recno) {
  if (!dbf_) return false;
  // Pending changes are written while the lock still protects them; after the release they would
  // need a lock of their own.
  bool ok = flush(false).isOk() && flushAppends();
  diskKnown_ = false;  // without the lock another workstation may write the record
  if (recno == 0) {
    // Under a file lock the single record locks are not released one by one; unlockFile is the one
    // call made, and the list is emptied either way.
    if (!fileLocked_)
      for (uint32_t r : locks_) dbf_->unlockRecord(r);
    if (fileLocked_) dbf_->unlockFile();
    locks_.clear();
    fileLocked_ = false;
    return ok;
  }
  // Under a file lock this only removes the entry from the list, since the file lock goes on
  // covering the record. A record not in the list is ignored.
  if (recno > 0 && locks_.erase(static_cast<uint32_t>(recno)) && !fileLocked_)
    dbf_->unlockRecord(static_cast<uint32_t>(recno));
  return ok;
}

std::vector<uint32_t> DBSERVER::LOCKLIST() const { return std::vector<uint32_t>(locks_.begin(), locks_.end()); }

// ---- views ----

void ServerObserver::notify(RowSource& source, Notification what) {
  // Notifications from row sources that are not table servers are ignored here.
  if (auto* server = dynamic_cast<DBSERVER*>(&source)) notify(*server, what);
}

void DBSERVER::attach(RowObserver* observer) {
  // Observers are borrowed, not owned, and must detach before they are destroyed. Null and
  // repeated attachments are ignored, so an observer is told once per change.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void DBSERVER::detach(RowObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void DBSERVER::SUSPENDNOTIFICATION() { ++suspended_; }

void DBSERVER::RESETNOTIFICATION() {
  // One reset ends any number of suspensions. If something was held back, views get one
  // FileChanged in place of the separate messages, because it is no longer known which records
  // were involved.
  suspended_ = 0;
  if (heldBack_) {
    heldBack_ = false;
    notify(Notification::FileChanged);
  }
}

void DBSERVER::notifyObservers(Notification what) {
  if (suspended_ > 0) {
    heldBack_ = true;
    return;
  }
  std::vector<RowObserver*> copy = observers_;  // an observer may detach itself
  for (RowObserver* o : copy) o->notify(static_cast<RowSource&>(*this), what);
}

// ---- indexes ----

void DBSERVER::addIndexHook(std::shared_ptr<IndexHook> hook) {
  if (hook) hooks_.push_back(std::move(hook));
}

void DBSERVER::removeIndexHook(const IndexHook* hook) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const auto& h) { return h.get() == hook; }),
               hooks_.end());
}

void DBSERVER::setControllingOrder(std::shared_ptr<OrderNavigator> order) {
  // A null order returns to record order. The current record stays where it is, and only later
  // moves follow the new sequence.
  order_ = std::move(order);
  notify(Notification::FileChanged);
}

const RecordSource& DBSERVER::records() const {
  // Lets callers use the result without testing for an open table: the fallback has no server, so
  // it counts 0 records and its forEach reports a closed table.
  static const Records none(nullptr);
  return records_ ? *records_ : none;
}

void DBSERVER::setOpenExtension(OpenExtension extension) { openExtension() = std::move(extension); }

void DBSERVER::closeAll() {
  std::vector<DBSERVER*> open;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    // The list is copied under the lock and the servers are closed after it is released. CLOSE
    // locks the same mutex to remove its entry, so calling it with the mutex held would deadlock,
    // and the erase would disturb the loop.
    open = registry();
  }
  for (DBSERVER* s : open) s->CLOSE();
}

size_t DBSERVER::openCount() {
  std::lock_guard<std::mutex> lock(registryMutex());
  return registry().size();
}

// ---- orders: thin forwarding to the order list ----

Status DBSERVER::orderStatus(Status status, const char* operation) {
  if (status) return status;
  // An order error that carries neither code is given kSubCorrupt before it is reported, so a
  // handler always has a code to go by.
  if (status.subCode() == 0 && status.osCode() == 0) status = Status::error(status.message(), 0, kSubCorrupt);
  return fail(status, operation);
}

bool DBSERVER::SETINDEX(std::string_view file) {
  // orders_ exists from openOpened until resetState, so a null pointer here means that no table is
  // open. The other order methods use the same test.
  if (!orders_) return notOpen("SETINDEX").isOk();
  return orderStatus(orders_->openBag(file), "SETINDEX").isOk();
}

bool DBSERVER::SETORDER(std::string_view name) {
  if (!orders_) return notOpen("SETORDER").isOk();
  return orderStatus(orders_->select(name), "SETORDER").isOk();
}

bool DBSERVER::SETORDER(int number) {
  if (!orders_) return notOpen("SETORDER").isOk();
  return orderStatus(orders_->select(number), "SETORDER").isOk();
}

std::string DBSERVER::ORDNAME() const { return orders_ ? orders_->current() : std::string(); }
int DBSERVER::ORDNUMBER() const { return orders_ ? orders_->currentNumber() : 0; }
int DBSERVER::ORDCOUNT() { return orders_ ? orders_->count() : 0; }

Result<OrderInfo> DBSERVER::ORDINFO(std::string_view name) {
  if (!orders_) return notOpen("ORDINFO");
  auto info = orders_->info(name);
  if (!info) return orderStatus(info.status(), "ORDINFO");
  return info;
}

void DBSERVER::ORDCONDSET(OrderCondition condition) {
  if (orders_) orders_->setCondition(std::move(condition));
}

bool DBSERVER::ORDCREATE(std::string_view bagFile, std::string_view tag, std::string_view keyExpr, bool unique) {
  if (!orders_) return notOpen("ORDCREATE").isOk();
  Status s = checkWritable("ORDCREATE");
  if (!s) return false;
  // The pending record is written before the order is built, so that the index is made from the
  // table as the user sees it. REINDEX and checkOrder flush for the same reason.
  if (!(s = flush())) return false;
  return orderStatus(orders_->create(bagFile, tag, keyExpr, unique), "ORDCREATE").isOk();
}

bool DBSERVER::ORDBAGCLEAR(std::string_view file) {
  if (!orders_) return notOpen("ORDBAGCLEAR").isOk();
  return orderStatus(orders_->closeBag(file), "ORDBAGCLEAR").isOk();
}

bool DBSERVER::ORDLISTCLEAR() {
  if (!orders_) return notOpen("ORDLISTCLEAR").isOk();
  orders_->clear();
  return true;
}

bool DBSERVER::REINDEX() {
  if (!orders_) return notOpen("REINDEX").isOk();
  Status s = checkWritable("REINDEX");
  if (!s) return false;
  if (!(s = flush())) return false;
  return orderStatus(orders_->reindex(), "REINDEX").isOk();
}

bool DBSERVER::ORDSCOPE(int which, const Usual& value) {
  if (!orders_) return notOpen("ORDSCOPE").isOk();
  return orderStatus(orders_->setScope(which != 0, value), "ORDSCOPE").isOk();
}

bool DBSERVER::CLEARSCOPE() {
  if (!orders_) return notOpen("CLEARSCOPE").isOk();
  orders_->clearScopes();
  return true;
}

Result<OrderCheck> DBSERVER::checkOrder(std::string_view name) {
  if (!orders_) return notOpen("checkOrder");
  // Without the flush, a change still in memory would be absent from both table and index during
  // the comparison.
  if (Status s = flush(); !s) return s;
  return orders_->verify(name);
}

bool DBSERVER::deleteIndexFile(std::string_view file) {
  // Works from the file name alone and needs no open table, so the failure is filled in here
  // instead of in fail. The sub code reported is kSubWrite whatever the status carried; the
  // operating system's code is passed on.
  Status s = OrderList::deleteBag(file);
  if (s) return true;
  Failure f;
  f.osCode = s.osCode();
  f.subCode = kSubWrite;
  f.file = std::string(file);
  f.operation = "ORDBAGDELETE";
  f.description = s.message();
  raiseStatus(f);
  return false;
}

}  // namespace mv::platform
