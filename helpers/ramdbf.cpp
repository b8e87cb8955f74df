// RAMDBF: the in-memory table. Records live in blocks of 1000 slots that are never moved; every field
// access goes through fieldBytes(), which checks the position and the current record, so no access
// reaches outside one slot. Numbers are stored little-endian whatever the machine.
#include "helpers/ramdbf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "helpers/ramdbf_bytes.h"
#include "platform/runtime/codepage.h"

namespace mv {

using platform::Date;
using platform::ObjectRef;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

// These widths fix the slot layout, and VALUE2BIN must produce exactly as many bytes for each
// type. A new type therefore needs a case here, in VALUE2BIN and in FIELDGET. BYTE takes two
// bytes, and FLOAT takes 12: a double and four zero bytes.
int widthOf(int type, int length) {
  switch (type) {
    case RAMSTRING: case RAMPSZ: return length;
    case RAMLOGIC: return 1;
    case RAMSHORTINT: case RAMBYTE: case RAMWORD: return 2;
    case RAMLONG: case RAMDATE: case RAMDWORD: case RAMREAL4: case RAMOBJECT: case RAMREFSTRING: return 4;
    case RAMREAL8: return 8;
    case RAMFLOAT: return 12;
    default: return -1;
  }
}

// The two types whose record bytes are a handle into values_. CREATE refuses an index on them and
// writePlain refuses to write them.
bool isReference(int type) { return type == RAMOBJECT || type == RAMREFSTRING; }

std::string textBytes(std::string_view utf8) { return platform::utf8ToCp1252(utf8); }

}  // namespace

RAMDBF::~RAMDBF() = default;

Status RAMDBF::CREATE(const Usual& aFieldDefs) {
  if (!aFieldDefs.isArray()) return Status::error("Die Felddefinitionen der Tabelle fehlen.");
  std::vector<RamFieldDef> defs;
  for (size_t i = 1; i <= aFieldDefs.arrayLength(); ++i) {
    Usual def = aFieldDefs.arrayGet(i);
    if (!def.isArray() || def.arrayLength() < 2)
      return Status::error("Felddefinition " + std::to_string(i) + " ist unvollständig.");
    RamFieldDef d;
    Usual name = def.arrayGet(1);
    d.name = name.isSymbol() ? name.asSymbol() : Symbol(name.asString());
    if (!def.arrayGet(2).isNumber())
      return Status::error("Felddefinition " + std::to_string(i) + " hat keinen Typ.");
    d.type = static_cast<int>(def.arrayGet(2).asInteger());
    Usual length = def.arrayGet(3);
    // The clamp comes before the cast to int, which could otherwise turn an absurd length into a
    // valid one: 4294967306 would wrap to 10, but is held at 1048576, which the other CREATE
    // refuses for STRING and PSZ.
    d.length = length.isNumber() ? static_cast<int>(std::clamp<int64_t>(length.asInteger(), -1, 1 << 20)) : 0;
    d.indexed = def.arrayGet(4).asLogic();
    d.appendOrder = def.arrayGet(5).asLogic();
    defs.push_back(d);
  }
  return CREATE(defs);
}

// Everything is checked and laid out in a local list, and the members change only after the last
// field has passed. A refused definition thus leaves created_ false, and CREATE may be called
// again with a corrected list.
Status RAMDBF::CREATE(const std::vector<RamFieldDef>& defs) {
  if (created_) return Status::error("Die Felder der Tabelle stehen bereits fest.");
  if (defs.size() > static_cast<size_t>(kMaxFields))
    return Status::error("Eine Tabelle im Speicher hat höchstens 256 Felder.");
  std::vector<RamField> fields;
  int offset = 0;
  for (size_t i = 0; i < defs.size(); ++i) {
    const RamFieldDef& d = defs[i];
    const std::string where = "Feld " + std::to_string(i + 1);
    if (d.name.isNull()) return Status::error(where + " hat keinen Namen.");
    for (const RamField& f : fields)
      if (f.name == d.name) return Status::error("Der Feldname " + d.name.name() + " kommt doppelt vor.");
    int width = widthOf(d.type, d.length);
    if (width < 0) return Status::error(where + " (" + d.name.name() + ") hat einen unbekannten Typ.");
    // This limit and the 256 fields keep the offset sum within int: 256 * 65535 is 16776960.
    if ((d.type == RAMSTRING || d.type == RAMPSZ) && (d.length < 1 || d.length > 65535))
      return Status::error(where + " (" + d.name.name() + ") braucht eine Länge von 1 bis 65535.");
    if (d.indexed && isReference(d.type))
      return Status::error(where + " (" + d.name.name() + ") kann keinen Index haben.");
    RamField f;
    f.position = static_cast<int>(i + 1);
    f.name = d.name;
    f.type = d.type;
    f.width = width;
    f.offset = offset;
    f.indexed = d.indexed;
    f.appendOrder = d.indexed && d.appendOrder;
    // Fields lie back to back without alignment: LONG, STRING of 10 and LOGIC get offsets 0, 4 and
    // 14, a record length of 15 and a slot of 16 bytes. Unaligned numbers are the reason why
    // access copies bytes and never casts a pointer.
    offset += width;
    fields.push_back(f);
  }
  fields_ = std::move(fields);
  reclen_ = offset;
  recno_ = 0;
  created_ = true;
  // Called last, so that a subclass already sees the complete field list and record length.
  fieldsCreated();
  return Status::ok();
}

