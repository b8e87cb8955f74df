// The key of the data files at rest (see cipher_key.h).
#include "users/cipher_key.h"

#include <sodium.h>

#include <charconv>
#include <cmath>

#include "core/settings/installation.h"
#include "platform/runtime/crypt.h"
#include "platform/runtime/seeded_random.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// The header's character counts (1012 and 1013) rest on these two lengths, so PW rejects settings
// of other lengths instead of padding or cutting them.
constexpr size_t kFirstTextLength = 83;
constexpr size_t kSecondTextLength = 8;
// The second key is written in 15 characters: the product must stay below 10^15.
constexpr int64_t kMaxFactor = 100000000000000;  // 10^14

const char* const kWhere =
    "\r\n\r\nSie gehören in die Datei \"Installation.ini\" beim Programm, Abschnitt [Installation].";

// Accepts the bytes 32 to 126 only. Read as unsigned, an umlaut's bytes lie above 126 and fail. An
// empty text passes, so the callers test the length as well.
bool printable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 32 || c > 126) return false;
  return true;
}

// The whole text must be the number: "12x" stops before the end, " 12" and "+12" do not parse, and
// a value beyond 64 bits sets ec. A leading minus is accepted.
bool wholeNumber(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

platform::Status missing(const std::string& what) {
  return platform::Status::error("Die Schlüsselangaben der verschlüsselten Daten fehlen oder sind fehlerhaft: " +
                                 what + "." + kWhere);
}

// The second key: first number of the generator from the seed, times the factor, right-aligned in 15.
platform::Result<std::string> secondKey(const InstallationSettings& s) {
  int64_t seed = 0, factor = 0;
  if (!wholeNumber(s.keySeed, seed)) return missing("Schluesselstart (eine ganze Zahl)");
  if (!wholeNumber(s.keyFactor, factor) || factor < 1 || factor > kMaxFactor)
    return missing("Schluesselfaktor (eine ganze Zahl von 1 bis 100000000000000)");
  // A negative seed is allowed and wraps modulo 2^64, so -1 starts the generator from 2^64 - 1.
  platform::SeededRandom generator(static_cast<uint64_t>(seed));
  const double product = std::round(generator.next() * static_cast<double>(factor));
  return platform::STR(product, 15, 0);
}

}  // namespace

CipherKeys::CipherKeys(std::string fileKey, std::string memoKey)
    : fileKey_(std::move(fileKey)), memoKey_(std::move(memoKey)) {}

// A moved-from string has an unspecified value, so the source is emptied explicitly; its
// destructor then has nothing left to wipe.
CipherKeys::CipherKeys(CipherKeys&& other) noexcept
    : fileKey_(std::move(other.fileKey_)), memoKey_(std::move(other.memoKey_)) {
  other.fileKey_.clear();
  other.memoKey_.clear();
}

// sodium_memzero is used because a plain memset just before the strings are freed may be optimised
// away.
CipherKeys::~CipherKeys() {
  sodium_memzero(fileKey_.data(), fileKey_.size());
  sodium_memzero(memoKey_.data(), memoKey_.size());
}

platform::Result<std::string> PW() {
  const InstallationSettings s = installationSettings();
  if (s.keyText.size() != kFirstTextLength || !printable(s.keyText))
    return missing("Schluesseltext (83 druckbare Zeichen)");
  if (s.keyAddition.size() != kSecondTextLength || !printable(s.keyAddition))
    return missing("Schluesselzusatz (8 druckbare Zeichen)");
  std::string base;
  // 6 * 83 + 8 = 506 characters.
  for (int i = 0; i < 6; ++i) base += s.keyText;
  base += s.keyAddition;
  std::string text = base;
  // Every character of base is appended a second time, 253 from each loop. In small, "ABCDEF"
  // becomes "ABCDEFACEBDF".
  for (size_t i = 0; i < base.size(); i += 2) text += base[i];  // positions 1, 3, 5 ... counted from 1
  for (size_t i = 1; i < base.size(); i += 2) text += base[i];  // positions 2, 4, 6 ...
  sodium_memzero(base.data(), base.size());
  return text;
}

namespace {
CipherKeySource& keySource() {
  static CipherKeySource source;
  return source;
}
}  // namespace

void setCipherKeySource(CipherKeySource source) { keySource() = std::move(source); }

// The first pair of parentheses fetches the stored function, the second calls it; an empty
// function tests false and leads to the installation's key.
platform::Result<CipherKeys> cipherKeys() {
  if (keySource()) return keySource()();
  return installationCipherKeys();
}

platform::Result<CipherKeys> installationCipherKeys() {
  const InstallationSettings s = installationSettings();
  auto text = PW();
  if (!text) return text.status();
  if (s.keyCharacter.size() != 1 || !printable(s.keyCharacter)) return missing("Schluesselzeichen (ein druckbares Zeichen)");
  auto second = secondKey(s);
  if (!second) return second.status();
  std::string fileKey = platform::Crypt(*text, *second);
  sodium_memzero(text->data(), text->size());
  // The memo key has to be built before the next line moves fileKey away.
  std::string memoKey = s.keyCharacter + fileKey;
  return CipherKeys(std::move(fileKey), std::move(memoKey));
}

}  // namespace mv
