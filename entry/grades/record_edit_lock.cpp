// The record lock of one cell edit (see record_edit_lock.h).
#include "entry/grades/record_edit_lock.h"

namespace mv {

bool RecordEditLock::take(platform::DBSERVER& server) {
  const int64_t recno = server.RECNO();
  if (server_ == &server && recno_ == recno) return true;
  release();
  if (!server.RLOCK(recno)) return false;
  server_ = &server;
  recno_ = recno;
  return true;
}

void RecordEditLock::release() {
  if (server_ && recno_ > 0 && server_->USED()) server_->UNLOCK(recno_);
  server_ = nullptr;
  recno_ = 0;
}

}  // namespace mv
