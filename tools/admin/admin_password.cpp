// The administrator password record of xqadmin (see admin_password.h).
#include "tools/admin/admin_password.h"

#include <sodium.h>

#include <cerrno>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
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
    if (!platform::ALLTRIM(start).empty() && passwordMatchesHash(storedHash(), recordPassword(start)))
      SHOWINFO(std::string("Das Startpasswort ist noch eingetragen.\r\n") + kReminder, "Wichtige Info");
    return true;
  }
  if (platform::ALLTRIM(start).empty()) {
    SHOWATTENTION("Für das Admin-Tool ist kein Startpasswort eingerichtet.", "Hinweis");
    return false;
  }
  const std::string line = GETX();
  if (line.empty()) {
    tellNoFile(ENOMEM);
    return false;
  }
  const platform::Status written = writeAdminRecord(line);
  if (!written) {
    tellNoFile(written.osCode());
    return false;
  }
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
