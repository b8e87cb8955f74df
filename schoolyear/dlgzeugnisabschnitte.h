// DLGZEUGNISABSCHNITTE: the modal window "Zeugnis-Abschnitte", owned by the shell. It lists the report
// periods of "Zeitabschnitt.dbf" (school root), the latest report date first, and creates ("Neu",
// report_periods.h), edits ("Bearbeiten", DLGEDITZEUGABSCHNITT), deletes ("Löschen": an inactive
// period's record only; its folder stays on disk) and activates ("Aktivieren") a period. "OK" stores
// the window's geometry ("ZeugnisAbschnitteFenster") and ends it; the close box ends it without.
//
// The activation makes the period's folder the data folder of the whole program and of every
// workstation started afterwards. It is all or nothing:
//  - Everything is checked before anything changes: the period is not active already, its PFAD is one
//    plain folder name (report_periods.h), and the folder with its "Klassen.dbf" and "Schueler.dbf"
//    (or their enciphered files) is there. A refusal says why and changes nothing.
//  - While it runs, the shell's menu is greyed, outside administrator mode its toolbar hidden, and
//    this window hidden; every way out gives back the menu, the toolbar as it was and, until the
//    window has ended, the window.
//  - The steps up to the switch of the data folder (the one active record, the registration switch of
//    data/user_count.h, which moves the user registration and the data lock under the locks of both
//    folders, and [Setup] of "Merovista.ini") are undone when one of them fails: the program is then
//    wholly on the old period. After them the settings store moves to the new folder at once (CDATPFAD,
//    CINIPFAD, CREPPFAD, CFORMPFAD, CUPDATEPFAD, NHALBJAHR, the default folder) and the program is
//    wholly on the new period; the remaining steps (grade type of the classes, table check, class
//    cache, canon, template merge, subject selection, report dates) each tell a failure and the others
//    still run. A fresh report periods window then shows the new state.
//  - The period's grade type goes into every class of its folder only at the period's first activation
//    (the note its creation left, report_periods.h); a later activation keeps each class's own grade
//    type and gives it only to classes without one. The closing message says which it was.
#pragma once

#include <cstdint>
#include <memory>

#include "data/all_declarations.h"
#include "schoolyear/dlgzeugnisabschnitte_vo.h"

namespace mv {

class WINSHELL;

class DLGZEUGNISABSCHNITTE : public DLGZEUGNISABSCHNITTE_VO {
 public:
  explicit DLGZEUGNISABSCHNITTE(platform::gui::WINDOW* owner);
  ~DLGZEUGNISABSCHNITTE() override;

  // Opens the table, sets up the grid and restores the geometry.
  void POSTINIT() override;

  void PSHOK();
  void PSHNEU();
  void PSHEDIT();
  void PSHKILL();
  void PSHAKTIV();

  // The subject selection of the data folder's canon switched to a half-year (1 or 2; any other number
  // changes nothing).
  static void SETFAECHERKANON(int64_t halfYear);

  // The table behind the grid; null when it did not open and after the window ended.
  DBZEITABSCHNITT_VO* periods() const { return periods_.get(); }

 private:
  bool hasCurrentPeriod() const;
  void updateButtons();
  void closeTable();
  WINSHELL* shell() const;
  // The activation's steps (period_activation.cpp); true when the program is on the period now.
  bool activate();

  std::unique_ptr<DBZEITABSCHNITT_VO> periods_;
};

}  // namespace mv
