// The error collection; see error_collection.h.
#include "spellcheck/engine/error_collection.h"

#include "spellcheck/engine/text.h"

namespace mv::spellcheck {

// The negative test comes first because a negative count cast to size_t would be huge and drop
// nothing. With 5 records, a count of 2 keeps indexes 0 and 1, -3 empties the list, and 9 leaves
// it as it is.
void CErrorCollection::setlErrors(int32_t count) {
  if (count < 0) count = 0;
  if (static_cast<size_t>(count) < records_.size()) records_.resize(static_cast<size_t>(count));
}

bool CErrorCollection::IsError() {
  const AutomationErrorInfo& current = CurrentAutomationError();
  if (current.number == 0) return false;
  // The help context goes in as decimal text, the form HelpContext later reads back into a number.
  // The thread's error is not reset by this method.
  records_.push_back(Record{current.description, decimalText(current.helpContext), current.helpFile,
                            current.number, current.source});
  return true;
}

void CErrorCollection::Add(int32_t& lErrNumber, std::u16string sSource, std::u16string sDescription,
                           std::u16string sHelpContext, std::u16string sHelpFile) {
  if (lErrNumber == 0) {
    lErrNumber = CurrentAutomationError().number;
    if (lErrNumber == 0) return;
  }
  records_.push_back(Record{std::move(sDescription), std::move(sHelpContext), std::move(sHelpFile), lErrNumber,
                            std::move(sSource)});
}

// Takes literals and temporaries, which cannot bind to the other overload's reference. The named
// local is an lvalue, so the call below picks that overload instead of this one again; a number
// written back for 0 ends in the local and is lost.
void CErrorCollection::Add(int32_t&& lErrNumber, std::u16string sSource, std::u16string sDescription,
                           std::u16string sHelpContext, std::u16string sHelpFile) {
  int32_t number = lErrNumber;
  Add(number, std::move(sSource), std::move(sDescription), std::move(sHelpContext), std::move(sHelpFile));
}

void CErrorCollection::Remove(const std::optional<Variant>& Index) {
  if (!Index) {
    if (!records_.empty()) records_.pop_back();
    return;
  }
  if (!Index->isNumeric()) return;
  int32_t at = 0;
  try {
    at = Index->toInt32();
  } catch (const AutomationError&) {
    return;  // a number beyond the 32-bit range is outside the records too
  }
  if (at < 0 || static_cast<size_t>(at) >= records_.size()) return;
  records_.erase(records_.begin() + at);
}

// The pointer leads into records_, so it holds only until the list next changes. Unlike Remove,
// which ignores such an index, a numeric index beyond the 32-bit range fails here, because the
// error of toInt32 is passed on.
const CErrorCollection::Record* CErrorCollection::select(const std::optional<Variant>& Index) const {
  if (!Index) return records_.empty() ? nullptr : &records_.back();
  if (!Index->isNumeric()) return nullptr;
  const int32_t at = Index->toInt32();
  if (at < 0 || static_cast<size_t>(at) >= records_.size()) throw AutomationError::standard(kErrSubscript);
  return &records_[static_cast<size_t>(at)];
}

int32_t CErrorCollection::ErrNumber(const std::optional<Variant>& Index) const {
  const Record* r = select(Index);
  return r ? r->number : 0;
}

std::u16string CErrorCollection::Description(const std::optional<Variant>& Index) const {
  const Record* r = select(Index);
  return r ? r->description : std::u16string();
}

int32_t CErrorCollection::HelpContext(const std::optional<Variant>& Index) const {
  const Record* r = select(Index);
  if (!r) return 0;
  return Variant(r->helpContext).toInt32();  // "" or a word: type mismatch (13)
}

std::u16string CErrorCollection::HelpFile(const std::optional<Variant>& Index) const {
  const Record* r = select(Index);
  return r ? r->helpFile : std::u16string();
}

std::u16string CErrorCollection::Source(const std::optional<Variant>& Index) const {
  const Record* r = select(Index);
  return r ? r->source : std::u16string();
}

}  // namespace mv::spellcheck
