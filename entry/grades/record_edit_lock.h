// The record lock of one cell edit on a grid over a shared table server: taken when the cell's editor
// is about to open, held through the grid's write and the commit, and given back after the commit or
// on any road that stores nothing. The same record asked again keeps the lock it has; another record
// gives the old one back first. The grade page and the special-case pages use it alike.
#pragma once

#include <cstdint>

#include "platform/table/dbserver.h"

namespace mv {

class RecordEditLock {
 public:
  RecordEditLock() = default;
  RecordEditLock(const RecordEditLock&) = delete;
  RecordEditLock& operator=(const RecordEditLock&) = delete;
  ~RecordEditLock() { release(); }

  // Locks the server's current record; false when another workstation holds it.
  bool take(platform::DBSERVER& server);
  // Gives the held lock back (nothing when none is held or the server has closed).
  void release();
  // The record held; 0 when none.
  int64_t record() const { return recno_; }

 private:
  platform::DBSERVER* server_ = nullptr;
  int64_t recno_ = 0;
};

}  // namespace mv
