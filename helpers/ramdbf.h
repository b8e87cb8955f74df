// RAMDBF: a table held wholly in memory, with a field list fixed at creation and records stored in
// binary form, one fixed-length slot per record, in blocks of 1000 records. It offers what a table
// server offers for one current record (number, count, end and begin flags, positioning, skipping,
// appending, deletion marks, field access by position and by name) plus typed accessors that read and
// write a field's bytes in one fixed form without going through a Usual.
//
// Invariants:
//  - Every access is bounds-checked: a field position outside 1..FCOUNT(), an unknown name (position
//    0) or an access while there is no current record reads the empty value (NIL for the Usual
//    readers) and writes nothing; no access ever touches memory outside the current record's slot.
//  - Blocks never move once allocated, so a record's slot keeps its address while the record exists.
//  - A slot holds the fields in definition order followed by one status byte: '*' deleted, ' '
//    recalled, 0 never marked. A new record reads as zero bytes everywhere.
//  - Text is kept in code page 1252, one byte per character, so a field length counts characters
//    and byte order is the order of the school's other tables; readers give UTF-8 back.
//  - OBJECT and reference-string fields hold a 4-byte handle to a value the table owns; the value is
//    released when a write replaces it and when the table is released. Only the Usual writers and the
//    OBJECT / reference-string writers change such a field, so a handle is never forged by a numeric
//    write.
// All calls belong to one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/status.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

#include "platform/runtime/xbase_names.h"

namespace mv {

// Type codes of a field definition: the runtime's numbers for its value types, -45 for a string kept
// outside the record.
enum RamFieldType : int {
  RAMLONG = 1, RAMDATE = 2, RAMFLOAT = 3, RAMOBJECT = 6, RAMSTRING = 7, RAMLOGIC = 8, RAMBYTE = 11,
  RAMSHORTINT = 12, RAMWORD = 13, RAMDWORD = 14, RAMREAL4 = 15, RAMREAL8 = 16, RAMPSZ = 17,
  RAMREFSTRING = -45,
};

// One field definition. length is read only for STRING and PSZ (1..65535 characters).
struct RamFieldDef {
  platform::Symbol name;
  int type = RAMSTRING;
  int length = 0;
  bool indexed = false;      // read only by INDEXEDRAMDBF
  bool appendOrder = false;  // the index keeps append order (INDEXEDRAMDBF, indexed fields only)
};

// The descriptor of a field as the table keeps it.
struct RamField {
  int position = 0;  // 1-based
  platform::Symbol name;
  int type = 0;
  int width = 0;     // bytes in the record
  int offset = 0;    // byte offset in the record
  bool indexed = false;
  bool appendOrder = false;
};

class RAMDBF {
 public:
  static constexpr int kBlockRecords = 1000;
  static constexpr int kMaxFields = 256;

  RAMDBF() = default;
  virtual ~RAMDBF();
  RAMDBF(const RAMDBF&) = delete;
  RAMDBF& operator=(const RAMDBF&) = delete;

  // Fixes the field list, once per object. aFieldDefs is an array of arrays {name symbol or text,
  // type code, length, indexed, append order} (elements 3 to 5 optional). Fails with a German
  // message, and leaves the table without fields, for a second call, more than 256 fields, an unknown
  // type code, a STRING or PSZ field without a length of 1..65535, a missing or repeated name, or an
  // index on an OBJECT or reference-string field.
  platform::Status CREATE(const platform::Usual& aFieldDefs);
  platform::Status CREATE(const std::vector<RamFieldDef>& defs);

  // ---- state
  bool DELETED() const;  // the current record's status byte is '*'; false without a current record
  uint32_t RECNO() const { return recno_; }  // 0 when there is no current record
  int FCOUNT() const { return static_cast<int>(fields_.size()); }
  bool EOF() const { return eof_; }
  bool BOF() const { return bof_; }
  uint32_t RECCOUNT() const { return reccount_; }
  // Sum of all field widths; a slot takes RECORDLENGTH() + 1 bytes.
  int RECORDLENGTH() const { return reclen_; }
  // The descriptor of a field; null outside 1..FCOUNT().
  const RamField* FIELD(int nField) const;

