// The values and errors of the automation interface, shared by the collections, the dictionary store and
// the control's dispatch.
//
// Variant: one automation value (Empty, Null, 8/16/32-bit integers, R4, R8, Boolean, text, object
// reference, string array from index 0). Texts are UTF-16 and compared code unit by code unit. Copying a
// Variant copies its value; an object reference is shared (both copies name the same object).
//
// AutomationError: a failure that the control hands to its automation caller (number, source,
// description, help context, help file). Members that "fail with an automation error" throw it; the
// dispatch layer turns it into the call's error result. Nothing else in the engine throws.
//
// The thread's current automation error: the error information of the calling thread, which members
// set while their call still succeeds and which CErrorCollection::Add(0) and IsError read.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace mv::spellcheck {

class IDispatch;  // spellcheck/control/automation.h

// Base of every object an automation Variant can reference (collections, error collections, and the
// holder of an object reached through its dispatch interface).
class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // The object's dispatch interface when it is reached by late-bound calls, else nullptr.
  virtual IDispatch* dispatch() { return nullptr; }
};

// Automation logic values: True is -1, False is 0.
inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;

// Standard automation error numbers the engine raises.
inline constexpr int32_t kErrInvalidCall = 5;       // "Invalid procedure call or argument"
inline constexpr int32_t kErrOverflow = 6;          // "Overflow"
inline constexpr int32_t kErrSubscript = 9;         // "Subscript out of range"
inline constexpr int32_t kErrTypeMismatch = 13;     // "Type mismatch"
inline constexpr int32_t kErrInvalidUseOfNull = 94; // "Invalid use of Null"

struct AutomationErrorInfo {
  int32_t number = 0;
  std::u16string source;
  std::u16string description;
  int32_t helpContext = 0;
  std::u16string helpFile;
};

class AutomationError : public std::exception {
 public:
  AutomationError(int32_t number, std::u16string source, std::u16string description);
  explicit AutomationError(AutomationErrorInfo info) : info_(std::move(info)) {}
  // One of the standard numbers above, with its usual description.
  static AutomationError standard(int32_t number, std::u16string source = {});

  int32_t number() const { return info_.number; }
  const std::u16string& source() const { return info_.source; }
  const std::u16string& description() const { return info_.description; }
  const AutomationErrorInfo& info() const { return info_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  AutomationErrorInfo info_;
  std::string what_ = makeWhat();
  std::string makeWhat() const;
};

// The calling thread's current automation error (number 0: none).
const AutomationErrorInfo& CurrentAutomationError();
void SetCurrentAutomationError(AutomationErrorInfo info);
void ClearCurrentAutomationError();

enum class VariantType { Empty, Null, I1, UI1, I2, I4, R4, R8, Boolean, Text, Object, StringArray };

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(std::u16string text) : value_(std::move(text)) {}
  Variant(const char16_t* text) : value_(std::u16string(text)) {}
  Variant(std::shared_ptr<AutomationObject> object) : value_(std::move(object)) {}

  static Variant null() { return Variant(Make{}, NullTag{}); }
  static Variant i1(int8_t v) { return Variant(Make{}, v); }
  static Variant ui1(uint8_t v) { return Variant(Make{}, v); }
  static Variant i2(int16_t v) { return Variant(Make{}, v); }
  static Variant i4(int32_t v) { return Variant(Make{}, v); }
  static Variant r4(float v) { return Variant(Make{}, v); }
  static Variant r8(double v) { return Variant(Make{}, v); }
  static Variant boolean(bool v) { return Variant(Make{}, BoolTag{v}); }
  static Variant stringArray(std::vector<std::u16string> items) { return Variant(Make{}, std::move(items)); }

  VariantType type() const { return static_cast<VariantType>(value_.index()); }
  bool isEmpty() const { return type() == VariantType::Empty; }
  bool isNull() const { return type() == VariantType::Null; }
  bool isText() const { return type() == VariantType::Text; }
  bool isObject() const { return type() == VariantType::Object; }
  // I1, UI1, I2 or I4.
  bool isInteger() const;
  // Any integer or floating kind (not Boolean, not text).
  bool isNumber() const;

  // Accessors of one kind; each requires that kind.
  const std::u16string& text() const { return std::get<std::u16string>(value_); }
  const std::shared_ptr<AutomationObject>& object() const {
    return std::get<std::shared_ptr<AutomationObject>>(value_);
  }
  const std::vector<std::u16string>& strings() const { return std::get<std::vector<std::u16string>>(value_); }
  // Boolean as the automation value -1 or 0.
  int16_t booleanValue() const { return std::get<BoolTag>(value_).value ? kVariantTrue : kVariantFalse; }

  // Conversions as the automation runtime makes them. toText: numbers in decimal ("1.5", "1E+20"),
  // Boolean "True"/"False", Empty ""; Null fails with 94, an object or array with 13.
  std::u16string toText() const;
  // toDouble: numbers, Boolean (-1/0), Empty (0) and texts holding a number; else fails with 13.
  double toDouble() const;
  // toInt32: as toDouble, rounded to nearest (halves to even); outside the 32-bit range fails with 6.
  int32_t toInt32() const;
  // Whether the value is a number or a text that reads as one (Empty and Null are not).
  bool isNumeric() const;

  // Same kind and same value (objects: the same object).
  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };
  struct BoolTag {
    bool value;
    friend bool operator==(BoolTag a, BoolTag b) { return a.value == b.value; }
  };
  using Value = std::variant<std::monostate, NullTag, int8_t, uint8_t, int16_t, int32_t, float, double, BoolTag,
                             std::u16string, std::shared_ptr<AutomationObject>, std::vector<std::u16string>>;
  struct Make {};
  template <typename T>
  Variant(Make, T v) : value_(std::move(v)) {}
  Value value_;
};

}  // namespace mv::spellcheck
