// QORREGISTRY: copying, moving and deleting values and key trees (see qorregistry.h).
#include "utility/qorregistry.h"

#include "platform/runtime/strings.h"

namespace mv {

// Both paths are compared in upper case because registry key names ignore case.
bool QORREGISTRY::refusedTarget(std::string_view section, const QORREGISTRY& target) const {
  const std::string source = platform::UPPER(BUILDSUBKEY(section));
  const std::string into = platform::UPPER(target.SUBKEY());
  return source == into;
}

// The key copies also refuse a target inside the source's own subtree: the walk would meet the keys
// the copy adds and never end.
bool QORREGISTRY::copyGuarded(std::string_view section, QORREGISTRY& target, CopyWhat what) {
  // The refusals come before anything is read or written. After them Values copies the values of
  // this one key, Subtree just the keys below it, and Tree both.
  if (refusedTarget(section, target)) return false;
  // A target under another root cannot lie inside the source, and a copy of values does not walk
  // down, so neither needs this test.
  if (what != CopyWhat::Values && target.USEKEY() == root_) {
    const std::string source = platform::UPPER(BUILDSUBKEY(section));
    const std::string into = platform::UPPER(target.SUBKEY());
    // The added backslash makes the prefix end at a key boundary: source A\B refuses A\B\C but
    // lets A\BC pass. An empty source is the root itself, which contains each possible target
    // under it.
    if (source.empty() || into.rfind(source + "\\", 0) == 0) return false;
  }
  if (!KEYEXIST(section)) return false;
  if (what == CopyWhat::Subtree) return copySubkeys(section, target);
  const std::vector<std::string> names = GETENTRIES(section);
  for (const std::string& name : names) {
    if (!COPYENTRY(section, target, name)) return false;
  }
  return what == CopyWhat::Values || copySubkeys(section, target);
}

// Walks source and target down in step. Each subkey gets its own clone of the target, so the
// caller's object stays at its key and the next sibling starts from the same place. The first
// failure ends the walk, and what was copied until then stays in the target.
bool QORREGISTRY::copySubkeys(std::string_view section, QORREGISTRY& target) {
  for (const std::string& name : GETSECTIONS(section)) {
    QORREGISTRY clone = target.CLONESELF();
    clone.MOVEDOWNTO(name);
    const std::string sub = joinKeyPath(section, name);
    if (!COPYENTRIES(sub, clone)) return false;
    if (!copySubkeys(sub, clone)) return false;
  }
  return true;
}

// Copies the raw bytes together with their type, so the data is not converted on the way. The
// empty section name in PUTDATA means the key the target object stands on.
bool QORREGISTRY::COPYENTRY(std::string_view section, QORREGISTRY& target, std::string_view entry) {
  if (refusedTarget(section, target)) return false;
  const uint32_t type = GETDATATYPE(section, entry);
  // The type number cannot show a failure by itself, so the error code is tested before the data
  // is read.
  if (lastError_ != 0) return false;
  const std::optional<std::string> data = GETDATABYTES(section, entry);
  if (!data) return false;
  target.PUTDATA("", entry, data->data(), static_cast<uint32_t>(data->size()), type);
  return target.LASTERROR() == 0;
}

bool QORREGISTRY::COPYENTRIES(std::string_view section, QORREGISTRY& target) {
  return copyGuarded(section, target, CopyWhat::Values);
}
bool QORREGISTRY::COPYSECTION(std::string_view section, QORREGISTRY& target) {
  return copyGuarded(section, target, CopyWhat::Tree);
}
bool QORREGISTRY::COPYSECTIONS(std::string_view section, QORREGISTRY& target) {
  return copyGuarded(section, target, CopyWhat::Subtree);
}

// In this and the next two moves, && runs the deletion after a successful copy alone; a failed
// copy leaves the source as it was.
bool QORREGISTRY::MOVEENTRY(std::string_view section, QORREGISTRY& target, std::string_view entry) {
  return COPYENTRY(section, target, entry) && DELETEENTRY(section, entry);
}
bool QORREGISTRY::MOVEENTRIES(std::string_view section, QORREGISTRY& target) {
  return COPYENTRIES(section, target) && DELETEENTRIES(section);
}
bool QORREGISTRY::MOVESECTION(std::string_view section, QORREGISTRY& target) {
  return COPYSECTION(section, target) && DELETESECTION(section);
}
// Moves the keys below section; the values of section itself stay.
void QORREGISTRY::MOVESECTIONS(std::string_view section, QORREGISTRY& target) {
  // The names are taken before the copy, because the copy can add keys to section when the target
  // lies above it. Moving the subkeys of A\B to A turns A\B\B\X into A\B\X; a list made afterwards
  // would hold X and delete the fresh copy.
  const std::vector<std::string> names = GETSECTIONS(section);
  if (!COPYSECTIONS(section, target)) return;
  for (const std::string& name : names) DELETESECTION(joinKeyPath(section, name));
}

bool QORREGISTRY::COPYENTRY(std::string_view section, std::string_view target, std::string_view entry) {
  // The overloads from here on take the target as a path. The lambda receives a QORREGISTRY
  // object, so the call inside it picks the object overload above and does not come back to this
  // one.
  return onTarget(target, [&](QORREGISTRY& t) { return COPYENTRY(section, t, entry); });
}
bool QORREGISTRY::COPYENTRIES(std::string_view section, std::string_view target) {
  return onTarget(target, [&](QORREGISTRY& t) { return COPYENTRIES(section, t); });
}
bool QORREGISTRY::COPYSECTION(std::string_view section, std::string_view target) {
  return onTarget(target, [&](QORREGISTRY& t) { return COPYSECTION(section, t); });
}
bool QORREGISTRY::COPYSECTIONS(std::string_view section, std::string_view target) {
  return onTarget(target, [&](QORREGISTRY& t) { return COPYSECTIONS(section, t); });
}
bool QORREGISTRY::MOVEENTRY(std::string_view section, std::string_view target, std::string_view entry) {
  return onTarget(target, [&](QORREGISTRY& t) { return MOVEENTRY(section, t, entry); });
}
bool QORREGISTRY::MOVEENTRIES(std::string_view section, std::string_view target) {
  return onTarget(target, [&](QORREGISTRY& t) { return MOVEENTRIES(section, t); });
}
bool QORREGISTRY::MOVESECTION(std::string_view section, std::string_view target) {
  return onTarget(target, [&](QORREGISTRY& t) { return MOVESECTION(section, t); });
}
void QORREGISTRY::MOVESECTIONS(std::string_view section, std::string_view target) {
  onTarget(target, [&](QORREGISTRY& t) { MOVESECTIONS(section, t); });
}

bool QORREGISTRY::DELETEENTRIES(std::string_view section) {
  // The list is complete before the first deletion, so removing values cannot disturb the
  // enumeration.
  const std::vector<std::string> names = GETENTRIES(section);
  for (const std::string& name : names) DELETEENTRY(section, name);
  return lastError_ == 0;
}

// Deletes from the leaves upward, since the Windows registry's plain key deletion refuses a key
// that still has subkeys. The result is that of the last step, the deletion of section itself.
bool QORREGISTRY::DELETESECTION(std::string_view section) {
  for (const std::string& name : GETSECTIONS(section)) DELETESECTION(joinKeyPath(section, name));
  DELETEONESECTION(section);
  return lastError_ == 0;
}

// Opens the root and deletes the key by its full path from there, so the key to be deleted is not
// itself opened here. If the root cannot be opened, lastError_ keeps the code of that failure.
void QORREGISTRY::DELETEONESECTION(std::string_view section) {
  platform::RegKey root;
  lastError_ = static_cast<int32_t>(platform::regOpenKey(root_, "", KEY_ALL_ACCESS(), &root));
  if (!root.open) return;
  lastError_ = static_cast<int32_t>(platform::regDeleteKey(root, BUILDSUBKEY(section)));
  _CLOSEKEY(root);
}

}  // namespace mv
