// Entry names: the code-page rule with the UTF-8 flag, the Unicode path field, the names extraction
// refuses, and the wildcard patterns.
#include "platform/zip/names.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace mv::platform::zip {
namespace {

// The bytes M\x81ller recur with different rules and hosts, so those rows differ only in whether
// byte 0x81 is read through code page 850. Where it is not, the expected text holds U+0081,
// written in UTF-8 as C2 81.
TEST(ZipNames, TextOfNameBytesByFlagHostAndRule) {
  // Rows are filled by position. host and version share a type, so swapping them would still
  // compile.
  struct Case {
    std::string bytes;
    bool utf8Flag;
    NameRule rule;
    uint8_t host;
    uint8_t version;
    std::string text;
  };
  // A hex escape swallows every hex digit after it. The letters l and r end it here; a following a
  // to f would need a split literal.
  const Case cases[] = {
      {"plain.txt", false, NameRule::Auto, 3, 30, "plain.txt"},
      {"M\x81ller", false, NameRule::Auto, kHostDos, 20, "Müller"},          // CP850 0x81 = ü
      {"M\x81ller", false, NameRule::Auto, kHostOs2, 20, "Müller"},
      {"M\x81ller", false, NameRule::Auto, kHostNtfs, 20, "M\xC2\x81ller"},  // not converted: 1252's 0x81
      {"M\x81ller", false, NameRule::None, kHostDos, 20, "M\xC2\x81ller"},
      {"M\x81ller", false, NameRule::Oem, kHostNtfs, 20, "Müller"},
      {"M\x81ller", false, NameRule::Oem, kHostUnix, 50, "Müller"},
      {"M\x81ller", false, NameRule::Oem, kHostDos, 20, "M\xC2\x81ller"},    // #OEM is narrower than #AUTO
      {"\xC4rger\xE1", false, NameRule::Auto, kHostDos, 20, "?rgerß"},       // CP850 0xC4: a box line, not in 1252
      {"M\xC3\xBCller", true, NameRule::Auto, kHostDos, 20, "Müller"},       // bit 11: never converted
      {"M\xC3\xBCller", false, NameRule::Auto, kHostUnix, 30, "Müller"},     // well-formed UTF-8 of Unix
      {"M\xFCller", false, NameRule::Auto, kHostUnix, 30, "Müller"},         // else code page 1252
  };
  for (const Case& c : cases) {
    // The int cast prints the host as a number, since a uint8_t would stream as a character.
    EXPECT_EQ(decodeEntryText(c.bytes, c.utf8Flag, c.rule, c.host, c.version), c.text) << c.bytes << " host " << int(c.host);
  }
}

// Builds one extra-field record: id and data size as two bytes each, low byte first, then the
// data. field(0x5455, "12345") gives 55 54 05 00 and five data bytes, nine in all. The size must
// fit in 16 bits.
std::string field(uint16_t id, const std::string& data) {
  std::string out;
  out += static_cast<char>(id & 0xFF);
  out += static_cast<char>(id >> 8);
  out += static_cast<char>(data.size() & 0xFF);
  out += static_cast<char>(data.size() >> 8);
  return out + data;
}

// The data is a byte 1, the CRC-32 of the raw name and the UTF-8 name. A nonzero crcDelta spoils
// the checksum, as if the raw name had changed after the field was written.
std::string unicodePath(const std::string& raw, const std::string& utf8, uint32_t crcDelta = 0) {
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size()))) + crcDelta;
  std::string data(1, '\x01');
  for (int i = 0; i < 4; ++i) data += static_cast<char>(crc >> (8 * i));
  return field(0x7075, data + utf8);
}

TEST(ZipNames, UnicodePathFieldOnlyWhenItsChecksumFitsTheRawName) {
  const std::string raw = "M\x81ller.txt";
  // The other field comes first, so the lookup must step over its nine bytes to find the path.
  const std::string extra = field(0x5455, "12345") + unicodePath(raw, "Müller.txt");
  EXPECT_EQ(unicodePathField(extra, raw), "Müller.txt");
  EXPECT_EQ(unicodePathField(unicodePath(raw, "Müller.txt", 1), raw), std::nullopt) << "a renamed entry keeps its raw name";
  EXPECT_EQ(unicodePathField(field(0x5455, "12345"), raw), std::nullopt);
  // The header still announces 16 data bytes (1 + 4 + 11, as ü takes two), but only 13 are left.
  EXPECT_EQ(extraField(extra.substr(0, extra.size() - 3), 0x7075), std::nullopt) << "a field running past the block";
  EXPECT_EQ(extraField("\x01\x00\x10", 1), std::nullopt);
}

TEST(ZipNames, NamesThatLeaveTheTargetAreRefused) {
  const char* refused[] = {"../x", "/x", "\\x", "\\\\server\\share\\x", "C:\\x", "C:x", "a/../../x", "a\\..\\..\\x",
                           "..", "", "/", "./../x", "a/b:c"};
  for (const char* name : refused) EXPECT_EQ(safeRelativePath(name), std::nullopt) << name;
  // The result is a list of parts, not a joined path; "." and empty parts drop out.
  EXPECT_EQ(safeRelativePath("a/./b//c.txt"), (std::vector<std::string>{"a", "b", "c.txt"}));
  EXPECT_EQ(safeRelativePath("Daten\\Schüler.dbf"), (std::vector<std::string>{"Daten", "Schüler.dbf"}));
  EXPECT_EQ(safeRelativePath("leer/"), (std::vector<std::string>{"leer"}));
  EXPECT_EQ(safeRelativePath("..x/y..").value().size(), 2u) << "dots inside a name are no parent folder";
}

TEST(ZipNames, PatternsMatchWithoutRegardToCaseAcrossFolders) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A pattern has to cover the whole name, hence false for a.txt.bak. Both slashes count as equal,
  // and ? takes one character, not one byte: ä is two bytes in UTF-8.
  const Case cases[] = {
      {"*.*", "readme", true},           {"*", "a/b/c", true},
      {"*.txt", "a/b/c.TXT", true},      {"*.txt", "a.txt.bak", false},
      {"daten\\*.dbf", "DATEN/Schueler.dbf", true}, {"daten/*.dbf", "texte/x.dbf", false},
      {"s?hüler.dbf", "SCHÜLER.DBF", true},         {"?.txt", "ä.txt", true},
      {"a.txt", "a.txt", true},          {"a.txt", "ba.txt", false},
      {"leer/", "leer\\", true},         {"*x*y", "axbxcy", true},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace mv::platform::zip
