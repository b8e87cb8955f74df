// INDEXEDRAMDBF: the in-memory table with a sorted key index for every field its definition marks as
// indexed, an order that navigation can follow, and a search on an index. Its one use is the cached
// class list (GLKLASSENDBF), which is loaded in the class table's order and read in natural order.
//
// Invariants:
//  - Whenever an index is read (SEEK, navigation in its order, INDEXRECORDS) it holds exactly one
//    entry per record, sorted by the field's current value and, among equal values, by record
//    number. An append-order index holds the records in append order.
//  - Keys are compared in the field's stored form: numbers by value (DWORD and WORD unsigned; LONG,
//    SHORTINT and BYTE signed; REAL4, REAL8 and FLOAT as floating-point values, NaN above all others;
//    DATE by day number), LOGIC with false below true, STRING and PSZ byte by byte in code page 1252
//    (a PSZ compares as its text padded with blanks).
//  - Writes and appends only note which records changed; the index sorts them in when it is next
//    read, so loading n records costs O(n) and the first read O(n log n).
//  - GOTO is physical in every order and does not move the order's cursor: a later SKIP continues
//    from the cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "helpers/ramdbf.h"

namespace mv {

class INDEXEDRAMDBF : public RAMDBF {
 public:
  INDEXEDRAMDBF() = default;

  // In an order: the first / last entry of the order's index; on an empty table both flags are set
  // and the answer is false. Without an order: as RAMDBF.
  bool GOTOP() override;
  bool GOBOTTOM() override;
  // In an order: moves by nCount entries from the cursor; a target outside the index answers false,
  // leaves the position and sets EOF() (beyond the end) or BOF() (below 1).
  bool SKIP(int32_t nCount = 1) override;
  bool APPEND() override;

  // Searches the index of field nField for uKey: a number, date or logic value for the fields of
  // those types (a string there is read as the field's stored form); text for STRING and PSZ,
  // compared over its first nLength characters (0 or more than the width: the whole width, the key
  // padded with blanks). A hit makes the first record with that key current (flags false) and
  // answers true. A miss answers false and leaves the current record; when nField is the order in
  // force the cursor then stands on the first greater key (after the last entry when there is none).
  // False for a field without an index and on an empty table.
  bool SEEK(int nField, const platform::Usual& uKey, int nLength = 0);
  // Selects the order navigation follows: 0 natural order (record 1 becomes current), an indexed
  // field its index (its first entry becomes current). True with both flags false. A position beyond
  // the fields, or a field without an index, answers false and changes nothing.
  bool SETORDER(int nField);
  // The order in force: 0 for natural order, else the field's position.
  int ORDER() const { return order_; }
  // The cursor's 1-based position in the order's index; 0 without an order or before any entry,
  // RECCOUNT() + 1 after the last entry.
  uint32_t ORDERPOSITION();
  // The record numbers of field nField's index in index order; empty for a field without index.
  std::vector<uint32_t> INDEXRECORDS(int nField);

 protected:
  void RELEASERECORDS() override;
  void fieldChanging(const RamField& field) override;
  void fieldsCreated() override;

 private:
  struct Index {
    int position = 0;               // the indexed field
    std::vector<uint32_t> sorted;   // in key order (append order for an append-order index)
    std::vector<uint32_t> changed;  // records to sort in, in no order
    std::vector<uint8_t> pending;   // by record number: 1 while the record is in `changed`
  };
  enum class Cursor { None, At, PastEnd };

  Index* indexOf(int nField);
  // Sorts the changed records into the index.
  void settle(Index& index);
  bool lessEntry(const Index& index, uint32_t a, uint32_t b) const;
  // The 0-based place of record r in a settled index (its size when absent).
  size_t placeOf(const Index& index, uint32_t r) const;
  // Navigation in the order's index to the 0-based entry i (which must exist).
  void goEntry(Index& index, size_t i);
  // GOTOP (false) or GOBOTTOM (true) in the order in force.
  bool goEnd(bool bottom);

  std::vector<Index> indexes_;
  int order_ = 0;
  Cursor cursor_ = Cursor::None;
  uint32_t cursorRecord_ = 0;
};

}  // namespace mv
