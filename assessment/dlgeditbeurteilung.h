// DLGEDITBEURTEILUNG: one statement of the assessment catalogue in a small modal dialog: rubric number
// and title, statement number and text. The caller hands over the rubric list and the statement list
// (kept, not used) and its result list of four strings, which fill the edits when the dialog opens.
// "OK" wants both numbers with two characters each ("Bitte die Rubrik-Nummer bzw. den Rang jeweils
// 2-stellig eingeben.", caption "Info", the dialog stays open) and ends with 1; "Abbrechen" ends with 2,
// the close box with 0. ERGEBNIS writes the four texts as they stand, blanks included, into the
// caller's result list and returns it. The number edits take two digits at most.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "assessment/dlgeditbeurteilung_vo.h"

namespace mv {

// Per catalogue record: rubric number and title, or statement number and text.
using AssessmentPairs = std::vector<std::pair<std::string, std::string>>;
// Rubric number, rubric title, statement number, statement text.
using AssessmentEntry = std::array<std::string, 4>;

class DLGEDITBEURTEILUNG : public DLGEDITBEURTEILUNG_VO {
 public:
  // result must outlive the dialog.
  DLGEDITBEURTEILUNG(platform::gui::WINDOW* owner, AssessmentPairs rubrics, AssessmentPairs statements,
                     AssessmentEntry& result);

  void POSTINIT() override;
  void PSHOK();
  void PSHCANCEL();

  AssessmentEntry& ERGEBNIS();
  void RUBRIKARRAY(AssessmentPairs rubrics) { rubrics_ = std::move(rubrics); }
  void AUSSAGEARRAY(AssessmentPairs statements) { statements_ = std::move(statements); }
  const AssessmentPairs& rubrics() const { return rubrics_; }
  const AssessmentPairs& statements() const { return statements_; }

 private:
  AssessmentPairs rubrics_;
  AssessmentPairs statements_;
  AssessmentEntry& result_;
};

}  // namespace mv
