// Entry names of zip archives (see names.h).
#include "platform/zip/names.h"

#include <zlib.h>

#include "platform/os/oem_codepage.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

namespace mv::platform::zip {

namespace {

// Turns the stored bytes of archive names into UTF-8 text, looks up replacement names in extra
// fields, splits names into path components and matches them against wildcards. decodeEntryText
// picks between a plain copy, the OEM conversion and code page 1252; unicodePathField is a
// separate step for the caller, built on extraField and a CRC check. The functions share no state,
// so no order of calls is imposed. The little-endian readers do not check bounds, so their callers
// test the length first.
uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(le16(b, at)) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Wildcard match of already upper-cased texts; '?' takes one UTF-8 character.
bool match(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  // Where the latest star stands in the pattern and where the text after it starts in the name.
  // While starP is npos, a mismatch is final.
  size_t starP = std::string_view::npos, starN = 0;
  auto same = [](char a, char b) { return a == b || (isSeparator(a) && isSeparator(b)); };
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      ni += utf8CharAt(n, ni);
    } else if (pi < p.size() && same(p[pi], n[ni])) {
      ++pi;
      ++ni;
    } else if (starP != std::string_view::npos) {
      // The star swallows one more character and the rest of the pattern is tried again. For "*B"
      // against "ABAB" the first B matches, the pattern runs out at the second A, and the star
      // grows until the last B fits.
      pi = starP + 1;
      starN += utf8CharAt(n, starN);
      ni = starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool oemConversionApplies(NameRule rule, uint8_t hostSystem, uint8_t madeByVersion) {
  switch (rule) {
    case NameRule::Auto:
      return hostSystem == kHostDos || hostSystem == kHostOs2;
    case NameRule::Oem:
      return hostSystem == kHostNtfs || madeByVersion == 50;
    case NameRule::None:
      break;
  }
  return false;
}

bool isAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool isWellFormedUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = utf8CharAt(bytes, i);
    // A valid character beyond ASCII takes at least two bytes, so a step of 1 over a high byte
    // means a broken sequence.
    if (length == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    i += length;
  }
  return true;
}

std::string oemToAnsiUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      continue;
    }
    char32_t cp = 0;
    const std::string one = oemToUtf8(std::string_view(&c, 1));
    utf8CharAt(one, 0, &cp);
    if (codePointToCp1252(cp) < 0) {
      out += '?';
    } else {
      out += one;
    }
  }
  return out;
}

std::string decodeEntryText(std::string_view bytes, bool utf8Flag, NameRule rule, uint8_t hostSystem,
                            uint8_t madeByVersion) {
  if (utf8Flag || isAscii(bytes)) return std::string(bytes);
  // Tested before the UTF-8 check: where the rule applies, bytes are converted even if they would
  // also pass as UTF-8.
  if (oemConversionApplies(rule, hostSystem, madeByVersion)) return oemToAnsiUtf8(bytes);
  if (isWellFormedUtf8(bytes)) return std::string(bytes);
  return cp1252ToUtf8(bytes);
}

std::optional<std::string_view> extraField(std::string_view extra, uint16_t id) {
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    const uint16_t fieldId = le16(extra, at);
    const size_t length = le16(extra, at + 2);
    // Checked before the id is compared, so a wanted field that is cut off gives nothing instead
    // of a shortened view.
    if (at + 4 + length > extra.size()) return std::nullopt;
    // The view points into extra and is valid no longer than the caller's buffer.
    if (fieldId == id) return extra.substr(at + 4, length);
    at += 4 + length;
  }
  return std::nullopt;
}

std::optional<std::string> unicodePathField(std::string_view extra, std::string_view rawName) {
  const std::optional<std::string_view> field = extraField(extra, 0x7075);
  // The data is a version byte, four CRC bytes and the name, so 5 bytes are the least that le32
  // and substr below need.
  if (!field || field->size() < 5 || (*field)[0] != 1) return std::nullopt;
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(rawName.data()),
                          static_cast<uInt>(rawName.size()));
  if (le32(*field, 1) != static_cast<uint32_t>(crc)) return std::nullopt;
  const std::string_view name = field->substr(5);
  if (!isWellFormedUtf8(name)) return std::nullopt;
  return std::string(name);
}

std::optional<std::vector<std::string>> safeRelativePath(std::string_view name) {
  if (name.empty() || isSeparator(name.front())) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  // With "<=" a trailing separator gives one more, empty part: "a/" yields "a" and then "", which
  // is dropped.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (part.find(':') != std::string_view::npos) return std::nullopt;
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  // Names such as "./" consist of dropped parts alone and leave nothing to extract to.
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // match would insist on a dot for "*.*" and miss a name like "README".
  if (pattern == "*.*" || pattern == "*") return true;
  return match(UPPER(pattern), UPPER(name));
}

}  // namespace mv::platform::zip
