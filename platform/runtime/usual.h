// Usual: the dynamic value the program passes where a type is not fixed (field values, settings-store
// entries, array elements, expression results). Kinds: nil, string (UTF-8), integer, float, date, logic,
// array (shared by reference, as xBase arrays are), symbol and object. Integer and float are kept apart
// so that typed accessors can tell them apart; they compare by value.
//
// Comparison follows the xBase rules:
//  - exactEquals (==): same kind and same value; strings must be identical.
//  - defaultEquals (=): for strings, true when the left string begins with the right one, so an empty
//    right string equals every string; other kinds as exactEquals. Numbers compare across int/float.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/symbol.h"

namespace mv::platform {

// Base of every object a Usual can hold (windows, servers, code blocks, fonts ...).
class UsualObject {
 public:
  virtual ~UsualObject() = default;
  virtual std::string_view className() const = 0;
};

class Usual;
using UsualArray = std::vector<Usual>;
using ArrayRef = std::shared_ptr<UsualArray>;
using ObjectRef = std::shared_ptr<UsualObject>;

enum class UsualType { Nil, String, Integer, Float, Date, Logic, Array, Symbol, Object };

class Usual {
 public:
  Usual() = default;
  Usual(std::nullptr_t) {}                                  // NOLINT: nil
  Usual(const char* s) : v_(std::string(s)) {}              // NOLINT
  Usual(std::string s) : v_(std::move(s)) {}                // NOLINT
  Usual(std::string_view s) : v_(std::string(s)) {}         // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Usual(T n) : v_(static_cast<int64_t>(n)) {}               // NOLINT
  Usual(double d) : v_(d) {}                                // NOLINT
  Usual(Date d) : v_(d) {}                                  // NOLINT
  Usual(bool b) : v_(b) {}                                  // NOLINT
  Usual(ArrayRef a) : v_(std::move(a)) {}                   // NOLINT
  Usual(Symbol s) : v_(s) {}                                // NOLINT
  Usual(ObjectRef o) : v_(std::move(o)) {}                  // NOLINT

  // A new array of n nil elements.
  static Usual makeArray(size_t n = 0);
  static Usual makeArray(std::initializer_list<Usual> items);

  UsualType type() const { return static_cast<UsualType>(v_.index()); }
  bool isNil() const { return type() == UsualType::Nil; }
  bool isString() const { return type() == UsualType::String; }
  bool isInteger() const { return type() == UsualType::Integer; }
  bool isFloat() const { return type() == UsualType::Float; }
  bool isNumber() const { return isInteger() || isFloat(); }
  bool isDate() const { return type() == UsualType::Date; }
  bool isLogic() const { return type() == UsualType::Logic; }
  bool isArray() const { return type() == UsualType::Array; }
  bool isSymbol() const { return type() == UsualType::Symbol; }
  bool isObject() const { return type() == UsualType::Object; }

  // Accessors give the value of the matching kind, or the empty value of that kind otherwise
  // ("" / 0 / empty date / false / null). asInteger truncates a float; asFloat widens an integer.
  const std::string& asString() const;
  int64_t asInteger() const;
  double asFloat() const;
  Date asDate() const;
  bool asLogic() const;
  ArrayRef asArray() const;
  Symbol asSymbol() const;
  ObjectRef asObject() const;

  // Array helpers; 1-based like xBase. Out-of-range reads give nil, writes are ignored and return false.
  size_t arrayLength() const;
  Usual arrayGet(size_t pos1) const;
  bool arrayPut(size_t pos1, Usual value) const;
  void arrayAppend(Usual value) const;

  friend bool exactEquals(const Usual& a, const Usual& b);
  friend bool defaultEquals(const Usual& a, const Usual& b);
  // Ordering for <, <=, >, >=: strings by bytes, numbers by value, dates, logic (false < true).
  // No value when the kinds cannot be ordered against each other.
  friend std::optional<std::strong_ordering> compareUsual(const Usual& a, const Usual& b);

 private:
  std::variant<std::monostate, std::string, int64_t, double, Date, bool, ArrayRef, Symbol, ObjectRef> v_;
};

// xBase EMPTY(): nil, "" or only blanks, 0, the empty date, .F., an empty array.
bool EMPTY(const Usual& u);
// xBase VALTYPE(): "U", "C", "N", "D", "L", "A", "#" (symbol), "O".
std::string VALTYPE(const Usual& u);

}  // namespace mv::platform
