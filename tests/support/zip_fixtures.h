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
      std::string local;
      put32(local, 0x04034B50);
      put16(local, 20);
      put16(local, e.flags);
      put16(local, 0);
      put16(local, e.dosTime);
      put16(local, e.dosDate);
      put32(local, crc);
      put32(local, static_cast<uint32_t>(e.data.size()));
      put32(local, static_cast<uint32_t>(e.data.size()));
      put16(local, static_cast<uint16_t>(e.name.size()));
      put16(local, static_cast<uint16_t>(e.extra.size()));
      out += local + e.name + e.extra + e.data;
      put32(central, 0x02014B50);
      central += static_cast<char>(e.version);
      central += static_cast<char>(e.host);
      put16(central, 20);
      put16(central, e.flags);
      put16(central, 0);
      put16(central, e.dosTime);
      put16(central, e.dosDate);
      put32(central, crc);
      put32(central, e.centralSize.value_or(static_cast<uint32_t>(e.data.size())));
      put32(central, e.centralSize.value_or(static_cast<uint32_t>(e.data.size())));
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

// The outside archive programs.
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
