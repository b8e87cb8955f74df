// The private-profile engine (see profile.h). A file is parsed into its lines; reads look up the first
// matching section and key; writes change the line list under the file's lock and replace the file.
// Invariant: lines that are not the key or section being written come out byte for byte as they went in
// (only their line end becomes CRLF).
#include "platform/os/profile.h"

#include <cctype>
#include <cerrno>
#include <system_error>

#include "platform/os/files.h"
#include "platform/os/nocase.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

// Upper case of a code-page-1252 byte (ASCII, à..þ without ÷, š, œ, ž, ÿ).
unsigned char foldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // Upper and lower case lie 32 apart here, for example ä (0xE4) and Ä (0xC4). 0xF7 is left out
  // because it is the division sign, and 32 below it lies the multiplication sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  // These four letters have their capitals at other distances, so they are mapped one by one.
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldByte(static_cast<unsigned char>(a[i])) != foldByte(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The result is a view into the caller's text and is valid only as long as that text is.
std::string_view trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string_view stripQuotes(std::string_view v) {
  // The length check keeps a value that is a single quote character from counting as its own pair.
  // Just one pair is removed, so a value in doubled quotes keeps the inner ones.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Other covers blank lines, comments, lines without "=" and whatever stands before the first
// section; such lines are carried along but not found by look-ups.
enum class Kind { Other, Section, Key };

// raw is what goes back to disk, while kind, name and value serve the look-ups. Code that changes
// a line must keep both sides in step, because serialize writes raw alone.
struct Line {
  std::string raw;
  Kind kind = Kind::Other;
  std::string name;   // section or key name
  std::string value;  // key value as read
};

struct Profile {
  std::vector<Line> lines;
  bool exists = false;
};

Line classify(std::string raw, bool inSection) {
  Line l;
  l.raw = std::move(raw);
  // The view is taken from l.raw after the move; a view of the parameter would no longer be valid
  // at this point.
  std::string_view t = trim(l.raw);
  if (!t.empty() && t.front() == '[') {
    std::string_view inner = t.substr(1);
    // A header without "]" still opens a section: close is then npos and the rest of the line is
    // the name. Text after "]" is ignored but stays in raw.
    size_t close = inner.find(']');
    l.kind = Kind::Section;
    l.name = std::string(trim(inner.substr(0, close)));
    return l;
  }
  if (!inSection || t.empty() || t.front() == ';') return l;
  // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return l;
  l.kind = Kind::Key;
  l.name = std::string(trim(t.substr(0, eq)));
  l.value = std::string(stripQuotes(trim(t.substr(eq + 1))));
  return l;
}

Profile parse(std::string_view bytes) {
  Profile p;
  p.exists = true;
  // With the mark left in place, a "[section]" on the first line would not begin with "[" and
  // would be missed. It is not kept in the lines, so a rewritten file has none.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  bool inSection = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    // The last line may lack its line end and then reaches to the end of the bytes. A final line
    // end adds no empty line, because the loop stops once pos reaches the size.
    std::string_view raw = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line l = classify(std::string(raw), inSection);
    if (l.kind == Kind::Section) inSection = true;
    p.lines.push_back(std::move(l));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return p;
}

// Reads and parses; a missing file gives an empty profile with exists=false. Other read failures fail.
Result<Profile> load(const fs::path& file) {
  Result<std::string> bytes = readFileBytes(file);
  if (!bytes) {
    // Only an absent file counts as empty. Passing on other failures keeps modify from replacing a
    // file it could not read with one that holds a single key.
    if (bytes.status().osCode() == ENOENT || bytes.status().osCode() == ENOTDIR) return Profile{};
    return bytes.status();
  }
  return parse(*bytes);
}

// The last line gets a line end too, whether or not it had one when read.
std::string serialize(const Profile& p) {
  std::string out;
  for (const Line& l : p.lines) {
    out += l.raw;
    out += "\r\n";
  }
  return out;
}

// Index of the first header of the section, or npos.
size_t findSection(const Profile& p, std::string_view section) {
  for (size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].kind == Kind::Section && sameName(p.lines[i].name, section)) return i;
  }
  return std::string::npos;
}

