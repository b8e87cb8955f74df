// The spell-checker control: properties, persistence, dictionary loading, word-processor and custom
// dictionary members.
#include "spellcheck/control/ortholux.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <new>

#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/module1spell.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {

namespace fs = std::filesystem;

namespace {

// Dispatch identifiers of the persisted properties (for the change notice).
constexpr int32_t kIdSelectionMethod = 0x6803000c;
constexpr int32_t kIdSelectionColor = 0x6803000b;
constexpr int32_t kIdUsedWordbook = 0x6803000a;
constexpr int32_t kIdWordBookName = 0x68030009;
constexpr int32_t kIdWordBookPath = 0x68030008;
constexpr int32_t kIdCorrectionDialogActions = 0x68030007;
constexpr int32_t kIdDictionaryDialogActions = 0x68030006;
constexpr int32_t kIdUILanguage = 0x68030005;
constexpr int32_t kIdRestoreForeColor = 0x6803003a;
constexpr int32_t kIdCheckGrammar = 0x68030039;

// The control whose container shows the library's boxes (the last one given a site on this thread).
thread_local const Ortholux* t_boxOwner = nullptr;

// One map per thread, created on first use, so a form's closer is found only on the thread that
// registered it.
std::map<std::string, std::function<void()>>& windowClosers() {
  thread_local std::map<std::string, std::function<void()>> closers;
  return closers;
}

// Removes only the space character, not tabs or line breaks; a text of nothing but spaces becomes
// empty.
std::u16string trimSpaces(const std::u16string& s) {
  size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  size_t b = s.find_last_not_of(u' ');
  return s.substr(a, b - a + 1);
}

// The fallback serves both an absent property and one whose value cannot be converted, so a
// damaged entry does not stop the loading of the others.
int32_t readI4(IPropertyBag& bag, const char16_t* name, int32_t fallback) {
  Variant v;
  if (!bag.Read(name, &v)) return fallback;
  try {
    return v.toInt32();
  } catch (const AutomationError&) {
    return fallback;
  }
}

std::u16string readText(IPropertyBag& bag, const char16_t* name, const std::u16string& fallback) {
  Variant v;
  if (!bag.Read(name, &v)) return fallback;
  try {
    return v.toText();
  } catch (const AutomationError&) {
    return fallback;
  }
}

}  // namespace

std::u16string LibraryFile() {
  Dl_info info{};
  // Asks the dynamic linker which file contains this very function, which gives the library's own
  // path rather than the host program's. The result is made absolute and links are resolved; an
  // empty text means the lookup failed.
  if (::dladdr(reinterpret_cast<void*>(&LibraryFile), &info) == 0 || !info.dli_fname) return {};
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(fs::absolute(info.dli_fname, ec), ec);
  return fromUtf8(file.string());
}

std::u16string LibraryFolder() {
  const std::u16string file = LibraryFile();
  if (file.empty()) return {};
  return fromUtf8(fs::path(toUtf8(file)).parent_path().string());
}

// A folder does not count as a dictionary, and file system errors read as "not there" because the
// error_code overload does not throw.
bool DictionaryFileExists(const std::u16string& file) {
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(fs::path(toUtf8(file)), ec);
}

// An empty function unregisters the form; otherwise a form has one closer, and a new one replaces
// the old.
void SetSpellWindowCloser(const std::string& form, std::function<void()> close) {
  if (close) windowClosers()[form] = std::move(close);
  else windowClosers().erase(form);
}

Ortholux::Ortholux() : ignoreList_(std::make_shared<CHive>()) {
  ConnectEngineSeams();
  // A single shot after 100 ms lets loadLocal return to its caller before the second loading phase
  // starts from the event loop.
  timer_.setSingleShot(true);
  timer_.setInterval(100);
  QObject::connect(&timer_, &QTimer::timeout, [this] { onDeferredLoad(); });
}

Ortholux::~Ortholux() {
  try {
    // An exception leaving a destructor would end the process, so failures while releasing are
    // swallowed.
    ReleaseWordProcessor(blankDocumentName_);
  } catch (...) {
  }
  // Only the current owner takes the box host away; otherwise destroying an older control would
  // cut off the one sited after it.
  if (t_boxOwner == this) {
    SetBoxHost({});
    t_boxOwner = nullptr;
  }
}

