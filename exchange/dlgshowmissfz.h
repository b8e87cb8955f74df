// DLGSHOWMISSFZ: the report of the pupils without a report form (form_check.h), shown before a
// package is built. "Ja" (RESULT 1) is enabled only while "Text gelesen und verstanden" is ticked;
// "Nein" gives 0; "Text drucken" prints the report's lines through RPTBITTELESEN with the title
// "Zeugnisformulare-Zuordnung" and leaves the dialog open. The window cannot be closed otherwise.
// The report field shows the file as it is (Windows-1252), "Text nicht gefunden!" when there is
// none, and as many blanks as the file has bytes when it cannot be read.
#pragma once

#include <QStringList>

#include "exchange/dlgshowmissfz_vo.h"

namespace mv {

class DLGSHOWMISSFZ : public DLGSHOWMISSFZ_VO {
 public:
  explicit DLGSHOWMISSFZ(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHPRINT();
  void PSHCANCEL() { ENDDIALOG(0); }
  // The lines the print takes: one per line of the report field.
  QStringList printLines() const;

 protected:
  bool QUERYCLOSE() override { return false; }
};

}  // namespace mv
