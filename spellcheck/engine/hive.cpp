// The ordered collections on a node pool; see hive.h.
#include "spellcheck/engine/hive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace mv::spellcheck {
namespace {

// Round to nearest, halves to even (the runtime's conversion to a whole number).
int64_t roundHalfEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// Leaves room below INT32_MAX for the extra entry that callers add for slot 0. Only the upper end
// is capped.
int64_t clampSlot(int64_t v) { return v > INT32_MAX - 2 ? INT32_MAX - 2 : v; }

// Grows a table to n entries; the memory below the table's bound doubles, so repeated small steps of
// the bound cost amortised constant time.
template <typename T>
void growTo(std::vector<T>& table, size_t n) {
  // Tables never shrink here. The size ends at exactly n, because it serves as the table's bound,
  // while only the capacity doubles: with room for 1001 entries, n = 1002 reserves 2002. New
  // entries are value-initialised, so new positions read 0.
  if (n <= table.size()) return;
  if (n > table.capacity()) table.reserve(std::max(n, table.capacity() * 2));
  table.resize(n);
}

// The result refers either to the text inside v or to scratch, so it is valid only while both stay
// unchanged.
const std::u16string& textOrEmpty(const Variant& v, std::u16string& scratch) {
  if (v.isText()) return v.text();
  scratch.clear();
  switch (v.type()) {
    case VariantType::Null:
    case VariantType::Object:
    case VariantType::StringArray: break;  // no text: orders as ""
    default: scratch = v.toText(); break;
  }
  return scratch;
}

// Only these integer types are taken as a position; a floating-point number or the text "3" is
// looked up as a key.
bool isPosition(const Variant& v) {
  return v.type() == VariantType::UI1 || v.type() == VariantType::I2 || v.type() == VariantType::I4;
}

// The first four code units of a key, the first in the high bits, shorter keys filled with 0: two
// different prefixes order as their keys do, so most steps down the tree need not read the key itself.
uint64_t prefixOf(std::u16string_view text) {
  // "ab" gives 0x0061006200000000. Equal prefixes prove nothing about the whole keys, since
  // "spell" and "spelt" share theirs, so compareKey reads the texts in that case.
  uint64_t prefix = 0;
  for (size_t i = 0; i < 4; ++i) prefix = (prefix << 16) | (i < text.size() ? text[i] : 0);
  return prefix;
}

}  // namespace

// ---- Cell --------------------------------------------------------------------------------------------

template <typename T>
T* OrderedCollection::Cell::pointer() const {
  // The pointer lies in the bytes of a char16_t array, so it is copied out rather than read
  // through a cast, which would break the aliasing rules. The tag must already have shown which
  // type it points to.
  T* p = nullptr;
  std::memcpy(&p, units_, sizeof p);
  return p;
}

// The tag alone says what the cell owns, and setting it to kEmpty makes a second release harmless.
// The old pointer units stay behind as dead bytes.
void OrderedCollection::Cell::release() {
  if (units_[kTag] == kHeap) {
    delete[] pointer<char16_t>();
  } else if (units_[kTag] == kOther) {
    delete pointer<Variant>();
  }
  units_[kTag] = kEmpty;
}

// A text of up to kInlineMax units lies in the cell itself with its length as the tag. A longer
// one lies on the heap, with the pointer at unit 0, a 32-bit length at unit 4 (byte 8, behind a
// 64-bit pointer) and the tag kHeap. Neither form has a terminator.
void OrderedCollection::Cell::setText(std::u16string_view text) {
  // The new units are made before the old text goes, so a text taken from this cell stays valid.
  char16_t made[kUnits] = {};
  if (text.size() <= kInlineMax) {
    std::copy(text.begin(), text.end(), made);
    made[kTag] = static_cast<char16_t>(text.size());
  } else {
    auto* chars = new char16_t[text.size()];
    std::copy(text.begin(), text.end(), chars);
    const auto length = static_cast<uint32_t>(text.size());  // a key or item is far below 4 G units
    std::memcpy(made, &chars, sizeof chars);
    std::memcpy(made + 4, &length, sizeof length);
    made[kTag] = kHeap;
  }
  release();
  std::copy(std::begin(made), std::end(made), units_);
}