  // ---- positioning
  // Goes to record n (physical, in every order). False, with nothing changed, for 0 or beyond
  // RECCOUNT(); otherwise both flags false.
  bool GOTO(uint32_t nRecord);
  // GOTO, answering true whatever happened.
  bool GO(uint32_t nRecord);
  // The first / last record (of the order in force). On an empty table both flags are set and the
  // answer is false.
  virtual bool GOTOP();
  virtual bool GOBOTTOM();
  // Moves by nCount records. A target outside the table answers false and leaves the position: a
  // target beyond the end sets EOF() and clears BOF(), one below 1 sets BOF() and clears EOF().
  virtual bool SKIP(int32_t nCount = 1);

  // ---- records
  // Adds a zero-filled record and makes it current (flags false). True when a new block was opened.
  // False, with nothing added, after CLOSE or without CREATE.
  virtual bool APPEND();
  void DELETE();
  void RECALL();
  void DELETEALL();  // marks every record; the current record stays current
  void RECALLALL();
  // Removes all records and keeps the field list; both flags set, RECNO() 0. Always true.
  bool ZAP();
  // Releases everything; afterwards the table has no fields and no records and takes no appends.
  void CLOSE();
  // Appends a copy of the current record to target, field by field by position, through target's own
  // writers (so an indexed target keeps its indexes). Nothing happens without a current record.
  void COPYTO(RAMDBF& target) const;
  // Stores the empty value of each field's type into fields nFirst..nLast (clipped to the fields).
  void BLANKFIELDS(int nFirst, int nLast);
  // Searches forward from the current record (in the order in force) for a record whose field equals
  // uValue (numbers by value, strings identical); false with EOF() set when none does, and at once
  // when EOF() is already set.
  bool LOCATE(int nField, const platform::Usual& uValue);

  // ---- fields as Usual
  // The field's value by its type: LONG, BYTE, SHORTINT, WORD integer; DWORD integer below 2^31,
  // float from there on; DATE date; FLOAT, REAL4, REAL8 float; LOGIC logic; STRING all width
  // characters; PSZ up to the first zero byte; OBJECT the object (NIL for none); reference string the
  // string. NIL outside the fields or without a current record.
  platform::Usual FIELDGET(int nField) const;
  platform::Usual FIELDGETBYNAME(platform::Symbol symField) const { return FIELDGET(FIELDPOS(symField)); }
  platform::Usual GET(platform::Symbol symField) const { return FIELDGET(FIELDPOS(symField)); }
  platform::Usual GETUSUAL(platform::Symbol symField) const { return FIELDGET(FIELDPOS(symField)); }
  // Stores uValue converted by the field's type: numbers into the numeric types, dates into DATE,
  // logic values into LOGIC, strings into STRING, PSZ and reference strings, objects into OBJECT; NIL
  // stores the type's empty value. Another kind is refused: false, and the field keeps its value.
  bool FIELDPUT(int nField, const platform::Usual& uValue);
  bool FIELDPUTBYNAME(platform::Symbol symField, const platform::Usual& uValue) { return FIELDPUT(FIELDPOS(symField), uValue); }
  bool PUT(platform::Symbol symField, const platform::Usual& uValue) { return FIELDPUT(FIELDPOS(symField), uValue); }
  bool PUTUSUAL(platform::Symbol symField, const platform::Usual& uValue) { return FIELDPUT(FIELDPOS(symField), uValue); }
  // Position of the first field with this name, 0 when there is none.
  int FIELDPOS(platform::Symbol symField) const;
  // The field's name; the null symbol outside the fields.
  platform::Symbol FIELDNAME(int nField) const;
  // All width bytes of the field as stored, whatever its type ("" outside the fields).
  std::string FIELDGETRAW(int nField) const;
  // The stored form of uValue for the field: numbers as little-endian binary of the field's width,
  // STRING blank-padded and PSZ zero-padded to the width in code page 1252, LOGIC one byte 1 or 0.
  // "" for OBJECT and reference-string fields (their stored form is a handle the table assigns), for
  // a value the field refuses and outside the fields.
  std::string VALUE2BIN(int nField, const platform::Usual& uValue) const;

