// Reference counting and the library's object count, which DllCanUnloadNow reads: every automation
// object of the library counts itself from construction to destruction, and a class factory's
// LockServer adds a lock. All on the host's GUI thread; the counts are atomic all the same.
#pragma once

#include <atomic>
#include <cstdint>

namespace mv::spellcheck {

// Objects of the library alive now, and LockServer locks held.
std::atomic<int32_t>& LiveObjectCount();
std::atomic<int32_t>& ServerLockCount();

// Base of the library's automation objects: starts with one reference (the creator's) and deletes
// itself at the last Release.
class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

 protected:
  RefCounted() { ++LiveObjectCount(); }
  virtual ~RefCounted() { --LiveObjectCount(); }
  uint32_t addRef() { return ++refs_; }
  uint32_t refs() const { return refs_; }
  uint32_t release() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<uint32_t> refs_{1};
};

}  // namespace mv::spellcheck