void OrderedCollection::Cell::set(Variant value) {
  if (value.isText()) {
    setText(value.text());
  } else if (value.isEmpty()) {
    release();
  } else {
    // Allocated before the release, so a failed allocation leaves the cell with its old value.
    auto* other = new Variant(std::move(value));
    release();
    std::memcpy(units_, &other, sizeof other);
    units_[kTag] = kOther;
  }
}

// The cell must hold text. An inline text is viewed inside the cell, so moving or changing the
// cell ends the view; this matters when the node table grows.
std::u16string_view OrderedCollection::Cell::text() const {
  const char16_t tag = units_[kTag];
  if (tag <= kInlineMax) return {units_, tag};
  uint32_t length = 0;
  std::memcpy(&length, units_ + 4, sizeof length);
  return {pointer<char16_t>(), length};
}

// An empty cell orders as "". The view may point into scratch, so comparing two cells at once
// takes two scratch strings, as checkInvariants does.
std::u16string_view OrderedCollection::Cell::orderText(std::u16string& scratch) const {
  if (isText()) return text();
  if (units_[kTag] != kOther) return {};
  return textOrEmpty(*pointer<Variant>(), scratch);
}

Variant OrderedCollection::Cell::toVariant() const {
  if (isText()) return Variant(std::u16string(text()));
  if (units_[kTag] == kOther) return *pointer<Variant>();
  return Variant();
}

// Heap texts and Variants are duplicated so that each cell owns its own. The plain copy of units
// in the last branch frees nothing, so the caller must have released this cell before.
void OrderedCollection::Cell::copyFrom(const Cell& other) {
  if (other.units_[kTag] == kHeap) {
    setText(other.text());
  } else if (other.units_[kTag] == kOther) {
    set(*other.pointer<Variant>());
  } else {
    std::copy(std::begin(other.units_), std::end(other.units_), units_);
  }
}

OrderedCollection::Cell::Cell(const Cell& other) {
  // copyFrom can reach release, which reads the tag, so the tag must be valid first.
  units_[kTag] = kEmpty;
  copyFrom(other);
}

OrderedCollection::Cell::Cell(Cell&& other) noexcept {
  std::copy(std::begin(other.units_), std::end(other.units_), units_);
  // Ownership passes with the tag: the source still holds the pointer's bytes, but its destructor
  // must not free them.
  other.units_[kTag] = kEmpty;
}

OrderedCollection::Cell& OrderedCollection::Cell::operator=(const Cell& other) {
  // Without this test, assigning a cell to itself would free the text before copying it.
  if (this != &other) {
    release();
    copyFrom(other);
  }
  return *this;
}

OrderedCollection::Cell& OrderedCollection::Cell::operator=(Cell&& other) noexcept {
  if (this != &other) {
    release();
    std::copy(std::begin(other.units_), std::end(other.units_), units_);
    other.units_[kTag] = kEmpty;
  }
  return *this;
}

// ---- CNode -------------------------------------------------------------------------------------------

void CNode::Init(int32_t initialSize, float growthFactor) {
  // The free slots form a chain through next_, ended by 0, which is why slot 0 is never handed
  // out. Three slots give next_ = {0, 2, 3, 0} with head_ 1.
  next_.assign(static_cast<size_t>(initialSize) + 1, 0);
  for (int32_t i = 1; i < initialSize; ++i) next_[static_cast<size_t>(i)] = i + 1;
  head_ = initialSize > 0 ? 1 : 0;
  growth_ = growthFactor;
}

// Takes the head of the free chain, so the slot freed last is reused first. The table grows only
// when the chain is empty: from 3 slots with factor 2 it becomes 6, chained 4, 5, 6, 0; slot 4 is
// returned and head_ is 5.
int32_t CNode::Alloc() {
  if (head_ == 0) {
    const int32_t upper = size();
    int64_t grown = clampSlot(roundHalfEven(static_cast<double>(growth_) * upper));
    if (grown <= upper) grown = upper + 1;  // a factor that does not enlarge still makes progress
    growTo(next_, static_cast<size_t>(grown) + 1);
    for (int64_t i = upper + 1; i < grown; ++i) next_[static_cast<size_t>(i)] = static_cast<int32_t>(i + 1);
    next_[static_cast<size_t>(grown)] = 0;
    head_ = upper + 1;
  }
  const int32_t slot = head_;
  head_ = next_[static_cast<size_t>(slot)];
  return slot;
}