// The pointer leads into fields_ and must not be kept across CLOSE, which clears that list.
const RamField* RAMDBF::FIELD(int nField) const {
  if (nField < 1 || nField > FCOUNT()) return nullptr;
  return &fields_[static_cast<size_t>(nField - 1)];
}

uint8_t* RAMDBF::slot(uint32_t n) {
  return const_cast<uint8_t*>(static_cast<const RAMDBF*>(this)->slot(n));
}

// Record 1000 is index 999 of block 0, record 1001 is index 0 of block 1. The test against
// reccount_ also keeps callers off the unused slots at the end of the last block.
const uint8_t* RAMDBF::slot(uint32_t n) const {
  if (n < 1 || n > reccount_) return nullptr;
  const uint32_t block = (n - 1) / kBlockRecords, index = (n - 1) % kBlockRecords;
  return blocks_[block].get() + static_cast<size_t>(index) * static_cast<size_t>(reclen_ + 1);
}

// Does not check n; the callers pass only numbers they have already compared with reccount_.
void RAMDBF::setCurrent(uint32_t n) {
  recno_ = n;
  eof_ = bof_ = false;
}

// The descriptor is handed out only on success, so a caller must test the returned pointer before
// it looks at the field.
const uint8_t* RAMDBF::fieldBytes(int nField, const RamField** field) const {
  const RamField* f = FIELD(nField);
  const uint8_t* record = slot(recno_);
  if (!f || !record) return nullptr;
  if (field) *field = f;
  return record + f->offset;
}

uint8_t* RAMDBF::fieldBytes(int nField, const RamField** field) {
  return const_cast<uint8_t*>(static_cast<const RAMDBF*>(this)->fieldBytes(nField, field));
}

bool RAMDBF::DELETED() const {
  // The status byte follows the last field, at index reclen_.
  const uint8_t* record = slot(recno_);
  return record && record[reclen_] == '*';
}

// ---- positioning

bool RAMDBF::GOTO(uint32_t nRecord) {
  if (nRecord == 0 || nRecord > reccount_) return false;
  setCurrent(nRecord);
  return true;
}

bool RAMDBF::GO(uint32_t nRecord) {
  GOTO(nRecord);
  return true;
}

bool RAMDBF::GOTOP() {
  if (reccount_ == 0) {
    eof_ = bof_ = true;
    return false;
  }
  setCurrent(1);
  return true;
}

bool RAMDBF::GOBOTTOM() {
  if (reccount_ == 0) {
    eof_ = bof_ = true;
    return false;
  }
  setCurrent(reccount_);
  return true;
}

// A failed move keeps the current record readable: from record 9 of 10, SKIP(5) sets EOF() and
// stays on 9. Loops must therefore end on the flags, not on RECNO().
bool RAMDBF::SKIP(int32_t nCount) {
  // The sum is formed in 64 bits because a record number near the 32-bit limit plus nCount would
  // wrap.
  const int64_t target = static_cast<int64_t>(recno_) + nCount;
  if (target >= 1 && target <= static_cast<int64_t>(reccount_)) {
    setCurrent(static_cast<uint32_t>(target));
    return true;
  }
  eof_ = target > static_cast<int64_t>(reccount_);
  bof_ = !eof_;
  return false;
}

