// RamRowSource: an in-memory table (RAMDBF or INDEXEDRAMDBF) offered as a row source
// (platform/table/row_source.h), so that a grid (BBROWSER) shows and edits rows a window keeps in
// memory exactly as it shows a table on disk.
//
// Rules it keeps:
//  - The rows are the table's records in the order in force (an INDEXEDRAMDBF's order, else record
//    order); deletion marks hide nothing. The current row is the table's current record, so moving the
//    table directly and moving it through the source are the same move; only the phantom row past the
//    end is the source's own (the table's EOF flag, or a table without records).
//  - Navigation and writes follow the table server's rules: SKIP past the end stops on the phantom row
//    (RECNO() = RECCOUNT() + 1), SKIP before the first row stays on the first with BOF() true, GOTO out
//    of range goes to the phantom row. The phantom row reads as the empty value of each field and
//    takes no writes.
//  - Field types as a table structure: STRING and PSZ "C" of their width, LOGIC "L" 1, DATE "D" 8, the
//    whole-number types "N" without decimals, the floating-point types "N" 20 with 2 decimals, OBJECT
//    and reference strings "M". FIELDPUT cuts text at the field width, as a table does.
//  - Observers hear RecordMoved for every move through the source, FieldChanged for every write and
//    FileChanged when the owner says the rows changed behind the source's back (ROWSCHANGED).
// The table must outlive the source; both belong to one thread.
#pragma once

#include <string_view>
#include <vector>

#include "helpers/ramdbf.h"
#include "platform/table/row_source.h"

namespace mv {

class RamRowSource final : public platform::RowSource {
 public:
  explicit RamRowSource(RAMDBF& table) : table_(table) {}
  RamRowSource(const RamRowSource&) = delete;
  RamRowSource& operator=(const RamRowSource&) = delete;

  RAMDBF& table() const { return table_; }
  // Tells the observers that rows were appended, written or reordered on the table itself.
  void ROWSCHANGED() { notify(platform::Notification::FileChanged); }

  // ---- RowSource ----
  bool USED() const override { return table_.FCOUNT() > 0; }
  // The source lets go of nothing: the table belongs to its owner.
  platform::Status CLOSE() override { return platform::Status(); }
  platform::DbStruct DBSTRUCT() const override;
  bool GOTOP() override;
  bool GOBOTTOM() override;
  bool SKIP(int64_t n = 1) override;
  bool GOTO(int64_t recno) override;
  bool EOF() const override;
  bool BOF() const override { return bof_ || table_.BOF(); }
  int64_t RECNO() const override;
  int64_t RECCOUNT() override { return table_.RECCOUNT(); }
  int FIELDPOS(std::string_view name) const override;
  platform::Usual FIELDGET(int pos) const override;
  platform::Status FIELDPUT(std::string_view name, const platform::Usual& value,
                            platform::FieldFit* fit = nullptr) override;
  platform::Status COMMIT() override { return platform::Status(); }
  void attach(platform::RowObserver* observer) override;
  void detach(platform::RowObserver* observer) override;
  void SUSPENDNOTIFICATION() override { ++suspended_; }
  void RESETNOTIFICATION() override;
  bool rowsInRecordOrder() const override;

  // ---- ExprRecord over the current row ----
  int fieldPos(std::string_view name) const override { return FIELDPOS(name); }
  platform::Usual fieldGet(int pos) const override { return FIELDGET(pos); }
  int64_t recNo() const override { return RECNO(); }
  bool deleted() const override { return !EOF() && table_.DELETED(); }

 private:
  // Puts the table past its last record (the phantom row).
  void goPhantom();
  void notify(platform::Notification what);

  RAMDBF& table_;
  bool bof_ = false;  // SKIP ran into the first row (the table's own flag is cleared by GOTOP)
  int suspended_ = 0;
  bool heldBack_ = false;
  std::vector<platform::RowObserver*> observers_;
};

}  // namespace mv
