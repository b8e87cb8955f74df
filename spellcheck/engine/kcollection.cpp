// The word store: its collection operations, the two loading phases of a dictionary, the user
// dictionary and the converter; see kcollection.h.
#include "spellcheck/engine/kcollection.h"

#include "platform/os/files.h"
#include "platform/os/win_errors.h"
#include "spellcheck/engine/message_seam.h"
#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace mv::spellcheck {
namespace {

thread_local bool tFillPhase = false;
thread_local bool tSentenceStart = false;

std::string nativePath(const std::u16string& path) { return toUtf8(path); }

// What a reader got: the file's text, or the message it showed (empty: no message wanted).
struct FileText {
  bool ok = false;
  bool tooLarge = false;
  std::u16string text;
  std::u16string message;
};

std::u16string tooLargeMessage(const std::u16string& path) {
  return u"Die Datei " + path + u" ist zu groß für ein Wörterbuch.";
}

// The system's German description of a failed file operation, with the file it concerns.
std::u16string failureText(int osCode, const std::u16string& path) {
  const int code = platform::windowsErrorFromErrno(osCode == 0 ? EIO : osCode);
  return fromUtf8(platform::windowsErrorText(code)) + u"\n" + path;
}

// Reads a whole code page 1252 file of at most kMaxDictionaryFileBytes.
FileText readDictionaryFile(const std::u16string& path) {
  FileText out;
  auto bytes = platform::readFileBytes(nativePath(path), kMaxDictionaryFileBytes);
  if (!bytes) {
    out.tooLarge = bytes.status().osCode() == EFBIG;
    out.message = out.tooLarge ? tooLargeMessage(path) : failureText(bytes.status().osCode(), path);
    return out;
  }
  out.ok = true;
  out.text = fromCp1252(*bytes);
  return out;
}

// Calls take(line) for each line of a user dictionary: CR LF or a lone CR ends a line, a lone LF stays
// in it; the last line counts even without an end.
template <typename Take>
void forEachUserDictionaryLine(const std::u16string& text, Take take) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r') continue;
    take(std::u16string(text, start, i - start));
    if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) take(std::u16string(text, start, std::u16string::npos));
}

// The first three fields of a text split at "/" and how many fields there are, counted up to three
// (later fields are never read, so none is kept).
struct SlashFields {
  std::u16string_view field[3];
  size_t count = 0;
};

SlashFields splitAtSlash(std::u16string_view line) {
  SlashFields out;
  for (size_t from = 0; out.count < 3;) {
    const size_t slash = line.find(u'/', from);
    out.field[out.count++] = line.substr(from, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - from);
    if (slash == std::u16string_view::npos) break;
    from = slash + 1;
  }
  return out;
}

// A position given as a number counts from 0 at the store and from 1 in the collection.
Variant collectionIndex(const Variant& index) {
  if (index.isText()) return index;
  try {
    const int64_t position = static_cast<int64_t>(index.toInt32()) + 1;
    return position > INT32_MAX ? Variant::null() : Variant::i4(static_cast<int32_t>(position));
  } catch (const AutomationError&) {
    return index;
  }
}

}  // namespace

bool WordBookFillPhase() { return tFillPhase; }
void SetWordBookFillPhase(bool filling) { tFillPhase = filling; }
bool SentenceStart() { return tSentenceStart; }
void SetSentenceStart(bool atStart) { tSentenceStart = atStart; }

std::optional<std::u16string> DictionaryBaseName(const std::u16string& path) {
  const size_t slash = path.rfind(u'/');
  const size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  const size_t dot = path.find(u'.', nameStart);
  if (dot == std::u16string::npos) return std::nullopt;
  return path.substr(0, dot);
}

kCollection::kCollection() { RemoveAll(); }

kCollection::~kCollection() {
  RemoveAll();
  Colnewb.reset();
}

bool kCollection::Add(std::u16string Item, std::u16string Key, std::u16string metaph) {
  auto errors = Colnewb->Errors();
  if (!errors) {
    errors = std::make_shared<CErrorCollection>();
    Colnewb->setErrors(errors);
  }
  errors->Clear();
  try {
    Colnewb->Add(std::move(Item), Variant(std::move(Key)), std::move(metaph));
  } catch (const AutomationError&) {
    return false;
  }
  return Colnewb->Errors()->Count() == 0;
}

