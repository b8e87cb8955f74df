// The setup checklist (see dlgstarteinrichten.h).
#include "startwindows/dlgstarteinrichten.h"

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "forms/registration.h"

namespace mv {

using platform::Usual;

namespace {

// Leads the administrator through the setup steps by asking the shell to open a window class by
// name or to run a command. Two helpers shape the steps: hiddenWhile takes the checklist off the
// screen while a step runs, and classesForStep stops a step that needs imported classes. The one
// option kept here is read by the constructor and written back by PSHCLOSE.
constexpr std::string_view kOptionKey = "LEB_Plus_Noten";

}  // namespace

// The owner is dereferenced at once and kept as a reference, so it must not be null and must
// outlive the checklist.
DLGSTARTEINRICHTEN::DLGSTARTEINRICHTEN(WINSHELL* owner) : DLGSTARTEINRICHTEN_VO(owner), shell_(*owner) {
  handle("PSHCLOSE", &DLGSTARTEINRICHTEN::PSHCLOSE);
  handle("PSHZEUGNISABSCHNITT", &DLGSTARTEINRICHTEN::PSHZEUGNISABSCHNITT);
  handle("PSHUSB", &DLGSTARTEINRICHTEN::PSHUSB);
  handle("PSHXQ", &DLGSTARTEINRICHTEN::PSHXQ);
  handle("PSHZEUGNISDATUM", &DLGSTARTEINRICHTEN::PSHZEUGNISDATUM);
  handle("PSHFAECHERKANON", &DLGSTARTEINRICHTEN::PSHFAECHERKANON);
  handle("PSHNOTENART", &DLGSTARTEINRICHTEN::PSHNOTENART);
  handle("PSHZEUGNISFORMULARE", &DLGSTARTEINRICHTEN::PSHZEUGNISFORMULARE);
  handle("PSHSPRACHNIVEAU", &DLGSTARTEINRICHTEN::PSHSPRACHNIVEAU);
  handle("PSHSONSTIGES", &DLGSTARTEINRICHTEN::PSHSONSTIGES);
  CHKNOTEN().CHECKED(iniInt(schoolIniFile(), "Setup", kOptionKey) == 1);
}

void DLGSTARTEINRICHTEN::PSHCLOSE() {
  const platform::Status s = iniWriteInt(schoolIniFile(), "Setup", kOptionKey, CHKNOTEN().CHECKED() ? 1 : 0);
  // A failed write is only reported; the dialog still ends with 1, so the caller cannot tell the
  // difference.
  if (!s) SHOWATTENTION("Die Einstellung konnte nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
  ENDDIALOG(1);
}

void DLGSTARTEINRICHTEN::PSHUSB() { shell_.dispatch("EINLESENDISK"); }
void DLGSTARTEINRICHTEN::PSHXQ() { shell_.dispatch("EINLESENDIREKT"); }

void DLGSTARTEINRICHTEN::hiddenWhile(const std::function<void()>& run) {
  // The earlier visibility is remembered so that a checklist that was not on the screen is not
  // brought up by a step. The callback must return only after its window has closed, or the
  // checklist would come back too early.
  const bool shown = ISVISIBLE();
  HIDE();
  run();
  if (shown) SHOW();
}

void DLGSTARTEINRICHTEN::ZEUGNISABSCHNITTE() {
  hiddenWhile([this] { shell_.openWindowClass("DLGZEUGNISABSCHNITTE", Usual(), false, &shell_); });
}

void DLGSTARTEINRICHTEN::ZEUGNISDATUM() { shell_.openWindowClass("DLGZEUGDATUM", Usual(), false, this); }

void DLGSTARTEINRICHTEN::FAECHERKANON() {
  if (classesForStep("Anzeige des Fächerkanons nicht möglich."))
    shell_.openWindowClass("DLGFAECHER", Usual(), false, this);
}

void DLGSTARTEINRICHTEN::KLASSEN_NOTENART() {
  hiddenWhile([this] {
    // The check sits inside hiddenWhile, so its message also appears while the checklist is
    // hidden, and the checklist returns even when there are no classes.
    if (classesForStep("Anzeige der Notenart nicht möglich."))
      shell_.openWindowClass("DLGKLASSENNOTENART", Usual(), false, this);
  });
}

void DLGSTARTEINRICHTEN::KLASSEN_FORMULAR() {
  if (!classesForStep("Anzeige der Formularzuordnung nicht möglich.")) return;
  // The index is rebuilt after the dialog has closed, and any result other than 1 skips it.
  if (shell_.openWindowClass("DLGKLASSENFORMULAR", Usual(), false, this) == 1) rebuildFormsIndex();
}

void DLGSTARTEINRICHTEN::SPRACHNIVEAU() { shell_.openWindowClass("DLGSPRACHNIVEAU", Usual(), false, this); }

void DLGSTARTEINRICHTEN::SCHULNAME() {
  hiddenWhile([this] { shell_.openWindowClass("DLGSCHULNAME", Usual(), false, this); });
}

void DLGSTARTEINRICHTEN::ZEUGNISDRUCKVORSCHAU(const std::string& form, const std::string& printTable) {
  // Both names travel in one array without labels, so their order, form first and print table
  // second, is what tells them apart.
  shell_.dispatch("ZEUGNISDRUCKVORSCHAU", Usual::makeArray({Usual(form), Usual(printTable)}));
}

bool classesForStep(const std::string& stepLine) {
  // On false the user has already been told why, so callers just skip their window and show no
  // message of their own.
  if (recordCount(classTablePath()) > 0) return true;
  SHOWINFO("Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\n" + stepLine, "Info");
  return false;
}

}  // namespace mv
