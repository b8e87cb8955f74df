// DTABEURTEILUNG_TEXT: the rubric maintenance window "Beurteilungs-Sätze", a data window inside the
// shell. Its grid shows the statement catalogue "Beurteilung.dbf" itself (shared, record order), one row
// per statement: "Rubrik-Nr", "Rubrik", "Aussage-Nr", "Aussage", rows of an odd rubric number light
// blue, read-only with a row selector. "Neu" appends a statement, "Bearbeiten" changes the current one
// and "Löschen" marks it deleted after a question, each through the edit dialog DLGEDITBEURTEILUNG; a
// change is written at once. The numbers are not checked for uniqueness.
//
// The window has no close box and keeps its geometry under "Beurteilung_TextFenster". It is no input
// window: it leaves FENSTEROFFEN and the shell's menu alone.
//
// Where it differs from taking every step literally: on an empty catalogue "Bearbeiten" and "Löschen"
// do nothing; a write that meets a statement another workstation holds is refused with the table's
// message and leaves the statement as it was.
// All calls belong to the GUI thread.
#pragma once

#include <memory>

#include "assessment/dlgeditbeurteilung.h"
#include "assessment/dtabeurteilung_text_vo.h"
#include "data/all_declarations.h"

namespace mv {

inline constexpr std::string_view kRubricWindowKey = "Beurteilung_TextFenster";

class DTABEURTEILUNG_TEXT : public DTABEURTEILUNG_TEXT_VO {
 public:
  explicit DTABEURTEILUNG_TEXT(platform::gui::WINDOW* owner);
  ~DTABEURTEILUNG_TEXT() override;

  void POSTINIT() override;
  void SHOW(int mode = platform::gui::SHOWNORMAL) override;
  bool QUERYCLOSE() override;

  void FILLARRAYS(DBBEURTEILUNG_VO& catalogue);
  void PSHADD();
  void PSHEDIT();
  void PSHDELETE();
  void PSHCLOSE();

  // The catalogue the grid shows; null when it did not open.
  DBBEURTEILUNG_VO* catalogue() const { return catalogue_.get(); }
  const AssessmentPairs& rubrics() const { return rubrics_; }
  const AssessmentPairs& statements() const { return statements_; }

 private:
  // Writes the four values into the current statement and commits; a refused write is reported.
  void write(const AssessmentEntry& entry);
  void refresh();

  std::unique_ptr<DBBEURTEILUNG_VO> catalogue_;
  AssessmentPairs rubrics_;
  AssessmentPairs statements_;
  bool placed_ = false;
  bool closed_ = false;
};

}  // namespace mv
