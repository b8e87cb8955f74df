// DLGDRUCKDECKBLATT: the modal print choice of cover sheets (kind 1, "Deckblatt drucken") and
// supplement sheets (any other kind, "Beiblatt drucken"). The class list holds one entry per record of
// the cached class list (entry n is cache record n), the sheet list every row of the kind's catalogue
// in record order, delivered and own rows together (read once, when the dialog is built). "Drucken" is
// enabled only while a class and a sheet are chosen; it writes the sheet's "Fontname" (trimmed; "Trebuchet
// MS" when blank), "Fontsize" (9 when 0, "10.5" kept) and "Ausdruck" into [TEMP] of the school's
// "Merovista.ini" for the programs that read them there, and ends with 1. The print itself gets the
// same values in memory (PRINTVALUES), so a print choice on another workstation in between cannot
// change them. "Abbrechen" ends with 2 and writes nothing; the close box gives 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dlgdruckdeckblatt_vo.h"
#include "forms/form_services.h"
#include "forms/sheet_catalogue.h"

namespace mv {

class DLGDRUCKDECKBLATT : public DLGDRUCKDECKBLATT_VO {
 public:
  DLGDRUCKDECKBLATT(platform::gui::WINDOW* owner, int64_t kind);

  // The entries of the class list, as GETKLASSEN gives them.
  static std::vector<std::string> GETKLASSEN();
  // Reads the kind's catalogue into the sheet lists.
  void GETDECKBLATT();

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void PSHPRINT();
  void PSHCANCEL() { ENDDIALOG(2); }

  SheetKind kind() const { return kind_; }
  double KLASSENID() const { return klassenId_; }
  // KLASSE of the cached class list, untrimmed.
  const std::string& KLASSE() const { return klasse_; }
  // DATEINAME of the chosen sheet as stored (with its trailing blanks).
  const std::string& FORMULAR() const { return formular_; }
  // The print values of the sheet "Drucken" was pressed for.
  const FormPrintValues& PRINTVALUES() const { return values_; }
  const std::vector<SheetRow>& sheets() const { return sheets_; }

 private:
  // Enables "Drucken" and keeps the chosen sheet's file while a class and a sheet are chosen.
  void followChoice();

  SheetKind kind_;
  std::vector<SheetRow> sheets_;
  double klassenId_ = 0;
  std::string klasse_;
  std::string formular_;
  FormPrintValues values_;
};

}  // namespace mv