// Slots outside the table are ignored. A slot must be in use when it is freed, because pushing it
// twice would close the chain into a ring and Alloc would hand it out twice.
void CNode::Free(int32_t slot) {
  if (slot < 1 || slot > size()) return;
  next_[static_cast<size_t>(slot)] = head_;
  head_ = slot;
}

// ---- OrderedCollection ---------------------------------------------------------------------------------

OrderedCollection::OrderedCollection(bool equalKeys, const char16_t* className)
    : equalKeys_(equalKeys), className_(className) {}

OrderedCollection::~OrderedCollection() { Clear(); }

// Either throws or records, depending on raiseError_. After recording, control returns to the
// caller, which must then give its own neutral answer. Codes other than 1 and 2 count as a
// duplicate key. The class name goes only into a thrown error's source.
void OrderedCollection::report(int code, const char16_t* source) {
  int32_t number = 0;
  const char16_t* message = u"";
  switch (code) {
    case 1: number = kErrHiveInvalidIndex; message = u"Invalid Index."; break;
    case 2: number = kErrHiveKeyNotFound; message = u"Key not Found in the Hive."; break;
    default: number = kErrHiveDuplicateKey; message = u"Duplicate Key."; break;
  }
  if (raiseError_) throw AutomationError(number, std::u16string(className_) + u"." + source, message);
  // Clear drops the list, so a fault reported before the next Init needs a new one.
  if (!errors_) errors_ = std::make_shared<CErrorCollection>();
  errors_->Add(number, source, message, u"", u"");
}

std::u16string OrderedCollection::CreateGUIDKey() const {
  std::random_device device;
  unsigned char bytes[16];
  for (auto& b : bytes) b = static_cast<unsigned char>(device() & 0xFF);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4 (random)
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters, plus the terminator that snprintf
  // writes and the returned string leaves out.
  char text[39];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return std::u16string(text, text + 38);
}

void OrderedCollection::Init(int32_t InitialAllocVal, float GrowthFactorVal) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // too.
  if (InitialAllocVal < 1 || !(GrowthFactorVal >= 1.0f) || !std::isfinite(GrowthFactorVal)) {
    throw AutomationError::standard(kErrInvalidCall, std::u16string(className_) + u".Init");
  }
  growth_ = GrowthFactorVal;
  // Slot 0 is the sentinel that stands for "no node", so slots run from 1. The position table gets
  // one entry more than the node table: 10 slots give nodes 0 to 10 and positions 0 to 11, the
  // margin checkInvariants asks for.
  nodes_.assign(static_cast<size_t>(InitialAllocVal) + 1, Node{});
  positions_.assign(static_cast<size_t>(InitialAllocVal) + 2, 0);
  root_ = 0;
  greatest_ = 0;
  pool_ = std::make_unique<CNode>();
  pool_->Init(InitialAllocVal, GrowthFactorVal);
  errors_ = std::make_shared<CErrorCollection>();
  walkStack_.clear();
  walkCursor_ = 0;
  count_ = 0;
}

// A null pool_ marks a collection that is not set up, and the next Add then runs Init again with
// the growth factor still held in growth_. Recorded errors and a walk in progress go as well. The
// answer is always 0.
int32_t OrderedCollection::Clear() {
  if (!pool_) return 0;
  pool_.reset();
  errors_.reset();
  nodes_.clear();
  positions_.clear();
  root_ = 0;
  greatest_ = 0;
  count_ = 0;
  longestKey_ = 0;
  walkStack_.clear();
  walkCursor_ = 0;
  return 0;
}

// Keeps the key, its prefix and longestKey_ in step; a key set without its prefix would send
// findNode down the wrong branch. longestKey_ only rises here, so it is a bound and not
// necessarily the length of a key still present.
void OrderedCollection::storeKey(int32_t slot, Variant key) {
  greatest_ = 0;  // an overwritten key may change which node is the greatest
  Node& n = node(slot);
  n.key.set(std::move(key));
  std::u16string scratch;
  const std::u16string_view text = n.key.orderText(scratch);
  n.prefix = prefixOf(text);
  longestKey_ = std::max(longestKey_, text.size());
}

