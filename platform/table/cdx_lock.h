// Index locks between processes: a byte-range lock on one byte far beyond the data of the index file
// (the offset the FoxPro family uses for its index lock), taken as an open-file-description lock so
// that closing another handle of the same file never drops it. Writers take it exclusively for an
// update; readers take it shared so that they never see a half-written update.
#pragma once

#include <cstdint>

#include "platform/runtime/status.h"
#include "platform/table/cdx_file.h"

namespace mv::platform {

inline constexpr uint64_t kCdxLockOffset = 0x7FFFFFFEu;

// How long an index lock is waited for (another workstation's update, a reindex of a large table)
// before the operation fails: the same for every operation, an open as much as a write.
inline constexpr int kIndexLockWaitMs = 10000;
// The wait in force (kIndexLockWaitMs unless changed); setIndexLockWaitMs(0) restores it. For tests
// that hold the lock longer than the wait without waiting ten seconds.
int indexLockWaitMs();
void setIndexLockWaitMs(int ms);
// Called on the waiting thread each time an acquire finds the lock held and starts to wait for it
// (nullptr: nothing). For tests that let a held lock go once a writer waits for it.
void setIndexLockWaitNotice(void (*notice)());

class CdxLock {
 public:
  // Takes the lock on file (exclusive or shared), retrying for up to timeoutMs milliseconds (-1: the
  // wait in force) while another process holds a conflicting one; after that a lock failure (OS code
  // 33, sub-code 1023: "Der Index ... wird von einer anderen Arbeitsstation gesperrt ...").
  static Status acquire(const CdxFile& file, bool exclusive, int timeoutMs = -1);
  // Releases the lock taken by acquire on the same handle.
  static Status release(const CdxFile& file);
};

// Holds the index lock for one scope; does nothing when the file is not shared.
class CdxLockGuard {
 public:
  CdxLockGuard() = default;
  CdxLockGuard(const CdxLockGuard&) = delete;
  CdxLockGuard& operator=(const CdxLockGuard&) = delete;
  ~CdxLockGuard() { unlock(); }
  Status lock(const CdxFile& file, bool exclusive) {
    Status s = CdxLock::acquire(file, exclusive);
    if (s) file_ = &file;
    return s;
  }
  void unlock() {
    if (file_) CdxLock::release(*file_);
    file_ = nullptr;
  }

 private:
  const CdxFile* file_ = nullptr;
};

}  // namespace mv::platform
