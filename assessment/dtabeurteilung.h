// DTABEURTEILUNG: the assessment grid "Allgemeine Beurteilung / Kompetenzraster", a data window inside
// the shell. The teacher chooses a class and a pupil; every statement of the catalogue is one row of the
// grid with the four tick columns "+++", "++", "+" and "-" (assessment_store.h). The rows live in an
// in-memory table that the grid shows through its row source, one cell cursor, a tick toggling in place;
// rows of an odd rubric number are light blue. The statement text keeps the catalogue's width (150), so
// no text is cut in the grid.
//
// The ticks are held in memory and saved, without a question, whenever the user leaves the pupil: by
// choosing another pupil or class, by "Drucken" and by "Schließen". "Drucken" prints the pupil shown or
// the whole class through the assessment print road (assessment_print.h); "Designer", shown only with
// [Setup] "AllowDesigner" 1 of "Merovista.ini", opens the sheet's designer without saving first.
//
// While the window is open it is the input window (FENSTEROFFEN): the shell's menu is greyed and,
// outside administrator mode, the toolbar hidden; closing gives both back and brings the start window
// of the mode. The window has no close box.
//
// Where it differs from taking every step literally:
//  - A class without pupils, the class id 0 or no class at all: the pupil chooser is empty, the grid
//    shows no rows, nothing is saved and nothing printed (a class print of an empty class prints
//    nothing). Choosing a class with the id 0 saves the pupil shown first and then empties chooser and
//    grid, instead of leaving the previous class's pupil on screen.
//  - A save that fails (the tick table held or unwritable) keeps the pupil's old ticks in the table
//    and says so in a box, instead of losing the ticks without a word.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assessment/assessment_store.h"
#include "assessment/dtabeurteilung_vo.h"
#include "helpers/ramdbf.h"
#include "helpers/ramdbf_rows.h"

namespace mv {

class WINSHELL;

// The window key of the kept geometry.
inline constexpr std::string_view kAssessmentWindowKey = "BeurteilungsFenster";

class DTABEURTEILUNG : public DTABEURTEILUNG_VO {
 public:
  enum class GridState { Placeholder, Statements };

  explicit DTABEURTEILUNG(platform::gui::WINDOW* owner);
  ~DTABEURTEILUNG() override;

  // The class chooser's entries (data/lookups_classes.h GETKLASSEN).
  static std::vector<std::string> GETKLASSEN();

  void POSTINIT() override;
  // The first showing places the frame (no close box, smallest size, kept geometry).
  void SHOW(int mode = platform::gui::SHOWNORMAL) override;
  bool QUERYCLOSE() override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;

  void ZEIGEERSTERDATENSATZ();
  void ZEIGEERSTERDATENSATZKLASSE();
  void FILLSCHUELER(int64_t classId);
  void BUILDLEERBROWSER();
  void PREPAREBROWSER();
  std::vector<AssessmentStatement> BUILDBROWSER() const;
  void FILLBROWSER(const std::string& barcode);
  void PSHSAVE();
  void PSHDRUCKEN();
  void PSHDESIGN();
  void PSHCLOSE();

  // ---- state, for the program and the tests ----
  int64_t classId() const { return classId_; }
  GridState gridState() const { return state_; }
  const std::vector<ClassPupil>& pupilList() const { return pupils_; }
  // The pupil shown; none in an empty class.
  const std::optional<ClassPupil>& shownPupil() const { return shown_; }
  // The class entry the pupil shown was loaded from.
  const std::string& shownClassEntry() const { return shownClass_; }
  // The grid rows as they stand (ticks not saved yet included).
  std::vector<AssessmentTick> gridRows() const;
  bool closed() const { return closed_; }

 private:
  void takeClass(int position);
  void takePupil(int position);
  // Pupil chooser on its first entry, the first pupil shown, the statement grid built and its ticks
  // loaded; with no pupil the placeholder grid.
  void showFirstPupil();
  void showPupil(size_t index);
  void clearPupils();
  void bind(std::unique_ptr<RAMDBF> rows, const std::vector<std::string>& fields);
  WINSHELL* shell() const;

  int64_t classId_ = 0;
  std::string shownClass_;
  std::vector<ClassPupil> pupils_;
  std::optional<ClassPupil> shown_;
  GridState state_ = GridState::Placeholder;
  std::unique_ptr<RAMDBF> rows_;
  std::unique_ptr<RamRowSource> source_;
  bool placed_ = false;
  bool flagged_ = false;  // this window set FENSTEROFFEN and has not cleared it
  bool closed_ = false;
};

}  // namespace mv
