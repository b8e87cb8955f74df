// The word-processor bridge: the thread's reference to the word processor ("Word.Application", created
// late-bound from the table of late_bound.h), the word-processor branch of the dictionary-source
// selection, leaving and releasing the word processor, the per-word check with its recovery, and the
// look-up behind GetSynonyms, GetAlternate, GetAntonyms, GetMeanings and GetAnagrams.
//
// Rules it keeps:
// - One reference per thread, shared by every control on it: a second control's selection starts no
//   second word processor and opens no second blank document.
// - Failures of the selection are recorded as the thread's error information (50001 "Kann Word Objekt
//   nicht erstellen", 50003 "Word Wörterbuch nicht vorhanden " + name, 50004 "Kann Wörterbuch nicht
//   erstellen", source "Vidorevo"); nothing is shown and nothing is thrown.
// - The per-word check restarts a word processor that stopped answering once; when the restarted one
//   fails too, the word counts as wrong and the failure is the thread's error information. It never
//   retries without end.
// - The look-up and the release ignore every failure of the word processor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "spellcheck/control/automation.h"
#include "spellcheck/engine/kcollection.h"

namespace mv::spellcheck {

inline constexpr const char16_t* kWordProgId = u"Word.Application";
inline constexpr const char16_t* kVidorevo = u"Vidorevo";
inline constexpr int32_t kErrWordCreate = 50001;
inline constexpr int32_t kErrWordDictionary = 50003;
inline constexpr int32_t kErrStoreCreate = 50004;

// The thread's reference (Empty when there is none), shared by every control of the thread.
Variant WordApplication();
void SetWordApplication(Variant reference);
bool HasWordApplication();

// What the selection and the check need of the control.
class WordBridgeClient {
 public:
  virtual ~WordBridgeClient() = default;
  // The working copy of `UsedWordbook` that the check reads.
  virtual void setWorkingKind(int16_t kind) = 0;
  // `BlankDocumentName`: the blank document this control opened in the word processor.
  virtual void setBlankDocumentName(const std::u16string& name) = 0;
  virtual std::u16string blankDocumentName() const = 0;
  // Replaces the word store by a new, empty one; false when it cannot be made.
  virtual bool replaceWordStore() = 0;
  // The word store now in use (it changes when the recovery selects the source again).
  virtual kCollection* wordStore() = 0;
  // Starts the control's deferred-load timer.
  virtual void startDeferredLoad() = 0;
};

// The branch `UsedWordbook` = 1 of `SelectDictionarySource`; false with the error recorded.
bool SelectWordProcessorSource(WordBridgeClient& client, const std::u16string& WordBookName);
// The first step of the branch `UsedWordbook` = 0: working kind 0; a running word processor quits
// without saving (errors ignored) and the reference is emptied.
void LeaveWordProcessor(WordBridgeClient& client);
// The release: quits the word processor when it holds no document but blankDocumentName, else closes
// the documents of that name without saving; empties the reference. Every error is ignored.
void ReleaseWordProcessor(const std::u16string& blankDocumentName);

enum class WordVerdict { Confirmed, NotConfirmed };
// The word-processor steps of the per-word check (the word in the store as "1" or "§3$": confirmed
// without a call; else `CheckSpelling`, a True answer cached as "1").
WordVerdict CheckWordWithWordProcessor(WordBridgeClient& client, const std::u16string& WordBookName,
                                       const std::u16string& word);

// `WordProcessorLookup`: the five selectors in this order; exactly one is set. result receives a string
// array from 0; the answer is always true.
struct LookupSelectors {
  bool meanings = false;
  bool synonyms = false;
  bool antonyms = false;
  bool anagrams = false;
  bool suggestions = false;
};
bool WordProcessorLookup(const std::u16string& word, LookupSelectors selectors, Variant& result);

}  // namespace mv::spellcheck
