// The password store (see password_store.h).
#include "users/password_store.h"

#include <sodium.h>

#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

const char* const kSection = "Passwort";

const char* keyOf(PasswordKind kind) { return kind == PasswordKind::Teacher ? "Lehrkraft" : "Admin"; }

std::string storedHash(PasswordKind kind) { return iniString(passwordStorePath(), kSection, keyOf(kind)); }

}  // namespace

std::string padPassword(std::string_view password) {
  return platform::LEN(password) < 10 ? platform::PADR(password, 10) : std::string(password);
}

std::string passwordStorePath() { return inSchoolRoot(passwordStoreFile()); }

bool passwordStored(PasswordKind kind) { return !storedHash(kind).empty(); }

platform::Status seedPasswordStore() {
  const InstallationSettings settings = installationSettings();
  for (const auto& [kind, first] : {std::pair{PasswordKind::Teacher, settings.teacherPassword},
                                    std::pair{PasswordKind::Administrator, settings.adminPassword}}) {
    if (first.empty() || passwordStored(kind)) continue;
    platform::Status s = storePassword(kind, first);
    if (!s) return s;
  }
  return platform::Status::ok();
}

std::string hashPassword(std::string_view password) {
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
  const std::string terminated(hash);
  std::string padded = padPassword(password);
  const bool ok = crypto_pwhash_str_verify(terminated.c_str(), padded.data(), padded.size()) == 0;
  sodium_memzero(padded.data(), padded.size());
  return ok;
}

platform::Status storePassword(PasswordKind kind, std::string_view password) {
  const std::string hash = hashPassword(password);
  if (hash.empty()) return platform::Status::error("Das Passwort kann nicht gespeichert werden (zu wenig Speicher).");
  return iniWriteString(passwordStorePath(), kSection, keyOf(kind), hash);
}

bool verifyPassword(PasswordKind kind, std::string_view password) {
  return passwordMatchesHash(storedHash(kind), password);
}

}  // namespace mv
