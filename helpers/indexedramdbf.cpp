// INDEXEDRAMDBF: sorted indexes over the in-memory table. An index is a list of record numbers; the
// keys are read from the records themselves, so an entry costs four bytes and an index can never
// disagree with the data. A record whose indexed field changes leaves the sorted list before the
// bytes change and waits in `changed` until the index is next read.
#include "helpers/indexedramdbf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "helpers/ramdbf_bytes.h"

namespace mv {

using platform::Usual;

namespace {

// With a plain < NaN would count as equal to every number, which breaks the consistent order that
// the sort, the merge and the binary searches rely on; so it gets its own place above the rest.
template <typename T>
int threeWay(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  }
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares two keys of a field in stored form; text over the first len bytes.
int compareKeys(const RamField& f, const uint8_t* a, const uint8_t* b, size_t len) {
  switch (f.type) {
    case RAMLONG: case RAMDATE: return threeWay(loadLe<int32_t>(a), loadLe<int32_t>(b));
    case RAMDWORD: return threeWay(loadLe<uint32_t>(a), loadLe<uint32_t>(b));
    case RAMWORD: return threeWay(loadLe<uint16_t>(a), loadLe<uint16_t>(b));
    case RAMSHORTINT: case RAMBYTE: return threeWay(loadLe<int16_t>(a), loadLe<int16_t>(b));
    case RAMREAL4: return threeWay(loadLe<float>(a), loadLe<float>(b));
    case RAMREAL8: case RAMFLOAT: return threeWay(loadLe<double>(a), loadLe<double>(b));
    case RAMLOGIC: return threeWay(a[0] != 0, b[0] != 0);
    // From its first zero byte on a text counts as blanks, whatever bytes follow: over four bytes
    // "AB", 0, "X" equals "AB" and two blanks.
    case RAMPSZ: {
      bool endA = false, endB = false;
      for (size_t i = 0; i < len; ++i) {
        endA = endA || a[i] == 0;
        endB = endB || b[i] == 0;
        const uint8_t ca = endA ? ' ' : a[i], cb = endB ? ' ' : b[i];
        if (ca != cb) return ca < cb ? -1 : 1;
      }
      return 0;
    }
    default: {
      const int c = std::memcmp(a, b, len);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

// Dates count as numbers here, so SEEK reads a string key for them as stored bytes and compares
// the whole width.
bool isNumeric(int type) { return type != RAMSTRING && type != RAMPSZ && type != RAMLOGIC; }

}  // namespace

void INDEXEDRAMDBF::fieldsCreated() {
  indexes_.clear();
  for (const RamField& f : fields())
    if (f.indexed) indexes_.push_back(Index{f.position, {}, {}, {}});
}

INDEXEDRAMDBF::Index* INDEXEDRAMDBF::indexOf(int nField) {
  for (Index& index : indexes_)
    if (index.position == nField && FIELD(nField)) return &index;
  return nullptr;
}

// The record number breaks ties, so no two entries are equal: under the same key record 3 stands
// before record 7, and placeOf can find one exact record among duplicates.
bool INDEXEDRAMDBF::lessEntry(const Index& index, uint32_t a, uint32_t b) const {
  const RamField& f = *FIELD(index.position);
  const int c = compareKeys(f, slot(a) + f.offset, slot(b) + f.offset, static_cast<size_t>(f.width));
  return c < 0 || (c == 0 && a < b);
}

// Sorts just the waiting records, puts them behind the sorted ones and merges the two runs, so a
// few changes cost no full sort. An append-order index has nothing waiting and returns at once.
void INDEXEDRAMDBF::settle(Index& index) {
  if (index.changed.empty()) return;
  auto less = [&](uint32_t a, uint32_t b) { return lessEntry(index, a, b); };
  std::sort(index.changed.begin(), index.changed.end(), less);
  const auto middle = static_cast<std::ptrdiff_t>(index.sorted.size());
  index.sorted.insert(index.sorted.end(), index.changed.begin(), index.changed.end());
  std::inplace_merge(index.sorted.begin(), index.sorted.begin() + middle, index.sorted.end(), less);
  for (uint32_t r : index.changed) index.pending[r] = 0;
  index.changed.clear();
}

// The binary search reads keys from the records themselves, so the entries in sorted must still
// have the bytes they were sorted by; fieldChanging sees to that.
size_t INDEXEDRAMDBF::placeOf(const Index& index, uint32_t r) const {
  if (r == 0 || r > RECCOUNT()) return index.sorted.size();
  if (FIELD(index.position)->appendOrder)
    return r <= index.sorted.size() && index.sorted[r - 1] == r ? r - 1 : index.sorted.size();
  auto it = std::lower_bound(index.sorted.begin(), index.sorted.end(), r,
                             [&](uint32_t a, uint32_t b) { return lessEntry(index, a, b); });
  return it != index.sorted.end() && *it == r ? static_cast<size_t>(it - index.sorted.begin())
                                              : index.sorted.size();
}

// An append-order index does not depend on values and stays as it is. In the others the first
// write since the last settle takes the record out; further writes find it pending and return.
void INDEXEDRAMDBF::fieldChanging(const RamField& field) {
  if (!field.indexed || field.appendOrder) return;
  Index* index = indexOf(field.position);
  const uint32_t r = RECNO();
  if (!index || index->pending[r]) return;
  // The record's bytes are still the old ones, so its entry is found where it was sorted in.
  const size_t at = placeOf(*index, r);
  if (at < index->sorted.size()) index->sorted.erase(index->sorted.begin() + static_cast<std::ptrdiff_t>(at));
  index->changed.push_back(r);
  index->pending[r] = 1;
}

bool INDEXEDRAMDBF::APPEND() {
  const uint32_t before = RECCOUNT();
  const bool opened = RAMDBF::APPEND();
  // The record count, not the base call's answer, tells whether a record came in.
  if (RECCOUNT() == before) return opened;
  const uint32_t r = RECNO();
  for (Index& index : indexes_) {
    index.pending.resize(static_cast<size_t>(r) + 1, 0);
    if (FIELD(index.position)->appendOrder) {
      index.sorted.push_back(r);
    } else {
      // The new entry waits until the index is read; writes that fill the field meanwhile find it
      // pending and leave the index alone.
      index.changed.push_back(r);
      index.pending[r] = 1;
    }
  }
  return opened;
}

void INDEXEDRAMDBF::RELEASERECORDS() {
  RAMDBF::RELEASERECORDS();
  // The positions stay, so the emptied table can be loaded again without fieldsCreated. The order
  // in force stays too, with its cursor before the first entry.
  for (Index& index : indexes_) index = Index{index.position, {}, {}, {}};
  cursor_ = Cursor::None;
  cursorRecord_ = 0;
}

void INDEXEDRAMDBF::goEntry(Index& index, size_t i) {
  cursor_ = Cursor::At;
  cursorRecord_ = index.sorted[i];
  setCurrent(cursorRecord_);
}

// The cursor is kept as a record number, so it follows its record when settle shifts entries: if
// record 7 stood at position 3 and one smaller key comes in, the answer becomes 4.
uint32_t INDEXEDRAMDBF::ORDERPOSITION() {
  Index* index = order_ ? indexOf(order_) : nullptr;
  if (!index) return 0;
  settle(*index);
  switch (cursor_) {
    case Cursor::None: return 0;
    case Cursor::PastEnd: return static_cast<uint32_t>(index->sorted.size()) + 1;
    case Cursor::At: {
      const size_t at = placeOf(*index, cursorRecord_);
      return at < index->sorted.size() ? static_cast<uint32_t>(at) + 1 : 0;
    }
  }
  return 0;
}

bool INDEXEDRAMDBF::goEnd(bool bottom) {
  Index* index = order_ ? indexOf(order_) : nullptr;
  if (!index) return bottom ? RAMDBF::GOBOTTOM() : RAMDBF::GOTOP();
  settle(*index);
  if (index->sorted.empty()) {
    setFlags(true, true);
    return false;
  }
  goEntry(*index, bottom ? index->sorted.size() - 1 : 0);
  return true;
}

bool INDEXEDRAMDBF::GOTOP() { return goEnd(false); }
bool INDEXEDRAMDBF::GOBOTTOM() { return goEnd(true); }

// From position 3 of 5, nCount 2 reaches entry 5, while nCount 3 gives target 6 and sets EOF().
// Past the end the position is 6, so a skip of -1 lands on the last entry.
bool INDEXEDRAMDBF::SKIP(int32_t nCount) {
  Index* index = order_ ? indexOf(order_) : nullptr;
  if (!index) return RAMDBF::SKIP(nCount);
  // ORDERPOSITION also settles the index, so the count has to be read after it.
  const int64_t target = static_cast<int64_t>(ORDERPOSITION()) + nCount;
  const auto count = static_cast<int64_t>(index->sorted.size());
  if (target >= 1 && target <= count) {
    goEntry(*index, static_cast<size_t>(target - 1));
    return true;
  }
  setFlags(target > count, target <= count);
  return false;
}

bool INDEXEDRAMDBF::SETORDER(int nField) {
  if (nField < 0 || nField > FCOUNT()) return false;
  if (nField == 0) {
    order_ = 0;
    cursor_ = Cursor::None;
    RAMDBF::GOTOP();
    setFlags(false, false);
    return true;
  }
  Index* index = indexOf(nField);
  if (!index) return false;
  order_ = nField;
  settle(*index);
  if (index->sorted.empty()) {
    cursor_ = Cursor::None;
  } else {
    goEntry(*index, 0);
  }
  setFlags(false, false);
  return true;
}

bool INDEXEDRAMDBF::SEEK(int nField, const Usual& uKey, int nLength) {
  Index* index = indexOf(nField);
  if (!index || RECCOUNT() == 0) return false;
  const RamField& f = *FIELD(nField);
  const size_t width = static_cast<size_t>(f.width);
  std::string key;
  // Zero bytes fill up a short string: in a four-byte DWORD field the bytes 2C 01 become 2C 01 00
  // 00, which is 300.
  if (isNumeric(f.type) && uKey.isString()) {
    key = uKey.asString().substr(0, width);  // the stored form itself
    key.resize(width, '\0');
  } else {
    key = VALUE2BIN(nField, uKey);
    if (key.size() != width) return false;  // a key of a kind the field cannot hold
  }
  // Only text can be sought by part of its width: in a field of width 10, nLength 3 compares three
  // characters, while 0, a negative length or 12 compares all ten.
  const size_t len = isNumeric(f.type) || f.type == RAMLOGIC || nLength <= 0 || static_cast<size_t>(nLength) > width
                         ? width
                         : static_cast<size_t>(nLength);
  settle(*index);
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  auto keyOf = [&](uint32_t r) { return slot(r) + f.offset; };
  size_t at = index->sorted.size();
  bool hit = false;
  if (f.appendOrder) {
    for (size_t i = 0; i < index->sorted.size() && !hit; ++i)
      if (compareKeys(f, keyOf(index->sorted[i]), k, len) == 0) at = i, hit = true;
  } else {
    // The key reaches the comparison through k; the 0u is a dummy it ignores. Comparing len bytes
    // works because text sorted over its whole width is also sorted by its leading part.
    auto it = std::lower_bound(index->sorted.begin(), index->sorted.end(), 0u, [&](uint32_t r, uint32_t) {
      return compareKeys(f, keyOf(r), k, len) < 0;
    });
    at = static_cast<size_t>(it - index->sorted.begin());
    hit = at < index->sorted.size() && compareKeys(f, keyOf(index->sorted[at]), k, len) == 0;
  }
  if (hit) {
    // A hit in another field's index changes the current record but leaves the order's cursor
    // where it was.
    if (order_ == nField) {
      goEntry(*index, at);
    } else {
      setCurrent(index->sorted[at]);
    }
    return true;
  }
  // With keys 10, 20 and 30, a search for 15 puts the cursor on 20 (position 2), one for 40 past
  // the end (position 4). An append-order index has no next greater key, so its cursor does not
  // move.
  if (order_ == nField && !f.appendOrder) {
    if (at < index->sorted.size()) {
      cursor_ = Cursor::At;
      cursorRecord_ = index->sorted[at];
    } else {
      cursor_ = Cursor::PastEnd;
    }
  }
  return false;
}

std::vector<uint32_t> INDEXEDRAMDBF::INDEXRECORDS(int nField) {
  Index* index = indexOf(nField);
  if (!index) return {};
  settle(*index);
  return index->sorted;
}

}  // namespace mv
