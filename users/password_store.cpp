// The password store (see password_store.h).
#include "users/password_store.h"

#include <sodium.h>

#include "controls/inifile.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/settingsfiles.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// Keeps the two program passwords as hashes in an ini file of the school root and moves the first
// passwords out of the installation's settings file. Seeding has to come before retiring, because
// retiring skips a kind whose hash is not yet in the store. Hashing and verifying share the same
// padding, so a change to one side alone breaks every login with a short password.
const char* const kSection = "Passwort";

const char* keyOf(PasswordKind kind) { return kind == PasswordKind::Teacher ? "Lehrkraft" : "Admin"; }

std::string storedHash(PasswordKind kind) { return iniString(passwordStorePath(), kSection, keyOf(kind)); }

}  // namespace

// A different width would stop the stored hashes of shorter passwords from verifying: "abc" is
// hashed with seven blanks behind it.
std::string padPassword(std::string_view password) {
  return platform::LEN(password) < 10 ? platform::PADR(password, 10) : std::string(password);
}

std::string passwordStorePath() { return inSchoolRoot(passwordStoreFile()); }

bool passwordStored(PasswordKind kind) { return !storedHash(kind).empty(); }

namespace {

// The installation's settings file and the keys of the first passwords in it.
std::string installationFile() {
  // Prefers the file the settings came from, so that the clear key is deleted where it was read.
  const std::string read = installationSettings().file;
  return read.empty() ? programFolder() + std::string(kInstallationIni) : read;
}
const char* const kInstallationSection = "Installation";
std::string firstKey(PasswordKind kind) { return kind == PasswordKind::Teacher ? "Lehrkraftpasswort" : "Adminpasswort"; }
// A hash of the first password left in its place, so that the next school of the installation still
// starts with it.
std::string firstHashKey(PasswordKind kind) { return firstKey(kind) + "Hash"; }
const char* const kToldKey = "InstallationNichtBeschreibbar";

// crypto_pwhash_STRBYTES counts the terminating zero, so a valid hash is strictly shorter. Only
// the form is checked here, not whether a password matches.
bool isPasswordHash(std::string_view hash) {
  return hash.starts_with(crypto_pwhash_STRPREFIX) && hash.size() < crypto_pwhash_STRBYTES;
}

}  // namespace

platform::Status seedPasswordStore() {
  const InstallationSettings settings = installationSettings();
  const std::string file = installationFile();
  for (const auto& [kind, first] : {std::pair{PasswordKind::Teacher, settings.teacherPassword},
                                    std::pair{PasswordKind::Administrator, settings.adminPassword}}) {
    // A kind that already has a hash is skipped, so a later start cannot overwrite a changed
    // password.
    if (passwordStored(kind)) continue;
    if (!first.empty()) {
      if (platform::Status s = storePassword(kind, first); !s) return s;
      continue;
    }
    // The clear value has left the installation's file: its hash seeds a new school.
    const std::string hash = iniString(file, kInstallationSection, firstHashKey(kind));
    // A malformed value must not be copied: passwordStored tests only for a non-empty entry, so
    // the kind would count as seeded from then on.
    if (!isPasswordHash(hash)) continue;
    if (platform::Status s = iniWriteString(passwordStorePath(), kSection, keyOf(kind), hash); !s) return s;
  }
  return platform::Status::ok();
}

platform::Status retireFirstPasswords() {
  const std::string file = installationFile();
  platform::Status result = platform::Status::ok();
  for (const PasswordKind kind : {PasswordKind::Teacher, PasswordKind::Administrator}) {
    const std::string clear = iniString(file, kInstallationSection, firstKey(kind));
    // Without a stored hash the clear value is still needed for seeding. After a successful run it
    // is empty, and the kind is skipped here.
    if (clear.empty() || !passwordStored(kind)) continue;
    // Hashes the clear first password instead of copying the store's entry, which may already
    // belong to a changed password.
    const std::string hash = hashPassword(clear);
    platform::Status s = hash.empty() ? platform::Status::error("Das Passwort kann nicht gespeichert werden (zu wenig Speicher).")
                                      : iniWriteString(file, kInstallationSection, firstHashKey(kind), hash);
    // Deleted only after the hash is written; a stop in between leaves both, and the next call
    // repeats the two steps.
    if (s) s = INIFILE(file).DELETEENTRY(kInstallationSection, firstKey(kind));
    if (s && !iniString(file, kInstallationSection, firstKey(kind)).empty())
      s = platform::Status::error("Der Schlüssel bleibt in der Datei.");
    // The first failure is kept for the caller, while the other kind still gets its turn.
    if (!s && result) result = s;
  }
  // The teacher edition's default password goes the same way.
  if (platform::Status s = retireDefaultPassword(); !s && result) result = s;
  return result;
}

bool retireFailureToldBefore() { return iniInt(passwordStorePath(), kSection, kToldKey) == 1; }
// Unrecorded, the box comes again at the next start: the worst a failed write can do.
void markRetireFailureTold() { (void)iniWriteInt(passwordStorePath(), kSection, kToldKey, 1); }

std::string hashPassword(std::string_view password) {
  // sodium_init returns 1 when the library is already initialised, so only a negative value is a
  // failure.
  if (sodium_init() < 0) return {};
  std::string padded = padPassword(password);
  char hash[crypto_pwhash_STRBYTES];
  const int made = crypto_pwhash_str(hash, padded.data(), padded.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
  sodium_memzero(padded.data(), padded.size());
  return made == 0 ? std::string(hash) : std::string();
}

bool passwordMatchesHash(std::string_view hash, std::string_view password) {
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES || sodium_init() < 0) return false;
  // A string_view need not end in a zero, which the C function relies on.
  const std::string terminated(hash);
  std::string padded = padPassword(password);
  // Salt and cost limits are read from the hash itself, so hashes made with other limits still
  // verify.
  const bool ok = crypto_pwhash_str_verify(terminated.c_str(), padded.data(), padded.size()) == 0;
  sodium_memzero(padded.data(), padded.size());
  return ok;
}

platform::Status storePassword(PasswordKind kind, std::string_view password) {
  const std::string hash = hashPassword(password);
  // An empty entry would read as no password stored, so the old hash is left in place instead.
  if (hash.empty()) return platform::Status::error("Das Passwort kann nicht gespeichert werden (zu wenig Speicher).");
  return iniWriteString(passwordStorePath(), kSection, keyOf(kind), hash);
}

bool verifyPassword(PasswordKind kind, std::string_view password) {
  return passwordMatchesHash(storedHash(kind), password);
}

}  // namespace mv
