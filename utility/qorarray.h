// QORARRAY: an array of values with a cursor in the manner of a table server: a position, a begin flag
// and an end flag, and operations to move, search, sort, insert and delete. Positions count from 1;
// position 0 in GOTO, GET, PUT, SET, REPLACE, DEL and DELETE means the current element. Operations
// that cannot act answer false, 0 or NIL; nothing here reports an error except the size limit.
//
// The contents array is shared, never copied: an array handed in (constructor, CONTENTS, FILLUSING, or
// the array of another container) stays the same object, and a change made through the container is
// seen by every holder of it. SIZE is the container's own count: a caller that changes a shared array
// directly leaves it stale, but no operation ever reads or writes outside the array (an element that
// is not there reads as NIL and is not written).
//
// At most kMaxElements (65535) elements, the width of size and position: ADD, APPEND, INS and a
// contents array longer than that are refused with the runtime's numeric-overflow error, raised to the
// error handler in force (platform/table/failure.h) and returned; the container stays as it was.
//
// Every operation is virtual, and the compound ones (DEL, DELETE, GET, PUT, SET, REPLACE, INSERT, SKIP,
// SKIPNEXT, SKIPPREVIOUS, DELETECURRENT, EMPTY, ITEM) reach the others through the virtual call, so a
// subclass that overrides the CURRENT assign or GOTO changes them too (QORSTRINGLIST relies on this).
// The constructor, as every C++ constructor, runs this class's own CONTENTS assign.
//
// Where the classic container left the result open, this one does:
//  - INS at a position below 1 (also the cursor position 0 of an empty container) inserts at 1;
//  - SKIP to a target below 0 acts as a skip to 0: the begin flag is set and the cursor rests on 1;
//  - SCAN from a start below 1 scans from 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime/arrays.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"
#include "platform/runtime/xbase_names.h"

namespace mv {

class QORARRAY {
 public:
  static constexpr size_t kMaxElements = 65535;

  // The empty state (new empty array, position 0, size 0, both flags true).
  QORARRAY();
  // The empty state, then the CONTENTS assign with contents.
  explicit QORARRAY(const platform::Usual& contents);
  virtual ~QORARRAY() = default;
  QORARRAY(const QORARRAY&) = delete;
  QORARRAY& operator=(const QORARRAY&) = delete;

  // Back to the empty state with a new empty array; true.
  virtual bool CLEAR();
  virtual bool ZAP();

  // Appends value; a position of 0 becomes 1; both flags false.
  virtual platform::Status ADD(platform::Usual value);
  // ADD of NIL.
  virtual platform::Status APPEND();
  // Inserts value before the element at position (without one: at the cursor); a position past the end
  // appends. The cursor keeps its index (1 when it was 0), so after an insert at the cursor it shows
  // the new element; the flags stay.
  virtual platform::Status INS(platform::Usual value);
  virtual platform::Status INS(platform::Usual value, int64_t position);
  virtual platform::Status INSERT(platform::Usual value);
  virtual platform::Status INSERT(platform::Usual value, int64_t position);

  virtual platform::ArrayRef CONTENTS() const;
  // An array becomes the contents without copying: size its length, position 1, end flag false (the
  // begin flag stays). Any other value changes nothing.
  virtual platform::Status CONTENTS(const platform::Usual& contents);
  // Takes the other container's array (shared) in the same way.
  virtual platform::Status CONTENTS(const QORARRAY& other);
  // As the CONTENTS assign for an array; answers the former contents array. A value that is no array,
  // or an array that is too long, changes nothing and answers the current contents array.
  virtual platform::Usual FILLUSING(const platform::Usual& contents);

  // The element at the cursor; NIL when the container is empty.
  virtual platform::Usual CURRENT() const;
  // Overwrites the element at the cursor and answers the former one; nothing on an empty container.
  virtual platform::Usual CURRENT(platform::Usual value);

  // GOTO position; the element there, or NIL (and the cursor stays) when that fails.
  virtual platform::Usual GET(int64_t position);
  virtual platform::Usual ITEM(int64_t position);
  // GOTO position (its result ignored), then the CURRENT assign: a position past the end overwrites
  // the element at the unchanged cursor. Answers value.
  virtual platform::Usual PUT(int64_t position, platform::Usual value);
  virtual platform::Usual SET(platform::Usual value, int64_t position);
  virtual platform::Usual ITEM(platform::Usual value, int64_t position);
  // GOTO position; when that fails NIL and nothing changes, else overwrites the element there and
  // answers the former one.
  virtual platform::Usual REPLACE(platform::Usual value, int64_t position);
  // Deletes the element at position and answers it (NIL and nothing deleted when GOTO fails). The
  // cursor keeps its index, now on the element that followed a deleted one before it, and moves back
  // only when its index no longer exists.
  virtual platform::Usual DEL(int64_t position);
  virtual platform::Usual DELETE(int64_t position);
  // Deletes the element at the cursor and answers it (NIL on an empty container). The cursor stays,
  // or goes to the new last element; deleting the only element leaves position 0 and the end flag.
  virtual platform::Usual DELETECURRENT();

  // 0: the cursor stays and the end flag clears (true); 1..SIZE: the cursor goes there and the end flag
  // clears (true); otherwise nothing changes (false). The begin flag is never touched.
  virtual bool GOTO(int64_t position);
  // Position 1 and end flag false on a non-empty container; false on an empty one.
  virtual bool GOTOP();
  // Position SIZE and end flag false; true when the position is above 0.
  virtual bool GOBOTTOM();
  // Moves by count; beyond either end the cursor rests on the first or last element with the begin or
  // end flag set (PASTTOP, PASTBOTTOM). True only when the target lay within 1..SIZE, and then both
  // flags clear.
  virtual bool SKIP(int64_t count = 1);
  virtual bool SKIPNEXT();
  virtual bool SKIPPREVIOUS();
  // Begin flag true, position 1.
  virtual void PASTTOP();
  // End flag true, position SIZE (0 on an empty container).
  virtual void PASTBOTTOM();

  // Index of the first element from start on that equals value under the exact-comparison setting
  // (platform/runtime/arrays.h) or for which match answers true; 0 when there is none. SEEK scans the
  // whole contents, SCANEXACT compares exactly. None of them moves the cursor or changes a flag.
  virtual size_t SCAN(const platform::Usual& value, int64_t start);
  virtual size_t SCAN(const platform::ArrayMatch& match, int64_t start);
  virtual size_t SEEK(const platform::Usual& value);
  virtual size_t SEEK(const platform::ArrayMatch& match);
  virtual size_t SCANEXACT(const platform::Usual& value);
  // Sorts the contents in ascending order (ASORT) from start to the end; the cursor keeps its index, so
  // it may show another element afterwards.
  virtual void SORT(int64_t start = 1);

  virtual bool BOF() const;
  virtual bool EOF() const;
  virtual bool EMPTY() const;
  virtual size_t SIZE() const;
  virtual size_t LEN() const;
  virtual size_t POS() const;

 private:
  platform::Status overflow(const char* operation) const;
  void emptyState();
  // The element at a 1-based index of the array, NIL when it is not there.
  platform::Usual at(size_t index) const;

  platform::ArrayRef contents_;
  size_t position_ = 0;
  size_t size_ = 0;
  bool eof_ = true;
  bool bof_ = true;
};

}  // namespace mv