// ---- records

bool RAMDBF::APPEND() {
  // The last test keeps the record counter from wrapping to 0.
  if (!created_ || closed_ || reccount_ == std::numeric_limits<uint32_t>::max()) return false;
  bool opened = false;
  // slotsUsed_ counts the slots taken in the last block. It starts at kBlockRecords although no
  // block exists, so the first APPEND opens one by the same test as the 1001st.
  if (slotsUsed_ == kBlockRecords) {
    const size_t bytes = static_cast<size_t>(kBlockRecords) * static_cast<size_t>(reclen_ + 1);
    blocks_.push_back(std::make_unique<uint8_t[]>(bytes));  // value-initialised: zero-filled
    slotsUsed_ = 0;
    opened = true;
  }
  ++reccount_;
  ++slotsUsed_;
  // The new slot is all zero, so its OBJECT and reference-string fields hold handle 0 and own
  // nothing yet.
  setCurrent(reccount_);
  return opened;
}

// The mark is no field, so fieldChanging and fieldChanged are not told. A marked record still
// counts in RECCOUNT() and is still visited by SKIP.
void RAMDBF::setStatusByte(uint8_t mark) {
  if (uint8_t* record = slot(recno_)) record[reclen_] = mark;
}

void RAMDBF::DELETE() { setStatusByte('*'); }
void RAMDBF::RECALL() { setStatusByte(' '); }

void RAMDBF::DELETEALL() {
  for (uint32_t n = 1; n <= reccount_; ++n) slot(n)[reclen_] = '*';
}

void RAMDBF::RECALLALL() {
  for (uint32_t n = 1; n <= reccount_; ++n) slot(n)[reclen_] = ' ';
}

// After this the blocks are gone while reccount_ still has its old value, so the caller must reset
// it before anything asks for a slot, as ZAP does.
void RAMDBF::RELEASERECORDS() {
  blocks_.clear();
  // Marks the missing last block as full, which makes the next APPEND allocate a new one.
  slotsUsed_ = kBlockRecords;
  values_.clear();
  freeHandles_.clear();
}

bool RAMDBF::ZAP() {
  RELEASERECORDS();
  reccount_ = 0;
  recno_ = 0;
  eof_ = bof_ = true;
  return true;
}

void RAMDBF::CLOSE() {
  // ZAP runs while the field list still exists, so an overriding RELEASERECORDS can still read it.
  ZAP();
  // Takes back the flags ZAP has set: a closed table reports neither end nor beginning. created_
  // stays true, so a later CREATE is refused.
  eof_ = bof_ = false;
  fields_.clear();
  reclen_ = 0;
  closed_ = true;
}

void RAMDBF::COPYTO(RAMDBF& target) const {
  if (!slot(recno_)) return;
  // All values are read before the append, because target may be this same table, where APPEND
  // moves the current record to the new, empty one.
  std::vector<Usual> values;
  values.reserve(fields_.size());
  for (int j = 1; j <= FCOUNT(); ++j) values.push_back(FIELDGET(j));
  target.APPEND();
  // APPEND's answer only tells whether a block was opened, so a target that takes no records is
  // recognised by its missing current record.
  if (target.RECNO() == 0) return;
  for (int j = 1; j <= FCOUNT(); ++j) target.FIELDPUT(j, values[static_cast<size_t>(j - 1)]);
}

void RAMDBF::BLANKFIELDS(int nFirst, int nLast) {
  nFirst = std::max(nFirst, 1);
  nLast = std::min(nLast, FCOUNT());
  // Writing NIL through FIELDPUT tells the change hooks and releases out-of-line values. A blanked
  // STRING field then holds blanks, unlike that of a new record, which holds zero bytes.
  for (int i = nFirst; i <= nLast; ++i) FIELDPUT(i, Usual());
}

// The current record is tested first, so to find the next match the caller must SKIP once before
// calling again.
bool RAMDBF::LOCATE(int nField, const Usual& uValue) {
  while (!eof_) {
    Usual value = FIELDGET(nField);
    // A NIL field never matches, not even a search for NIL; an invalid field position therefore
    // runs to the end and answers false.
    if (!value.isNil() && exactEquals(value, uValue)) return true;
    SKIP(1);
  }
  return false;
}

