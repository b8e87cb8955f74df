// DLGFAECHER "Fächer-Verwaltung": the subject canon of the active report period, shown for the track
// and level of one class at a time ("FaecherKanon.dbf" of the data folder, held open shared while the
// window lives, order "Fach_Nr"). The canon decides the grade columns and text tabs of grade entry
// and the subjects of every report.
//
// What it does:
//  - The class chooser lists the class cache; the first class (order "Art_Stufe") is shown at the
//    start. The grid shows "Ausgewählt", "Stufe", "Fach-Kürzel", "Gewichtung", "Fach-Bezeichnung" and
//    "Kernfach", rows grey (211, 211, 211) when the grade does not count, light green (152, 251, 152)
//    when selected. A tick in "Ausgewählt" is copied into AUSWAHL1 or AUSWAHL2 of the half-year
//    (NHALBJAHR); ticks, weights and core subjects are written by the grid itself.
//  - "Hinzufügen" (DLGADDFACH) appends a subject numbered as subject_canon.h says (no two subjects of a
//    track and level share a grade column; none is added when all 48 are taken). "Bearbeiten"
//    (DLGEDITFACH) rewrites it, "Löschen" deletes a subject the school added, after a question; both
//    keep the grade-index-card subjects in step. "Fachreihenfolge verändern" lets "Hoch" and "Runter"
//    swap a subject with its neighbour; when either is a text subject their texts in "Verbal.dbf"
//    follow. "Drucken" hands the view to the list report (free_list.h).
//  - "Bearbeiten", "Löschen", "Hoch" and "Runter" do nothing on an empty view.
//  - "Schließen" (and the close box) asks before a canon with more than 25 selected grade subjects is
//    kept, then packs the table when no other workstation has it open (quietly skipped otherwise).
// The window cannot be made smaller than it opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "platform/gui/bbrowser.h"
#include "platform/runtime/status.h"
#include "schoolyear/dlgfaecher_vo.h"

namespace mv {

class DLGFAECHER : public DLGFAECHER_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DLGFAECHER(platform::gui::WINDOW* owner);
  ~DLGFAECHER() override;

  // Opens the canon, sets the grid up and shows the first class.
  void POSTINIT() override;
  void ZEIGEERSTEKLASSE();
  // Shows the class with that id; an unknown id changes nothing (false).
  bool ZEIGEKLASSE(int64_t classId);
  // Sets the view to the track and level and adds the view's short names to those in use.
  void FILTERN(int64_t track, int64_t level);
  // Carries two new positions into the texts of "Verbal.dbf" (subject_canon.h).
  static platform::Status VERBAL_ORDER(int64_t idA, int64_t positionA, int64_t idB, int64_t positionB);

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;
  bool QUERYCLOSE() override;

  void PSHADD();
  void PSHEDIT();
  void PSHKILL();
  void PSHHOCH();
  void PSHRUNTER();
  void PSHDRUCKEN();
  void PSHCLOSE();

  // For the program and the tests: the canon server (null when it did not open), the view's track
  // and level, the short names in use.
  DBFAECHERKANON_VO* canon() const { return canon_.get(); }
  int64_t track() const { return track_; }
  int64_t level() const { return level_; }
  const std::vector<std::string>& shortNamesInUse() const { return inUse_; }

 private:
  bool hasCurrentSubject() const;
  void setUpGrid();
  // Adds the trimmed, upper-cased short names of the view, with the grid's notifications suspended.
  void addShortNamesOfView();
  void move(int direction);
  // Ends a cell edit still open by storing it; false when the typed text was refused.
  bool commitEdit();
  void closeCanon();

  std::unique_ptr<DBFAECHERKANON_VO> canon_;
  std::vector<std::string> inUse_;
  int64_t track_ = 0;
  int64_t level_ = 0;
  int64_t halfYear_ = 0;
  int chosenEntry_ = 0;
  bool ended_ = false;
};

}  // namespace mv
