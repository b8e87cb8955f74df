// Zip archives built byte by byte for the tests of the zip engine and the zip classes: ordinary ones
// with chosen header fields (host byte, flags, names in any code page, comments) and hostile ones
// (names that leave the target, link entries, lying sizes and offsets), and the outside programs that
// check archives (unzip, 7z, zip, python3).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_trees.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

struct ZipFixtureEntry {
  std::string name;      // the name's bytes as stored
  std::string data;      // stored uncompressed (method 0)
  uint16_t flags = 0;
  uint8_t host = 0;      // high byte of "version made by"
  uint8_t version = 20;  // low byte
  uint32_t external = 0x20;
  uint16_t dosTime = 0x6B5D;  // 13:26:58
  uint16_t dosDate = 0x3A6C;  // 12.03.2009
  std::string extra;
  std::string comment;
  // Lies of a crafted archive: values written in place of the true ones.
  std::optional<uint32_t> centralSize;   // both sizes in the central header
  std::optional<uint32_t> localOffset;   // the central header's local-header offset
  std::optional<uint32_t> crc;
  // Data stored otherwise than as it is: method 8 with the raw deflate stream in compressed, the
  // uncompressed size then given (data stays empty, so a large entry costs only its stream).
  uint16_t method = 0;
  std::string compressed;
  std::optional<uint32_t> uncompressedSize;
  // Traditional PKWARE encryption with this password (flag bit 0 set), when not empty.
  std::string password;
};

struct ZipFixture {
  std::vector<ZipFixtureEntry> entries;
  std::string comment;
  std::string prefix;    // bytes in front of the archive
  bool adjustOffsets = false;  // offsets count the prefix (as a self-extractor's do)
  std::string trailing;  // bytes behind the archive
  std::optional<uint16_t> totalEntries;  // a lying entry count

  std::string bytes() const {
    std::string out = prefix;
    const size_t base = adjustOffsets ? 0 : prefix.size();
    std::string central;
    for (const ZipFixtureEntry& e : entries) {
      const uint32_t crc = e.crc.value_or(static_cast<uint32_t>(
          crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
      const uint32_t offset = e.localOffset.value_or(static_cast<uint32_t>(out.size() - base));
      std::string stored = e.method == 0 ? e.data : e.compressed;
      if (!e.password.empty()) stored = traditionalEncrypted(stored, e.password, crc);
      const uint16_t flags = static_cast<uint16_t>(e.flags | (e.password.empty() ? 0 : 1));
      const uint32_t size = e.uncompressedSize.value_or(static_cast<uint32_t>(e.data.size()));
      std::string local;
      put32(local, 0x04034B50);
      put16(local, 20);
      put16(local, flags);
      put16(local, e.method);
      put16(local, e.dosTime);
      put16(local, e.dosDate);
      put32(local, crc);
      put32(local, static_cast<uint32_t>(stored.size()));
      put32(local, size);
      put16(local, static_cast<uint16_t>(e.name.size()));
      put16(local, static_cast<uint16_t>(e.extra.size()));
      out += local + e.name + e.extra + stored;
      put32(central, 0x02014B50);
      central += static_cast<char>(e.version);
      central += static_cast<char>(e.host);
      put16(central, 20);
      put16(central, flags);
      put16(central, e.method);
      put16(central, e.dosTime);
      put16(central, e.dosDate);
      put32(central, crc);
      put32(central, e.centralSize.value_or(static_cast<uint32_t>(stored.size())));
      put32(central, e.centralSize.value_or(size));
      put16(central, static_cast<uint16_t>(e.name.size()));
      put16(central, static_cast<uint16_t>(e.extra.size()));
      put16(central, static_cast<uint16_t>(e.comment.size()));
      put16(central, 0);
      put16(central, 0);
      put32(central, e.external);
      put32(central, offset);
      central += e.name + e.extra + e.comment;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size() - base);
    out += central;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, totalEntries.value_or(static_cast<uint16_t>(entries.size())));
    put16(out, totalEntries.value_or(static_cast<uint16_t>(entries.size())));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, static_cast<uint16_t>(comment.size()));
    out += comment + trailing;
    return out;
  }

