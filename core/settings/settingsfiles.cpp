// Settings files of a school: defaults, grid font, print lock, start-up decisions, titles.
#include "core/settings/settingsfiles.h"

#include <sodium.h>

#include "controls/inifile.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/settings/inifiles.h"
#include "core/common/utilities.h"
#include "platform/runtime/strings.h"

namespace mv {

// The path key and the file name are simply joined, so CINIPFAD must end with a separator.
std::string schoolIniFile() { return globalString(key::CINIPFAD) + std::string(kMerovistaIni); }

std::string editionIniFile() {
  return globalString(key::CINIPFAD) +
         std::string(globalLogic(key::LTESSARON) ? kTessaronIni : kMerovistaIni);
}

std::string userIniFile() { return globalString(key::CDATPFAD) + std::string(kMerovistaUserIni); }

platform::Status writeMainDefaults(std::string_view file) {
  struct Default { const char* section; const char* key; const char* value; };
  const Default defaults[] = {
      {"Setup", "Maximized", "1"},
      {"Setup", "Notenkennzeichnung", "4,1"},
      {"Sicherheitskopie", "Datum", ""},
      {"Sicherheitskopie", "Uhrzeit", ""},
  };
  for (const Default& d : defaults) {
    // The presence of the key decides, not its value: a key that exists but is empty keeps its
    // empty value.
    if (iniHasKey(file, d.section, d.key)) continue;
    platform::Status s = iniWriteString(file, d.section, d.key, d.value);
    if (!s) return s;
  }
  return platform::Status::ok();
}

// The main file comes first because the user file takes its UserZahl from it. If writing the main
// defaults fails, the user file is not started.
platform::Status INIDATEI() {
  const std::string main = schoolIniFile();
  if (!iniFileExists(main)) {
    platform::Status s = writeMainDefaults(main);
    if (!s) return s;
  }
  const std::string user = userIniFile();
  if (!iniFileExists(user)) {
    platform::Status s = iniWriteInt(user, "Benutzer", "UserZahl", iniInt(main, "Benutzer", "UserZahl", 0));
    if (!s) return s;
  }
  return platform::Status::ok();
}

int GETBROWSERSCHRIFT() {
  int64_t size = iniInt(editionIniFile(), "Setup", "Schriftgroese_in_Tabelle", 0);
  // 0 and 73 both become 10, while 1 and 72 are kept. The replacement goes to the store only and
  // is not written back to the file.
  if (size < 1 || size > 72) size = 10;
  SETGLOBAL(key::BROWSERSCHRIFT, size);
  return static_cast<int>(size);
}

// The stored value wins, then the clear default password, then its saved verifier. A verifier made
// from the clear default gets a new random salt on each call, so two calls return different
// strings: compare through matchesPasswordVerifier, never with ==.
std::string GETPW() {
  const std::string stored =
      platform::ALLTRIM(iniString(globalString(key::CINIPFAD) + std::string(kTessaronIni), "Setup", "Passwort"));
  if (!stored.empty()) return stored;
  const InstallationSettings installation = installationSettings();
  if (!platform::ALLTRIM(installation.defaultPassword).empty()) return makePasswordVerifier(installation.defaultPassword);
  // Text that lacks the form of a verifier counts as no password and gives "".
  return isPasswordVerifier(installation.defaultPasswordHash) ? installation.defaultPasswordHash : std::string();
}

platform::Status retireDefaultPassword() {
  const std::string file = installationSettings().file;
  if (file.empty()) return platform::Status::ok();
  const char* section = "Installation";
  // Read from the file again and not taken from the loaded settings. Those are not changed here,
  // so GETPW goes on using a clear default loaded at start-up until the settings are read again.
  const std::string clear = iniString(file, section, "Standardpasswort");
  if (clear.empty()) return platform::Status::ok();
  const std::string verifier = makePasswordVerifier(clear);
  if (verifier.empty()) return platform::Status::error("Das Passwort kann nicht gespeichert werden (zu wenig Speicher).");
  // The verifier must be on disk before the clear key is deleted. If the program stops between the
  // two steps, both forms exist and the next call finishes the work; in the reverse order the
  // password could be lost.
  if (platform::Status s = iniWriteString(file, section, "StandardpasswortHash", verifier); !s) return s;
  if (platform::Status s = INIFILE(file).DELETEENTRY(section, "Standardpasswort"); !s) return s;
  // Reads the key back, so a delete that reports success but leaves a readable value still ends as
  // a failure.
  if (!iniString(file, section, "Standardpasswort").empty())
    return platform::Status::error("Der Schlüssel \"Standardpasswort\" bleibt in der Datei.");
  return platform::Status::ok();
}

// Salt and cost limits are part of the resulting string, so checking a password later needs
// nothing but that string. Hashing is deliberately slow and memory-hungry, and it fails when the
// memory cannot be had.
std::string makePasswordVerifier(std::string_view password) {
  std::string trimmed = platform::ALLTRIM(password);
  char verifier[crypto_pwhash_STRBYTES];
  const int made = crypto_pwhash_str(verifier, trimmed.data(), trimmed.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
  // Wipes only the local trimmed copy; the caller's password stays in memory. Unlike a plain
  // memset, this call is not optimised away.
  sodium_memzero(trimmed.data(), trimmed.size());
  return made == 0 ? std::string(verifier) : std::string();
}

bool matchesPasswordVerifier(std::string_view verifier, std::string_view password) {
  if (!isPasswordVerifier(verifier)) return false;
  // The check needs a NUL-terminated string, which a string_view does not guarantee.
  const std::string v(verifier);
  std::string trimmed = platform::ALLTRIM(password);
  const bool ok = crypto_pwhash_str_verify(v.c_str(), trimmed.data(), trimmed.size()) == 0;
  sodium_memzero(trimmed.data(), trimmed.size());
  return ok;
}

bool isPasswordVerifier(std::string_view text) {
  // Looks at form only: the prefix is exactly 10 characters long, and the length must leave room
  // for the terminating NUL. A damaged verifier can pass here and then fails in
  // crypto_pwhash_str_verify.
  return text.size() < crypto_pwhash_STRBYTES && text.substr(0, 10) == "$argon2id$";
}

namespace {
bool ownPrint = false;
}  // namespace

// The flag is set before the write and stays set even when the write fails, so DRUCKFREI must
// follow in either case.
platform::Status DRUCKSPERREN() {
  ownPrint = true;
  return iniWriteString(schoolIniFile(), "Ausdruck", "ImDruck", "1");
}

platform::Status DRUCKFREI() {
  ownPrint = false;
  return iniWriteString(schoolIniFile(), "Ausdruck", "ImDruck", "0");
}

bool ownPrintRunning() { return ownPrint; }

// A missing file or key reads as "" and therefore counts as free.
bool ISDRUCKFREI() { return iniString(schoolIniFile(), "Ausdruck", "ImDruck") != "1"; }

std::string missingVorgaben() {
  const std::string file =
      GETROOT(globalString(key::CDATPFAD)) +
      std::string(globalLogic(key::LTESSARON) ? kTessaronIni : kMerovistaIni);
  // One filled line is enough to clear this; the school name counts as missing only when all three
  // are empty.
  bool noName = true;
  for (const char* line : {"Schulname_Zeile1", "Schulname_Zeile2", "Schulname_Zeile3"}) {
    if (!iniString(file, "Setup", line).empty()) noName = false;
  }
  bool noDate = iniString(file, "Setup", "Zeugnisdatum").empty();
  if (!noName && !noDate) return std::string();
  std::string text = "Folgende Vorgaben fehlen für den Zeugnisdruck:\r\n";
  if (noName) text += "Schulname\r\n";
  if (noDate) text += "Zeugnisdatum\r\n";
  return text;
}

bool releaseRefused() {
  if (globalLogic(key::ADMIN)) return false;
  // A missing "Freigabe", or one that starts with no number, also gives 0 and so refuses the
  // start.
  return iniInt(schoolIniFile(), "Setup", "Freigabe", 0) == 0;
}

bool dataLocked() {
  // Upper-casing makes "Nein", "nein" and "NEIN" all lock; any other value, or none, leaves the
  // data open.
  return platform::UPPER(iniString(userIniFile(), "Benutzer", "Zugang")) == "NEIN";
}

// False means either that there was no lock or that the write failed; dataLocked tells the two
// apart afterwards.
bool releaseDataLock() {
  if (!dataLocked()) return false;
  return iniWriteString(userIniFile(), "Benutzer", "Zugang", "Ja").isOk();
}

std::string XQTITEL() {
  std::string title = globalString(key::XQPRGNAME) + " " + globalString(key::XQVERSION);
  std::string extra = iniString(schoolIniFile(), "Setup", "Zusatztitel");
  if (!extra.empty()) title += " - " + extra;
  return title;
}

// "2024_25_1" becomes "2024/25  1". Any third underscore stays, and a period without underscores
// is shown unchanged.
std::string shellCaption(std::string_view title, std::string_view period, bool admin) {
  std::string p(period);
  size_t first = p.find('_');
  if (first != std::string::npos) {
    p[first] = '/';
    size_t second = p.find('_', first + 1);
    if (second != std::string::npos) p.replace(second, 1, "  ");
  }
  std::string caption = std::string(title) + "             (Zeugnisabschnitt: " + p + ")";
  if (admin) caption += "   ADMINSTRATOR-Modus";
  return caption;
}

}  // namespace mv
