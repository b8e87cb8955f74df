// The key of the teacher edition's data at rest (see at_rest_key.h).
#include "teacheredition/at_rest_key.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <string>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/secrets.h"
#include "core/settings/settingsfiles.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

using platform::Status;

// Turns the log-in password and the stored salt into the two keys for tables and memo files.
// teacherAtRestKeys fetches the salt, hashes it with the password into a tag, and runs the slow
// derivation only if the record in kept() is not valid for that tag. Both keys are then split off
// the kept master key on each call. forgetAtRestKeys invalidates the record, so the next call
// derives afresh.
const char* const kSection = "Datenschutz";
const char* const kSaltKey = "Salz";
// crypto_kdf's context: eight characters naming this use of the key.
const char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "MVTSRRUH";
// The ids and the context enter the derivation: changing one gives other keys, and data already
// enciphered no longer open.
constexpr uint64_t kTableKeyId = 1;
constexpr uint64_t kMemoKeyId = 2;

// The master key counts only while valid is true; the tag tells which password and salt it belongs
// to.
struct Kept {
  std::array<unsigned char, crypto_generichash_BYTES> tag{};  // hash of password and salt
  std::array<unsigned char, crypto_kdf_KEYBYTES> master{};
  bool valid = false;
  ~Kept() { sodium_memzero(master.data(), master.size()); }
};

Kept& kept() {
  static Kept k;
  return k;
}

std::string hex(const unsigned char* bytes, size_t n) {
  // One character more than the digits, for the zero that sodium_bin2hex appends; the resize cuts
  // it off. Two bytes 0a ff need 5 characters and give "0aff".
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.resize(n * 2);
  return out;
}

// The salt of the school root's "Tessaron.ini"; made and written when missing.
platform::Result<std::array<unsigned char, crypto_pwhash_SALTBYTES>> salt() {
  std::array<unsigned char, crypto_pwhash_SALTBYTES> bytes{};
  const std::string ini = editionIniFile();
  const std::string stored = platform::ALLTRIM(iniString(ini, kSection, kSaltKey));
  if (stored.empty()) {
    randombytes_buf(bytes.data(), bytes.size());
    const Status s = iniWriteString(ini, kSection, kSaltKey, hex(bytes.data(), bytes.size()));
    // A salt that could not be stored is not handed out, since data enciphered under it could not
    // be opened in a later run.
    if (!s) return Status::error("Der Schlüssel der Daten kann nicht in \"Tessaron.ini\" eingetragen werden: " + s.message());
    return bytes;
  }
  size_t length = 0;
  // 16 bytes need exactly 32 digits. The decoded length is checked as well, so 31 digits followed
  // by a "g" are refused.
  if (stored.size() != bytes.size() * 2 ||
      sodium_hex2bin(bytes.data(), bytes.size(), stored.data(), stored.size(), nullptr, &length, nullptr) != 0 ||
      length != bytes.size())
    return Status::error("Der Eintrag [Datenschutz] \"Salz\" in \"Tessaron.ini\" ist beschädigt.\r\n"
                         "Die verschlüsselten Daten können nicht gelesen werden.");
  return bytes;
}

}  // namespace

platform::Result<CipherKeys> teacherAtRestKeys() {
  // sodium_init gives 1 when it has already run, so only a negative result is a failure.
  if (sodium_init() < 0) return Status::error("Die Verschlüsselung steht nicht zur Verfügung.");
  // A local copy; the returns after salt() wipe it first, and a new one must do the same.
  std::string password = platform::ALLTRIM(globalString(key::CWP));
  if (password.empty()) return Status::error("Für die Verschlüsselung der Daten ist kein Passwort angemeldet.");
  addSecret(password);
  auto made = salt();
  if (!made) {
    sodium_memzero(password.data(), password.size());
    return made.status();
  }
  const auto& s = made.value();
  std::array<unsigned char, crypto_generichash_BYTES> tag{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, tag.size());
  // The salt goes first and has a fixed length, so salt and password cannot run into each other
  // ambiguously.
  crypto_generichash_update(&state, s.data(), s.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
  crypto_generichash_final(&state, tag.data(), tag.size());
  Kept& k = kept();
  if (!k.valid || sodium_memcmp(k.tag.data(), tag.data(), tag.size()) != 0) {
    // Cleared before the master key is overwritten, so that after a failure the old tag does not
    // vouch for a key that is no longer there.
    k.valid = false;
    // Limits and algorithm are part of the result: other values give another master key for the
    // same password.
    if (crypto_pwhash(k.master.data(), k.master.size(), password.data(), password.size(), s.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
      sodium_memzero(password.data(), password.size());
      return Status::error("Der Schlüssel der Daten kann nicht gebildet werden (zu wenig Speicher).");
    }
    k.tag = tag;
    k.valid = true;
  }
  sodium_memzero(password.data(), password.size());
  // 32 bytes each, handed on as 64 hexadecimal digits.
  std::array<unsigned char, 32> table{}, memo{};
  crypto_kdf_derive_from_key(table.data(), table.size(), kTableKeyId, kKdfContext, k.master.data());
  crypto_kdf_derive_from_key(memo.data(), memo.size(), kMemoKeyId, kKdfContext, k.master.data());
  CipherKeys keys(hex(table.data(), table.size()), hex(memo.data(), memo.size()));
  sodium_memzero(table.data(), table.size());
  sodium_memzero(memo.data(), memo.size());
  return keys;
}

platform::Result<CipherKeys> editionAtRestKeys() {
  return globalLogic(key::LTESSARON) ? teacherAtRestKeys() : installationCipherKeys();
}

void forgetAtRestKeys() {
  Kept& k = kept();
  sodium_memzero(k.master.data(), k.master.size());
  // The tag may stay: without valid, even the same password is derived again.
  k.valid = false;
}

}  // namespace mv
