// The custom dictionary of the word processor and the user word list beside a local dictionary.
#include "spellcheck/wordprocessor/custom_dictionary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/os/files.h"
#include "platform/os/win_errors.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/late_bound.h"
#include "spellcheck/wordprocessor/word_bridge.h"

namespace mv::spellcheck {

namespace {

// Reads, rewrites and appends to text files of user words. loadwordwordbook splits a file into
// mark, language line and words; savewordwordbook turns the same state and list back into bytes
// through CustomDictionaryBytes and swaps them in by rename. AppendToUserWordList skips that round
// trip and adds one line straight to a file. This flag is the only state kept between calls, one
// per thread, and a save that gets as far as writing its temporary file clears it.
thread_local bool t_failNextSave = false;

// Utf8Mark differs from Bytes8 only in the mark written ahead of the text; what follows is code
// page 1252 in both.
enum class Kind { Bytes8, Utf8Mark, Utf16Le, Utf16Be };

const std::string kMarkLe("\xFF\xFE", 2);
const std::string kMarkBe("\xFE\xFF", 2);
const std::string kMarkUtf8("\xEF\xBB\xBF", 3);

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Adds no mark, so the result can go anywhere in a file. The letter A becomes 41 00 for Utf16Le,
// 00 41 for Utf16Be and the single byte 41 otherwise.
std::string encode(Kind kind, const std::u16string& text) {
  if (kind == Kind::Utf16Le || kind == Kind::Utf16Be) {
    const std::vector<uint8_t> b = kind == Kind::Utf16Le ? ToUtf16LeBytes(text) : ToUtf16BeBytes(text);
    return std::string(b.begin(), b.end());
  }
  return toCp1252(text);
}

// Strips the space character only; tabs and line feeds count as text. An all-space string gives an
// empty one, which the callers use as their test for a blank line.
std::u16string trimSpaces(const std::u16string& s) {
  size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  size_t b = s.find_last_not_of(u' ');
  return s.substr(a, b - a + 1);
}

std::string utf8Path(const std::u16string& path) { return toUtf8(path); }

// The error path of the appends: the system's description, LF, the file.
bool appendFailed(int err, const std::u16string& file) {
  ShowSpellMessage(fromUtf8(platform::windowsErrorText(platform::windowsErrorFromErrno(err))) + u"\n" + file);
  return false;
}

// Opens a regular file (never through a link); -1 with errno set otherwise.
int openRegular(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    // O_NOFOLLOW reports a link as ELOOP; as EACCES it gives the user the same message as any
    // other non-regular file.
    if (errno == ELOOP) errno = EACCES;
    return -1;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the answer holds for the very file that will be
  // written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Round half to even of bytes / 1024.
uint64_t kilobytesRounded(uint64_t bytes) {
  // 1536 bytes give q = 1, r = 512 and, q being odd, 2; 2560 bytes give q = 2, r = 512 and stay 2.
  // At the append limit 61952 gives 60 and 61953 gives 61.
  uint64_t q = bytes / 1024, r = bytes % 1024;
  if (r > 512 || (r == 512 && (q & 1))) ++q;
  return q;
}

}  // namespace

void WordList::AddItem(const std::u16string& entry) {
  const std::u16string key = upperSimple(entry);
  // upper_bound finds the place behind all entries with the same key, so "haus" added after "Haus"
  // lands behind it. The search relies on items_ being sorted already.
  auto at = std::upper_bound(items_.begin(), items_.end(), key,
                             [](const std::u16string& k, const std::u16string& item) { return k < upperSimple(item); });
  items_.insert(at, entry);
}

bool HasActiveCustomDictionary(bool showMessage) {
  std::u16string path;
  bool failed = false;
  try {
    // With no word processor set, the innermost GetProperty throws error 91, so that case ends in
    // the catch like a missing dictionary.
    path = GetProperty(GetProperty(GetProperty(WordApplication(), u"CustomDictionaries"), u"ActiveCustomDictionary"),
                       u"Path")
               .toText();
  } catch (...) {
    failed = true;
  }
  if (!failed && !path.empty()) return true;
  if (showMessage) ShowSpellMessage(GetLanguageText(103), GetLanguageText(104));
  return false;
}

bool AppendToUserWordList(bool wordProcessorMode, const std::u16string& path, const std::u16string& word) {
  if (!wordProcessorMode) {
    const std::optional<std::u16string> base = DictionaryBaseName(path);
    // A path without a base name has no list to write to and counts as success, without a message.
    if (!base) return true;
    const std::u16string list = *base + u".oxu";
    int fd = openRegular(utf8Path(list), O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return appendFailed(errno, list);
    const bool ok = platform::writeAllBytes(fd, toCp1252(word + u"\r\n"));
    // Taken before close can overwrite it; a write error takes precedence over a close error.
    const int err = errno;
    if (::close(fd) != 0 && ok) return appendFailed(errno, list);
    return ok ? true : appendFailed(err, list);
  }
  int32_t count = 0;
  try {
    count = GetProperty(GetProperty(WordApplication(), u"CustomDictionaries"), u"Count").toInt32();
  } catch (const AutomationError& e) {
    ShowSpellMessage(e.description() + u"\n" + path);
    return false;
  }
  // No custom dictionaries means nothing to append to, which is not a failure.
  if (count == 0) return true;
  struct stat st {};
  // lstat does not follow a link, so a link is refused here before its size is looked at.
  if (::lstat(utf8Path(path).c_str(), &st) != 0) return appendFailed(errno, path);
  if (!S_ISREG(st.st_mode)) return appendFailed(EACCES, path);
  // A full file is reported to the user but still answers true; the word is not added.
  if (kilobytesRounded(static_cast<uint64_t>(st.st_size)) > 60) {
    ShowSpellMessage(GetLanguageText(273) + u"\r" + GetLanguageText(135), GetLanguageText(113));
    return true;
  }
  // Opened for reading too, because the first two bytes decide the encoding. There is no O_CREAT:
  // the file must exist.
  int fd = openRegular(utf8Path(path), O_RDWR);
  if (fd < 0) return appendFailed(errno, path);
  char head[2] = {0, 0};
  const ssize_t got = ::pread(fd, head, 2, 0);
  // Files shorter than two bytes and files with the UTF-8 mark stay Bytes8, matching how
  // loadwordwordbook decodes them.
  Kind kind = Kind::Bytes8;
  if (got == 2 && std::string_view(head, 2) == kMarkLe) kind = Kind::Utf16Le;
  if (got == 2 && std::string_view(head, 2) == kMarkBe) kind = Kind::Utf16Be;
  bool ok = got >= 0 && ::lseek(fd, 0, SEEK_END) >= 0 && platform::writeAllBytes(fd, encode(kind, word + u"\r\n"));
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  return ok ? true : appendFailed(err, path);
}

void loadwordwordbook(const std::u16string& FileName, CustomDictionaryState& state, WordList& list) {
  // Reset before the read, so a failed read leaves an empty state while the list is untouched.
  state = {};
  platform::Result<std::string> read = platform::readFileBytes(utf8Path(FileName), kCustomDictionaryReadLimit);
  if (!read) return;
  const std::string& bytes = *read;
  std::u16string text;
  if (startsWith(bytes, kMarkLe) || startsWith(bytes, kMarkBe)) {
    const bool little = startsWith(bytes, kMarkLe);
    state.CustomDictionaryMark = bytes.substr(0, 2);
    text.reserve((bytes.size() - 2) / 2);
    // The test on i + 1 drops an odd last byte: with 5 bytes the loop takes bytes 2 and 3 and
    // stops at i = 4.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      text.push_back(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
    }
  } else if (startsWith(bytes, kMarkUtf8)) {
    state.CustomDictionaryMark = kMarkUtf8;
    text = fromCp1252(std::string_view(bytes).substr(3));
  } else {
    text = fromCp1252(bytes);
  }
  bool lidTaken = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t cr = text.find(u'\r', pos);
    const size_t end = cr == std::u16string::npos ? text.size() : cr;
    std::u16string line = text.substr(pos, end - pos);
    pos = end + 1;
    // A CR ends a line with or without an LF after it; an LF on its own does not and stays part of
    // the line.
    if (cr != std::u16string::npos && pos < text.size() && text[pos] == u'\n') ++pos;
    // Only the first line with #LID is taken; a later one is added to the list like a word.
    if (!lidTaken && line.find(u"#LID") != std::u16string::npos) {
      state.CustomDictionaryLidLine = std::move(line);
      lidTaken = true;
    } else if (!trimSpaces(line).empty()) {
      // Added untrimmed, so leading and trailing spaces survive a load and save.
      list.AddItem(line);
    }
  }
}

std::string CustomDictionaryBytes(const CustomDictionaryState& state, const WordList& list) {
  const std::string& mark = state.CustomDictionaryMark;
  Kind kind = Kind::Bytes8;
  if (mark == kMarkUtf8) kind = Kind::Utf8Mark;
  else if (mark.size() >= 2 && startsWith(mark, kMarkLe)) kind = Kind::Utf16Le;
  else if (mark.size() >= 2 && startsWith(mark, kMarkBe)) kind = Kind::Utf16Be;
  std::string out;
  if (kind != Kind::Bytes8) out = kind == Kind::Utf8Mark ? kMarkUtf8 : mark.substr(0, 2);
  // The language line goes first, wherever it stood in the loaded file; a blank one is left out.
  if (!trimSpaces(state.CustomDictionaryLidLine).empty()) out += encode(kind, state.CustomDictionaryLidLine + u"\r\n");
  for (const std::u16string& word : list.items()) out += encode(kind, word + u"\r\n");
  // 8-bit text whose first bytes look like a mark would read back as another encoding.
  if (kind == Kind::Bytes8 && (startsWith(out, kMarkLe) || startsWith(out, kMarkBe) || startsWith(out, kMarkUtf8)))
    out = kMarkUtf8 + out;
  return out;
}

bool savewordwordbook(const std::u16string& FileName, const std::u16string& tempfilename,
                      const CustomDictionaryState& state, const WordList& list) {
  const std::string temp = utf8Path(tempfilename);
  const std::string target = utf8Path(FileName);
  const std::string bytes = CustomDictionaryBytes(state, list);
  (void)::unlink(temp.c_str());  // a temporary file of an earlier attempt; none there is no failure
  // O_EXCL makes the open fail if the name has reappeared since the unlink, so the bytes go into a
  // new file only.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // Flushed before the rename, so that the new name does not come to stand for contents not yet on
  // disk.
  bool ok = platform::writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && t_failNextSave) ok = false;
  t_failNextSave = false;
  // rename replaces the target in one step but works only within one file system, so both paths
  // must lie on the same one.
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    (void)::unlink(temp.c_str());  // the save has failed and says so; the rest is tidying
    return false;
  }
  return true;
}

void FailNextCustomDictionarySaveForTesting() { t_failNextSave = true; }

}  // namespace mv::spellcheck
