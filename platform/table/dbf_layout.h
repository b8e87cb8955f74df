// The record layout of a DBF table: its field descriptors as read from (or written to) the header, and
// the conversion of one field between its bytes in a record image and a Usual.
//
// On disk, text is code page 1252; values are UTF-8. C: blank padded (lengths over 255 keep the high
// byte of the length in the decimals byte); N and F: right-aligned ASCII; D: "YYYYMMDD" or blanks;
// L: "T"/"F" (blank reads as false); M: block number of the memo file (ASCII in 10 bytes, or a 4-byte
// integer). Read only: I (int32), B (double, 8 bytes), Y (currency), T (date-time, the date is kept),
// V (varchar). A value that cannot be represented reads as the empty value of its kind (nil for types
// we do not know), never as garbage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv::platform {

struct DbfField {
  std::string name;    // as stored (upper case in files we write)
  char type = 'C';     // type letter, upper case
  uint16_t length = 0; // declared length in bytes
  uint8_t decimals = 0;
  uint32_t offset = 0;  // byte offset in the record image (byte 0 is the deleted flag)
  uint8_t flags = 0;    // descriptor flags: 0x01 system column, 0x02 may be null, 0x04 binary
  int nullBit = -1;     // bit in the _NullFlags column telling "null", -1 when none
  int varBit = -1;      // bit telling "shorter than the field; length in the last byte", -1 when none
};

// How a written value fitted its field.
enum class FieldFit {
  Exact,     // stored as given (text padded, number rounded to the decimals)
  Cut,       // text longer than the field: cut at the field length
  Overflow,  // number too wide for the field: the field holds asterisks
};

// Rows of a table structure, as DBSTRUCT reports them and DBCREATE takes them.
struct FieldStruct {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  std::string alias;  // field name unless an alias was registered; ignored by DBCREATE
};
using DbStruct = std::vector<FieldStruct>;

class DbfLayout {
 public:
  DbfLayout() = default;
  // Visible fields in file order; system columns (flag 0x01) are left out but their bytes are kept.
  const std::vector<DbfField>& fields() const { return fields_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  // 1-based position of the field of that name in any case, 0 when none.
  int fieldPos(std::string_view name) const;
  const DbfField& field(int pos1) const { return fields_[static_cast<size_t>(pos1 - 1)]; }
  uint16_t recordLength() const { return recordLength_; }
  bool hasMemo() const { return hasMemo_; }

  // Builds a layout from descriptors (offsets must already be set and checked). nullFlags: the
  // _NullFlags column when the table has one.
  void assign(std::vector<DbfField> fields, uint16_t recordLength, const DbfField* nullFlags);

  // A record image of blanks: not deleted, every field empty.
  std::string blankRecord() const;

  // Field value from a record image of recordLength() bytes. M fields give nil here (the server reads
  // the memo file through memoBlock()).
  Usual decode(int pos1, const char* image) const;
  // Appends the UTF-8 text of C field pos1 of image (trailing blanks kept, as decode gives it) to out and
  // returns true; false with out unchanged for any other type or a null value.
  bool appendText(int pos1, const char* image, std::string& out) const;
  // Writes value into the field's bytes of image. Nil writes the empty value of the field. A value of
  // the wrong kind gives a failed Status (sub-code data type) and leaves image as it was; an integer
  // too large for an I field gives data width. M fields are not written here.
  Status encode(int pos1, const Usual& value, char* image, FieldFit* fit) const;
  // Memo block number in an M field (0 = no memo); setMemoBlock writes it in the field's own form.
  uint32_t memoBlock(int pos1, const char* image) const;
  void setMemoBlock(int pos1, char* image, uint32_t block) const;

 private:
  bool isNull(const DbfField& f, const char* image) const;
  std::vector<DbfField> fields_;
  std::unordered_map<std::string, int> byName_;
  uint16_t recordLength_ = 1;
  bool hasMemo_ = false;
  int nullFlagsOffset_ = -1;
  int nullFlagsLength_ = 0;
};

// Formats number for an N or F field of length and decimals: right-aligned, rounded half away from
// zero; asterisks (and Overflow) when it does not fit.
std::string formatNumber(double number, int length, int decimals, FieldFit* fit);

}  // namespace mv::platform