// One past the last line of the section that starts at header.
size_t sectionEnd(const Profile& p, size_t header) {
  // Expects header to be the index of a section line; the result is the next header or, for the
  // last section, the number of lines.
  size_t i = header + 1;
  while (i < p.lines.size() && p.lines[i].kind != Kind::Section) ++i;
  return i;
}

// Returns an index into p.lines, not one counted from the header. The search ends at the next
// header, so keys under a later section of the same name are not found.
size_t findKey(const Profile& p, size_t header, std::string_view key) {
  size_t end = sectionEnd(p, header);
  for (size_t i = header + 1; i < end; ++i) {
    if (p.lines[i].kind == Kind::Key && sameName(p.lines[i].name, key)) return i;
  }
  return std::string::npos;
}

// Takes no lock, since writers replace the file in one step. An unavailable drive, a missing file
// and a failed read all look the same to the caller.
std::optional<Profile> loadForRead(std::string_view file) {
  fs::path native = nativePath(file);
  if (native.empty()) return std::nullopt;
  Result<Profile> p = load(native);
  if (!p || !p->exists) return std::nullopt;
  return std::move(*p);
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

Status checkNames(std::string_view section, std::string_view key, bool withKey) {
  // A "]" would end the name early when read back: "[a]b]" is section "a".
  if (hasLineBreak(section) || section.find(']') != std::string_view::npos) {
    return Status::error("Der Abschnittsname \"" + std::string(section) + "\" ist in einer INI-Datei nicht möglich.",
                         EINVAL);
  }
  if (!withKey) return Status::ok();
  std::string_view k = trim(key);
  // Each of these names would be read back as something else: "=" would cut the name short, "["
  // would make the line a header and ";" a comment. Line breaks are looked for in the whole key,
  // the other rules apply to the trimmed one.
  if (k.empty() || hasLineBreak(key) || key.find('=') != std::string_view::npos || k.front() == '[' ||
      k.front() == ';') {
    return Status::error("Der Schlüsselname \"" + std::string(key) + "\" ist in einer INI-Datei nicht möglich.",
                         EINVAL);
  }
  return Status::ok();
}

// Runs change on the profile under the file's lock and writes the result when change says so.
template <typename Change>
Status modify(std::string_view file, Change change) {
  fs::path native = nativePath(file);
  if (native.empty()) {
    return Status::error("Das Laufwerk der Datei \"" + std::string(file) + "\" ist nicht verfügbar.", ENOENT);
  }
  std::error_code ec;
  fs::path folder = native.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    return Status::error("Der Ordner der Datei \"" + std::string(file) + "\" fehlt.", ENOENT);
  }
  // The lock is held until the function returns, so it covers reading, changing and writing.
  // Loading before taking it could overwrite what another process wrote in between.
  Result<FileLock> lock = FileLock::acquire(lockFileFor(native), true);
  if (!lock) return lock.status();
  Result<Profile> p = load(native);
  if (!p) return p.status();
  // change returns false when nothing has to be written; this is why deleting a missing key
  // neither touches nor creates the file.
  if (!change(*p)) return Status::ok();
  return writeFileAtomic(native, serialize(*p));
}

}  // namespace

std::optional<std::string> profileReadValue(std::string_view file, std::string_view section,
                                            std::string_view key) {
  std::optional<Profile> p = loadForRead(file);
  if (!p) return std::nullopt;
  size_t h = findSection(*p, section);
  if (h == std::string::npos) return std::nullopt;
  size_t k = findKey(*p, h, key);
  if (k == std::string::npos) return std::nullopt;
  return p->lines[k].value;
}

