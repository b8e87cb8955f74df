// The global settings store. A mutex guards the table; a replaced or removed value is moved out and
// dropped after the lock is released, so destructors of object values may use the store themselves.
#include "core/settings/globals.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace {

struct Store {
  std::mutex mutex;
  std::unordered_map<Symbol, Usual> values;
};

Store& store() {
  static Store* s = new Store;  // never destroyed: values may be read while the process exits
  return *s;
}

}  // namespace

Usual GETGLOBAL(Symbol key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  auto it = s.values.find(key);
  return it == s.values.end() ? Usual() : it->second;
}

Usual SETGLOBAL(Symbol key, Usual value) {
  Store& s = store();
  Usual previous;  // released after the lock
  {
    std::lock_guard lock(s.mutex);
    Usual& slot = s.values[key];
    previous = std::exchange(slot, value);
  }
  return value;
}

Usual ADDGLOBAL(Symbol key, Usual value) { return SETGLOBAL(key, std::move(value)); }

void AXITGLOBAL() {
  Store& s = store();
  std::unordered_map<Symbol, Usual> released;
  {
    std::lock_guard lock(s.mutex);
    released.swap(s.values);
  }
  // `released` goes out of scope here, after the lock: each held object loses the store's reference.
}

std::string globalString(Symbol key) {
  Usual v = GETGLOBAL(key);
  return v.isString() ? v.asString() : std::string();
}

bool globalLogic(Symbol key) { return GETGLOBAL(key).asLogic(); }

int64_t globalInteger(Symbol key) { return GETGLOBAL(key).asInteger(); }

std::vector<Symbol> globalKeys() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  std::vector<Symbol> keys;
  keys.reserve(s.values.size());
  for (const auto& [k, v] : s.values) keys.push_back(k);
  return keys;
}

}  // namespace mv