// ---- out-of-line values

uint32_t RAMDBF::keepValue(Usual value) {
  if (!freeHandles_.empty()) {
    uint32_t handle = freeHandles_.back();
    freeHandles_.pop_back();
    values_[handle - 1] = std::move(value);
    return handle;
  }
  values_.push_back(std::move(value));
  return static_cast<uint32_t>(values_.size());
}

void RAMDBF::releaseValue(uint32_t handle) {
  // NIL marks a place as already free, so the same handle cannot enter freeHandles_ twice. This
  // relies on keepValue never being given NIL, which writeReference ensures.
  if (handle == 0 || handle > values_.size() || values_[handle - 1].isNil()) return;
  values_[handle - 1] = Usual();
  freeHandles_.push_back(handle);
}

bool RAMDBF::writeReference(int nField, int type, Usual value) {
  const RamField* f = nullptr;
  uint8_t* bytes = fieldBytes(nField, &f);
  // The type must match exactly, so an object can never land in a reference-string field or the
  // reverse.
  if (!bytes || f->type != type) return false;
  fieldChanging(*f);
  // Puts the old handle together from its little-endian bytes: 2, 1, 0, 0 gives 258.
  uint32_t old = 0;
  for (int i = 0; i < 4; ++i) old |= uint32_t(bytes[i]) << (8 * i);
  // The new value is kept before the old one is let go: writing a field's own value back keeps it.
  const uint32_t handle = value.isNil() ? 0 : keepValue(std::move(value));
  releaseValue(old);
  storeLe(bytes, handle);
  fieldChanged(*f);
  return true;
}

// ---- reading

template <typename T>
T RAMDBF::readAs(int nField) const {
  const RamField* f = nullptr;
  const uint8_t* bytes = fieldBytes(nField, &f);
  if (!bytes) return T{};
  uint8_t buffer[sizeof(T)] = {};  // a reader wider than the field sees zero bytes beyond it
  std::memcpy(buffer, bytes, std::min(sizeof(T), static_cast<size_t>(f->width)));
  return loadLe<T>(buffer);
}

uint32_t RAMDBF::FIELDGETDWORD(int n) const { return readAs<uint32_t>(n); }
uint16_t RAMDBF::FIELDGETWORD(int n) const { return readAs<uint16_t>(n); }
double RAMDBF::FIELDGETREAL8(int n) const { return readAs<double>(n); }
float RAMDBF::FIELDGETREAL4(int n) const { return readAs<float>(n); }
int32_t RAMDBF::FIELDGETLONG(int n) const { return readAs<int32_t>(n); }
int16_t RAMDBF::FIELDGETSHORTINT(int n) const { return readAs<int16_t>(n); }
uint8_t RAMDBF::FIELDGETBYTE(int n) const { return readAs<uint8_t>(n); }
double RAMDBF::FIELDGETFLOAT(int n) const { return readAs<double>(n); }  // the double leads the 12 bytes
bool RAMDBF::FIELDGETLOGIC(int n) const { return readAs<uint8_t>(n) != 0; }
Date RAMDBF::FIELDGETDATE(int n) const { return Date::fromJulian(readAs<int32_t>(n)); }

std::string RAMDBF::FIELDGETRAW(int nField) const {
  const RamField* f = nullptr;
  const uint8_t* bytes = fieldBytes(nField, &f);
  if (!bytes) return {};
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(f->width));
}

std::string RAMDBF::FIELDGETSTRING(int nField) const { return platform::cp1252ToUtf8(FIELDGETRAW(nField)); }

std::string RAMDBF::FIELDGETPSZ(int nField) const {
  std::string raw = FIELDGETRAW(nField);
  // Without a zero byte find gives npos, the largest size_t, and min then keeps the whole text.
  // This happens when the text fills the field completely.
  raw.resize(std::min(raw.size(), raw.find('\0')));
  return platform::cp1252ToUtf8(raw);
}

ObjectRef RAMDBF::FIELDGETOBJECT(int nField) const {
  const RamField* f = nullptr;
  // The type is tested before the handle is read, since the bytes of any other field could pass
  // for a valid handle.
  if (!fieldBytes(nField, &f) || f->type != RAMOBJECT) return nullptr;
  const uint32_t handle = readAs<uint32_t>(nField);
  return handle && handle <= values_.size() ? values_[handle - 1].asObject() : nullptr;
}