void kCollection::Remove(const Variant& index) {
  try {
    Colnewb->Remove(collectionIndex(index));
  } catch (const AutomationError&) {
  }
}

int32_t kCollection::Count() const { return Colnewb->Count(); }

Variant kCollection::Item(const Variant& index) {
  try {
    return Colnewb->Item(collectionIndex(index));
  } catch (const AutomationError&) {
    return Variant::null();
  }
}

Variant kCollection::Itemkey(const Variant& index) {
  try {
    return Colnewb->Itemkey(collectionIndex(index));
  } catch (const AutomationError&) {
    return Variant::null();
  }
}

void kCollection::RemoveAll() {
  auto fresh = std::make_shared<CHive>();
  fresh->setAllowDuplicate(false);
  fresh->setCompareMode(1);
  Colnewb = std::move(fresh);
}

int64_t kCollection::PendingWordLineCount() const {
  if (!pendingWordPart_) return -1;
  int64_t lineFeeds = 0;
  for (char16_t c : *pendingWordPart_) lineFeeds += c == u'\n';
  return lineFeeds > 0 ? lineFeeds - 1 : 0;
}

bool kCollection::ReadFromFile(const std::u16string& path) {
  if (WordBookFillPhase()) {
    if (!pendingWordPart_) {
      ShowEngineMessage(u"Es wurde kein Wörterbuch gelesen: es gibt keine Wortzeilen einzutragen.");
      return true;
    }
    // The lines are taken out first: a call made while the event loop runs may start a new reading
    // phase, whose lines must then stay for its own filling phase.
    const std::u16string lines = std::exchange(*pendingWordPart_, std::u16string());
    const std::u16string onlyInCompound = onlyInCompoundFlags_;
    const uint64_t phase = readingPhases_;
    int32_t counter = 0;
    // Room for every line at once: the store is sized for the dictionary instead of growing.
    Colnewb->reserve(static_cast<size_t>(Colnewb->Count()) +
                     static_cast<size_t>(std::count(lines.begin(), lines.end(), u'\n')));
    size_t start = lines.find(u'\n');  // line 0 is never entered
    while (start != std::u16string::npos) {
      const size_t end = lines.find(u'\n', start + 1);
      if (end == std::u16string::npos) break;  // nor the last piece
      const std::u16string_view line(lines.data() + start + 1, end - start - 1);
      start = end;
      const auto fields = splitAtSlash(line);
      if (fields.count >= 3 &&
          (onlyInCompound.empty() || fields.field[1].find(onlyInCompound) == std::u16string_view::npos)) {
        Add(std::u16string(fields.field[1]), std::u16string(fields.field[0]), std::u16string(fields.field[2]));
      }
      if (++counter > kFillYieldAfter) {
        YieldToEventLoop();
        counter = 0;
      }
    }
    if (readingPhases_ == phase) pendingWordPart_ = std::u16string();
    return true;
  }

  ++readingPhases_;
  RemoveAll();
  const auto base = DictionaryBaseName(path);
  if (!base) return true;
  // User words first, so that a dictionary word already there keeps the user's entry.
  FileText user = readDictionaryFile(*base + u".oxu");
  if (user.tooLarge) ShowEngineMessage(user.message);
  if (user.ok) {
    forEachUserDictionaryLine(user.text, [&](const std::u16string& line) {
      try {
        Add(u"", line, DoubleMetaphone(line).Primary);
      } catch (const AutomationError&) {
        // a line too long for a phonetic key is left out
      }
    });
  }
  bool ok = true;
  std::u16string affixText;
  std::u16string wordPart;
  FileText dictionary = readDictionaryFile(path);
  if (!dictionary.ok) {
    ShowEngineMessage(dictionary.message);
    ok = false;
  } else {
    const size_t first = dictionary.text.find(u"###");
    if (first == std::u16string::npos) {
      affixText = std::move(dictionary.text);
      ShowEngineMessage(u"Die Datei " + path + u" enthält kein \"###\" und ist daher kein Wörterbuch.");
      ok = false;
    } else {
      affixText = dictionary.text.substr(0, first);
      const size_t second = dictionary.text.find(u"###", first + 3);
      wordPart = dictionary.text.substr(first + 3, second == std::u16string::npos ? std::u16string::npos
                                                                                : second - first - 3);
    }
  }
  onlyInCompoundFlags_.clear();
  std::u16string onlyInCompound;
  if (!affixes_.ParseAffixText(affixText, &onlyInCompound)) {
    ShowEngineMessage(u"Die Affixregeln der Datei " + path +
                      u" sind fehlerhaft: eine Regel steht vor ihrer Kopfzeile.");
    ok = false;
  }
  onlyInCompoundFlags_ = std::move(onlyInCompound);
  pendingWordPart_ = std::move(wordPart);
  return ok;
}

