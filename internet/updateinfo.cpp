// The description files of an update (see updateinfo.h).
#include "internet/updateinfo.h"

#include <array>

#include "platform/net/update_set.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

namespace mv {
namespace {

// Reads an update's description files and compares them with the downloaded files and the
// installed version. Both readers get their text through readText, so a missing or oversized file
// ends in the same protocol line. READUPDATEINFO must run before CHECKVERSION, and READFILELIST
// before CHECKFILES, because the checks work only on what the readers stored.
constexpr uint64_t kDescriptionCap = 1u << 20;

// The file's text in UTF-8, nullopt when it is missing or too large.
std::optional<std::string> readText(std::string_view path) {
  if (!platform::fileExists(path)) return std::nullopt;
  auto bytes = platform::readFileBytes(platform::nativePath(path), kDescriptionCap);
  if (!bytes) return std::nullopt;
  return platform::cp1252ToUtf8(*bytes);
}

// Splits at LF and drops one CR before it, so both line endings work; "a\r\n\r\nb" gives "a", ""
// and "b". A final line break adds no empty line. Each line is cut to at most cut bytes.
std::vector<std::string> lines(const std::string& text, size_t cut) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > cut) line.resize(cut);
    out.push_back(line);
    at = end + 1;
  }
  return out;
}

std::string afterEquals(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(eq + 1);
}

// The three numeric parts of a dotted version; a missing or non-numeric part counts 0.
std::array<uint64_t, 3> parts(std::string_view version) {
  std::array<uint64_t, 3> p{0, 0, 0};
  size_t at = 0;
  for (int i = 0; i < 3 && at <= version.size(); ++i) {
    const size_t dot = version.find('.', at);
    p[i] = net::sizeValue(platform::ALLTRIM(version.substr(at, dot == std::string_view::npos ? version.npos : dot - at)));
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  return p;
}

}  // namespace

void UPDATEINFO::protocol(const std::string& line) {
  if (owner_) owner_->ADDPROTOKOLL(line);
}

bool UPDATEINFO::READUPDATEINFO(std::string_view path) {
  // Cleared before reading, so after a failed read the offered version counts as 0.0.0 and
  // CHECKVERSION returns false.
  AKTVERSION.clear();
  NEEDVERSION.clear();
  VERSIONREADME.clear();
  const auto text = readText(path);
  if (!text) {
    protocol("Datei " + std::string(path) + " nicht gefunden.");
    return false;
  }
  const std::vector<std::string> all = lines(*text, 4096);
  if (all.empty() || platform::UPPER(platform::ALLTRIM(all[0])) != "[VERSIONINFO]") {
    protocol("Keine Versionsinformationen gefunden.");
    return false;
  }
  for (size_t i = 1; i < all.size(); ++i) {
    // Both keys are 11 characters long, so one cut of the line serves both comparisons.
    const std::string head = platform::UPPER(all[i].substr(0, 11));
    if (head == "THISVERSION") AKTVERSION = afterEquals(all[i]);
    else if (head == "MINREQUIRED") NEEDVERSION = afterEquals(all[i]);
    else VERSIONREADME += all[i] + "\r\n";
  }
  return true;
}

bool UPDATEINFO::READFILELIST(std::string_view path) {
  FILECOUNT = 0;
  TOTALFILESIZE = 0;
  const auto text = readText(path);
  if (!text) {
    protocol("Datei " + std::string(path) + " nicht gefunden.");
    return false;
  }
  for (auto& entry : net::fileListEntries(*text)) {
    // The size is read before the entry is moved into files_, which would leave its text
    // unspecified.
    TOTALFILESIZE += static_cast<uint32_t>(net::sizeValue(entry.second));
    ++FILECOUNT;
    files_.push_back(std::move(entry));
  }
  return true;
}

bool UPDATEINFO::CHECKFILES(std::string_view directory) {
  // Stops at the first file that fails, so a call writes at most one protocol line; an empty list
  // passes.
  for (const auto& [name, size] : files_) {
    const std::string file = std::string(directory) + name;
    if (!platform::fileExists(file)) {
      protocol("Datei " + name + " nicht gefunden.");
      return false;
    }
    // With ec, a file that cannot be measured is reported as having the wrong size instead of
    // throwing.
    std::error_code ec;
    const uint64_t actual = std::filesystem::file_size(platform::nativePath(file), ec);
    if (ec || actual != net::sizeValue(size)) {
      protocol("Datei " + name + " hat nicht die korrekte Größe.");
      return false;
    }
  }
  return true;
}

bool UPDATEINFO::CHECKVERSION(std::string_view installed) const {
  const auto v = parts(installed);
  const auto u = parts(AKTVERSION);
  // With 9.1.5 installed, 9.2.0 is newer because 2 > 1, while 10.0.0 is refused for its other
  // first part. A NEEDVERSION of 9.1.6 would then still refuse 9.2.0.
  const bool newer = u[0] == v[0] && (u[1] > v[1] || (u[1] == v[1] && u[2] > v[2]));
  if (!newer) return false;
  if (platform::ALLTRIM(NEEDVERSION).empty()) return true;
  return v >= parts(NEEDVERSION);  // the first differing part decides, as std::array compares
}

}  // namespace mv