// Negative when text orders before the slot's key. The short path needs no access to the key's
// characters and decides whenever the prefixes differ.
int OrderedCollection::compareKey(const std::u16string& text, uint64_t prefix, int32_t slot) const {
  const uint64_t theirs = node(slot).prefix;
  if (prefix != theirs) return prefix < theirs ? -1 : 1;
  const Cell& key = node(slot).key;
  if (key.isText()) return text.compare(key.text());
  std::u16string scratch;
  return text.compare(key.orderText(scratch));
}

// Among equal keys it answers the one nearest the root, which need not be the one added first.
int32_t OrderedCollection::findNode(const std::u16string& text) const {
  const uint64_t prefix = prefixOf(text);
  int32_t x = root_;
  while (x != 0) {
    const int c = compareKey(text, prefix, x);
    if (c == 0) return x;
    x = c < 0 ? node(x).child[0] : node(x).child[1];
  }
  return 0;
}

// Answers a slot, not a position, and 0 for none. With unique keys an integer names a position;
// with equal keys allowed it is read as key text instead. A position out of range is reported, a
// key that is not found is not.
int32_t OrderedCollection::GetIndex(const Variant& vKey) {
  if (!equalKeys_ && isPosition(vKey)) {
    const int32_t p = vKey.toInt32();
    if (p < 1 || p > count_) {
      report(1, u"GetIndex");
      return 0;
    }
    return positions_[static_cast<size_t>(p)];
  }
  return findNode(vKey.toText());
}

int32_t OrderedCollection::positionOf(int32_t slot) const {
  // Without entries the table itself may be empty, and the pointer past its first entry would then
  // be invalid.
  if (count_ == 0) return 0;
  const int32_t* first = positions_.data() + 1;
  const int32_t* last = first + count_;
  // A linear search, since nodes do not store their position; removal therefore costs time
  // proportional to the count.
  const int32_t* at = std::find(first, last, slot);
  return at == last ? 0 : static_cast<int32_t>(at - first) + 1;
}

// With equal keys the tables grow by the factor, otherwise by a fixed step: a bound of 100 becomes
// 1100 for nodes and 1102 for positions.
void OrderedCollection::growTables(int32_t slot) {
  const int32_t upper = nodeTableUpperBound();
  int64_t nodesTo = 0;
  int64_t positionsTo = 0;
  if (equalKeys_) {
    nodesTo = roundHalfEven(upper * growth_);
    positionsTo = roundHalfEven(upper * growth_ + 2);
  } else {
    nodesTo = static_cast<int64_t>(upper) + 1000;
    positionsTo = static_cast<int64_t>(upper) + 1002;
  }
  // A small factor may not reach the slot just allocated: 10 slots with factor 1 stay at 10 while
  // slot 11 is wanted.
  nodesTo = clampSlot(std::max<int64_t>(nodesTo, slot));
  positionsTo = clampSlot(std::max<int64_t>(positionsTo, nodesTo + 1));
  growTo(nodes_, static_cast<size_t>(nodesTo) + 1);
  growTo(positions_, static_cast<size_t>(positionsTo) + 1);
}

// greatest_ caches the rightmost node, with 0 meaning unknown. Changes that could make it stale
// set it to 0, and the walk to the right is done again only when it is next needed.
int32_t OrderedCollection::greatestSlot() {
  if (greatest_ == 0 && root_ != 0) {
    greatest_ = root_;
    while (node(greatest_).child[1] != 0) greatest_ = node(greatest_).child[1];
  }
  return root_ == 0 ? 0 : greatest_;
}

void OrderedCollection::reserve(size_t entries) {
  // The tables run up to 1,000 slots ahead of the entries (CHive), so that much more room is kept.
  nodes_.reserve(entries + 1002);
  positions_.reserve(entries + 1004);
}

