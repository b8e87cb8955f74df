// The login (see login.h).
#include "users/login.h"

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "platform/gui/drawing.h"
#include "platform/runtime/strings.h"
#include "users/dlgpasswort.h"
#include "users/password_store.h"

namespace mv {

namespace {

// Read afresh from the ADMIN global on each call, so the start-up step and the password check
// agree on the mode as long as that global stays the same.
PasswordKind currentKind() { return globalLogic(key::ADMIN) ? PasswordKind::Administrator : PasswordKind::Teacher; }

// The holder is a function-local static, built on first use, so the setter may run at any point of
// the start-up. It stays empty until then.
std::function<std::string(const std::string&)>& transferSource() {
  static std::function<std::string(const std::string&)> source;
  return source;
}

// Hands back the End outcome, so a step can show its reason and stop the start-up in one return
// statement.
StepOutcome refuse(const std::string& why) {
  SHOWATTENTION(why + "\r\n\r\n" + globalString(key::XQPRGNAME) + " wird beendet.", "Passwort-Eingabe");
  return StepOutcome::End;
}

}  // namespace

// A later call replaces the earlier source; an empty function brings back the plain entry.
void setTeacherTransferPasswordSource(std::function<std::string(const std::string& entry)> source) {
  transferSource() = std::move(source);
}

// The edition is tested before the mode, so in the teacher edition the ADMIN global has no
// influence on which password counts.
bool CHECKPASSWORT(const std::string&, const std::string& password) {
  if (globalLogic(key::LTESSARON)) return matchesPasswordVerifier(GETPW(), password);
  return verifyPassword(currentKind(), password);
}

StepOutcome passwortStep(StepContext&) {
  // Seeding must come before the query below, so that a first password stored just now already
  // counts. Its failure matters only when the mode still has no password.
  const platform::Status seeded = seedPasswordStore();
  const PasswordKind kind = currentKind();
  if (passwordStored(kind)) {
    // The clear first passwords leave the program folder; where it cannot be written, the
    // administrator hears of it once.
    const platform::Status retired = retireFirstPasswords();
    // A failed retirement never stops the start: teachers are not told, and the administrator only
    // while the mark set below is missing.
    if (!retired && globalLogic(key::ADMIN) && !retireFailureToldBefore()) {
      SHOWINFO("Die ersten Passwörter stehen noch lesbar in der Datei \"Installation.ini\" beim Programm, weil "
               "diese Datei nicht geschrieben werden kann:\r\n" + retired.message() +
                   "\r\n\r\nBitte entfernen Sie dort die Schlüssel \"Lehrkraftpasswort\" und \"Adminpasswort\"; "
                   "die Passwörter sind in der Schule gespeichert.",
               "Hinweis");
      markRetireFailureTold();
    }
    return StepOutcome::Continue;
  }
  const bool admin = kind == PasswordKind::Administrator;
  std::string why = std::string("Für diese Schule ist noch kein ") + (admin ? "Administrator" : "Lehrkräfte") +
                    "-Passwort eingerichtet.\r\nDas erste Passwort gehört in die Datei \"Installation.ini\" beim "
                    "Programm, Abschnitt [Installation], Schlüssel \"" + (admin ? "Adminpasswort" : "Lehrkraftpasswort") +
                    "\".";
  if (!seeded) why += "\r\n\r\n" + seeded.message();
  return refuse(why);
}

StepOutcome loginStep(StepContext&) {
  const std::string ini = editionIniFile();
  SETGLOBAL(key::CNS, iniString(ini, "Setup", "Schulname_Zeile1"));
  SETGLOBAL(key::CSO, iniString(ini, "Setup", "Schulname_Zeile2"));
  const bool teacherEdition = globalLogic(key::LTESSARON);
  if (teacherEdition) {
    // Both verifier tests run before the dialog is built, so nobody is asked for a password that
    // could not be matched.
    const std::string verifier = GETPW();
    if (verifier.empty())
      return refuse("Für die Lehrkräfte-Ausgabe ist kein Passwort eingerichtet.\r\nDas Standardpasswort gehört in die "
                    "Datei \"Installation.ini\" beim Programm, Abschnitt [Installation], Schlüssel \"Standardpasswort\".");
    if (!isPasswordVerifier(verifier))
      return refuse("Das Passwort in der Datei \"Tessaron.ini\" ist beschädigt.\r\nBitte lassen Sie Tessaron in der "
                    "Schule neu erstellen.");
  }

  DLGPASSWORT dialog(nullptr);
  // Setting the name also enables the password field, which the dialog's constructor leaves
  // disabled.
  dialog.BENUTZER(platform::ALLTRIM(globalString(key::CUSERNAME)));
  dialog.SCHULE(globalString(key::CNS));
  // Must be set before SHOW, since the dialog's initial check refuses every entry.
  dialog.CHECK([](const std::string& user, const std::string& password) { return CHECKPASSWORT(user, password); });
  if (teacherEdition) {
    dialog.CAPTION(QString::fromStdString(globalString(key::XQPRGNAME) + " starten"));
  } else if (globalLogic(key::ADMIN)) {
    dialog.BACKGROUND(platform::gui::BRUSH(platform::gui::COLOR(200, 0, 0)));
    dialog.CAPTION(QString::fromUtf8("ADMINISTRATOR"));
  }
  dialog.SHOW();
  // Cancelling, three wrong entries (2) and closing the window (0) all count as a failed login.
  if (dialog.RESULT() != 1) return StepOutcome::LoginFailed;
  // The package password: the teacher edition seals its return set and backups under it.
  const std::string entry = dialog.PASSWORT();
  // The source is asked only in the teacher edition and only when set. An entry "abc" without a
  // source is stored with seven blanks after it.
  SETGLOBAL(key::CWP, padPassword(teacherEdition && transferSource() ? transferSource()(entry) : entry));
  return StepOutcome::Continue;
}

}  // namespace mv
