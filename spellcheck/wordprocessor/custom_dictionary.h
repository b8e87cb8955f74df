// The user's own words: the word processor's active custom dictionary (a text file this library reads
// and writes itself) and the user word list ".oxu" beside a local dictionary.
//
// Custom dictionary file: one word a line, lines ending in CR LF, optionally a mark first (FF FE UTF-16
// little-endian, FE FF UTF-16 big-endian, EF BB BF UTF-8) and a language line (the first line holding
// "#LID"). Without a mark and with the UTF-8 mark the text is 8-bit (code page 1252, every byte one
// character, so a line's bytes come back unchanged when saved).
//
// Rules it keeps:
// - loadwordwordbook takes any bytes: an odd UTF-16 length (the last byte is dropped), lone surrogates,
//   a mark alone, lines of any length. A file that cannot be read or is larger than 16 MiB leaves the
//   list and the state as the failed read found them, without a message.
// - savewordwordbook writes tempfilename (created anew, never through a link), flushes it and renames it
//   over FileName: until the rename the old file stays whole, and a failure removes the temporary file.
//   A text without mark whose first bytes would read as a mark is written with the UTF-8 mark, so the
//   saved words read back as they were.
// - The appends write to a regular file only, never through a symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::spellcheck {

// The editor's sorted word list `list1`: entries sorted without regard to case (simple upper case per
// code unit); entries equal so are kept in the order they were added.
class WordList {
 public:
  void AddItem(const std::u16string& entry);
  void Clear() { items_.clear(); }
  void RemoveItem(size_t index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index)); }
  size_t ListCount() const { return items_.size(); }
  const std::u16string& List(size_t index) const { return items_.at(index); }
  const std::vector<std::u16string>& items() const { return items_; }

 private:
  std::vector<std::u16string> items_;
};

// What loadwordwordbook found and savewordwordbook writes: the mark's bytes (2 or 3, or none) and the
// language line.
struct CustomDictionaryState {
  std::string CustomDictionaryMark;
  std::u16string CustomDictionaryLidLine;
  friend bool operator==(const CustomDictionaryState&, const CustomDictionaryState&) = default;
};

inline constexpr uint64_t kCustomDictionaryReadLimit = 16u << 20;
// Files up to this size take another word (round-half-even of the size in KB at most 60).
inline constexpr uint64_t kCustomDictionaryAppendLimit = 61952;
inline constexpr const char* kCustomDictionaryTempName = "oxdtemp.dic";

// `HasActiveCustomDictionary`: the thread's word processor has an active custom dictionary with a
// non-empty path. showMessage: the reporting form shows text 103 under title 104 when it has none.
bool HasActiveCustomDictionary(bool showMessage);

// `AppendToUserWordList`: wordProcessorMode true appends to the custom dictionary file at path (size
// limit, the file's own UTF-16 order or 8-bit), false to the ".oxu" of the dictionary file at path.
// A failure shows the system's description, LF and the file, and answers false.
bool AppendToUserWordList(bool wordProcessorMode, const std::u16string& path, const std::u16string& word);

// `loadwordwordbook`: the state becomes the file's mark and language line; the other non-blank lines
// are added to list (which is not cleared first).
void loadwordwordbook(const std::u16string& FileName, CustomDictionaryState& state, WordList& list);
// `savewordwordbook`: false on any failure, without a message.
bool savewordwordbook(const std::u16string& FileName, const std::u16string& tempfilename,
                      const CustomDictionaryState& state, const WordList& list);

// The bytes savewordwordbook writes for the state and the list.
std::string CustomDictionaryBytes(const CustomDictionaryState& state, const WordList& list);

// Test hook: the next save fails after its temporary file is written and before the rename.
void FailNextCustomDictionarySaveForTesting();

}  // namespace mv::spellcheck
