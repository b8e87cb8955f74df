// The ordered collections of the dictionary engine: CHive (unique keys) and Affix (equal keys allowed),
// both a red-black search tree over one growable node table addressed by slot number, with a position
// table that keeps the entries in the order of addition, a key-order walk and a listing by phonetic key.
// CNode is the free-slot pool behind the node table.
//
// Each entry holds a key, an item and a phonetic key (automation values; texts are kept compactly). Keys
// are compared as texts, code unit by code unit (binary, case-sensitive); CompareMode is only stored.
//
// Rules it keeps:
// - slot 0 is the sentinel (links 0, black); the root is black, no red node has a red child, every path
//   down to the sentinel passes the same number of black nodes, keys ascend in order (CHive: strictly);
// - positions are 1..Count without holes; a slot never changes while its entry lives;
// - the observable bounds follow the original tables: the node table spans slots 0..U and grows to
//   U + 1000 (CHive) or round(U x growth) (Affix) when a slot beyond U is handed out, the position table
//   to U + 1002 / round(U x growth + 2); xmItem beyond U fails with error 9 and mItem scans 0..U. The
//   memory below those bounds grows geometrically, so 330,000 additions take amortised constant time;
// - the walk stack grows with the tree, so a walk never fails on a large collection;
// - faults are raised as AutomationError ("CHive." / "Affix." + routine) when RaiseError is true, else
//   recorded in Errors with the bare routine name; Init with a size below 1 or a growth factor below 1
//   fails with error 5 and changes nothing;
// - used on one thread, without locks; the walk state is shared by all callers of one collection.
#pragma once

#include "spellcheck/engine/error_collection.h"
#include "spellcheck/engine/variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv::spellcheck {

// Fault numbers of the ordered collections: the automation object-error base plus 5000 plus the code.
inline constexpr int32_t kErrHiveInvalidIndex = static_cast<int32_t>(0x80041389u);  // code 1
inline constexpr int32_t kErrHiveKeyNotFound = static_cast<int32_t>(0x8004138Au);   // code 2
inline constexpr int32_t kErrHiveDuplicateKey = static_cast<int32_t>(0x80041390u);  // code 8

// Free-slot pool: a singly linked list over slots 1..M. Slots are taken from and returned to the head,
// so the slot freed last is reused first; an exhausted pool grows to round(g x M) (halves to even).
class CNode {
 public:
  void Init(int32_t initialSize, float growthFactor);
  int32_t Alloc();
  void Free(int32_t slot);
  int32_t size() const { return static_cast<int32_t>(next_.size()) - 1; }  // M
  int32_t head() const { return head_; }

 private:
  std::vector<int32_t> next_;  // index 0 unused
  int32_t head_ = 0;
  float growth_ = 1.5f;
};

class OrderedCollection : public AutomationObject {
 public:
  OrderedCollection(const OrderedCollection&) = delete;
  OrderedCollection& operator=(const OrderedCollection&) = delete;
  ~OrderedCollection() override;

  // Where faults are recorded (empty until the collection initialises or records a fault).
  std::shared_ptr<CErrorCollection> Errors() const { return errors_; }
  void setErrors(std::shared_ptr<CErrorCollection> errors) { errors_ = std::move(errors); }
  bool RaiseError() const { return raiseError_; }
  void setRaiseError(bool raise) { raiseError_ = raise; }
  // Consulted only by setKey.
  bool AllowDuplicate() const { return allowDuplicate_; }
  void setAllowDuplicate(bool allow) { allowDuplicate_ = allow; }

  // A new random identifier as 38-character braced upper-case text.
  std::u16string CreateGUIDKey() const;
  // Inserts an entry; the result is always Empty. CHive: a key already present changes nothing. The
  // search text is the key's text when the key holds text, else "".
  // The texts are taken over (moved), so a caller that hands temporaries copies nothing.
  Variant Add(std::u16string Item, Variant Key = Variant(), std::u16string metaph = {});
  // Room for this many entries in all, so a filling that knows its size moves no node (not observable:
  // the table bounds above stay as they are).
  void reserve(size_t entries);
  // Deletes the entry vKey names; returns its former position, 0 (and error 1 "Remove") if none.
  int32_t Remove(const Variant& KeyVal);
  // Key-order walk: the key goes into KeyVal, the item is returned; exhausted: error 2 "GetNextNode",
  // KeyVal and the result Empty. KeyVal's value in is not read.
  Variant FindFirst(Variant& KeyVal);
  Variant FindNext(Variant& KeyVal);
  void Init(int32_t InitialAllocVal, float GrowthFactorVal);
  // Back to the created state (the growth factor stays); always 0.
  int32_t Clear();
  bool Exist(const Variant& vKey);
  // The entry's item ("#" for an empty one), Null when vKey names none.
  Variant Item(const Variant& vKey);
  // Item and whether Itemkey finds the key, for a key text without the copies a Variant argument
  // costs: the look-ups of the affix rules and the suggestions make many of them.
  Variant itemOfText(const std::u16string& text) const;
  bool hasKey(const std::u16string& text) const { return findNode(text) != 0; }
  void setItem(const Variant& vKey, const Variant& value);
  // The keys of all slots 0..U whose phonetic key equals vKey, in slot order, joined with ",".
  Variant mItem(const Variant& vKey) const;
  // Overwrites the key of the entry vKey names in place (not with an object reference).
  void setmItem(const Variant& vKey, const Variant& value);
  // The key stored in slot vKey (a slot number, not a position); outside 0..U fails with error 9.
  Variant xmItem(const Variant& vKey) const;
  // The key at position Index; outside 1..Count: error 1 "Key[Read]" and Empty.
  Variant Key(int32_t Index);
  // Overwrites the key at position Index in place; error 1 "Key[Assign]" out of range, error 8 when the
  // new key is present and AllowDuplicate is false.
  void setKey(int32_t Index, const Variant& value);
  int32_t Count() const { return count_; }
  int32_t CompareMode() const { return compareMode_; }
  void setCompareMode(int32_t mode) { compareMode_ = mode; }
  // As Item, but the entry's key ("#" for an empty one).
  Variant Itemkey(const Variant& vKey);

