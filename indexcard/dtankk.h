// DTANKK: the grade index card window "Notenkarteikarte", a data window inside the shell. The user
// chooses a class, steps through its pupils and sees one row for every report period whose grades were
// transferred for the pupil within the track of the chosen class, one column per grade slot the track
// uses, headed by the subject's short name (card_data.h). It prints the current pupil's card or the
// cards of the whole class through NOTENKKDRUCK (printing/index_card_print.h).
//
// The window reads the tables and writes only the print lock and its size and position. While it is
// open the shell's menu is greyed (and the toolbar hidden outside administrator mode); closing brings
// both back. The pupil table stays open, restricted to the chosen class, for the window's life; the
// card's rows are copied into the window's own row table, so the grid never holds the grade table.
//
// Where it differs from taking every step literally:
//  - The close guard asks whether this program's own print runs (ownPrintRunning), so a print on
//    another workstation or a print lock left behind by an ended program never holds the window open;
//    the shared key ImDruck is still written as before.
//  - The class print walks every pupil of the class to its end, passes over the pupils without rows
//    and hands the cards of the others to the printing as one print (one preview or printer job for
//    the class, each card on pages of its own), not one print per pupil.
//  - A print of the current pupil without any pupil in the class does nothing.
//  - Closing gives the shell's menu back in every mode.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "indexcard/card_data.h"
#include "indexcard/dtankk_vo.h"
#include "printing/index_card_print.h"

namespace mv {

class DTANKK : public DTANKK_VO {
 public:
  explicit DTANKK(platform::gui::WINDOW* owner);
  ~DTANKK() override;

  void POSTINIT() override;
  // The first showing places the window in the shell, takes away its close box, restores its geometry
  // and makes its size the smallest it can be given.
  void SHOW(int mode = platform::gui::SHOWNORMAL) override;
  bool QUERYCLOSE() override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;

  // The class choice's entries (data/lookups_classes.h GETKLASSEN).
  static std::vector<std::string> GETKLASSEN();

  void ZEIGEERSTEKLASSE();
  void MAKEHEADINGS(int64_t trackId, int64_t classId);
  void BROWSERLEEREN();
  void NEXTCLASS(int64_t classId);
  void MAKENAME();
  void FILLDATA(const std::string& barcode);
  void PSHBACK();
  void PSHFORWARD();
  void PSHPRINT();
  void PSHPRINTKLASSE();
  void GOTOPDRUCK();
  void PSHFORWARDDRUCK();
  void PSHCLOSE();

  // ---- state, for the program and the tests ----
  int64_t classId() const { return classId_; }
  int64_t trackId() const { return trackId_; }
  bool newCurriculum() const { return newCurriculum_; }
  const std::string& nameLine() const { return nameLine_; }
  const std::string& filterText() const { return filterText_; }
  const CardHeadings& headings() const { return headings_; }
  const std::vector<CardRow>& rows() const { return rows_; }
  // The card of the current pupil as a print would take it now.
  IndexCardPrint currentCard(bool preview) const;
  DBSCHUELER_VO* pupils() const { return pupils_.get(); }
  // True once a close was allowed.
  bool closed() const { return closed_; }

 private:
  void takeClass(int64_t classId);
  void styleGrid();
  bool hasPupil() const;
  void closeTables();
  // The frame that carries the window's size and position: its sub-window inside the shell, else itself.
  QWidget* frame() const;

  int64_t classId_ = 0;
  int64_t trackId_ = 0;
  bool newCurriculum_ = false;
  std::string barcode_;
  std::string nameLine_;
  std::string filterText_;
  CardHeadings headings_{};
  std::vector<CardRow> rows_;
  std::unique_ptr<DBSCHUELER_VO> pupils_;
  std::unique_ptr<platform::DBSERVER> rowTable_;  // the grid's rows: ABSCHNITT, KLASSE, NOTE01..NOTE50
  std::string rowTablePath_;
  bool placed_ = false;
  bool closed_ = false;
};

}  // namespace mv
