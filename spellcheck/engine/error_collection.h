// CErrorCollection: a small list of error records (description, help context, help file, number,
// source), indexed 0 to Count - 1 in the order they were added; the newest has the index Count - 1.
// The ordered collections record their faults here when they do not raise them, and a caller can gather
// the current automation error of its thread with IsError.
//
// Rules it keeps:
// - an accessor given an index below 0 or at/after Count fails with automation error 9; without an index
//   it reads the newest record (0 or "" when there is none); a non-numeric index reads 0 or "";
// - lErrors written to a value outside 0..(stored records) is clamped to that range, so no accessor can
//   reach past the stored records; a smaller value drops the records above it;
// - used on one thread, without locks.
#pragma once

#include "spellcheck/engine/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mv::spellcheck {

class CErrorCollection : public AutomationObject {
 public:
  struct Record {
    std::u16string description;
    std::u16string helpContext;  // kept as text
    std::u16string helpFile;
    int32_t number = 0;
    std::u16string source;
  };

  CErrorCollection() = default;
  CErrorCollection(const CErrorCollection&) = delete;
  CErrorCollection& operator=(const CErrorCollection&) = delete;

  int32_t lErrors() const { return static_cast<int32_t>(records_.size()); }
  void setlErrors(int32_t count);

  void Clear() { records_.clear(); }
  // Records the thread's current automation error and answers true; false (nothing added) when its
  // number is 0.
  bool IsError();
  // Appends a record. lErrNumber 0 takes the number of the thread's current error and writes it back;
  // when that is 0 too, nothing is added.
  void Add(int32_t& lErrNumber, std::u16string sSource = {}, std::u16string sDescription = {},
           std::u16string sHelpContext = {}, std::u16string sHelpFile = {});
  void Add(int32_t&& lErrNumber, std::u16string sSource = {}, std::u16string sDescription = {},
           std::u16string sHelpContext = {}, std::u16string sHelpFile = {});
  // Without Index the newest record goes; a non-numeric Index or one outside 0..Count-1 changes nothing.
  void Remove(const std::optional<Variant>& Index = std::nullopt);

  int32_t ErrNumber(const std::optional<Variant>& Index = std::nullopt) const;
  std::u16string Description(const std::optional<Variant>& Index = std::nullopt) const;
  // The stored help context read as a 32-bit number; a text that is no number fails with error 13.
  int32_t HelpContext(const std::optional<Variant>& Index = std::nullopt) const;
  std::u16string HelpFile(const std::optional<Variant>& Index = std::nullopt) const;
  std::u16string Source(const std::optional<Variant>& Index = std::nullopt) const;
  int32_t Count() const { return lErrors(); }

 private:
  // The record an accessor reads: nullptr for "none" (no records, or a non-numeric index); fails with
  // error 9 for an index out of range.
  const Record* select(const std::optional<Variant>& Index) const;

  std::vector<Record> records_;
};

}  // namespace mv::spellcheck
