// RowSource: rows with a current row, as a grid reads and writes them. The table server (DBSERVER) is
// one; a table held in memory is another (helpers/ramdbf_rows.h), so a window can show rows it keeps in
// memory in the same grid as a table on disk.
//
// What every source keeps (the table server's rules):
//  - Rows are numbered 1..RECCOUNT(). Past the last row the source stands on the phantom row: EOF()
//    true and RECNO() RECCOUNT() + 1; an empty source stands there at once (EOF() and BOF() true).
//  - SKIP(n) moves n visible rows (n < 0 back); past the last row it stops on the phantom row, before
//    the first it stays on the first row with BOF() true. GOTO goes to any row number and to the
//    phantom row for a number outside 1..RECCOUNT().
//  - FIELDPUT writes into the current row (text longer than the field is cut); COMMIT makes it last.
//  - Attached observers hear of every move and change, unless notification is suspended: then they hear
//    one FileChanged on RESETNOTIFICATION when anything happened meanwhile.
// A source is used from one thread at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/expression.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbf_layout.h"

#include "platform/runtime/xbase_names.h"

namespace mv::platform {

class RowSource;

// What attached views hear.
enum class Notification {
  RecordMoved,     // the current record changed
  FieldChanged,    // a field of the current record was written
  RecordAppended,  // a record was appended (and is current)
  RecordDeleted,   // the current record was deleted or recalled
  FileChanged,     // everything may have changed: filter, order, pack, zap, or a resumed notification
};

class RowObserver {
 public:
  virtual ~RowObserver() = default;
  virtual void notify(RowSource& source, Notification what) = 0;
};

// The fields of the current row are read as an ExprRecord too (colour conditions, computed columns).
class RowSource : public ExprRecord {
 public:
  ~RowSource() override = default;

  // True while the source has rows to offer (a table is open, an in-memory table has its fields).
  virtual bool USED() const = 0;
  // Lets go of the rows (the table server writes a pending record and closes its table).
  virtual Status CLOSE() = 0;
  // The fields {name, type letter C/N/D/L/M, length, decimals, alias} in field order.
  virtual DbStruct DBSTRUCT() const = 0;

  virtual bool GOTOP() = 0;
  virtual bool GOBOTTOM() = 0;
  virtual bool SKIP(int64_t n = 1) = 0;
  virtual bool GOTO(int64_t recno) = 0;
  virtual bool EOF() const = 0;
  virtual bool BOF() const = 0;
  virtual int64_t RECNO() const = 0;
  virtual int64_t RECCOUNT() = 0;

  // 1-based position of the field of that name in any case, 0 when none.
  virtual int FIELDPOS(std::string_view name) const = 0;
  // The field's value on the current row (C fields with their trailing blanks).
  virtual Usual FIELDGET(int pos) const = 0;
  virtual Status FIELDPUT(std::string_view name, const Usual& value, FieldFit* fit = nullptr) = 0;
  virtual Status COMMIT() = 0;

  virtual void attach(RowObserver* observer) = 0;
  virtual void detach(RowObserver* observer) = 0;
  virtual void SUSPENDNOTIFICATION() = 0;
  virtual void RESETNOTIFICATION() = 0;

  // True when row n is the n-th row shown (no order, no filter), so a view can place its scroll
  // position exactly; otherwise it estimates.
  virtual bool rowsInRecordOrder() const = 0;
};

}  // namespace mv::platform
