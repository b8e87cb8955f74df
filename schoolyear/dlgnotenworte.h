// DLGNOTENWORTE "Definition Notenworte": the word each grade prints as ("Notenwort beim Druck") and its
// value ("Notenwert") for one grade type at a time, over "NotenWorte.dbf" of the data folder
// (DBNOTENWORTE, shared, order "NOTE", so a type's grades come in the order of NR). The grades, their
// order and types are fixed rows; the dialog neither adds nor deletes any.
//  - It opens with "Info-Noten" pressed and the rows of type I; the four type buttons filter the rows
//    of their type ("Notentyp='I'", 'G', 'V', 'P').
//  - "Eingabe" (NOTE) cannot be changed; "Notenwort beim Druck" and "Notenwert" are typed into the
//    cells and written by the grid. A value is taken only in the form 9.99 (one digit before the
//    comma, at most two after it); anything else is refused with a message and the cell stays open,
//    so no value too wide for the field reaches the table.
//  - "Bearbeiten" only says so; "Schließen" stores a cell still being edited, keeps the geometry under
//    "NotenworteFenster" and ends the dialog. The dialog can be resized, not made smaller than it opened.
#pragma once

#include <memory>
#include <optional>

#include "data/tables.h"
#include "platform/gui/bbrowser.h"
#include "schoolyear/dlgnotenworte_vo.h"

namespace mv {

class DLGNOTENWORTE : public DLGNOTENWORTE_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DLGNOTENWORTE(platform::gui::WINDOW* owner);
  ~DLGNOTENWORTE() override;

  void POSTINIT() override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;
  bool QUERYCLOSE() override;
  void PSHEDIT();
  void PSHOK();
  // Fits the open column of the field to the width the other columns leave.
  bool COLUMNWIDTHAUTO(platform::Symbol field) { return BNOTENWORTE().COLUMNWIDTHAUTO(field); }

  // The grid's table; null when it did not open.
  DBNOTENWORTE* gradeWords() const { return words_.get(); }

 private:
  bool commitEdit();
  std::unique_ptr<DBNOTENWORTE> words_;
};

// True for a grade value typed in the form 9.99: blank, or one digit with at most two after a point or
// comma ("2", "1,5", "0.75").
bool isGradeValueText(const QString& text);

}  // namespace mv