std::optional<std::string> profileValueOfText(std::string_view bytes, std::string_view section, std::string_view key) {
  // Works on the given bytes alone, without file or lock, but with the same parser and look-ups as
  // profileReadValue, so both follow the same rules.
  const Profile p = parse(bytes);
  size_t h = findSection(p, section);
  if (h == std::string::npos) return std::nullopt;
  size_t k = findKey(p, h, key);
  if (k == std::string::npos) return std::nullopt;
  return p.lines[k].value;
}

std::string profileGetString(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, size_t bufferSize) {
  std::optional<std::string> v = profileReadValue(file, section, key);
  std::string out;
  if (v) {
    out = std::move(*v);
  } else {
    // Only blanks are cut from the default, not tabs. A value that was found is not trimmed again,
    // so blanks inside its quotes survive.
    std::string_view d = defaultValue;
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    out = std::string(d);
  }
  // One byte is reserved for the ending zero of the Windows call: with bufferSize 5, "Noten1"
  // comes back as "Note". Size 0 is handled apart because 0 - 1 would wrap to a huge limit.
  size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
  if (out.size() > limit) out.resize(limit);
  return out;
}

uint32_t profileGetInt(std::string_view file, std::string_view section, std::string_view key,
                       int64_t defaultValue) {
  std::optional<std::string> v = profileReadValue(file, section, key);
  // The conversion is modulo 2^32, so a default of -1 comes back as 4294967295, the same as the
  // text "-1".
  if (!v) return static_cast<uint32_t>(defaultValue);
  std::string_view s = *v;
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint64_t n = 0;
  // Both characters of the prefix must be there, so a plain "0" takes the decimal branch. A "0x"
  // without digits gives 0.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    for (i += 2; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
      // Setting bit 0x20 makes a letter lower case, so "F" and "f" both count 15 and "0x1F" gives
      // 1 * 16 + 15 = 31. The mask keeps n below 2^40, so the next step cannot overflow 64 bits,
      // while the low 32 bits stay exact.
      n = (n * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(s[i]))
                                              ? s[i] - '0'
                                              : (s[i] | 0x20) - 'a' + 10)) & 0xFFFFFFFFFFull;
    }
  } else {
    // Reading stops at the first other character, so "12abc" gives 12. Numbers beyond 32 bits
    // wrap: 4294967297 gives 1.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = (n * 10 + static_cast<uint64_t>(s[i] - '0')) & 0xFFFFFFFFFFull;
  }
  uint32_t u = static_cast<uint32_t>(n);
  // Subtracting from unsigned zero gives the two's complement without signed overflow; "-5"
  // becomes 4294967291.
  return negative ? static_cast<uint32_t>(0u - u) : u;
}

namespace {
std::vector<std::string> fitNames(std::vector<std::string> names, size_t bufferSize) {
  // With bufferSize 10 and the names "ab", "cde" and "fgh", used goes from 1 to 4 and 8; the third
  // would need 12, so two names are returned. Shorter names after the first that does not fit are
  // not tried.
  size_t used = 1;  // the final zero byte
  size_t n = 0;
  for (; n < names.size(); ++n) {
    if (used + names[n].size() + 1 > bufferSize) break;
    used += names[n].size() + 1;
  }
  names.resize(n);
  return names;
}
}  // namespace

std::vector<std::string> profileKeyNames(std::string_view file, std::string_view section, size_t bufferSize) {
  std::vector<std::string> names;
  // profileReadSection has already dropped repeated keys, so each name appears once, in its first
  // spelling.
  for (auto& kv : profileReadSection(file, section)) names.push_back(std::move(kv.first));
  return fitNames(std::move(names), bufferSize);
}

std::vector<std::string> profileSectionNames(std::string_view file, size_t bufferSize) {
  std::optional<Profile> p = loadForRead(file);
  std::vector<std::string> names;
  if (!p) return names;
  for (const Line& l : p->lines) {
    if (l.kind != Kind::Section) continue;
    bool seen = false;
    // A section that appears twice is listed once, under its first spelling, which matches
    // findSection using the first header.
    for (const std::string& n : names) seen = seen || sameName(n, l.name);
    if (!seen) names.push_back(l.name);
  }
  return fitNames(std::move(names), bufferSize);
}