bool kCollection::ReadUserDicFromFile(const std::u16string& path) {
  const auto base = DictionaryBaseName(path);
  if (!base) return false;
  RemoveAll();
  FileText user = readDictionaryFile(*base + u".oxu");
  if (!user.ok) {
    if (user.tooLarge) ShowEngineMessage(user.message);
    return false;
  }
  forEachUserDictionaryLine(user.text, [&](const std::u16string& line) { Add(line, line, u""); });
  return true;
}

bool kCollection::WriteToFile(const std::u16string& path) {
  const auto base = DictionaryBaseName(path);
  if (!base) return false;
  std::string bytes;
  const int32_t count = Colnewb->Count();
  for (int32_t p = 1; p <= count; ++p) {
    const Variant item = Colnewb->Item(Variant::i4(p));
    if (!item.isText() || item.text() == kIgnoredWordItem) continue;
    bytes += toCp1252(item.text());
    bytes += "\r\n";
  }
  return platform::writeFileAtomic(nativePath(*base + u".oxu"), bytes).isOk();
}

bool kCollection::CreateDictionaryWithSuggestions(const std::u16string& path) {
  FileText dic = readDictionaryFile(path);
  if (!dic.ok) {
    ShowEngineMessage(dic.message);
    return false;
  }
  // Lines 0..n, split at LF; an empty file has none (n = -1). They are walked in place, so memory
  // stays with the file's size however short its lines.
  const std::u16string_view all(dic.text);
  long long n = -1;
  if (!all.empty()) {
    n = 0;
    for (char16_t c : all) n += c == u'\n';
  }
  ShowEngineMessage(u"Grund-Wörter " + (n >= 0 ? u" " + decimalText(n) : decimalText(n)));

  std::u16string wordPart;
  wordPart.reserve(all.size() + all.size() / 2);
  size_t from = 0;
  for (long long i = 0; i <= n; ++i) {
    const size_t lf = all.find(u'\n', from);
    const std::u16string_view line = all.substr(from, lf == std::u16string_view::npos ? std::u16string_view::npos : lf - from);
    from = lf + 1;
    if (i > 0 && i < n) {
      if (line.empty()) {
        ShowEngineMessage(u"Die Wortliste " + path + u" enthält in Zeile " + decimalText(i + 1) +
                          u" eine leere Zeile.");
        return false;
      }
      const auto fields = splitAtSlash(line);
      if (fields.count < 3) {
        std::u16string key;
        try {
          key = DoubleMetaphone(StripControlChars(fields.field[0])).Primary;
        } catch (const AutomationError&) {
          continue;  // a word too long for a phonetic key: its line is left out
        }
        wordPart += u'\n';
        wordPart += StripControlChars(line);
        wordPart += fields.count == 1 ? u"//" : u"/";
        wordPart += key;
        continue;
      }
    }
    if (i > 0) wordPart += u'\n';
    wordPart += line;
  }

  const auto base = DictionaryBaseName(path);
  if (!base) {
    ShowEngineMessage(u"Der Dateiname " + path + u" hat keinen Punkt: es lässt sich kein Wörterbuchname bilden.");
    return false;
  }
  const std::u16string affPath = *base + u".aff";
  FileText aff = readDictionaryFile(affPath);
  if (!aff.ok) {
    ShowEngineMessage(aff.message, u"Kein Affix File xxx.aff");
    return false;
  }
  if (aff.text.find(u"###") != std::u16string::npos) {
    ShowEngineMessage(u"Die Affixdatei " + affPath + u" enthält \"###\".");
    return false;
  }
  const std::u16string oxdPath = *base + u".oxd";
  const std::string bytes = toCp1252(aff.text) + "###" + toCp1252(wordPart) + "\r\n";
  const platform::Status written = platform::writeFileAtomic(nativePath(oxdPath), bytes);
  if (!written) {
    ShowEngineMessage(failureText(written.osCode(), oxdPath));
    return false;
  }
  return true;
}

}  // namespace mv::spellcheck
