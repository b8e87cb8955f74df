// Where the parts of one WinZip AES-256 entry lie in an archive, so a test can flip a byte of each: the
// local header, the salt, the password verifier, the encrypted data and the authentication code. Found
// from the entry's local header (its compressed size and the lengths of name and extra field), so the
// places hold at every deflate level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mv::testing {

struct AesEntryLayout {
  size_t header = 0;      // the local header's signature
  size_t salt = 0;        // 16 bytes
  size_t verifier = 0;    // 2 bytes
  size_t data = 0;        // dataLength bytes
  size_t dataLength = 0;
  size_t code = 0;        // 10 bytes
};

// The first local header of entry in the archive's bytes; nothing when there is none.
inline std::optional<AesEntryLayout> aesEntryLayout(const std::string& archive, const std::string& entry) {
  auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(archive[at]) | static_cast<uint8_t>(archive[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  for (size_t header = archive.find("PK\x03\x04"); header != std::string::npos && header + 30 <= archive.size();
       header = archive.find("PK\x03\x04", header + 4)) {
    const size_t nameLength = u16(header + 26), extraLength = u16(header + 28);
    if (nameLength != entry.size() || archive.compare(header + 30, nameLength, entry) != 0) continue;
    const size_t compressed = u32(header + 18);
    if (compressed < 16 + 2 + 10) return std::nullopt;
    AesEntryLayout l;
    l.header = header;
    l.salt = header + 30 + nameLength + extraLength;
    l.verifier = l.salt + 16;
    l.data = l.verifier + 2;
    l.dataLength = compressed - 16 - 2 - 10;
    l.code = l.data + l.dataLength;
    return l;
  }
  return std::nullopt;
}

}  // namespace mv::testing
