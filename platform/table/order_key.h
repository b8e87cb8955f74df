// OrderKey: the compiled key expression and FOR condition of one order, and the bytes they give for a
// record. The key type (character, numeric, date) and, for character keys, the key length come from
// evaluating the key expression on a blank record of the table, so every record's key has that type and
// length: longer character values are cut, shorter ones padded with blanks.
//
// KeyRecord: an ExprRecord over one record image that appends character fields to a key straight from
// the image, sparing the value copies of the general field access (the fast path of bulk builds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/expression.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"
#include "platform/table/cdx_key.h"
#include "platform/table/cdx_node.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/fpt_file.h"
#include "platform/table/record_view.h"

namespace mv::platform {

class KeyRecord : public RecordView {
 public:
  // layout, memo and image must outlive the record.
  KeyRecord(const DbfLayout& layout, const FptFile* memo, const char* image, uint32_t recno)
      : RecordView(layout, memo, image, recno), layout_(&layout), image_(image) {}
  bool appendFieldText(int pos, std::string& out) const override;

 private:
  const DbfLayout* layout_;
  const char* image_;
};

class OrderKey {
 public:
  // Compiles keyExpr and forExpr (empty: no condition) against the fields of layout and settles the key
  // type and length. Failures: an expression that does not compile, a key that is not a string, number
  // or date, an empty character key or one over 240 bytes, a FOR condition that is not logical.
  static Result<OrderKey> compile(std::string_view keyExpr, std::string_view forExpr, const DbfLayout& layout);

  CdxKeyType type() const { return type_; }
  int length() const { return length_; }
  const std::string& keyText() const { return key_.text(); }
  const std::string& forText() const { return forText_; }
  bool hasCondition() const { return hasFor_; }

  // Writes the key of record into out (length() bytes). A failed evaluation or a value of another kind
  // than the key type gives a failure naming the expression.
  Status keyOf(const ExprRecord& record, char* out) const;
  Result<std::string> keyOf(const ExprRecord& record) const;
  // Whether record belongs into the order (always true without a FOR condition).
  Result<bool> includes(const ExprRecord& record) const;
  // includes(), and when the record belongs into the order its key written to out (length() bytes).
  Result<bool> entryOf(const ExprRecord& record, char* out) const;
  // True when record before and after give this order the same entry because none of the fields the
  // expressions read (nor the deleted flag, when they ask for it) differs between the two images: no
  // evaluation needed. False when that cannot be told so (other kinds of records, a memo text pending).
  bool sameEntry(const DbfLayout& layout, const ExprRecord& before, const ExprRecord& after) const;
  // The positions of the fields the key and FOR expressions read, and whether they ask for DELETED().
  const std::vector<int>& fields() const { return fields_; }
  bool readsDeleted() const { return readsDeleted_; }
  // A seek or scope value as key bytes: for character keys the code-page-1252 bytes of a string, cut to
  // the key length but not padded (a shorter value is a prefix); 8 bytes for numeric keys (any number)
  // and date keys (a date). Another kind of value is refused.
  Result<std::string> valueBytes(const Usual& value) const;

 private:
  OrderKey(Expression key, Expression cond) : key_(std::move(key)), for_(std::move(cond)) {}
  Status fromValue(const Usual& value, char* out) const;

  Expression key_;
  Expression for_;
  std::string forText_;
  bool hasFor_ = false;
  std::vector<int> fields_;    // positions of the fields the key and FOR expressions name
  bool readsDeleted_ = false;  // an expression names DELETED()
  CdxKeyType type_ = CdxKeyType::Character;
  int length_ = 0;
};

// The record image behind record when it is one (the server's views and key records), else nullptr:
// only there can two records be compared field by field without evaluating anything.
const RecordView* recordImage(const ExprRecord& record);

// The code-page-1252 bytes of the UTF-8 text, cut or padded with blanks to len bytes, written to out.
void putCharKey(std::string_view utf8, char* out, int len);

}  // namespace mv::platform
