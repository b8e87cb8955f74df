// The verbal texts of one pupil in "Verbal.dbf" of the data folder, for deleting them together with the
// pupil: every record whose BARCODE equals the barcode exactly (all eight characters; a barcode that
// merely begins alike is another pupil), found through the order "BARCODE", whose key begins with the
// barcode. All of them are locked before any is deleted, so a text that another workstation holds
// stops the whole delete while nothing is deleted yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

class DBGESAMTVERBAL_VO;

enum class PupilTextsOutcome {
  Ready,   // the texts are found and locked (or there are none)
  Locked,  // another workstation holds one of them; none is locked here
  Failed,  // the table did not open
};

class PupilTexts {
 public:
  // Opens the verbal table shared and finds the pupil's records (the barcode as the field holds it,
  // eight characters; a shorter one is padded with blanks).
  explicit PupilTexts(std::string_view barcode);
  ~PupilTexts();
  PupilTexts(const PupilTexts&) = delete;
  PupilTexts& operator=(const PupilTexts&) = delete;

  // Locks every record found; Locked gives back what it took.
  PupilTextsOutcome lockAll();
  // Marks the locked records deleted, commits and gives back the locks; the first failure is returned.
  platform::Status deleteAll();
  const std::vector<int64_t>& records() const { return records_; }

 private:
  std::unique_ptr<DBGESAMTVERBAL_VO> table_;
  std::vector<int64_t> records_;
  bool locked_ = false;
};

}  // namespace mv
