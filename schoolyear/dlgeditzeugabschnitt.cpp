// The report period edit dialog (see dlgeditzeugabschnitt.h).
#include "schoolyear/dlgeditzeugabschnitt.h"

#include "core/messages/messages.h"
#include "platform/runtime/strings.h"
#include "schoolyear/report_periods.h"

namespace mv {

namespace gui = platform::gui;

// Shows one report period in the dialog's controls and hands the user's choices back as plain
// values. The constructor copies the period once, and the read accesses look only at the controls,
// so nothing here writes to the period. PSHCLOSE ends with 1 only when reportDate gives a date.
DLGEDITZEUGABSCHNITT::DLGEDITZEUGABSCHNITT(gui::WINDOW* owner, const DBZEITABSCHNITT_VO& period)
    : DLGEDITZEUGABSCHNITT_VO(owner) {
  handle("PSHCLOSE", &DLGEDITZEUGABSCHNITT::PSHCLOSE);
  handle("PSHCANCEL", &DLGEDITZEUGABSCHNITT::PSHCANCEL);
  oDCSLESCHULJAHR().TEXTVALUE(QString::fromStdString(platform::RTRIM(period.SCHULJAHR())));
  oDCSLESCHULJAHR().DISABLE();
  SLEZEUGNISDATUM().TEXTVALUE(period.Z_DATUM().isEmpty() ? QString() : QString::fromStdString(platform::DTOC(period.Z_DATUM())));
  const std::string value = editGradeValue(period.NOTENTYP());
  RBDINFO().PRESSED(value == "1");
  RBDGANZE().PRESSED(value == "2");
  RBDPUNKTE().PRESSED(value == "3");
  RDB1().PRESSED(period.F_KANON() == 1);
  RDB2().PRESSED(period.F_KANON() == 2);
}

void DLGEDITZEUGABSCHNITT::POSTINIT() {
  DLGEDITZEUGABSCHNITT_VO::POSTINIT();
  SLEZEUGNISDATUM().SETFOCUS();
}

std::string DLGEDITZEUGABSCHNITT::SCHULJAHR() const { return oDCSLESCHULJAHR().TEXTVALUE().toStdString(); }

// An empty string means no button is pressed, as after opening a period whose grade type maps to
// none of "1" to "3".
std::string DLGEDITZEUGABSCHNITT::NOTENTYP() const {
  if (RBDINFO().PRESSED()) return "1";
  if (RBDGANZE().PRESSED()) return "2";
  if (RBDPUNKTE().PRESSED()) return "3";
  return std::string();
}

std::string DLGEDITZEUGABSCHNITT::ZEUG_DATUM() const { return SLEZEUGNISDATUM().TEXTVALUE().toStdString(); }

int DLGEDITZEUGABSCHNITT::HALBJAHR() const { return RDB1().PRESSED() ? 1 : RDB2().PRESSED() ? 2 : 0; }

// The text is trimmed before conversion; an empty result is what PSHCLOSE takes as no valid date.
platform::Date DLGEDITZEUGABSCHNITT::reportDate() const { return platform::CTOD(platform::ALLTRIM(ZEUG_DATUM())); }

void DLGEDITZEUGABSCHNITT::PSHCLOSE() {
  if (reportDate().isEmpty()) {
    SHOWINFO("Bitte ein gültiges Zeugnisdatum eintragen!", "Hinweis");
    SLEZEUGNISDATUM().SETFOCUS();
    return;
  }
  ENDDIALOG(1);
}

void DLGEDITZEUGABSCHNITT::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