void Ortholux::setSite(IControlSite* site) {
  site_ = site;
  if (site) {
    t_boxOwner = this;
    // The handler keeps the bare site pointer, so a container must call setSite with null or
    // another site before its site object goes away.
    SetBoxHost([site](const std::u16string& text, const std::u16string& title) { return site->showMessage(text, title); });
  } else if (t_boxOwner == this) {
    SetBoxHost({});
    t_boxOwner = nullptr;
  }
}

void Ortholux::raiseEvent(int32_t dispid, DispParams& args) {
  if (events_) events_(dispid, args);
}

// A control without a site counts as running, which also makes the design-time-only setters
// refuse.
bool Ortholux::userMode() const { return site_ ? site_->ambientUserMode() : true; }

void Ortholux::changed(int32_t dispid) {
  dirty_ = true;
  if (site_) site_->onPropertyChanged(dispid);
}

// These defaults appear again as the fallbacks in ReadProperties and as the values WriteProperties
// leaves out, so a change must be made in all three places. The fields are set directly, which
// avoids change notices and the dirty mark.
void Ortholux::InitProperties() {
  selectionMethod_ = 0;
  selectionColor_ = 255;
  restoreForeColor_ = 0;
  usedWordbook_ = 0;
  wordBookName_.clear();
  wordBookPath_.clear();
  checkGrammar_ = true;
  correctionFlags_ = 63;
  dictionaryFlags_ = 7;
  uiLanguage_ = 0;
  version_ = u"400";
  SetCurrentUILanguage(0);
}

void Ortholux::ReadProperties(IPropertyBag& bag) {
  selectionMethod_ = readI4(bag, u"SelectionMethod", 0);
  selectionColor_ = readI4(bag, u"SelectionColor", 255);
  restoreForeColor_ = readI4(bag, u"SelectionColorRest", 0);
  usedWordbook_ = readI4(bag, u"UsedWordbook", 0);
  wordBookName_ = readText(bag, u"WordBookName", u"");
  wordBookPath_ = readText(bag, u"WordBookPath", u"");
  // The fallback -1 is the automation form of True; any non-zero stored number counts as True.
  checkGrammar_ = readI4(bag, u"CheckGrammar", -1) != 0;
  correctionFlags_ = readI4(bag, u"KorrFlags", 63);
  dictionaryFlags_ = readI4(bag, u"WordBookFlags", 7);
  const int32_t language = readI4(bag, u"Language", 0);
  // A stored language outside 16 bits becomes 0 instead of being cut: 65537 would otherwise turn
  // into language 1.
  uiLanguage_ = language >= INT16_MIN && language <= INT16_MAX ? static_cast<int16_t>(language) : 0;
  version_ = readText(bag, u"Version", u"400");
  SetCurrentUILanguage(uiLanguage_);
}

// Writes only what differs from the defaults, since an absent entry reads back as its default. A
// default changed later would therefore also change controls that were saved without the entry.
void Ortholux::WriteProperties(IPropertyBag& bag) const {
  if (selectionMethod_ != 0) bag.Write(u"SelectionMethod", Variant::i4(selectionMethod_));
  if (selectionColor_ != 255) bag.Write(u"SelectionColor", Variant::i4(selectionColor_));
  if (restoreForeColor_ != 0) bag.Write(u"SelectionColorRest", Variant::i4(restoreForeColor_));
  if (usedWordbook_ != 0) bag.Write(u"UsedWordbook", Variant::i4(usedWordbook_));
  if (!wordBookName_.empty()) bag.Write(u"WordBookName", Variant(wordBookName_));
  if (!wordBookPath_.empty()) bag.Write(u"WordBookPath", Variant(wordBookPath_));
  if (!checkGrammar_) bag.Write(u"CheckGrammar", Variant::boolean(false));
  if (correctionFlags_ != 63) bag.Write(u"KorrFlags", Variant::i4(correctionFlags_));
  if (dictionaryFlags_ != 7) bag.Write(u"WordBookFlags", Variant::i4(dictionaryFlags_));
  if (uiLanguage_ != 0) bag.Write(u"Language", Variant::i2(uiLanguage_));
  if (version_ != u"400") bag.Write(u"Version", Variant(version_));
}

