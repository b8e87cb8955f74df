// The setup checklist (see dlgstarteinrichten.h).
#include "startwindows/dlgstarteinrichten.h"

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"

namespace mv {

using platform::Usual;

namespace {

constexpr std::string_view kOptionKey = "LEB_Plus_Noten";

}  // namespace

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
  (void)iniWriteInt(schoolIniFile(), "Setup", kOptionKey, CHKNOTEN().CHECKED() ? 1 : 0);
  ENDDIALOG(1);
}

void DLGSTARTEINRICHTEN::PSHUSB() { shell_.dispatch("EINLESENDISK"); }
void DLGSTARTEINRICHTEN::PSHXQ() { shell_.dispatch("EINLESENDIREKT"); }

void DLGSTARTEINRICHTEN::hiddenWhile(const std::function<void()>& run) {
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
    if (classesForStep("Anzeige der Notenart nicht möglich."))
      shell_.openWindowClass("DLGKLASSENNOTENART", Usual(), false, this);
  });
}

void DLGSTARTEINRICHTEN::KLASSEN_FORMULAR() {
  if (!classesForStep("Anzeige der Formularzuordnung nicht möglich.")) return;
  if (shell_.openWindowClass("DLGKLASSENFORMULAR", Usual(), false, this) == 1) rebuildFormsIndex();
}

void DLGSTARTEINRICHTEN::SPRACHNIVEAU() { shell_.openWindowClass("DLGSPRACHNIVEAU", Usual(), false, this); }

void DLGSTARTEINRICHTEN::SCHULNAME() {
  hiddenWhile([this] { shell_.openWindowClass("DLGSCHULNAME", Usual(), false, this); });
}

void DLGSTARTEINRICHTEN::ZEUGNISDRUCKVORSCHAU(const std::string& form, const std::string& printTable) {
  shell_.dispatch("ZEUGNISDRUCKVORSCHAU", Usual::makeArray({Usual(form), Usual(printTable)}));
}

bool classesForStep(const std::string& stepLine) {
  if (recordCount(classTablePath()) > 0) return true;
  SHOWINFO("Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\n" + stepLine, "Info");
  return false;
}

bool rebuildFormsIndex() {
  const std::string path = formsTablePath();
  // No table, no index to rebuild (the name found without regard to case).
  if (!platform::fileExists(std::string_view(path))) return true;
  platform::DBSERVER forms;
  const platform::Status opened = forms.open(path, /*shared=*/false);
  if (!opened) {
    // A table held elsewhere fails quietly; any other failure has been reported by the error handler.
    if (opened.osCode() == platform::kOsSharingViolation) {
      SHOWINFO("Die Datei Formulare.DBF wird gerade an einem anderen Arbeitsplatz benutzt.\r\n"
               "Ihr Index wurde deshalb nicht neu aufgebaut.",
               "Hinweis");
    }
    return false;
  }
  const bool rebuilt = forms.REINDEX();
  forms.CLOSE();
  return rebuilt;
}

}  // namespace mv
