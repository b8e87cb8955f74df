// The new report period dialog (see dlgneuzeit.h).
#include "schoolyear/dlgneuzeit.h"

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "platform/runtime/strings.h"
#include "schoolyear/report_periods.h"

namespace mv {

namespace gui = platform::gui;

// Asks for the data of a new report period and hands them over as one Result. The private getters
// translate the controls into plain values; CHECKEINGABE tests them, and PSHOK reads them again
// into result_ once they pass. Until then ERGEBNIS gives the empty defaults.
DLGNEUZEIT::DLGNEUZEIT(gui::WINDOW* owner) : DLGNEUZEIT_VO(owner) {
  handle("PSHOK", &DLGNEUZEIT::PSHOK);
  handle("PSHCANCEL", &DLGNEUZEIT::PSHCANCEL);
  for (const std::string& year : GETSCHULJAHRE()) CBSCHULJAHR().ADDITEM(QString::fromStdString(year));
  CBSCHULJAHR().SELECTITEM(0);
  RBINFO().PRESSED(true);
}

void DLGNEUZEIT::POSTINIT() {
  DLGNEUZEIT_VO::POSTINIT();
  CBSCHULJAHR().SETFOCUS();
}

std::vector<std::string> DLGNEUZEIT::GETSCHULJAHRE() { return schoolYearsUpTo(periodToday()); }

std::string DLGNEUZEIT::chosenYear() const {
  // Position 0 means that nothing is chosen; it becomes the empty text CHECKEINGABE tests for.
  return CBSCHULJAHR().CURRENTITEMNO() == 0 ? std::string() : CBSCHULJAHR().CURRENTITEM().toStdString();
}

// 0 stands for neither button pressed, which CHECKEINGABE refuses.
int DLGNEUZEIT::halfYear() const { return RDB1().PRESSED() ? 1 : RDB2().PRESSED() ? 2 : 0; }

int DLGNEUZEIT::gradeType() const {
  if (RBINFO().PRESSED()) return 1;
  if (RBGANZE().PRESSED()) return 2;
  if (RBPUNKTE().PRESSED()) return 3;
  return 0;
}

platform::Date DLGNEUZEIT::reportDate() const {
  // CTOD gives the empty date for text that is no real date, such as 31.02.2025, so one isEmpty
  // test covers both a blank and a wrong entry.
  return platform::CTOD(platform::ALLTRIM(SLEZEUGNISDATUM().TEXTVALUE().toStdString()));
}

bool DLGNEUZEIT::CHECKEINGABE() {
  const std::string year = chosenYear();
  if (year.empty()) {
    SHOWINFO("Schuljahr darf nicht leer bleiben!", "Hinweis");
    CBSCHULJAHR().SETFOCUS();
    return false;
  }
  if (!CHECKVALIDFILENAME(year)) {
    SHOWATTENTION("In der Schuljahresbezeichnung darf keines der Zeichen /\\:*?<>\" vorkommen!", "Achtung");
    CBSCHULJAHR().SETFOCUS();
    return false;
  }
  if (halfYear() == 0) {
    SHOWINFO("Bitte das Halbjahr festlegen!", "Hinweis");
    return false;
  }
  if (reportDate().isEmpty()) {
    SHOWINFO("Bitte ein gültiges Zeugnisdatum eintragen!", "Hinweis");
    SLEZEUGNISDATUM().SETFOCUS();
    return false;
  }
  return true;
}

void DLGNEUZEIT::PSHOK() {
  if (!CHECKEINGABE()) return;
  // The date is written back from the parsed value, so the result has DTOC's form and not the
  // typed one. The grade type is not among the checks and is passed on as it stands, 0 included.
  result_ = Result{chosenYear(), halfYear(), platform::DTOC(reportDate()), gradeType()};
  ENDDIALOG(1);
}

void DLGNEUZEIT::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