void Ortholux::setSelectionMethod(int32_t v) {
  selectionMethod_ = v;
  changed(kIdSelectionMethod);
}
void Ortholux::setSelectionColor(int32_t v) {
  selectionColor_ = v;
  changed(kIdSelectionColor);
}
void Ortholux::setRestoreForeColor(int32_t v) {
  restoreForeColor_ = v;
  changed(kIdRestoreForeColor);
}
void Ortholux::setUsedWordbook(int32_t v) {
  // Tested before the assignment, so a refused change leaves the value as it was. LoadWordbook
  // sets the field directly and is the way to switch the source while running.
  if (userMode())
    throw AutomationError(kErrNotAtRunTime, u"Ortholux", u"Die Eigenschaft ist zur Laufzeit nicht verfügbar");
  usedWordbook_ = v;
  changed(kIdUsedWordbook);
}
void Ortholux::setWordBookName(const std::u16string& v) {
  wordBookName_ = v;
  changed(kIdWordBookName);
}
void Ortholux::setWordBookPath(const std::u16string& v) {
  wordBookPath_ = v;
  changed(kIdWordBookPath);
}
void Ortholux::setCheckGrammar(bool v) {
  checkGrammar_ = v;
  changed(kIdCheckGrammar);
}
void Ortholux::setCorrectionDialogActions(int32_t v) {
  correctionFlags_ = v;
  changed(kIdCorrectionDialogActions);
}
void Ortholux::setDictionaryDialogActions(int32_t v) {
  dictionaryFlags_ = v;
  changed(kIdDictionaryDialogActions);
}
void Ortholux::setUILanguage(int32_t v) {
  // The range test comes before any change, so an overflow leaves both the property and the
  // current interface language alone.
  if (v < INT16_MIN || v > INT16_MAX) throw AutomationError::standard(kErrOverflow);
  uiLanguage_ = static_cast<int16_t>(v);
  SetCurrentUILanguage(uiLanguage_);
  changed(kIdUILanguage);
}
// Throws in either mode and ignores the value; only the error number and text depend on whether
// the control is running.
void Ortholux::setVersion(const std::u16string&) {
  if (userMode())
    throw AutomationError(kErrSetNotAtRunTime, u"Ortholux", u"Die Eigenschaft kann zur Laufzeit nicht gesetzt werden");
  throw AutomationError(kErrSetNotPermitted, u"Ortholux", u"Die Eigenschaft kann nicht gesetzt werden");
}

bool Ortholux::CanAddWordToUserDictionary() {
  if (usedWordbook_ == 0) return true;
  return HasActiveCustomDictionary(false);
}

std::u16string Ortholux::WordBookLongName() const {
  if (wordBookName_.empty()) return {};
  return DictionaryDisplayName(wordBookName_);
}

bool Ortholux::LoadWordbook(int32_t New_UsedWordbook) {
  usedWordbook_ = New_UsedWordbook;
  activeKind_ = static_cast<int16_t>(New_UsedWordbook);
  const bool ok = SelectDictionarySource();
  // A failed switch sets the source to 0, so later synonym, antonym, meaning and anagram requests
  // end at once without reaching the word processor.
  if (!ok) usedWordbook_ = 0;
  return ok;
}

bool Ortholux::SelectDictionarySource() {
  if (usedWordbook_ == WordWordBook) return SelectWordProcessorSource(*this, wordBookName_);
  // A value that names neither source succeeds without loading anything.
  if (usedWordbook_ != LokalWordBook) return true;
  LeaveWordProcessor(*this);
  return loadLocal();
}

