// Key forming of orders: compiled key and FOR expressions, key type and length from a blank record,
// and the conversion of values (keys, seek and scope values) into index key bytes.
#include "platform/table/order_key.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "platform/runtime/codepage.h"
#include "platform/table/file_io.h"

namespace mv::platform {

bool KeyRecord::appendFieldText(int pos, std::string& out) const {
  if (pos < 1 || pos > layout_->fieldCount()) return false;
  const DbfField& f = layout_->field(pos);
  // fields that can be null or shorter than declared take the general path
  if (f.type != 'C' || f.nullBit >= 0 || f.varBit >= 0) return RecordView::appendFieldText(pos, out);
  const auto* p = reinterpret_cast<const unsigned char*>(image_ + f.offset);
  const size_t at = out.size();
  out.append(reinterpret_cast<const char*>(p), f.length);
  size_t i = 0;
  while (i < f.length && p[i] < 0x80) ++i;
  if (i == f.length) return true;
  out.resize(at + i);  // from the first byte beyond ASCII on, convert
  for (; i < f.length; ++i) {
    if (p[i] < 0x80) out.push_back(static_cast<char>(p[i]));
    else appendUtf8(out, cp1252ToCodePoint(p[i]));
  }
  return true;
}

void putCharKey(std::string_view utf8, char* out, int len) {
  const size_t size = utf8.size();
  size_t i = 0;
  int n = 0;
  while (i < size && n < len) {
    // a run of ASCII bytes is copied as it is
    const size_t limit = std::min(size, i + static_cast<size_t>(len - n));
    size_t j = i;
    for (uint64_t w; j + 8 <= limit && (std::memcpy(&w, utf8.data() + j, 8), (w & 0x8080808080808080u) == 0);) j += 8;
    while (j < limit && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
    std::memcpy(out + n, utf8.data() + i, j - i);
    n += static_cast<int>(j - i);
    i = j;
    if (i >= size || n >= len) break;
    char32_t cp = 0;
    i += utf8CharAt(utf8, i, &cp);
    int b = codePointToCp1252(cp);
    out[n++] = static_cast<char>(b < 0 ? '?' : b);
  }
  if (n < len) std::memset(out + n, ' ', static_cast<size_t>(len - n));
}

Result<OrderKey> OrderKey::compile(std::string_view keyExpr, std::string_view forExpr, const DbfLayout& layout) {
  // every field name of both expressions is resolved here, so these are all the fields they read
  struct Fields : ExprFields {
    const DbfLayout* layout;
    std::vector<int>* used;
    int fieldPos(std::string_view name) const override {
      const int pos = layout->fieldPos(name);
      if (pos > 0 && std::find(used->begin(), used->end(), pos) == used->end()) used->push_back(pos);
      return pos;
    }
  } fields;
  std::vector<int> used;
  fields.layout = &layout;
  fields.used = &used;
  auto key = Expression::compile(keyExpr, &fields);
  if (!key) return key.status();
  const bool hasFor = forExpr.find_first_not_of(" \t\r\n") != std::string_view::npos;
  auto cond = Expression::compile(hasFor ? forExpr : std::string_view(".T."), &fields);
  if (!cond) return cond.status();
  OrderKey k(std::move(key.value()), std::move(cond.value()));
  k.forText_ = hasFor ? std::string(forExpr) : std::string();
  k.hasFor_ = hasFor;
  k.fields_ = std::move(used);
  const std::string texts = foldName(std::string(keyExpr) + " " + std::string(forExpr));
  k.readsDeleted_ = texts.find("DELETED") != std::string::npos;

  const std::string blank = layout.blankRecord();
  KeyRecord rec(layout, nullptr, blank.data(), 1);
  auto v = k.key_.evaluate(rec);
  if (!v) return v.status();
  const std::string prefix = "Schlüssel \"" + std::string(keyExpr) + "\" ";
  if (v->isString()) {
    k.type_ = CdxKeyType::Character;
    k.length_ = static_cast<int>(utf8ToCp1252(v->asString()).size());
    if (k.length_ < 1) return Status::error(prefix + "ergibt einen leeren Text");
    if (k.length_ > kCdxMaxKeyLen)
      return Status::error(prefix + "ist länger als " + std::to_string(kCdxMaxKeyLen) + " Zeichen");
  } else if (v->isNumber()) {
    k.type_ = CdxKeyType::Numeric;
    k.length_ = kCdxNumericKeyLen;
  } else if (v->isDate()) {
    k.type_ = CdxKeyType::Date;
    k.length_ = kCdxNumericKeyLen;
  } else {
    return Status::error(prefix + "ergibt weder Text noch Zahl noch Datum");
  }
  if (hasFor) {
    auto c = k.for_.evaluateCondition(rec);
    if (!c) return c.status();
  }
  return k;
}

const RecordView* recordImage(const ExprRecord& record) {
  const std::type_info& t = typeid(record);
  return t == typeid(RecordView) || t == typeid(KeyRecord) ? static_cast<const RecordView*>(&record) : nullptr;
}

bool OrderKey::sameEntry(const DbfLayout& layout, const ExprRecord& before, const ExprRecord& after) const {
  // record images only (the server's views and key records); anything else counts as changed
  const RecordView* b = recordImage(before);
  const RecordView* a = recordImage(after);
  if (!a || !b) return false;
  if (readsDeleted_ && a->deleted() != b->deleted()) return false;
  for (int pos : fields_) {
    const DbfField& f = layout.field(pos);
    // a memo text about to be written (or rewritten in place) may differ behind the same block number
    if (f.type == 'M' && (a->pendingMemo(pos) || b->pendingMemo(pos))) return false;
    if (std::memcmp(a->image() + f.offset, b->image() + f.offset, f.length) != 0) return false;
  }
  return true;
}

Status OrderKey::fromValue(const Usual& v, char* out) const {
  switch (type_) {
    case CdxKeyType::Character:
      if (!v.isString()) break;
      putCharKey(v.asString(), out, length_);
      return Status::ok();
    case CdxKeyType::Numeric:
      if (!v.isNumber()) break;
      std::memcpy(out, cdxNumKey(v.asFloat()).data(), kCdxNumericKeyLen);
      return Status::ok();
    case CdxKeyType::Date:
      if (!v.isDate()) break;
      std::memcpy(out, cdxDateKey(v.asDate()).data(), kCdxNumericKeyLen);
      return Status::ok();
  }
  return Status::error("Schlüssel \"" + keyText() + "\" ergibt einen Wert anderer Art");
}

Status OrderKey::keyOf(const ExprRecord& record, char* out) const {
  auto v = key_.evaluate(record);
  if (!v) return v.status();
  return fromValue(*v, out);
}

Result<std::string> OrderKey::keyOf(const ExprRecord& record) const {
  std::string out(static_cast<size_t>(length_), ' ');
  Status s = keyOf(record, out.data());
  if (!s) return s;
  return out;
}

Result<bool> OrderKey::includes(const ExprRecord& record) const {
  if (!hasFor_) return true;
  return for_.evaluateCondition(record);
}

Result<bool> OrderKey::entryOf(const ExprRecord& record, char* out) const {
  auto in = includes(record);
  if (!in || !*in) return in;
  Status s = keyOf(record, out);
  if (!s) return s;
  return true;
}

Result<std::string> OrderKey::valueBytes(const Usual& value) const {
  if (type_ == CdxKeyType::Character) {
    if (!value.isString()) return Status::error("Suchwert passt nicht zum Textschlüssel \"" + keyText() + "\"");
    std::string bytes = utf8ToCp1252(value.asString());
    if (bytes.size() > static_cast<size_t>(length_)) bytes.resize(static_cast<size_t>(length_));
    return bytes;
  }
  std::string out(kCdxNumericKeyLen, '\0');
  Status s = fromValue(value, out.data());
  if (!s) return Status::error("Suchwert passt nicht zum Schlüssel \"" + keyText() + "\"");
  return out;
}

}  // namespace mv::platform