Variant OrderedCollection::Add(std::u16string Item, Variant Key, std::u16string metaph) {
  if (!pool_) Init(initialAlloc_, static_cast<float>(growth_));
  static const std::u16string kNoText;
  const std::u16string& search = Key.isText() ? Key.text() : kNoText;
  const uint64_t prefix = prefixOf(search);
  int32_t parent = 0;
  int side = 0;  // the side of parent the new node goes to: 0 left (less), 1 right
  // A key not below the greatest goes right of it, where the descent would lead: a filling in key
  // order then takes no descent at all.
  bool newGreatest = false;
  if (const int32_t last = greatestSlot(); last != 0) {
    const int c = compareKey(search, prefix, last);
    // A duplicate is dropped without a report, and the answer is Empty just as after an insertion.
    if (c == 0 && !equalKeys_) return Variant();
    if (c > 0 || (c == 0 && equalKeys_)) {
      parent = last;
      side = 1;
      newGreatest = true;
    }
  }
  for (int32_t x = newGreatest ? 0 : root_; x != 0;) {
    const int c = compareKey(search, prefix, x);
    if (c == 0 && !equalKeys_) return Variant();
    parent = x;
    // Equal keys go right, so a walk in key order meets them in the order they were added.
    side = c < 0 ? 0 : 1;
    x = node(x).child[side];
  }
  // Taken only after the duplicate tests, so a dropped key uses up no slot.
  const int32_t slot = pool_->Alloc();
  if (slot > nodeTableUpperBound()) growTables(slot);
  // The reference must be taken after growTables, which may move the whole node table.
  Node& n = node(slot);
  n.parent = parent;
  n.child[0] = 0;
  n.child[1] = 0;
  n.colour = 1;
  n.metaph.setText(metaph);
  // This also resets greatest_, so the new greatest can only be noted after it, at the end.
  storeKey(slot, std::move(Key));
  n.item.setText(Item);
  ++count_;
  if (static_cast<size_t>(count_) >= positions_.size()) growTo(positions_, static_cast<size_t>(count_) + 2);
  positions_[static_cast<size_t>(count_)] = slot;
  if (parent == 0) {
    root_ = slot;
    newGreatest = true;
  } else {
    node(parent).child[side] = slot;
  }
  insertRepair(slot);  // rotations keep the greatest node where it is
  if (newGreatest) greatest_ = slot;
  return Variant();
}

// Rotation at x towards side d (0: left, the right child rises; 1: right, the left child rises).
void OrderedCollection::rotate(int32_t x, int d) {
  const int o = 1 - d;
  const int32_t y = node(x).child[o];
  if (y == 0) return;
  node(x).child[o] = node(y).child[d];
  // The sentinel's parent must stay untouched here: during a removal it holds the place where
  // deleteRepair is working.
  if (node(y).child[d] != 0) node(node(y).child[d]).parent = x;
  const int32_t p = node(x).parent;
  node(y).parent = p;
  if (p == 0) {
    root_ = y;
  } else {
    node(p).child[x == node(p).child[0] ? 0 : 1] = y;
  }
  node(y).child[d] = x;
  node(x).parent = y;
}

// The new node is red, so the black counts are right and only a red parent can break a rule. A red
// parent is never the root, so the grandparent exists.
void OrderedCollection::insertRepair(int32_t x) {
  while (x != root_ && red(node(x).parent)) {
    const int32_t p = node(x).parent;
    const int32_t g = node(p).parent;
    const int d = p == node(g).child[0] ? 0 : 1;  // the parent's side
    const int o = 1 - d;
    const int32_t uncle = node(g).child[o];
    // With a red uncle, recolouring is enough for this level, but the grandparent turns red and
    // may now clash with its own parent, so the loop goes on from there.
    if (red(uncle)) {
      node(p).colour = 0;
      node(uncle).colour = 0;
      node(g).colour = 1;
      x = g;
    } else {
      // A node on the inner side is first turned to the outer side. x then names the former
      // parent, now the lower of the two red nodes, as the final rotation expects.
      if (x == node(p).child[o]) {
        x = p;
        rotate(x, d);
      }
      node(node(x).parent).colour = 0;
      node(node(node(x).parent).parent).colour = 1;
      rotate(node(node(x).parent).parent, o);
    }
  }
  // Recolouring may have reached the root; turning it black adds one to every path alike.
  node(root_).colour = 0;
  node(0).colour = 0;
}