bool Ortholux::replaceWordStore() {
  // Cleared before the store is exchanged, so lookups that test loaded_ do not use an empty store.
  // The new object also tells a fill still running on the old store that it has been overtaken.
  loaded_ = false;
  try {
    store_ = std::make_shared<kCollection>();
  } catch (const std::bad_alloc&) {
    store_.reset();
    return false;
  }
  return true;
}

bool Ortholux::loadLocal() {
  if (!replaceWordStore()) {
    SetCurrentAutomationError({kErrStoreCreate, kVidorevo, u"Kann Wörterbuch nicht erstellen", 0, {}});
    return false;
  }
  std::u16string dir = trimSpaces(wordBookPath_);
  // An empty path means the library's own folder. A path of " /dict" with the name "de.dic" is
  // trimmed, gets its slash and gives "/dict/de.dic".
  if (dir.empty()) dir = LibraryFolder();
  if (!dir.empty() && dir.back() != u'/') dir += u'/';
  resolvedDirectory_ = dir;
  resolvedName_ = trimSpaces(wordBookName_);
  // With no name or folder the load fails quietly: no message, no event and no timer.
  if (resolvedDirectory_.empty() || resolvedName_.empty()) return false;
  const std::u16string full = resolvedDirectory_ + resolvedName_;
  loaded_ = false;
  if (!DictionaryFileExists(full)) {
    ShowSpellMessage(GetLanguageText(105) + resolvedName_ + u"\n" + GetLanguageText(106) + resolvedDirectory_ + u"\n" +
                     GetLanguageText(107));
    DispParams none;
    // The end event is raised here too, so a container waiting for it is not left waiting; loaded_
    // stays false.
    raiseEvent(kEventWordBookLoadEnd, none);
    return false;
  }
  // Loading takes two calls of ReadFromFile told apart by this switch: reading the named file
  // here, then filling the store in onDeferredLoad. The switch must be set before each call.
  SetWordBookFillPhase(false);
  const std::shared_ptr<kCollection> store = store_;
  readOk_ = store->ReadFromFile(full);
  // A true result reports only the reading phase. Until the timer has fired and the fill is done
  // loaded_ is false, and GetAlternate answers with an empty text.
  timer_.start();
  return readOk_;
}

void Ortholux::onDeferredLoad() {
  timer_.stop();
  if (usedWordbook_ == WordWordBook) {
    loaded_ = true;
    DispParams none;
    raiseEvent(kEventWordBookLoadEnd, none);
    return;
  }
  // After a failed reading phase there is nothing to fill: the store would be empty and every word
  // would count as wrong.
  if (!store_ || !readOk_) return;
  // A copy, because the control and its member may be gone by the time hold(false) returns. The
  // hold keeps the control alive while the fill lets other events run.
  const std::function<void(bool)> hold = keepAlive_;
  if (hold) hold(true);
  const std::shared_ptr<kCollection> store = store_;  // kept alive while the event loop runs
  SetWordBookFillPhase(true);
  const bool filled = store->ReadFromFile(u"");
  // If a handler loaded another dictionary during the fill, store_ now points to a different
  // object. The outdated result is then dropped, without marking the new store as loaded or
  // raising the event.
  if (filled && store == store_) {
    loaded_ = true;
    DispParams none;
    raiseEvent(kEventWordBookLoadEnd, none);
  }
  if (hold) hold(false);  // may end this control: nothing of it is touched afterwards
}

bool Ortholux::ImportFromOo(const std::u16string& ConvertSourceDic) {
  if (store_) return store_->CreateDictionaryWithSuggestions(ConvertSourceDic);
  // Without a loaded dictionary the conversion runs on a temporary store, so an import does not
  // need LoadWordbook first.
  kCollection scratch;
  return scratch.CreateDictionaryWithSuggestions(ConvertSourceDic);
}

bool Ortholux::CloseSpellWindows() {
  for (const char* form : {"addword", "ChangeWordBook", "Korrektur"}) {
    auto& closers = windowClosers();
    if (auto it = closers.find(form); it != closers.end()) {
      // Called through a copy, because closing a form may unregister its closer and so destroy the
      // stored function while it runs. The map is searched again for each form for the same
      // reason.
      std::function<void()> close = it->second;
      close();
    }
  }
  return true;
}

