// The verbal texts of one pupil (see pupil_texts.h).
#include "entry/pupils/pupil_texts.h"

#include "data/all_declarations.h"
#include "entry/texts/verbal_records.h"

namespace mv {

PupilTexts::PupilTexts(std::string_view barcode) : table_(openVerbalTable()) {
  if (table_) records_ = verbalRecordsOf(*table_, barcode);
}

// Covers the case where lockAll succeeded but deleteAll never ran. deleteAll clears locked_
// itself, so its locks are not given back a second time here.
PupilTexts::~PupilTexts() {
  if (table_ && locked_) table_->UNLOCK();
}

PupilTextsOutcome PupilTexts::lockAll() {
  if (!table_) return PupilTextsOutcome::Failed;
  for (int64_t recno : records_) {
    if (!table_->RLOCK(recno)) {
      table_->UNLOCK();
      return PupilTextsOutcome::Locked;
    }
  }
  locked_ = true;
  return PupilTextsOutcome::Ready;
}

// Relies on a preceding lockAll, which it does not check. A record that fails does not stop the
// loop: the others are still marked and committed, and only the first failure reaches the caller.
platform::Status PupilTexts::deleteAll() {
  if (!table_) return platform::Status::error("Die Texttabelle ließ sich nicht öffnen.");
  platform::Status first = platform::Status::ok();
  for (int64_t recno : records_) {
    table_->GOTO(recno);
    const platform::Status s = table_->DELETE();
    if (!s && first) first = s;
  }
  if (const platform::Status s = table_->COMMIT(); !s && first) first = s;
  table_->UNLOCK();
  locked_ = false;
  return first;
}

}  // namespace mv