// The paths through x lack one black node. x may be the sentinel, whose parent link Remove has set
// for this purpose. The loop moves the lack upwards or ends it by rotation; a red x simply turns
// black after the loop.
void OrderedCollection::deleteRepair(int32_t x) {
  auto setRed = [this](int32_t s) {
    if (s != 0) node(s).colour = 1;
  };
  while (x != root_ && !red(x)) {
    const int32_t p = node(x).parent;
    const int d = x == node(p).child[0] ? 0 : 1;  // the side of x
    const int o = 1 - d;
    int32_t w = node(p).child[o];
    // A red sibling is rotated above the parent, which leaves x with a black sibling for the cases
    // below.
    if (red(w)) {
      node(w).colour = 0;
      node(p).colour = 1;
      rotate(p, d);
      w = node(node(x).parent).child[o];
    }
    // With two black nephews the sibling can turn red. Both sides then lack one black node, so the
    // parent takes over the lack.
    if (!red(node(w).child[d]) && !red(node(w).child[o])) {
      setRed(w);
      x = node(x).parent;
    } else {
      // Only the nephew nearer to x is red; the rotation brings a red node to the far side, which
      // the last step needs.
      if (!red(node(w).child[o])) {
        node(node(w).child[d]).colour = 0;
        setRed(w);
        rotate(w, o);
        w = node(node(x).parent).child[o];
      }
      node(w).colour = node(node(x).parent).colour;
      node(node(x).parent).colour = 0;
      node(node(w).child[o]).colour = 0;
      rotate(node(x).parent, d);
      // The lack is settled; moving x to the root ends the loop.
      x = root_;
    }
  }
  node(x).colour = 0;
  node(0).colour = 0;
}

// Answers the position the entry had, or 0 when there was none. Later entries move up by one
// position.
int32_t OrderedCollection::Remove(const Variant& KeyVal) {
  greatest_ = 0;
  const int32_t z = GetIndex(KeyVal);
  if (z == 0) {
    report(1, u"Remove");
    return 0;
  }
  // y is the node that leaves the tree. With two children that is the successor, the leftmost node
  // of the right subtree, which has no left child and can be unlinked by joining its one child to
  // its parent.
  int32_t y = z;
  if (node(z).child[0] != 0 && node(z).child[1] != 0) {
    y = node(z).child[1];
    while (node(y).child[0] != 0) y = node(y).child[0];
  }
  const int32_t x = node(y).child[0] != 0 ? node(y).child[0] : node(y).child[1];
  const int32_t yParent = node(y).parent;
  node(x).parent = yParent;  // also for the sentinel: the repair starts from its parent
  if (yParent == 0) {
    root_ = x;
  } else if (y == node(yParent).child[0]) {
    node(yParent).child[0] = x;
  } else {
    node(yParent).child[1] = x;
  }
  int32_t p = 0;
  if (y != z) {
    // The successor's entry moves into slot z and keeps its position; the removed entry's position
    // now names slot y, which goes back to the pool.
    node(z).key = std::move(node(y).key);
    node(z).prefix = node(y).prefix;
    node(z).item = std::move(node(y).item);
    node(z).metaph = std::move(node(y).metaph);
    // Both positions are looked up before either is written. With z = 3 at position 1 and y = 7 at
    // position 4, position 1 then names 7 and position 4 names 3; closing position 1 leaves the
    // successor's entry in slot 3, so its slot number has changed.
    const int32_t pz = positionOf(z);
    const int32_t py = positionOf(y);
    if (pz != 0) positions_[static_cast<size_t>(pz)] = y;
    if (py != 0) positions_[static_cast<size_t>(py)] = z;
    p = pz;
  } else {
    p = positionOf(y);
  }
  // Taking out a red node changes no black count, so only a black one needs the repair.
  if (!red(y)) deleteRepair(x);
  Node& gone = node(y);
  gone.key = Cell();
  gone.prefix = 0;
  gone.item = Cell();
  gone.metaph = Cell();
  gone.child[0] = gone.child[1] = gone.parent = 0;
  gone.colour = 0;
  node(0).parent = 0;
  if (p != 0) {
    int32_t* table = positions_.data();
    // Closes the gap: with 5 entries and p = 2, the three entries 3 to 5 move to 2 to 4. The last
    // one is then set to 0, because unused positions must read 0.
    std::memmove(table + p, table + p + 1, sizeof(int32_t) * static_cast<size_t>(count_ - p));
    positions_[static_cast<size_t>(count_)] = 0;
    --count_;
  }
  pool_->Free(y);
  return p;
}