  // ---- typed readers by position: the field's bytes in the reader's form, whatever the field's type.
  // A reader wider than the field reads the missing bytes as 0; outside the fields or without a
  // current record it gives 0, "", false, the empty date or null.
  uint32_t FIELDGETDWORD(int nField) const;
  uint16_t FIELDGETWORD(int nField) const;
  double FIELDGETREAL8(int nField) const;
  float FIELDGETREAL4(int nField) const;
  int32_t FIELDGETLONG(int nField) const;
  int16_t FIELDGETSHORTINT(int nField) const;
  uint8_t FIELDGETBYTE(int nField) const;      // the low byte of the two
  double FIELDGETFLOAT(int nField) const;
  std::string FIELDGETSTRING(int nField) const;  // all width characters
  std::string FIELDGETPSZ(int nField) const;     // up to the first zero byte
  bool FIELDGETLOGIC(int nField) const;
  platform::Date FIELDGETDATE(int nField) const;
  platform::ObjectRef FIELDGETOBJECT(int nField) const;        // null unless an OBJECT field
  std::string FIELDGETREFSTRING(int nField) const;   // "" unless a reference-string field

  // ---- typed writers by position: write at most the field's width. The numeric, text, logic and
  // date writers refuse OBJECT and reference-string fields; the OBJECT and reference-string writers
  // refuse every other field. False when nothing was written.
  bool FIELDPUTDWORD(int nField, uint32_t value);
  bool FIELDPUTWORD(int nField, uint16_t value);
  bool FIELDPUTSTRING(int nField, std::string_view value);  // blank-padded to the width
  bool FIELDPUTPSZ(int nField, std::string_view value);     // zero-padded to the width
  bool FIELDPUTREAL8(int nField, double value);
  bool FIELDPUTREAL4(int nField, float value);
  bool FIELDPUTLONG(int nField, int32_t value);
  bool FIELDPUTSHORTINT(int nField, int16_t value);
  bool FIELDPUTBYTE(int nField, uint8_t value);  // the byte, then 0
  bool FIELDPUTFLOAT(int nField, double value);
  bool FIELDPUTLOGIC(int nField, bool value);
  bool FIELDPUTDATE(int nField, platform::Date value);
  bool FIELDPUTOBJECT(int nField, platform::ObjectRef value);
  bool FIELDPUTREFSTRING(int nField, std::string_view value);