bool Ortholux::CloseSpellChecker() {
  CloseSpellWindows();
  // Closing reports success even when releasing the word processor fails.
  try {
    ReleaseWordProcessor(blankDocumentName_);
  } catch (...) {
  }
  return true;
}

bool Ortholux::GetSynonyms(const std::u16string& Word, Variant& Synonyms) {
  // Synonyms come only from the word processor; with source 0 the caller's variant is left
  // untouched.
  if (usedWordbook_ == 0) return false;
  LookupSelectors s;
  s.synonyms = true;
  return WordProcessorLookup(Word, s, Synonyms);
}

bool Ortholux::GetAlternate(const std::u16string& Word, Variant& Alternate) {
  // Any source other than 0 asks the word processor; source 0 uses the loaded store.
  if (usedWordbook_ != 0) {
    LookupSelectors s;
    s.suggestions = true;
    return WordProcessorLookup(Word, s, Alternate);
  }
  if (!loaded_ || !store_) {
    Alternate = Variant(u"");
    return false;
  }
  const std::u16string list = store_->getsugggestions(Word);
  // Set before the emptiness test, so a word without suggestions returns false with an empty text,
  // not with an empty array.
  Alternate = Variant(list);
  if (list.empty()) return false;
  std::vector<std::u16string> items;
  size_t pos = 0;
  // Splits at each comma. "Haus,Maus" has its comma at 4, so the first item is "Haus" and pos
  // becomes 5; no further comma is found, "Maus" is added and the loop ends. Two commas in a row
  // would give an empty item.
  for (;;) {
    const size_t comma = list.find(u',', pos);
    items.push_back(list.substr(pos, comma == std::u16string::npos ? std::u16string::npos : comma - pos));
    if (comma == std::u16string::npos) break;
    pos = comma + 1;
  }
  Alternate = Variant::stringArray(std::move(items));
  return true;
}

Variant Ortholux::GetAntonyms(const std::u16string& Word, Variant& Synonyms) {
  // An empty variant says that the source offers no such lookup, which a caller can tell from
  // False, the answer of a lookup that was made. GetMeanings and GetAnagrams do the same.
  if (usedWordbook_ == 0) return Variant();
  LookupSelectors s;
  s.antonyms = true;
  return Variant::boolean(WordProcessorLookup(Word, s, Synonyms));
}

Variant Ortholux::GetMeanings(const std::u16string& Word, Variant& Meaning) {
  if (usedWordbook_ == 0) return Variant();
  LookupSelectors s;
  s.meanings = true;
  return Variant::boolean(WordProcessorLookup(Word, s, Meaning));
}

Variant Ortholux::GetAnagrams(const std::u16string& Word, Variant& Anagrams) {
  if (usedWordbook_ == 0) return Variant();
  LookupSelectors s;
  s.anagrams = true;
  // The word is trimmed here, unlike in the other lookups, which pass it on as given.
  return Variant::boolean(WordProcessorLookup(trimSpaces(Word), s, Anagrams));
}

bool Ortholux::Allow_UppercaseI() const { return store_ ? store_->UppercaseI() : false; }

void Ortholux::setAllow_UppercaseI(bool on) {
  // Without a store the setting is dropped silently and the getter keeps answering false, so it
  // has to be made after a store exists.
  if (store_) store_->setUppercaseI(on);
}

void Ortholux::loadwordwordbook(const std::u16string& FileName) {
  // The namespace must be written out, because inside the class the bare name means this member
  // and hides the free function.
  spellcheck::loadwordwordbook(FileName, customDictionary_, list1_);
}

bool Ortholux::savewordwordbook(const std::u16string& FileName, const std::u16string& tempfilename) {
  return spellcheck::savewordwordbook(FileName, tempfilename, customDictionary_, list1_);
}

// Returns only the primary code; the algorithm's alternative code for words with a second
// pronunciation is not passed on.
std::u16string Ortholux::GetPhoneticCode(const std::u16string& Word) const { return DoubleMetaphone(Word).Primary; }

}  // namespace mv::spellcheck
