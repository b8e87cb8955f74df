// The transition lock of a data folder (see transition_lock.h).
#include "users/transition_lock.h"

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/table/failure.h"

namespace mv {

namespace {

using platform::TableFile;

// The lock is the single byte at this offset. Taking and releasing must use the same offset and
// length, and programs exclude each other only while they agree on both.
constexpr uint64_t kOffset = 0;
// A log-in or log-out without a run holds the lock for a moment: waited for before the box comes.
constexpr int kQuietWaitMs = 3000;

std::string lockFileOf(std::string_view folder) { return CHECKPATH(folder) + std::string(transitionLockFile()); }

}  // namespace

platform::Result<std::unique_ptr<TransitionLock>> TransitionLock::take(std::string_view folder, int waitMs) {
  // Plain new is needed because the constructor is private and std::make_unique could not reach
  // it. On an early return the object is destroyed and its file with it.
  std::unique_ptr<TransitionLock> lock(new TransitionLock());
  const std::string file = lockFileOf(folder);
  int osCode = 0;
  if (!TableFile::openOrCreate(file, lock->file_, &osCode))
    return platform::Status::error("Die Sperrdatei " + file + " kann nicht angelegt werden.", osCode);
  const bool got = waitMs > 0 ? lock->file_.lockBriefly(kOffset, 1, TableFile::LockKind::Exclusive, waitMs)
                              : lock->file_.tryLock(kOffset, 1, TableFile::LockKind::Exclusive);
  // The code set here is what takeAsking goes by: a lock violation leads to the retry box, another
  // code ends the attempt with a message.
  if (!got)
    return platform::Status::error("Die Daten in " + CHECKPATH(folder) +
                                       " werden gerade an einem anderen Arbeitsplatz gelesen oder geschrieben.",
                                   platform::kOsLockViolation);
  return lock;
}

std::unique_ptr<TransitionLock> TransitionLock::takeAsking(std::string_view folder) {
  int wait = kQuietWaitMs;
  while (true) {
    auto lock = take(folder, wait);
    if (lock) return std::move(lock).value();
    if (lock.status().osCode() != platform::kOsLockViolation) {
      SHOWATTENTION(lock.status().message(), "Hinweis");
      return nullptr;
    }
    if (!askDataLockRetry()) return nullptr;
    // Only the first attempt waits, up to 3000 ms. After the user has chosen to retry, the lock is
    // tried once without waiting, and the box returns at once if it is still held.
    wait = 0;
  }
}

TransitionLock::~TransitionLock() {
  // The file is not open when take failed to open or create it; then there is no lock to release.
  if (file_.isOpen()) file_.unlock(kOffset, 1);
}

platform::Result<TransitionLockPair> takeBoth(std::string_view a, std::string_view b, int waitMs) {
  TransitionLockPair pair;
  const bool same = comparableFolder(a) == comparableFolder(b);
  const bool aFirst = comparableFolder(a) <= comparableFolder(b);
  // The pair follows the sorted order, not the argument order: if b sorts before a, pair.first is
  // the lock of b. For one and the same folder pair.second stays null.
  auto first = TransitionLock::take(aFirst ? a : b, waitMs);
  if (!first) return first.status();
  pair.first = std::move(first).value();
  if (same) return pair;
  // The second lock gets the full waitMs again, so 3000 can mean up to about 6000 ms in all. If it
  // fails, the pair is destroyed on return and the first lock is released.
  auto second = TransitionLock::take(aFirst ? b : a, waitMs);
  if (!second) return second.status();
  pair.second = std::move(second).value();
  return pair;
}

}  // namespace mv
