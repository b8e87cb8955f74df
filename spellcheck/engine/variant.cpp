// Automation values and errors; see variant.h.
#include "spellcheck/engine/variant.h"

#include "spellcheck/engine/text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mv::spellcheck {
namespace {

thread_local AutomationErrorInfo currentError;

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A double as the automation runtime writes it: up to 15 significant digits, no trailing zeros,
// an exponent as "E+20" / "E-05".
std::u16string numberText(double v, int digits) {
  // Also catches negative zero, which the format below would write as "-0".
  if (v == 0) return u"0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  return ascii(buf);
}

// Reads a whole text as a decimal number (blanks around it allowed); false when it is none.
bool parseNumber(const std::u16string& text, double* out) {
  // A character outside ASCII becomes bytes that the character check below refuses.
  const std::string narrow = toUtf8(text);
  size_t b = narrow.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  size_t e = narrow.find_last_not_of(" \t");
  const std::string core = narrow.substr(b, e - b + 1);
  // strtod alone would also take "inf", "nan" and hexadecimal such as "0x10"; this check keeps
  // them out.
  for (char c : core) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' ||
          c == 'E')) {
      return false;
    }
  }
  char* end = nullptr;
  const double v = std::strtod(core.c_str(), &end);
  // The characters may be allowed but badly ordered: for "1-2" strtod stops after the 1, and the
  // unread rest makes the text no number.
  if (end != core.c_str() + core.size()) return false;
  *out = v;
  return true;
}

}  // namespace

AutomationError::AutomationError(int32_t number, std::u16string source, std::u16string description)
    : info_{number, std::move(source), std::move(description), 0, {}} {}

AutomationError AutomationError::standard(int32_t number, std::u16string source) {
  // Stays the description for any number the switch does not list.
  const char16_t* text = u"Application-defined or object-defined error";
  switch (number) {
    case kErrInvalidCall: text = u"Invalid procedure call or argument"; break;
    case kErrOverflow: text = u"Overflow"; break;
    case kErrSubscript: text = u"Subscript out of range"; break;
    case kErrTypeMismatch: text = u"Type mismatch"; break;
    case kErrInvalidUseOfNull: text = u"Invalid use of Null"; break;
    default: break;
  }
  return AutomationError(number, std::move(source), text);
}

// Runs as the initializer of what_ and reads info_, so info_ must stay declared before what_.
// Building the text here lets what() return a pointer without allocating.
std::string AutomationError::makeWhat() const {
  return std::to_string(info_.number) + " " + toUtf8(info_.source) + ": " + toUtf8(info_.description);
}

// The reference shows the thread's live record, so a later Set or Clear on that thread changes
// what it reads; copy it to keep the old values.
const AutomationErrorInfo& CurrentAutomationError() { return currentError; }
void SetCurrentAutomationError(AutomationErrorInfo info) { currentError = std::move(info); }
void ClearCurrentAutomationError() { currentError = AutomationErrorInfo{}; }

bool Variant::isInteger() const {
  switch (type()) {
    case VariantType::I1:
    case VariantType::UI1:
    case VariantType::I2:
    case VariantType::I4: return true;
    default: return false;
  }
}

bool Variant::isNumber() const {
  return isInteger() || type() == VariantType::R4 || type() == VariantType::R8;
}

std::u16string Variant::toText() const {
  switch (type()) {
    case VariantType::Empty: return {};
    case VariantType::Null: throw AutomationError::standard(kErrInvalidUseOfNull);
    case VariantType::I1: return decimalText(std::get<int8_t>(value_));
    case VariantType::UI1: return decimalText(std::get<uint8_t>(value_));
    case VariantType::I2: return decimalText(std::get<int16_t>(value_));
    case VariantType::I4: return decimalText(std::get<int32_t>(value_));
    // Seven digits suit a float: with 15, an R4 of 0.1 would read "0.100000001490116".
    case VariantType::R4: return numberText(std::get<float>(value_), 7);
    case VariantType::R8: return numberText(std::get<double>(value_), 15);
    case VariantType::Boolean: return std::get<BoolTag>(value_).value ? u"True" : u"False";
    case VariantType::Text: return text();
    case VariantType::Object:
    case VariantType::StringArray: break;
  }
  throw AutomationError::standard(kErrTypeMismatch);
}

double Variant::toDouble() const {
  switch (type()) {
    case VariantType::Empty: return 0;
    case VariantType::I1: return std::get<int8_t>(value_);
    case VariantType::UI1: return std::get<uint8_t>(value_);
    case VariantType::I2: return std::get<int16_t>(value_);
    case VariantType::I4: return std::get<int32_t>(value_);
    case VariantType::R4: return std::get<float>(value_);
    case VariantType::R8: return std::get<double>(value_);
    case VariantType::Boolean: return booleanValue();
    case VariantType::Text: {
      double v = 0;
      if (parseNumber(text(), &v)) return v;
      // An empty or blank text also ends here and fails with a type mismatch, although the Empty
      // value gives 0.
      break;
    }
    case VariantType::Null: throw AutomationError::standard(kErrInvalidUseOfNull);
    case VariantType::Object:
    case VariantType::StringArray: break;
  }
  throw AutomationError::standard(kErrTypeMismatch);
}

// A distance of exactly 0.5 from the floor marks a tie, and halving, rounding and doubling then
// gives the even neighbour: 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 * round(1.75) = 4.
int32_t Variant::toInt32() const {
  const double v = toDouble();
  // Round to nearest with halves to even, as the runtime's conversion to a whole number does.
  const double r = v - std::floor(v) == 0.5 ? 2 * std::round(v / 2) : std::round(v);
  // Tested after rounding, so 2147483647.4 still fits while 2147483647.5 rounds to 2147483648 and
  // fails. The negated form also refuses NaN, which fails every comparison.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw AutomationError::standard(kErrOverflow);
  return static_cast<int32_t>(r);
}

bool Variant::isNumeric() const {
  if (isNumber() || type() == VariantType::Boolean) return true;
  double v = 0;
  return isText() && parseNumber(text(), &v);
}

}  // namespace mv::spellcheck