std::vector<std::pair<std::string, std::string>> profileReadSection(std::string_view file,
                                                                    std::string_view section) {
  std::vector<std::pair<std::string, std::string>> out;
  std::optional<Profile> p = loadForRead(file);
  if (!p) return out;
  size_t h = findSection(*p, section);
  if (h == std::string::npos) return out;
  size_t end = sectionEnd(*p, h);
  for (size_t i = h + 1; i < end; ++i) {
    const Line& l = p->lines[i];
    if (l.kind != Kind::Key) continue;
    bool seen = false;
    // Later keys with an equal name are skipped, so this list and findKey agree on which value
    // counts.
    for (const auto& kv : out) seen = seen || sameName(kv.first, l.name);
    if (!seen) out.emplace_back(l.name, l.value);
  }
  return out;
}

Status profileWriteString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value) {
  if (Status s = checkNames(section, key, true); !s) return s;
  if (hasLineBreak(value)) {
    return Status::error("Der Wert für \"" + std::string(key) + "\" enthält einen Zeilenumbruch und kann nicht "
                         "in die INI-Datei geschrieben werden.", EINVAL);
  }
  // Names are stored trimmed when a file is read, so an untrimmed key would miss the existing line
  // and add a second one.
  std::string k(trim(key));
  return modify(file, [&](Profile& p) {
    size_t h = findSection(p, section);
    if (h == std::string::npos) {
      // The header exists only in memory until modify writes the file. It is the last line, so the
      // key inserted below ends up directly after it.
      p.lines.push_back(Line{"[" + std::string(section) + "]", Kind::Section, std::string(section), {}});
      h = p.lines.size() - 1;
    }
    size_t at = findKey(p, h, k);
    if (at != std::string::npos) {
      Line& l = p.lines[at];
      // The line is rebuilt without blanks around "=": "Key = 1" set to "1" becomes "Key=1",
      // differs from raw and is written.
      std::string raw = l.name + "=" + std::string(value);
      if (raw == l.raw) return false;  // unchanged: the file is left as it is
      l.raw = std::move(raw);
      // value gets what classify would read back from the new line, so quotes and outer blanks
      // stay in raw only.
      l.value = std::string(stripQuotes(trim(value)));
      return true;
    }
    // Starts just below the header for a section without keys and moves past each key found. With
    // the header at 4, keys at 5 and 6 and a blank line at 7, insert becomes 7, so the blank line
    // stays between this section and the next.
    size_t insert = h + 1;
    size_t end = sectionEnd(p, h);
    for (size_t i = h + 1; i < end; ++i) {
      if (p.lines[i].kind == Kind::Key) insert = i + 1;
    }
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                   Line{k + "=" + std::string(value), Kind::Key, k, std::string(stripQuotes(trim(value)))});
    return true;
  });
}

Status profileDeleteKey(std::string_view file, std::string_view section, std::string_view key) {
  return modify(file, [&](Profile& p) {
    size_t h = findSection(p, section);
    if (h == std::string::npos) return false;
    bool changed = false;
    // All equal keys of the section are removed, since a second one left behind would become the
    // value read next. The search starts afresh each time because erasing shifts the indexes.
    for (size_t at; (at = findKey(p, h, trim(key))) != std::string::npos;) {
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(at));
      changed = true;
    }
    return changed;
  });
}

Status profileDeleteSection(std::string_view file, std::string_view section) {
  return modify(file, [&](Profile& p) {
    bool changed = false;
    // Every section of this name goes, or a later one would take the place of the first at the
    // next read.
    for (size_t h; (h = findSection(p, section)) != std::string::npos;) {
      // The range runs from the header up to, but not including, the next header, so comments and
      // blank lines within the section are removed too.
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(h),
                    p.lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(p, h)));
      changed = true;
    }
    return changed;
  });
}

}  // namespace mv::platform
