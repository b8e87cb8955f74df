// DLGNOTENIMPORT: the modal dialog "Notenimport" that writes delivered grade sets into the pupil
// table. Step 1 chooses a grade set (a grade line of NOTENVORRAT) in the list, step 2 the target class
// (combo box over the class cache) and the target subject (grid over "FaecherKanon.dbf" of the data
// folder, the grade subjects of the class's track and level), step 3 writes the set: each grade goes
// into the subject's grade column of the first pupil of the target class (in record order) with the
// same trimmed surname and first name, as ISDA finds it (letter case and inner blanks count); the
// pupils of the class are read in one pass per import, not one per grade. The dialog stays open for further sets; "Schließen" ends
// it with RESULT 2.
//
// Rules it keeps:
//  - The work table "ZEUG_EXP.DBF" is read in the run's work folder (grade_import.h); its records of
//    the chosen set are picked by comparing the field values in code.
//  - The import button is enabled only while a subject row is current; a subject whose NOTE_NR + 2
//    lies outside 1..50 names no grade column and is refused with "Für dieses Fach gibt es keine
//    Notenspalte." before anything is written.
//  - Each grade is written under its record's lock, taken for that write and released after it; a
//    record another workstation holds is named in a warning and counted as not written, like a pupil
//    that is not found.
//  - "Infonote" writes the three delivered characters; "Ganze Note" writes the digit. An empty (or 0)
//    delivered whole grade is not written: the pupil keeps the grade and is named.
//  - The subject table stays open (shared, order "Fach_Nr") while the dialog lives; the class table
//    is opened for each look-up, the pupil and work tables for each import.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "exchange/dlgnotenimport_vo.h"

namespace mv {

class DLGNOTENIMPORT : public DLGNOTENIMPORT_VO {
 public:
  // drive: the letter of the source drive (kept, not used by the steps); workFolder: the run's work
  // folder with its separator, which holds "ZEUG_EXP.DBF".
  DLGNOTENIMPORT(platform::gui::WINDOW* owner, std::string drive, std::string workFolder);
  ~DLGNOTENIMPORT() override;

  // Fills the list from GETVORRAT, chooses its first entry, fills the class combo box and takes the
  // first cached class as target class.
  void INIT();
  void POSTINIT() override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  // Looks the class up in "Klassen.dbf" and shows the grade subjects of its track and level.
  void HOLEFAECHER(int64_t classId);
  // Shows the grade subjects (type "N") of that track and level; the base id is not compared.
  void FILTERN(int64_t trackId, int64_t baseId, int64_t level);
  // Step 2 again: no class shown, no subject listed (the target class id stays).
  void ZEIGEERSTEKLASSE();
  void PSHIMPORT();
  void PSHCLOSE() { ENDDIALOG(2); }

  // The chosen grade line, "" without a choice.
  std::string ERGEBNIS() const;
  static std::vector<std::string> GETVORRAT();
  static std::vector<std::string> GETKLASSEN();

  const std::string& drive() const { return drive_; }
  int64_t targetClassId() const { return targetClassId_; }
  DBFAECHERKANON_VO* subjects() const { return subjects_.get(); }

  // The grade column for a subject's NOTE_NR: "Note" + (NOTE_NR + 2) as two digits; "" when that lies
  // outside 1..50.
  static std::string gradeColumn(int64_t noteNr);

 private:
  void updateImportButton();
  void closeSubjects();

  std::string drive_;
  std::string workFolder_;
  int64_t targetClassId_ = 0;
  std::unique_ptr<DBFAECHERKANON_VO> subjects_;
};

}  // namespace mv