  // ---- typed accessors by name: the accessor by position at FIELDPOS(name).
  uint32_t GETDWORD(platform::Symbol s) const { return FIELDGETDWORD(FIELDPOS(s)); }
  uint16_t GETWORD(platform::Symbol s) const { return FIELDGETWORD(FIELDPOS(s)); }
  double GETREAL8(platform::Symbol s) const { return FIELDGETREAL8(FIELDPOS(s)); }
  float GETREAL4(platform::Symbol s) const { return FIELDGETREAL4(FIELDPOS(s)); }
  int32_t GETLONG(platform::Symbol s) const { return FIELDGETLONG(FIELDPOS(s)); }
  int16_t GETSHORTINT(platform::Symbol s) const { return FIELDGETSHORTINT(FIELDPOS(s)); }
  uint8_t GETBYTE(platform::Symbol s) const { return FIELDGETBYTE(FIELDPOS(s)); }
  double GETFLOAT(platform::Symbol s) const { return FIELDGETFLOAT(FIELDPOS(s)); }
  std::string GETSTRING(platform::Symbol s) const { return FIELDGETSTRING(FIELDPOS(s)); }
  std::string GETPSZ(platform::Symbol s) const { return FIELDGETPSZ(FIELDPOS(s)); }
  bool GETLOGIC(platform::Symbol s) const { return FIELDGETLOGIC(FIELDPOS(s)); }
  platform::Date GETDATE(platform::Symbol s) const { return FIELDGETDATE(FIELDPOS(s)); }
  platform::ObjectRef GETOBJECT(platform::Symbol s) const { return FIELDGETOBJECT(FIELDPOS(s)); }
  std::string GETREFSTRING(platform::Symbol s) const { return FIELDGETREFSTRING(FIELDPOS(s)); }
  bool PUTDWORD(platform::Symbol s, uint32_t v) { return FIELDPUTDWORD(FIELDPOS(s), v); }
  bool PUTWORD(platform::Symbol s, uint16_t v) { return FIELDPUTWORD(FIELDPOS(s), v); }
  bool PUTSTRING(platform::Symbol s, std::string_view v) { return FIELDPUTSTRING(FIELDPOS(s), v); }
  bool PUTPSZ(platform::Symbol s, std::string_view v) { return FIELDPUTPSZ(FIELDPOS(s), v); }
  bool PUTREAL8(platform::Symbol s, double v) { return FIELDPUTREAL8(FIELDPOS(s), v); }
  bool PUTREAL4(platform::Symbol s, float v) { return FIELDPUTREAL4(FIELDPOS(s), v); }
  bool PUTLONG(platform::Symbol s, int32_t v) { return FIELDPUTLONG(FIELDPOS(s), v); }
  bool PUTSHORTINT(platform::Symbol s, int16_t v) { return FIELDPUTSHORTINT(FIELDPOS(s), v); }
  bool PUTBYTE(platform::Symbol s, uint8_t v) { return FIELDPUTBYTE(FIELDPOS(s), v); }
  bool PUTFLOAT(platform::Symbol s, double v) { return FIELDPUTFLOAT(FIELDPOS(s), v); }
  bool PUTLOGIC(platform::Symbol s, bool v) { return FIELDPUTLOGIC(FIELDPOS(s), v); }
  bool PUTDATE(platform::Symbol s, platform::Date v) { return FIELDPUTDATE(FIELDPOS(s), v); }
  bool PUTOBJECT(platform::Symbol s, platform::ObjectRef v) { return FIELDPUTOBJECT(FIELDPOS(s), std::move(v)); }
  bool PUTREFSTRING(platform::Symbol s, std::string_view v) { return FIELDPUTREFSTRING(FIELDPOS(s), v); }

 protected:
  // Releases every record block (records and their out-of-line values); record count, number and
  // flags are left to the caller. Subclasses release what they keep per record.
  virtual void RELEASERECORDS();
  // Told before a field of the current record changes (its old bytes are still in place) and after.
  virtual void fieldChanging(const RamField& /*field*/) {}
  virtual void fieldChanged(const RamField& /*field*/) {}
  // Told once CREATE has fixed the field list.
  virtual void fieldsCreated() {}

  // The slot of record n (1..RECCOUNT()), null otherwise.
  uint8_t* slot(uint32_t n);
  const uint8_t* slot(uint32_t n) const;
  // Makes record n (valid) current with both flags false.
  void setCurrent(uint32_t n);
  void setFlags(bool eof, bool bof) { eof_ = eof; bof_ = bof; }
  const std::vector<RamField>& fields() const { return fields_; }

 private:
  // The field's bytes in the current record, or null (no such field, no current record).
  uint8_t* fieldBytes(int nField, const RamField** field = nullptr);
  const uint8_t* fieldBytes(int nField, const RamField** field = nullptr) const;
  // Writes up to the field's width of bytes into a plain (not out-of-line) field, filling the rest
  // with fill; tells fieldChanging/fieldChanged.
  bool writePlain(int nField, const void* bytes, size_t count, uint8_t fill = 0);
  // Replaces the handle of an out-of-line field with one for value (NIL: no value).
  bool writeReference(int nField, int type, platform::Usual value);
  template <typename T>
  T readAs(int nField) const;
  void releaseValue(uint32_t handle);
  uint32_t keepValue(platform::Usual value);
  void setStatusByte(uint8_t mark);

  std::vector<RamField> fields_;
  int reclen_ = 0;
  uint32_t reccount_ = 0;
  uint32_t recno_ = 0;
  bool eof_ = false;
  bool bof_ = false;
  bool created_ = false;
  bool closed_ = false;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  int slotsUsed_ = kBlockRecords;
  // Values of OBJECT and reference-string fields; a handle is index + 1, 0 is "no value".
  std::vector<platform::Usual> values_;
  std::vector<uint32_t> freeHandles_;
};

}  // namespace mv