  // Inspection for tests and benchmarks: the tables' upper bounds (-1 / 0 before initialisation), the
  // slot at a position, and a full check of the tree and position invariants (false with a reason).
  int32_t nodeTableUpperBound() const { return static_cast<int32_t>(nodes_.size()) - 1; }
  int32_t positionTableUpperBound() const { return positions_.empty() ? 0 : static_cast<int32_t>(positions_.size()) - 1; }
  int32_t poolSize() const { return pool_ ? pool_->size() : 0; }
  int32_t slotAt(int32_t position) const;
  // No key ever stored since the last Clear is longer than this (a bound: removals do not lower it).
  size_t longestKeyBound() const { return longestKey_; }
  bool checkInvariants(std::string* why) const;

 protected:
  OrderedCollection(bool equalKeys, const char16_t* className);

 private:
  // One value of an entry in 16 bytes: a text of up to seven code units in place, a longer one in one
  // allocation of its exact length, any other automation value behind a pointer. A dictionary's texts
  // are nearly all short, so an entry costs a third of what three Variants in place would.
  class Cell {
   public:
    Cell() { units_[kTag] = kEmpty; }
    static_assert(sizeof(char16_t*) <= 8);
    Cell(const Cell& other);
    Cell(Cell&& other) noexcept;
    Cell& operator=(const Cell& other);
    Cell& operator=(Cell&& other) noexcept;
    ~Cell() { release(); }

    void setText(std::u16string_view text);
    void set(Variant value);
    bool isText() const { return units_[kTag] <= kInlineMax || units_[kTag] == kHeap; }
    bool isEmpty() const { return units_[kTag] == kEmpty; }
    // The text (isText only).
    std::u16string_view text() const;
    // The key's text as the tree orders it: a text, a number's or Boolean's text, else "".
    std::u16string_view orderText(std::u16string& scratch) const;
    // Empty, or a text without code units.
    bool emptyValue() const { return isEmpty() || units_[kTag] == 0; }
    Variant toVariant() const;

   private:
    // Unit 7 tells the kind: 0..7 a text of that many code units in units 0..6; kHeap a pointer
    // (units 0..3) and a length (units 4..5); kOther a pointer to a Variant; kEmpty nothing.
    static constexpr size_t kTag = 7;
    static constexpr char16_t kInlineMax = 7;
    static constexpr char16_t kHeap = 8;
    static constexpr char16_t kOther = 9;
    static constexpr char16_t kEmpty = 10;
    void release();
    void copyFrom(const Cell& other);
    template <typename T>
    T* pointer() const;
    static constexpr size_t kUnits = 8;
    alignas(8) char16_t units_[kUnits] = {};
  };

  struct Node {
    int32_t child[2] = {0, 0};  // left, right
    int32_t parent = 0;
    uint8_t colour = 0;  // 1 red, 0 black
    uint64_t prefix = 0;  // the key's first four code units (see prefixOf)
    Cell key;
    Cell item;
    Cell metaph;
  };

  void report(int code, const char16_t* source);
  int32_t GetIndex(const Variant& vKey);
  int32_t findNode(const std::u16string& text) const;
  int32_t positionOf(int32_t slot) const;
  int32_t GetNextNode();
  void rotate(int32_t x, int d);
  void insertRepair(int32_t x);
  void deleteRepair(int32_t x);
  void growTables(int32_t slot);
  int32_t greatestSlot();
  int compareKey(const std::u16string& text, uint64_t prefix, int32_t slot) const;
  void storeKey(int32_t slot, Variant key);
  bool red(int32_t slot) const { return nodes_[static_cast<size_t>(slot)].colour == 1; }
  Node& node(int32_t slot) { return nodes_[static_cast<size_t>(slot)]; }
  const Node& node(int32_t slot) const { return nodes_[static_cast<size_t>(slot)]; }

  const bool equalKeys_;
  const char16_t* const className_;
  std::shared_ptr<CErrorCollection> errors_;
  bool raiseError_ = false;
  bool allowDuplicate_ = false;
  double growth_ = 1.5;
  int32_t initialAlloc_ = 100;
  std::vector<int32_t> walkStack_;
  int32_t walkCursor_ = 0;
  int32_t root_ = 0;
  std::unique_ptr<CNode> pool_;
  int32_t count_ = 0;
  std::vector<Node> nodes_;         // slots 0..U
  std::vector<int32_t> positions_;  // positions 1..P, index 0 unused
  int32_t compareMode_ = 1;
  size_t longestKey_ = 0;
  int32_t greatest_ = 0;  // the slot of the greatest key, 0 when not known
};

// Unique keys; 8/16/32-bit integer arguments of Item, Itemkey, Exist, Remove and the writers are
// positions, every other value a key.
class CHive : public OrderedCollection {
 public:
  CHive() : OrderedCollection(false, u"CHive") {}
};

// Equal keys follow each other in insertion order; every argument is looked up as a key (only Key takes
// a position); a look-up among equal keys yields the first one met on the way down from the root.
class Affix : public OrderedCollection {
 public:
  Affix() : OrderedCollection(true, u"Affix") {}
};

}  // namespace mv::spellcheck