  void write(const std::filesystem::path& file) const { writeFile(file, bytes()); }

  // data encrypted the traditional PKWARE way behind its 12-byte header, whose last byte is the CRC's
  // high byte (what readers check the password with).
  static std::string traditionalEncrypted(const std::string& data, const std::string& password, uint32_t crc) {
    const z_crc_t* table = get_crc_table();
    uint32_t keys[3] = {0x12345678, 0x23456789, 0x34567890};
    auto update = [&](uint8_t c) {
      keys[0] = static_cast<uint32_t>(table[(keys[0] ^ c) & 0xFF] ^ (keys[0] >> 8));
      keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
      keys[2] = static_cast<uint32_t>(table[(keys[2] ^ (keys[1] >> 24)) & 0xFF] ^ (keys[2] >> 8));
    };
    for (char c : password) update(static_cast<uint8_t>(c));
    std::string plain = "MerovistaT\x01";
    plain += static_cast<char>(crc >> 24);
    plain += data;
    std::string out(plain.size(), '\0');
    for (size_t i = 0; i < plain.size(); ++i) {
      const uint32_t t = (keys[2] | 2) & 0xFFFF;
      out[i] = static_cast<char>(static_cast<uint8_t>(plain[i]) ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8));
      update(static_cast<uint8_t>(plain[i]));
    }
    return out;
  }

  static void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  }
  static void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
  }
};

// One stored entry.
inline ZipFixtureEntry zipEntry(std::string name, std::string data) {
  ZipFixtureEntry e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}

// A deflated entry of size zero bytes whose stream costs about a thousandth of that: one flushed block
// of a mebibyte of zeros repeated, then the final block. size: a multiple of 1 MiB.
inline ZipFixtureEntry zeroBomb(std::string name, uint32_t size) {
  const uInt chunk = 1 << 20;
  const std::string zeros(chunk, '\0');
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::string block(chunk / 100, '\0'), tail(64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  z.avail_in = chunk;
  z.next_out = reinterpret_cast<Bytef*>(block.data());
  z.avail_out = static_cast<uInt>(block.size());
  deflate(&z, Z_FULL_FLUSH);  // byte-aligned, no history: the block can be repeated
  block.resize(block.size() - z.avail_out);
  z.next_out = reinterpret_cast<Bytef*>(tail.data());
  z.avail_out = static_cast<uInt>(tail.size());
  deflate(&z, Z_FINISH);
  tail.resize(tail.size() - z.avail_out);
  deflateEnd(&z);
  const uLong crcChunk = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), chunk);
  uLong crc = 0;
  ZipFixtureEntry e;
  e.name = std::move(name);
  e.method = 8;
  for (uint32_t done = 0; done < size; done += chunk) {
    e.compressed += block;
    crc = crc32_combine(crc, crcChunk, chunk);
  }
  e.compressed += tail;
  e.crc = static_cast<uint32_t>(crc);
  e.uncompressedSize = size;
  return e;
}

// The outside archive programs.
// The little-endian 32-bit number at offset at of bytes, as the zip format stores its fields.
inline uint32_t le32(const std::string& bytes, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

inline bool haveUnzip() { return !programOnPath("unzip").empty(); }
inline bool have7z() { return !programOnPath("7z").empty(); }
inline bool haveZip() { return !programOnPath("zip").empty(); }
inline bool havePython() { return !programOnPath("python3").empty(); }

// Quotes a path or text for the shell.
inline std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// "unzip -t" of the archive succeeds.
inline bool unzipTests(const std::filesystem::path& archive) { return commandSucceeds("unzip -tq " + shellQuote(archive.string())); }
// "7z t" of the archive succeeds (with the password when one is given).
inline bool sevenZipTests(const std::filesystem::path& archive, const std::string& password = {}) {
  return commandSucceeds("7z t -p" + shellQuote(password) + " " + shellQuote(archive.string()));
}

}  // namespace mv::testing
