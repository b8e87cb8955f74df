// INIFILE over the private-profile engine (see inifile.h). Conversions between UTF-8 and the bytes on
// disk happen here and nowhere else: code page 1252 for plain values, 850 for the OEM variants, raw
// scrambled bytes for the scrambled values.
#include "controls/inifile.h"

#include <filesystem>

#include "platform/os/folders.h"
#include "platform/os/oem_codepage.h"
#include "platform/os/paths.h"
#include "platform/os/profile.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "utility/qorconfigfile.h"

namespace mv {

using platform::Status;

namespace {

// The byte length of the UTF-8 character at s[i].
size_t charLength(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, hence two bytes. A stray
  // continuation byte counts as one.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A character cut off by the end of the string also counts as one byte, which keeps the caller's
  // steps inside the string.
  return i + n <= s.size() ? n : 1;
}

std::string proper(std::string_view s) {
  std::string out;
  bool inWord = false;
  for (size_t i = 0; i < s.size();) {
    size_t n = charLength(s, i);
    std::string_view ch = s.substr(i, n);
    std::string up = platform::UPPER(ch);
    std::string low = platform::LOWER(ch);
    // A character belongs to a word if its case can change, if it is "ß", or if it is an ASCII
    // letter or digit. Digits therefore do not end a word: "anna-MARIA 2ND" becomes "Anna-Maria
    // 2nd".
    bool letter = up != low || ch == "\xC3\x9F" || (n == 1 && std::isalnum(static_cast<unsigned char>(ch[0])));
    out += letter ? (inWord ? low : up) : std::string(ch);
    inWord = letter;
    i += n;
  }
  return out;
}

Status lossyText(std::string_view key) {
  return Status::error("Der Wert für \"" + std::string(key) +
                       "\" enthält Zeichen, die in der INI-Datei nicht gespeichert werden können.");
}

}  // namespace

INIFILE::INIFILE(std::string_view fileName) : fullPath_(fileName) {
  if (fullPath_.find('.') == std::string::npos) fullPath_ += ".INI";
  platform::PathParts parts = platform::splitPath(fullPath_);
  if (parts.drive.empty() && parts.folder.empty()) {
    std::error_code ec;
    // With the error code passed in, a current folder that cannot be determined does not throw.
    std::string cwd = std::filesystem::current_path(ec).string();
    fullPath_ = platform::withTrailingSeparator(cwd) + fullPath_;
  }
}

std::string INIFILE::DRIVE() const { return platform::splitPath(fullPath_).drive; }
std::string INIFILE::PATH() const { return platform::splitPath(fullPath_).folder; }

std::string INIFILE::raw(std::string_view section, std::string_view key) const {
  // The text getters share this read and differ in how they decode the bytes. Section and key are
  // looked up in code page 1252 even when the value is OEM or scrambled.
  return platform::profileGetString(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(key), " ",
                                    kValueBuffer);
}

Status INIFILE::writeRaw(std::string_view section, std::string_view key, std::string_view bytes) const {
  bool lossy = false;
  std::string s = platform::utf8ToCp1252(section, &lossy);
  bool lossyKey = false;
  std::string k = platform::utf8ToCp1252(key, &lossyKey);
  // The value must arrive already encoded; just the names are converted here. A name that does not
  // fit code page 1252 is refused, as its altered form would address a different entry. The
  // message names the key even when the section is at fault.
  if (lossy || lossyKey) return lossyText(key);
  return platform::profileWriteString(fullPath_, s, k, bytes);
}

std::string INIFILE::GETSTRING(std::string_view section, std::string_view key) const {
  return platform::cp1252ToUtf8(raw(section, key));
}

std::string INIFILE::GETSTRINGUPPER(std::string_view section, std::string_view key) const {
  return platform::UPPER(GETSTRING(section, key));
}

std::string INIFILE::GETSTRINGPROPER(std::string_view section, std::string_view key) const {
  return proper(GETSTRING(section, key));
}

std::string INIFILE::GETSTRINGOEM(std::string_view section, std::string_view key) const {
  return platform::oemToUtf8(raw(section, key));
}

std::string INIFILE::GETSTRINGCRYPT(std::string_view section, std::string_view key) const {
  // Unscrambling comes before the conversion because the shift depends on byte positions, which
  // UTF-8 would change.
  return platform::cp1252ToUtf8(DECRYPT(raw(section, key)));
}

int64_t INIFILE::GETINT(std::string_view section, std::string_view key) const {
  return platform::profileGetInt(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(key), 0);
}

bool INIFILE::GETLOGIC(std::string_view section, std::string_view key) const {
  // A missing key gives an empty string, which is not among the words and so reads as false.
  return USUAL2LOGIC(platform::Usual(GETSTRING(section, key)));
}

std::string INIFILE::GETPATH(std::string_view section, std::string_view key) const {
  std::string p = platform::UPPER(GETSTRING(section, key));
  // "d:/daten" becomes "D:/DATEN/", while a value with both kinds of separator, or none, gets a
  // backslash.
  bool slashOnly = p.find('/') != std::string::npos && p.find('\\') == std::string::npos;
  if (!platform::endsWithSeparator(p)) p.push_back(slashOnly ? '/' : '\\');
  return p;
}

std::vector<std::string> INIFILE::GETSECTION(std::string_view section) const {
  std::vector<std::string> names =
      platform::profileKeyNames(fullPath_, platform::utf8ToCp1252(section), kSectionBuffer);
  for (std::string& n : names) n = platform::cp1252ToUtf8(n);
  return names;
}

Status INIFILE::WRITESTRING(std::string_view section, std::string_view key, std::string_view value) const {
  bool lossy = false;
  std::string bytes = platform::utf8ToCp1252(value, &lossy);
  if (lossy) return lossyText(key);
  // A profile read drops blanks and tabs around a value, so they are not stored: the value reads back
  // trimmed, as on Windows. It also drops one pair of enclosing quotes; a value in quotes is stored in a
  // further pair, so that its own quotes read back.
  auto edge = [](char c) { return c == ' ' || c == '\t'; };
  while (!bytes.empty() && edge(bytes.front())) bytes.erase(bytes.begin());
  while (!bytes.empty() && edge(bytes.back())) bytes.pop_back();
  // The length test keeps a single quote character from being taken for a pair. The value 'x' is
  // stored as "'x'", and the read removes just the outer pair.
  bool enclosed = bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front();
  if (enclosed) bytes = '"' + bytes + '"';
  return writeRaw(section, key, bytes);
}

Status INIFILE::WRITESTRINGUPPER(std::string_view section, std::string_view key, std::string_view value) const {
  return WRITESTRING(section, key, platform::UPPER(value));
}

Status INIFILE::WRITESTRINGPROPER(std::string_view section, std::string_view key, std::string_view value) const {
  return WRITESTRING(section, key, proper(value));
}

Status INIFILE::WRITESTRINGOEM(std::string_view section, std::string_view key, std::string_view value) const {
  bool lossy = false;
  std::string bytes = platform::utf8ToOem(value, &lossy);
  if (lossy) return lossyText(key);
  return writeRaw(section, key, bytes);
}

Status INIFILE::WRITESTRINGCRYPT(std::string_view section, std::string_view key, std::string_view value) const {
  bool lossy = false;
  std::string plain = platform::utf8ToCp1252(value, &lossy);
  if (lossy) return lossyText(key);
  // The length is tested after the conversion, when each character is one byte; "ü" counts once
  // here although it takes two bytes in UTF-8.
  if (plain.size() > 255) {
    return Status::error("Der verschlüsselte Wert für \"" + std::string(key) +
                         "\" ist länger als 255 Zeichen und kann nicht gespeichert werden.");
  }
  std::string s = scramble(plain);
  auto edge = [](char c) { return c == ' ' || c == '\t'; };
  bool quoted = s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
  // The tests look at the scrambled bytes, since harmless text can turn into critical ones: "! "
  // (33, 32) becomes 34, 34, two double quotes, and "ÿ" in tenth place gives 265 - 255 = 10, a
  // line feed. Trimming as in WRITESTRING is no way out, because a lost first byte would shift the
  // position of all that follow.
  if (s.find_first_of("\r\n") != std::string::npos || (!s.empty() && (edge(s.front()) || edge(s.back()))) ||
      quoted) {
    return Status::error("Der Wert für \"" + std::string(key) +
                         "\" kann in verschlüsselter Form nicht unverändert gespeichert werden.");
  }
  return writeRaw(section, key, s);
}

Status INIFILE::WRITEINT(std::string_view section, std::string_view key, int64_t number) const {
  return writeRaw(section, key, std::to_string(number));
}

Status INIFILE::WRITELOGIC(std::string_view section, std::string_view key, bool value) const {
  // GETLOGIC reads both back correctly: "true" is in the word list of USUAL2LOGIC, "false" is not.
  return writeRaw(section, key, value ? "TRUE" : "FALSE");
}

Status INIFILE::DELETEENTRY(std::string_view section, std::string_view key) const {
  return platform::profileDeleteKey(fullPath_, platform::utf8ToCp1252(section), platform::utf8ToCp1252(key));
}

Status INIFILE::DELETESECTION(std::string_view section) const {
  return platform::profileDeleteSection(fullPath_, platform::utf8ToCp1252(section));
}

WININIFILE::WININIFILE() : INIFILE((platform::windowsFolder() / "win.ini").string()) {}

bool USUAL2LOGIC(const platform::Usual& value) {
  if (value.isLogic()) return value.asLogic();
  // Numbers and strings follow different rules: the number 2 is true, the string "2" is false.
  if (value.isNumber()) return value.asFloat() != 0.0;
  if (!value.isString()) return false;
  static const std::string kWords = "_ein_/_on_/_ja_/_yes_/_true_/_j_/_y_/_1_";
  std::string framed = "_" + platform::LOWER(value.asString()) + "_";
  // The underscores allow whole words only, so "e" does not match inside "yes". Text with a slash
  // is ruled out first, because "on_/_ja" would otherwise match across two entries. Blanks are not
  // trimmed, so " yes" is false.
  return framed.find('/') == std::string::npos && kWords.find(framed) != std::string::npos;
}

std::vector<std::string> PSZ2ARRAY(std::string_view buffer) { return PSZLISTTOARRAY(buffer); }

std::string scramble(std::string_view bytes) {
  std::string out(bytes);
  for (size_t i = 0; i < out.size(); ++i) {
    // "AB" (65, 66) becomes 66, 68, or "BD". Taking off 255 instead of 256 keeps results within 1
    // to 255, so no zero byte arises: 255 in first place gives 256 - 255 = 1. The input must be
    // free of zero bytes too, since 0 would come back as 255.
    int n = static_cast<unsigned char>(out[i]) + static_cast<int>(i + 1);
    while (n > 255) n -= 255;
    out[i] = static_cast<char>(n);
  }
  return out;
}

std::string DECRYPT(std::string_view bytes) {
  std::string out(bytes);
  for (size_t i = 0; i < out.size(); ++i) {
    // Results of zero or less wrap upward: a stored 1 in first place gives 0 and then 255, the
    // counterpart of the wrap in scramble.
    int n = static_cast<unsigned char>(out[i]) - static_cast<int>(i + 1);
    while (n <= 0) n += 255;
    out[i] = static_cast<char>(n);
  }
  return out;
}

}  // namespace mv
