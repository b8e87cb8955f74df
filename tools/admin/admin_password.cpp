// The administrator password record of xqadmin (see admin_password.h).
#include "tools/admin/admin_password.h"

#include <sodium.h>

#include <cerrno>

#include "controls/inifile.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "users/dlgpwneu.h"
#include "users/password_store.h"

namespace mv::xqadmin {

namespace {

constexpr const char* kReminder = "Bitte ändern Sie dieses sogleich im Programm.";

std::string cutTo10(std::string_view text) { return platform::PADR(text, 10); }

// The hash of the record, "" when the file is missing, unreadable or holds no line.
std::string storedHash() {
  auto bytes = platform::readFileBytes(platform::nativePath(adminRecordPath()), 4096);
  if (!bytes) return {};
  std::string line = *bytes;
  const size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos) line.resize(end);
  return platform::ALLTRIM(line);
}

void tellNoFile(int code) { SHOWATTENTION("Passwort-Datei kann nicht angelegt werden: " + platform::STR(code, 2, 0)); }

const char* const kSection = "Installation";
const char* const kStartKey = "XQAdminPasswort";
// The hash of the start password that takes the clear value's place in "Installation.ini".
const char* const kStartHashKey = "XQAdminPasswortHash";

std::string installationFile() { return installationSettings().file; }
std::string startHash() {
  const std::string file = installationFile();
  return file.empty() ? std::string() : platform::ALLTRIM(iniString(file, kSection, kStartHashKey));
}

// Once the record exists, the clear start password leaves "Installation.ini": where the record still
// holds the start password, its own hash takes the clear value's place (so the reminder still knows
// it), else a hash of its own. Where the file cannot be written the administrator is told once (a
// note beside the record remembers it).
void retireStartPassword(const std::string& start) {
  const std::string file = installationFile();
  if (file.empty() || platform::ALLTRIM(start).empty()) return;
  const std::string record = storedHash();
  const std::string hash = passwordMatchesHash(record, recordPassword(start)) ? record : hashPassword(recordPassword(start));
  platform::Status s = hash.empty() ? platform::Status::error("zu wenig Speicher") : iniWriteString(file, kSection, kStartHashKey, hash);
  if (s) s = INIFILE(file).DELETEENTRY(kSection, kStartKey);
  if (s && !iniString(file, kSection, kStartKey).empty()) s = platform::Status::error("Der Schlüssel bleibt in der Datei.");
  if (s) return;
  const std::string note = CHECKPATH(globalString(key::CSTAMMVERZ)) + "MerovistaSchulenAdmin.ini";
  if (iniInt(note, "Hinweis", "InstallationNichtBeschreibbar") == 1) return;
  SHOWINFO("Das Startpasswort steht noch lesbar in der Datei \"Installation.ini\" beim Programm, weil diese Datei "
           "nicht geschrieben werden kann:\r\n" + s.message() +
               "\r\n\r\nBitte entfernen Sie dort den Schlüssel \"XQAdminPasswort\".",
           "Hinweis");
  // Unrecorded, the note comes again at the next start: the worst a failed write can do.
  (void)iniWriteInt(note, "Hinweis", "InstallationNichtBeschreibbar", 1);
}

}  // namespace

std::string adminRecordPath() { return CHECKPATH(globalString(key::CSTAMMVERZ)) + std::string(kAdminRecordName); }

std::string recordPassword(std::string_view password) { return cutTo10(platform::ALLTRIM(password)); }

std::string GETX(std::string_view password) {
  std::string plain = platform::ALLTRIM(password).empty() ? installationSettings().xqadminPassword : std::string(password);
  if (platform::ALLTRIM(plain).empty()) return {};
  std::string entry = recordPassword(plain);
  const std::string hash = hashPassword(entry);
  sodium_memzero(entry.data(), entry.size());
  sodium_memzero(plain.data(), plain.size());
  return hash.empty() ? std::string() : hash + "\n";
}

platform::Status writeAdminRecord(std::string_view line) {
  return platform::writeFileAtomic(platform::nativePath(adminRecordPath()), line);
}

bool CHECKPW() {
  const std::string start = installationSettings().xqadminPassword;
  if (platform::fileExists(std::string_view(adminRecordPath()))) {
    const std::string record = storedHash();
    const bool stillStart = platform::ALLTRIM(start).empty()
                                ? !record.empty() && record == startHash()
                                : passwordMatchesHash(record, recordPassword(start));
    retireStartPassword(start);
    if (stillStart) SHOWINFO(std::string("Das Startpasswort ist noch eingetragen.\r\n") + kReminder, "Wichtige Info");
    return true;
  }
  const std::string hashed = startHash();
  if (platform::ALLTRIM(start).empty() && !hashed.starts_with("$argon2id$")) {
    SHOWATTENTION("Für das Admin-Tool ist kein Startpasswort eingerichtet.", "Hinweis");
    return false;
  }
  // Without the clear value the start password's hash makes the record.
  const std::string line = platform::ALLTRIM(start).empty() ? hashed + "\n" : GETX();
  if (line.empty()) {
    tellNoFile(ENOMEM);
    return false;
  }
  const platform::Status written = writeAdminRecord(line);
  if (!written) {
    tellNoFile(written.osCode());
    return false;
  }
  retireStartPassword(start);
  SHOWINFO(std::string("Das Startpasswort wurde eingerichtet.\r\n") + kReminder, "Wichtige Info");
  return true;
}

bool CHECKPASSWORT(const std::string& /*user*/, const std::string& password) {
  return passwordMatchesHash(storedHash(), cutTo10(password));
}

bool matchesLoggedInPassword(std::string_view entry) {
  const std::string cwp = globalString(key::CWP);
  std::string padded = cutTo10(entry);
  const bool same = !cwp.empty() && padded.size() == cwp.size() &&
                    sodium_memcmp(padded.data(), cwp.data(), cwp.size()) == 0;
  sodium_memzero(padded.data(), padded.size());
  return same;
}

void changeAdminPassword(platform::gui::WINDOW* owner) {
  std::string password;
  {
    DLGPWNEU dialog(owner);
    dialog.setCurrentCheck([](const std::string& entry) { return matchesLoggedInPassword(entry); });
    dialog.SHOW();
    if (dialog.RESULT() != 1) return;
    password = cutTo10(dialog.PASSWORT());
  }
  if (!ASKCHOICE("Soll dieses Passwort eingetragen werden?", "Passwort-Änderung", 1)) {
    SHOWINFO("Passworteintrag erfolgte NICHT!", "Hinweis");
    return;
  }
  const std::string line = GETX(password);
  sodium_memzero(password.data(), password.size());
  const platform::Status written = line.empty() ? platform::Status::error("", ENOMEM) : writeAdminRecord(line);
  if (!written) {
    tellNoFile(written.osCode());
    return;
  }
  SHOWINFO("Das Passwort wurde eingetragen", "Info");
}

}  // namespace mv::xqadmin
