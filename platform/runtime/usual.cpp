// Usual: accessors and the xBase comparison rules.
#include "platform/runtime/usual.h"

#include <cmath>

namespace mv::platform {

Usual Usual::makeArray(size_t n) { return Usual(std::make_shared<UsualArray>(n)); }

Usual Usual::makeArray(std::initializer_list<Usual> items) {
  return Usual(std::make_shared<UsualArray>(items));
}

const std::string& Usual::asString() const {
  static const std::string empty;
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return empty;
}

int64_t Usual::asInteger() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    if (!std::isfinite(*d)) return 0;
    if (*d >= 9.2e18 || *d <= -9.2e18) return 0;
    return static_cast<int64_t>(*d);
  }
  return 0;
}

double Usual::asFloat() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  return 0.0;
}

Date Usual::asDate() const {
  if (auto* d = std::get_if<Date>(&v_)) return *d;
  return Date();
}

bool Usual::asLogic() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return false;
}

ArrayRef Usual::asArray() const {
  if (auto* a = std::get_if<ArrayRef>(&v_)) return *a;
  return nullptr;
}

Symbol Usual::asSymbol() const {
  if (auto* s = std::get_if<Symbol>(&v_)) return *s;
  return Symbol();
}

ObjectRef Usual::asObject() const {
  if (auto* o = std::get_if<ObjectRef>(&v_)) return *o;
  return nullptr;
}

size_t Usual::arrayLength() const {
  auto a = asArray();
  return a ? a->size() : 0;
}

Usual Usual::arrayGet(size_t pos1) const {
  auto a = asArray();
  if (!a || pos1 < 1 || pos1 > a->size()) return Usual();
  return (*a)[pos1 - 1];
}

bool Usual::arrayPut(size_t pos1, Usual value) const {
  auto a = asArray();
  if (!a || pos1 < 1 || pos1 > a->size()) return false;
  (*a)[pos1 - 1] = std::move(value);
  return true;
}

void Usual::arrayAppend(Usual value) const {
  if (auto a = asArray()) a->push_back(std::move(value));
}

namespace {

bool numberEquals(const Usual& a, const Usual& b) {
  if (a.isInteger() && b.isInteger()) return a.asInteger() == b.asInteger();
  return a.asFloat() == b.asFloat();
}

}  // namespace

bool exactEquals(const Usual& a, const Usual& b) {
  if (a.isNumber() && b.isNumber()) return numberEquals(a, b);
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case UsualType::Nil: return true;
    case UsualType::String: return a.asString() == b.asString();
    case UsualType::Date: return a.asDate() == b.asDate();
    case UsualType::Logic: return a.asLogic() == b.asLogic();
    case UsualType::Array: return a.asArray() == b.asArray();
    case UsualType::Symbol: return a.asSymbol() == b.asSymbol();
    case UsualType::Object: return a.asObject() == b.asObject();
    default: return false;
  }
}

bool defaultEquals(const Usual& a, const Usual& b) {
  if (a.isString() && b.isString()) return a.asString().starts_with(b.asString());
  return exactEquals(a, b);
}

std::optional<std::strong_ordering> compareUsual(const Usual& a, const Usual& b) {
  if (a.isNumber() && b.isNumber()) {
    if (a.isInteger() && b.isInteger()) return a.asInteger() <=> b.asInteger();
    double x = a.asFloat(), y = b.asFloat();
    if (x < y) return std::strong_ordering::less;
    if (x > y) return std::strong_ordering::greater;
    if (x == y) return std::strong_ordering::equal;
    return std::nullopt;  // NaN
  }
  if (a.type() != b.type()) return std::nullopt;
  switch (a.type()) {
    case UsualType::String: {
      int c = a.asString().compare(b.asString());
      return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater
                                                         : std::strong_ordering::equal;
    }
    case UsualType::Date: return a.asDate() <=> b.asDate();
    case UsualType::Logic: return a.asLogic() <=> b.asLogic();
    case UsualType::Nil: return std::strong_ordering::equal;
    default: return std::nullopt;
  }
}

bool EMPTY(const Usual& u) {
  switch (u.type()) {
    case UsualType::Nil: return true;
    case UsualType::String:
      return u.asString().find_first_not_of(" \t\r\n") == std::string::npos;
    case UsualType::Integer: return u.asInteger() == 0;
    case UsualType::Float: return u.asFloat() == 0.0;
    case UsualType::Date: return u.asDate().isEmpty();
    case UsualType::Logic: return !u.asLogic();
    case UsualType::Array: return u.arrayLength() == 0;
    case UsualType::Symbol: return u.asSymbol().isNull();
    case UsualType::Object: return u.asObject() == nullptr;
  }
  return true;
}

std::string VALTYPE(const Usual& u) {
  switch (u.type()) {
    case UsualType::Nil: return "U";
    case UsualType::String: return "C";
    case UsualType::Integer:
    case UsualType::Float: return "N";
    case UsualType::Date: return "D";
    case UsualType::Logic: return "L";
    case UsualType::Array: return "A";
    case UsualType::Symbol: return "#";
    case UsualType::Object: return "O";
  }
  return "U";
}

}  // namespace mv::platform
