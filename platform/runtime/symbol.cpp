// Process-wide symbol table. Names are stored once, upper-cased; ids index into a deque so that
// references to names stay valid while the table grows.
#include "platform/runtime/symbol.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace mv::platform {
namespace {

struct SymbolTable {
  std::mutex mutex;
  std::deque<std::string> names{std::string()};  // id 0 is the null symbol
  std::unordered_map<std::string, uint32_t> ids;
};

SymbolTable& table() {
  static SymbolTable* t = new SymbolTable;  // never destroyed: symbols may be used during exit
  return *t;
}

}  // namespace

Symbol::Symbol(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper.empty()) return;
  SymbolTable& t = table();
  std::lock_guard lock(t.mutex);
  auto [it, inserted] = t.ids.try_emplace(upper, static_cast<uint32_t>(t.names.size()));
  if (inserted) t.names.push_back(upper);
  id_ = it->second;
}

const std::string& Symbol::name() const {
  SymbolTable& t = table();
  std::lock_guard lock(t.mutex);
  return t.names[id_];
}

}  // namespace mv::platform
