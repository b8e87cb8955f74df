// Symbol: an interned upper-case name (settings-store keys, command names, field and order names).
// Two symbols are equal when their names are equal without regard to case. Interning is process-wide
// and thread-safe; a symbol stays valid for the life of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mv::platform {

class Symbol {
 public:
  Symbol() = default;  // the null symbol, name ""
  explicit Symbol(std::string_view name);  // interns name (ASCII upper-cased)

  const std::string& name() const;
  bool isNull() const { return id_ == 0; }
  uint32_t id() const { return id_; }

  friend bool operator==(Symbol a, Symbol b) { return a.id_ == b.id_; }
  friend bool operator<(Symbol a, Symbol b) { return a.id_ < b.id_; }

 private:
  uint32_t id_ = 0;
};

}  // namespace mv::platform

template <>
struct std::hash<mv::platform::Symbol> {
  size_t operator()(mv::platform::Symbol s) const noexcept { return s.id(); }
};