// One step of a walk in key order. The stack holds nodes whose left side is done or under way, and
// the cursor is the subtree to enter next. For root b with children a and c, the first call stacks
// b and a and answers a; the next two answer b and c. A further call reports code 2.
int32_t OrderedCollection::GetNextNode() {
  if (walkCursor_ == 0 && walkStack_.empty()) {
    report(2, u"GetNextNode");
    return 0;
  }
  while (walkCursor_ != 0) {
    walkStack_.push_back(walkCursor_);
    walkCursor_ = node(walkCursor_).child[0];
  }
  const int32_t s = walkStack_.back();
  walkStack_.pop_back();
  walkCursor_ = node(s).child[1];
  return s;
}

// Restarts the collection's single walk, so two interleaved walks would disturb each other.
Variant OrderedCollection::FindFirst(Variant& KeyVal) {
  walkStack_.clear();
  walkCursor_ = root_;
  return FindNext(KeyVal);
}

// When the walk is over, both the key and the answer are Empty, unless report throws first.
Variant OrderedCollection::FindNext(Variant& KeyVal) {
  const int32_t s = GetNextNode();
  if (s == 0) {
    KeyVal = Variant();
    return Variant();
  }
  KeyVal = node(s).key.toVariant();
  return node(s).item.toVariant();
}

// An integer position out of range goes through report, so with raising switched on this throws
// instead of answering false.
bool OrderedCollection::Exist(const Variant& vKey) { return GetIndex(vKey) != 0; }

// Null means no such entry, while "#" stands for an entry whose item is an empty value, so the two
// can be told apart.
Variant OrderedCollection::Item(const Variant& vKey) {
  const int32_t s = GetIndex(vKey);
  if (s == 0) return Variant::null();
  const Cell& item = node(s).item;
  return item.emptyValue() ? Variant(u"#") : item.toVariant();
}

// Takes the text as a key directly, so it never reads a position and never reports; the answers
// match those of Item.
Variant OrderedCollection::itemOfText(const std::u16string& text) const {
  const int32_t s = findNode(text);
  if (s == 0) return Variant::null();
  const Cell& item = node(s).item;
  return item.emptyValue() ? Variant(u"#") : item.toVariant();
}

Variant OrderedCollection::Itemkey(const Variant& vKey) {
  const int32_t s = GetIndex(vKey);
  if (s == 0) return Variant::null();
  const Cell& key = node(s).key;
  return key.emptyValue() ? Variant(u"#") : key.toVariant();
}

void OrderedCollection::setItem(const Variant& vKey, const Variant& value) {
  const int32_t s = GetIndex(vKey);
  if (s != 0) node(s).item.set(value);
}

// Scans the whole node table and joins the keys of all matches with "," in slot order, not key
// order. With want empty, cells that hold nothing match as well, which includes unused slots and
// adds empty parts to the list.
Variant OrderedCollection::mItem(const Variant& vKey) const {
  std::u16string want;
  try {
    want = vKey.toText();
  } catch (const AutomationError&) {
    return Variant(u"");  // Null or an object equals no phonetic key
  }
  std::u16string result;
  bool first = true;
  std::u16string scratch;
  const int32_t upper = nodeTableUpperBound();
  for (int32_t s = 0; s <= upper; ++s) {
    const Node& n = node(s);
    const bool match = n.metaph.isText() ? n.metaph.text() == want : (n.metaph.isEmpty() && want.empty());
    if (!match) continue;
    if (!first) result += u',';
    first = false;
    result += n.key.orderText(scratch);
  }
  return Variant(std::move(result));
}

void OrderedCollection::setmItem(const Variant& vKey, const Variant& value) {
  const int32_t s = GetIndex(vKey);
  if (s != 0 && !value.isObject()) storeKey(s, value);
}

// Takes a raw slot number, not a position. An unused slot reads as Empty; only a number outside
// the table fails.
Variant OrderedCollection::xmItem(const Variant& vKey) const {
  const int32_t s = vKey.toInt32();
  if (s < 0 || s > nodeTableUpperBound()) throw AutomationError::standard(kErrSubscript);
  return node(s).key.toVariant();
}

Variant OrderedCollection::Key(int32_t Index) {
  if (Index < 1 || Index > count_) {
    report(1, u"Key[Read]");
    return Variant();
  }
  return node(positions_[static_cast<size_t>(Index)]).key.toVariant();
}

void OrderedCollection::setKey(int32_t Index, const Variant& value) {
  if (Index < 1 || Index > count_) {
    report(1, u"Key[Assign]");
    return;
  }
  if (value.isObject()) return;
  // allowDuplicate_ rules this test, separately from equalKeys_, which Add and GetIndex go by.
  if (!allowDuplicate_ && findNode(value.toText()) != 0) {
    report(8, u"Key[Assign]");
    return;
  }
  storeKey(positions_[static_cast<size_t>(Index)], value);
}

