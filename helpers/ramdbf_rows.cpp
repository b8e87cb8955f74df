// The in-memory table as a row source (see ramdbf_rows.h).
#include "helpers/ramdbf_rows.h"

#include <algorithm>
#include <limits>
#include <string>

#include "helpers/indexedramdbf.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::DbStruct;
using platform::FieldStruct;
using platform::Notification;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

// Maps grid-style row access onto the table's own cursor, so position lives in the table and this
// side adds only bof_, the observer list and the suspension state. A move first clears bof_, then
// drives the table, and calls notify() last, once the cursor has settled. EOF() decides between
// real row and phantom row for RECNO, FIELDGET and FIELDPUT. While suspended_ is above zero,
// notify() only records that something happened, and RESETNOTIFICATION turns that into one
// FileChanged.
int32_t clampSkip(int64_t n) {
  // Clamping keeps the direction of a huge count, where a plain cast would turn 4294967297 into 1.
  // The lower bound is one above the minimum, so the result can still be negated without overflow.
  return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min() + 1,
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Field positions count from 1. The widths of the whole-number types fit their longest decimal
// text: 6 holds -32768, 5 holds 65535 and 11 holds -2147483648.
DbStruct RamRowSource::DBSTRUCT() const {
  DbStruct rows;
  for (int pos = 1; pos <= table_.FCOUNT(); ++pos) {
    const RamField* f = table_.FIELD(pos);
    FieldStruct row;
    row.name = f->name.name();
    row.alias = row.name;
    switch (f->type) {
      case RAMSTRING:
      case RAMPSZ: row.type = 'C'; row.length = f->width; break;
      case RAMLOGIC: row.type = 'L'; row.length = 1; break;
      case RAMDATE: row.type = 'D'; row.length = 8; break;
      case RAMBYTE: row.type = 'N'; row.length = 3; break;
      case RAMSHORTINT: row.type = 'N'; row.length = 6; break;
      case RAMWORD: row.type = 'N'; row.length = 5; break;
      case RAMLONG:
      case RAMDWORD: row.type = 'N'; row.length = 11; break;
      case RAMFLOAT:
      case RAMREAL4:
      case RAMREAL8: row.type = 'N'; row.length = 20; row.decimals = 2; break;
      default: row.type = 'M'; row.length = 10; break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool RamRowSource::EOF() const { return table_.RECCOUNT() == 0 || table_.RECNO() == 0 || table_.EOF(); }

// With 5 records the phantom row answers 6, and an empty table answers 1.
int64_t RamRowSource::RECNO() const {
  return EOF() ? static_cast<int64_t>(table_.RECCOUNT()) + 1 : static_cast<int64_t>(table_.RECNO());
}

// Going to the last row first means one step is enough whatever order is in force. Sends no
// notification: the callers do that once, after the whole move.
void RamRowSource::goPhantom() {
  if (table_.RECCOUNT() == 0) {
    table_.GOTOP();  // both flags set
    return;
  }
  table_.GOBOTTOM();
  table_.SKIP(1);  // refused past the end: the table's EOF flag is set
}

bool RamRowSource::GOTOP() {
  bof_ = false;
  const bool any = table_.GOTOP();
  notify(Notification::RecordMoved);
  // An empty table counts as a successful move; false is left for a table that has records and
  // still refused.
  return any || table_.RECCOUNT() == 0;
}

bool RamRowSource::GOBOTTOM() {
  bof_ = false;
  const bool any = table_.GOBOTTOM();
  notify(Notification::RecordMoved);
  return any || table_.RECCOUNT() == 0;
}

bool RamRowSource::SKIP(int64_t n) {
  bof_ = false;
  if (n == 0) return true;
  if (table_.RECCOUNT() == 0) {
    table_.GOTOP();
    notify(Notification::RecordMoved);
    return true;
  }
  if (EOF()) {
    if (n > 0) return true;  // stays on the phantom row
    table_.GOBOTTOM();       // the first step back is the last row
    // Landing on the last row used up one step: from the phantom row of 5 records, SKIP(-1) ends
    // on row 5 with n at 0, and SKIP(-3) goes on with n = -2 to row 3.
    ++n;
  }
  if (n != 0 && !table_.SKIP(clampSkip(n))) {
    if (n > 0) {
      goPhantom();
    } else {
      // A step too far back, such as SKIP(-4) from row 2, lands on the first row, and bof_ then
      // carries the BOF() answer.
      table_.GOTOP();
      bof_ = true;
    }
  }
  notify(Notification::RecordMoved);
  return true;
}

bool RamRowSource::GOTO(int64_t recno) {
  bof_ = false;
  if (recno < 1 || recno > static_cast<int64_t>(table_.RECCOUNT())) {
    goPhantom();
  } else if (auto* indexed = dynamic_cast<INDEXEDRAMDBF*>(&table_); indexed && indexed->ORDER() != 0) {
    // In an order a later SKIP steps from the order's cursor: put the cursor on the record.
    const std::vector<uint32_t> order = indexed->INDEXRECORDS(indexed->ORDER());
    // For the order 4, 1, 3, GOTO(3) finds distance 2 and skips two rows from the top. The search
    // is linear in the number of rows.
    const auto at = std::find(order.begin(), order.end(), static_cast<uint32_t>(recno));
    indexed->GOTOP();
    if (at != order.begin()) indexed->SKIP(static_cast<int32_t>(at - order.begin()));
  } else {
    table_.GOTO(static_cast<uint32_t>(recno));
  }
  notify(Notification::RecordMoved);
  return true;
}

int RamRowSource::FIELDPOS(std::string_view name) const {
  return name.empty() ? 0 : table_.FIELDPOS(Symbol(name));
}

Usual RamRowSource::FIELDGET(int pos) const {
  const RamField* f = table_.FIELD(pos);
  // Must come before the phantom row's switch, which reads f->type.
  if (!f) return Usual();
  if (!EOF()) return table_.FIELDGET(pos);
  // The phantom row: the empty value of the field.
  switch (f->type) {
    case RAMSTRING:
    case RAMPSZ: return Usual(std::string(static_cast<size_t>(f->width), ' '));
    case RAMLOGIC: return Usual(false);
    case RAMDATE: return Usual(platform::Date());
    case RAMFLOAT:
    case RAMREAL4:
    case RAMREAL8: return Usual(0.0);
    case RAMBYTE:
    case RAMSHORTINT:
    case RAMWORD:
    case RAMLONG:
    case RAMDWORD: return Usual(int64_t{0});
    default: return Usual();
  }
}

Status RamRowSource::FIELDPUT(std::string_view name, const Usual& value, platform::FieldFit* fit) {
  const int pos = FIELDPOS(name);
  if (pos == 0) return Status::error("Das Feld " + std::string(name) + " gibt es in der Tabelle nicht.");
  if (EOF()) return Status::error("Es ist kein Datensatz gewählt.");
  const RamField* f = table_.FIELD(pos);
  // The fit is judged before the write, so it is filled in even when the table then refuses the
  // value; the two error returns above leave it untouched.
  if (fit) {
    const bool text = f->type == RAMSTRING || f->type == RAMPSZ;
    *fit = text && value.isString() && platform::LEN(value.asString()) > static_cast<size_t>(f->width)
               ? platform::FieldFit::Cut
               : platform::FieldFit::Exact;
  }
  if (!table_.FIELDPUT(pos, value)) return Status::error("Der Wert passt nicht in das Feld " + std::string(name) + ".");
  notify(Notification::FieldChanged);
  return Status();
}

void RamRowSource::attach(platform::RowObserver* observer) {
  // Ignoring duplicates means an observer hears each event once. The pointers are not owned, so an
  // observer has to detach before it is destroyed.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void RamRowSource::detach(platform::RowObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void RamRowSource::RESETNOTIFICATION() {
  // Ends all nested suspensions at once instead of counting down. It has to be zero before
  // notify() runs, or the FileChanged would be held back again.
  suspended_ = 0;
  if (heldBack_) {
    heldBack_ = false;
    notify(Notification::FileChanged);
  }
}

bool RamRowSource::rowsInRecordOrder() const {
  const auto* indexed = dynamic_cast<const INDEXEDRAMDBF*>(&table_);
  return !indexed || indexed->ORDER() == 0;
}

void RamRowSource::notify(Notification what) {
  if (suspended_ > 0) {
    heldBack_ = true;
    return;
  }
  const std::vector<platform::RowObserver*> copy = observers_;  // an observer may detach itself
  for (platform::RowObserver* o : copy) o->notify(*this, what);
}

}  // namespace mv
