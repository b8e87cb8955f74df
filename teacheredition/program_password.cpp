// The teacher edition's program password (see program_password.h).
#include "teacheredition/program_password.h"

#include <sodium.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "controls/inifile.h"
#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

constexpr std::string_view kPrefix = "1$";
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;

// The box key of password under salt; false when the library cannot make it.
bool boxKey(unsigned char (&key)[crypto_secretbox_KEYBYTES], std::string_view login, const unsigned char* salt) {
  std::string trimmed = platform::ALLTRIM(login);
  const bool made = crypto_pwhash(key, sizeof key, trimmed.data(), trimmed.size(), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) == 0;
  sodium_memzero(trimmed.data(), trimmed.size());
  return made;
}

std::string hex(const std::vector<unsigned char>& bytes) {
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes.data(), bytes.size());
  out.pop_back();
  return out;
}

}  // namespace

std::string sealTransferPassword(std::string_view login, std::string_view transfer) {
  if (sodium_init() < 0) return {};
  std::string plain = platform::ALLTRIM(transfer);
  std::vector<unsigned char> bytes(kSaltBytes + kNonceBytes + crypto_secretbox_MACBYTES + plain.size());
  randombytes_buf(bytes.data(), kSaltBytes + kNonceBytes);
  unsigned char key[crypto_secretbox_KEYBYTES];
  const bool keyed = boxKey(key, login, bytes.data());
  if (keyed)
    crypto_secretbox_easy(bytes.data() + kSaltBytes + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), bytes.data() + kSaltBytes, key);
  sodium_memzero(key, sizeof key);
  sodium_memzero(plain.data(), plain.size());
  return keyed ? std::string(kPrefix) + hex(bytes) : std::string();
}

std::optional<std::string> openTransferPassword(std::string_view sealed, std::string_view login) {
  if (sodium_init() < 0 || !sealed.starts_with(kPrefix)) return std::nullopt;
  const std::string digits(sealed.substr(kPrefix.size()));
  if (digits.empty()) return std::nullopt;
  std::vector<unsigned char> bytes(digits.size() / 2);
  size_t length = 0;
  if (digits.size() % 2 != 0 ||
      sodium_hex2bin(bytes.data(), bytes.size(), digits.data(), digits.size(), nullptr, &length, nullptr) != 0 ||
      length != bytes.size() || length < kSaltBytes + kNonceBytes + crypto_secretbox_MACBYTES)
    return std::nullopt;
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!boxKey(key, login, bytes.data())) return std::nullopt;
  std::string plain(length - kSaltBytes - kNonceBytes - crypto_secretbox_MACBYTES, '\0');
  const bool opened =
      crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), bytes.data() + kSaltBytes + kNonceBytes,
                                 length - kSaltBytes - kNonceBytes, bytes.data() + kSaltBytes, key) == 0;
  sodium_memzero(key, sizeof key);
  if (!opened) return std::nullopt;
  return plain;
}

platform::Status storeProgramPassword(const std::string& iniFile, std::string_view newPassword, std::string_view transfer) {
  const std::string verifier = makePasswordVerifier(newPassword);
  const std::string sealed = sealTransferPassword(newPassword, transfer);
  if (verifier.empty() || sealed.empty())
    return platform::Status::error("Das Passwort kann nicht verschlüsselt werden.");
  namespace fs = std::filesystem;
  const fs::path target = platform::nativePath(iniFile);
  // Both keys go into a copy in a staging folder of this change's own (two changes at once never meet
  // there; it goes with the object, and a recovery removes one a kill left), which then replaces the
  // file in one atomic write. The file's lock is held from the read to the write, so no other write of
  // the file falls between them.
  std::unique_ptr<platform::StagingFolder> staging = platform::StagingFolder::create(target.parent_path());
  if (!staging)
    return platform::Status::error("Im Ordner " + target.parent_path().string() + " kann keine Arbeitsdatei angelegt werden.");
  platform::Result<platform::FileLock> lock = platform::FileLock::acquire(platform::lockFileFor(target), true);
  if (!lock) return lock.status();
  const fs::path copy = staging->path() / target.filename();
  std::error_code ec;
  if (fs::exists(target, ec)) {
    platform::Result<std::string> bytes = platform::readFileBytes(target);
    if (!bytes) return bytes.status();
    if (platform::Status s = platform::writeFileAtomic(copy, *bytes); !s) return s;
  }
  const INIFILE staged(copy.string());
  platform::Status s = staged.WRITESTRING("Setup", "Passwort", verifier);
  if (s) s = staged.WRITESTRING("Setup", "Transferpasswort", sealed);
  platform::Result<std::string> written = s ? platform::readFileBytes(copy) : platform::Result<std::string>(s);
  if (s && !written) s = written.status();
  if (s) s = platform::writeFileAtomic(target, *written);
  return s;
}

std::string transferPasswordAtLogin(const std::string& entry) {
  const std::string ini = CHECKPATH(globalString(key::CINIPFAD)) + std::string(kTessaronIni);
  const std::string sealed = iniString(ini, "Setup", "Transferpasswort");
  if (sealed.empty()) return entry;
  if (std::optional<std::string> transfer = openTransferPassword(sealed, entry)) return *transfer;
  // A value that no longer opens is useless; one that cannot be removed is tried and removed again next time.
  (void)INIFILE(ini).DELETEENTRY("Setup", "Transferpasswort");
  return entry;
}

}  // namespace mv