// Unlike Key, a position out of range quietly gives 0, the number no entry has.
int32_t OrderedCollection::slotAt(int32_t position) const {
  if (position < 1 || position > count_) return 0;
  return positions_[static_cast<size_t>(position)];
}

// Checks the tree, the prefixes and the position table, stopping at the first broken rule and
// naming it in why when that is given. Nothing is changed.
bool OrderedCollection::checkInvariants(std::string* why) const {
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (nodes_.empty()) {
    if (count_ != 0 || root_ != 0) return fail("no node table but entries");
    return true;
  }
  const int32_t upper = nodeTableUpperBound();
  if (node(0).child[0] != 0 || node(0).child[1] != 0 || node(0).colour != 0) return fail("sentinel changed");
  if (positionTableUpperBound() < upper + 1) return fail("position table too small");
  if (root_ != 0 && (red(root_) || node(root_).parent != 0)) return fail("root red or with a parent");
  std::vector<char> inTree(static_cast<size_t>(upper) + 1, 0);
  // In-order walk with black heights checked per leaf.
  std::vector<std::pair<int32_t, int>> stack;  // slot, black count above it
  int32_t cur = root_;
  int blackAbove = 0;
  int leafBlack = -1;
  int32_t seen = 0;
  int32_t previous = 0;
  std::u16string scratchA;
  std::u16string scratchB;
  while (cur != 0 || !stack.empty()) {
    while (cur != 0) {
      if (cur < 1 || cur > upper) return fail("slot out of range");
      // Also guarantees an end to the walk, since a link leading back up would otherwise loop
      // forever.
      if (inTree[static_cast<size_t>(cur)]) return fail("slot reached twice");
      inTree[static_cast<size_t>(cur)] = 1;
      const Node& n = node(cur);
      if (n.colour == 1 && (red(n.child[0]) || red(n.child[1]))) return fail("red node with a red child");
      if (n.prefix != prefixOf(n.key.orderText(scratchA))) return fail("key prefix out of date");
      if (n.child[0] != 0 && node(n.child[0]).parent != cur) return fail("left child's parent link");
      if (n.child[1] != 0 && node(n.child[1]).parent != cur) return fail("right child's parent link");
      const int below = blackAbove + (n.colour == 0 ? 1 : 0);
      // Every node lacking a child ends a path, and all such paths must pass the same number of
      // black nodes. The first one found sets the number; -1 means none yet.
      if (n.child[0] == 0 || n.child[1] == 0) {
        if (leafBlack < 0) leafBlack = below;
        if (below != leafBlack) return fail("black heights differ");
      }
      stack.emplace_back(cur, below);
      cur = n.child[0];
      blackAbove = below;
    }
    auto [s, below] = stack.back();
    stack.pop_back();
    ++seen;
    if (previous != 0) {
      const std::u16string_view a = node(previous).key.orderText(scratchA);
      const std::u16string_view b = node(s).key.orderText(scratchB);
      const int c = a.compare(b);
      if (c > 0 || (c == 0 && !equalKeys_)) return fail("keys out of order");
    }
    previous = s;
    cur = node(s).child[1];
    blackAbove = below;
  }
  if (seen != count_) return fail("tree holds " + std::to_string(seen) + " entries, Count " + std::to_string(count_));
  std::vector<char> listed(static_cast<size_t>(upper) + 1, 0);
  // The tree was just found to hold count_ entries, so count_ distinct slots of the tree mean that
  // each entry has exactly one position.
  for (int32_t p = 1; p <= count_; ++p) {
    const int32_t s = positions_[static_cast<size_t>(p)];
    if (s < 1 || s > upper || !inTree[static_cast<size_t>(s)] || listed[static_cast<size_t>(s)]) {
      return fail("position " + std::to_string(p) + " names a wrong slot");
    }
    listed[static_cast<size_t>(s)] = 1;
  }
  for (size_t p = static_cast<size_t>(count_) + 1; p < positions_.size(); ++p) {
    if (positions_[p] != 0) return fail("unused position not 0");
  }
  return true;
}

}  // namespace mv::spellcheck
