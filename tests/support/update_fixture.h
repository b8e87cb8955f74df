// Update folders for the download tests: a key pair made in the test, and a folder as the maker's
// server holds it ("version.inf", "filelist.inf", the listed files, "Update.sha256" in sha256sum form
// and its Ed25519 signature "Update.sha256.sig"), signed with libsodium directly.
#pragma once

#include <sodium.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace mv::testing {

struct UpdateKey {
  std::string publicHex;
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
};

inline UpdateKey makeUpdateKey() {
  UpdateKey k{};
  if (sodium_init() < 0) return k;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(pk, k.secret);
  char hex[sizeof pk * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, pk, sizeof pk);
  k.publicHex = hex;
  return k;
}

inline std::string sha256Hex(const std::string& bytes) {
  unsigned char d[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char hex[sizeof d * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, d, sizeof d);
  return hex;
}

// The signature of the bytes, raw (64 bytes).
inline std::string signBytes(const UpdateKey& key, const std::string& bytes) {
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key.secret);
  return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
}

// "version.inf" of an update to version, for installed versions from minimum on, with one notes line.
inline std::string versionInf(const std::string& version, const std::string& minimum = "9.0.000") {
  return "[VERSIONINFO]\r\nThisVersion=" + version + "\r\nMinRequired=" + minimum + "\r\nNeu in dieser Version\r\n";
}

// Writes the folder: version.inf, filelist.inf listing files (name, content) with their sizes, the
// files, and the signed manifest over all of them.
inline void writeSignedUpdate(const std::filesystem::path& folder, const UpdateKey& key, const std::string& version,
                              const std::vector<std::pair<std::string, std::string>>& files) {
  std::string list;
  for (const auto& [name, content] : files) list += name + ";" + std::to_string(content.size()) + "\r\n";
  writeFile(folder / "version.inf", version);
  writeFile(folder / "filelist.inf", list);
  std::string manifest = sha256Hex(version) + "  version.inf\n" + sha256Hex(list) + "  filelist.inf\n";
  for (const auto& [name, content] : files) {
    writeFile(folder / name, content);
    manifest += sha256Hex(content) + "  " + name + "\n";
  }
  writeFile(folder / "Update.sha256", manifest);
  writeFile(folder / "Update.sha256.sig", signBytes(key, manifest));
}

}  // namespace mv::testing
