// The transition lock of a data folder: one exclusive byte-range lock on "MerovistaZugang.lck" in the
// folder, held by the one program that registers on the folder, signs off from it or enciphers or
// deciphers it, from the registration until [Benutzer] "Zugang" is "Ja" again. Log-ins, log-outs and
// period switches on one folder therefore happen one after the other, never at once, and a program
// that waits for the lock sees the other's work complete. The operating system drops the lock with the
// process: a workstation that stops in the middle leaves no lock behind (its unfinished run is finished
// by the next one, enciphering.h). A switch takes the locks of both folders in a fixed order, so two
// switches between the same folders cannot hold one each and wait for ever.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"
#include "platform/table/file_io.h"

namespace mv {

class TransitionLock {
 public:
  // Takes the lock of folder, waiting up to waitMs milliseconds while another program holds it. A
  // failure says whether it is held (osCode 33) or the lock file cannot be made.
  static platform::Result<std::unique_ptr<TransitionLock>> take(std::string_view folder, int waitMs = 0);
  // Takes it as the log-in and log-out do: a short wait, then the start-up's data-lock box
  // (askDataLockRetry) until it is free or the user cancels. Null when the user cancelled or the lock
  // file cannot be made (told in a box).
  static std::unique_ptr<TransitionLock> takeAsking(std::string_view folder);

  ~TransitionLock();
  TransitionLock(const TransitionLock&) = delete;
  TransitionLock& operator=(const TransitionLock&) = delete;

 private:
  TransitionLock() = default;
  platform::TableFile file_;
};

// The locks of two folders (one lock when both name the same folder), taken in the order of their
// comparable form (data/user_count.h) so that every program takes them in the same order.
struct TransitionLockPair {
  std::unique_ptr<TransitionLock> first;
  std::unique_ptr<TransitionLock> second;
};
platform::Result<TransitionLockPair> takeBoth(std::string_view a, std::string_view b, int waitMs);

}  // namespace mv