std::string RAMDBF::FIELDGETREFSTRING(int nField) const {
  const RamField* f = nullptr;
  if (!fieldBytes(nField, &f) || f->type != RAMREFSTRING) return {};
  const uint32_t handle = readAs<uint32_t>(nField);
  return handle && handle <= values_.size() ? values_[handle - 1].asString() : std::string();
}

Usual RAMDBF::FIELDGET(int nField) const {
  const RamField* f = nullptr;
  if (!fieldBytes(nField, &f)) return Usual();
  switch (f->type) {
    case RAMLONG: return Usual(FIELDGETLONG(nField));
    case RAMDATE: return Usual(FIELDGETDATE(nField));
    case RAMFLOAT: return Usual(FIELDGETFLOAT(nField));
    case RAMOBJECT: { ObjectRef o = FIELDGETOBJECT(nField); return o ? Usual(o) : Usual(); }
    case RAMSTRING: return Usual(FIELDGETSTRING(nField));
    case RAMLOGIC: return Usual(FIELDGETLOGIC(nField));
    // Both bytes are read as a signed number, matching VALUE2BIN: 300 comes back as 300 here,
    // while FIELDGETBYTE gives only its low byte, 44.
    case RAMBYTE: return Usual(static_cast<int16_t>(FIELDGETWORD(nField)));
    case RAMSHORTINT: return Usual(FIELDGETSHORTINT(nField));
    case RAMWORD: return Usual(FIELDGETWORD(nField));
    case RAMDWORD: {
      const uint32_t v = FIELDGETDWORD(nField);
      // A double represents every 32-bit number exactly, so the change to float loses nothing.
      return v >= 0x80000000u ? Usual(static_cast<double>(v)) : Usual(v);
    }
    case RAMREAL4: return Usual(static_cast<double>(FIELDGETREAL4(nField)));
    case RAMREAL8: return Usual(FIELDGETREAL8(nField));
    case RAMPSZ: return Usual(FIELDGETPSZ(nField));
    case RAMREFSTRING: return Usual(FIELDGETREFSTRING(nField));
    default: return Usual(FIELDGETRAW(nField));
  }
}

// The answer 0 is a position FIELD refuses, which is how the accessors by name end in an empty
// value or a refused write for an unknown name.
int RAMDBF::FIELDPOS(Symbol symField) const {
  if (symField.isNull()) return 0;
  for (const RamField& f : fields_)
    if (f.name == symField) return f.position;
  return 0;
}

Symbol RAMDBF::FIELDNAME(int nField) const {
  const RamField* f = FIELD(nField);
  return f ? f->name : Symbol();
}

// ---- writing

bool RAMDBF::writePlain(int nField, const void* bytes, size_t count, uint8_t fill) {
  const RamField* f = nullptr;
  uint8_t* target = fieldBytes(nField, &f);
  if (!target || isReference(f->type)) return false;
  fieldChanging(*f);
  const size_t width = static_cast<size_t>(f->width), n = std::min(count, width);
  std::memcpy(target, bytes, n);
  std::memset(target + n, fill, width - n);
  fieldChanged(*f);
  return true;
}

namespace {
// The string serves as a byte buffer with its own length, so zero bytes inside a number are kept.
template <typename T>
std::string binaryOf(T value) {
  uint8_t out[sizeof(T)];
  storeLe(out, value);
  return std::string(reinterpret_cast<const char*>(out), sizeof(T));
}
}  // namespace

// The typed writers store the bytes of their own type and do not convert: FIELDPUTLONG on a REAL8
// field leaves an integer's bit pattern there. FIELDPUT is the one that converts to the field's
// type.
bool RAMDBF::FIELDPUTDWORD(int n, uint32_t v) { std::string b = binaryOf(v); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTWORD(int n, uint16_t v) { std::string b = binaryOf(v); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTREAL8(int n, double v) { std::string b = binaryOf(v); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTREAL4(int n, float v) { std::string b = binaryOf(v); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTLONG(int n, int32_t v) { std::string b = binaryOf(v); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTSHORTINT(int n, int16_t v) { std::string b = binaryOf(v); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTBYTE(int n, uint8_t v) { const uint8_t b[2] = {v, 0}; return writePlain(n, b, 2); }
bool RAMDBF::FIELDPUTFLOAT(int n, double v) { std::string b = binaryOf(v) + std::string(4, '\0'); return writePlain(n, b.data(), b.size()); }
bool RAMDBF::FIELDPUTLOGIC(int n, bool v) { const uint8_t b = v ? 1 : 0; return writePlain(n, &b, 1); }
bool RAMDBF::FIELDPUTDATE(int n, Date v) { std::string b = binaryOf(static_cast<int32_t>(v.julian())); return writePlain(n, b.data(), b.size()); }

bool RAMDBF::FIELDPUTSTRING(int nField, std::string_view value) {
  // Converting before writePlain cuts the text makes the cut fall between characters: "Müller" in
  // a field of 5 becomes "Mülle".
  std::string bytes = textBytes(value);
  return writePlain(nField, bytes.data(), bytes.size(), ' ');
}

bool RAMDBF::FIELDPUTPSZ(int nField, std::string_view value) {
  std::string bytes = textBytes(value);
  bytes.resize(std::min(bytes.size(), bytes.find('\0')));  // the text of a zero-terminated string
  return writePlain(nField, bytes.data(), bytes.size(), 0);
}

bool RAMDBF::FIELDPUTOBJECT(int nField, ObjectRef value) {
  // A null object becomes NIL, and so handle 0, which also releases the object stored before.
  return writeReference(nField, RAMOBJECT, value ? Usual(std::move(value)) : Usual());
}

bool RAMDBF::FIELDPUTREFSTRING(int nField, std::string_view value) {
  return writeReference(nField, RAMREFSTRING, value.empty() ? Usual() : Usual(std::string(value)));
}

// Integers are narrowed by keeping their low bits, so 65537 for a WORD field gives 1.
std::string RAMDBF::VALUE2BIN(int nField, const Usual& u) const {
  const RamField* f = FIELD(nField);
  if (!f) return {};
  const bool number = u.isNumber() || u.isNil();
  switch (f->type) {
    case RAMLONG: return number ? binaryOf(static_cast<int32_t>(u.asInteger())) : std::string();
    case RAMDWORD: return number ? binaryOf(static_cast<uint32_t>(u.asInteger())) : std::string();
    case RAMWORD: return number ? binaryOf(static_cast<uint16_t>(u.asInteger())) : std::string();
    case RAMSHORTINT: case RAMBYTE: return number ? binaryOf(static_cast<int16_t>(u.asInteger())) : std::string();
    case RAMREAL4: return number ? binaryOf(static_cast<float>(u.asFloat())) : std::string();
    case RAMREAL8: return number ? binaryOf(u.asFloat()) : std::string();
    case RAMFLOAT: return number ? binaryOf(u.asFloat()) + std::string(4, '\0') : std::string();
    case RAMDATE:
      return u.isDate() || u.isNil() ? binaryOf(static_cast<int32_t>(u.asDate().julian())) : std::string();
    case RAMLOGIC: return u.isLogic() || u.isNil() ? std::string(1, u.asLogic() ? '\1' : '\0') : std::string();
    case RAMSTRING: case RAMPSZ: {
      if (!u.isString() && !u.isNil()) return {};
      std::string bytes = textBytes(u.asString());
      if (f->type == RAMPSZ) bytes.resize(std::min(bytes.size(), bytes.find('\0')));
      // One resize both pads and cuts, so the result has exactly the field's width.
      bytes.resize(static_cast<size_t>(f->width), f->type == RAMSTRING ? ' ' : '\0');
      return bytes;
    }
    default: return {};
  }
}

bool RAMDBF::FIELDPUT(int nField, const Usual& u) {
  const RamField* f = FIELD(nField);
  if (!f || !slot(recno_)) return false;
  if (f->type == RAMOBJECT) {
    if (!u.isObject() && !u.isNil()) return false;
    return FIELDPUTOBJECT(nField, u.asObject());
  }
  if (f->type == RAMREFSTRING) {
    if (!u.isString() && !u.isNil()) return false;
    return FIELDPUTREFSTRING(nField, u.asString());
  }
  const std::string bytes = VALUE2BIN(nField, u);
  // Empty can only mean refused, because every field is at least one byte wide and an accepted
  // value fills it completely.
  if (bytes.empty()) return false;
  return writePlain(nField, bytes.data(), bytes.size());
}

}  // namespace mv
