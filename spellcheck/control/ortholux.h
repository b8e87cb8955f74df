// The spell-checker control `Ortholux`: its properties with their defaults and persisted keys, the
// dictionary loading with the deferred filling phase and `WordBookLoadEnd`, the character tables, the
// word-processor members and the custom dictionary members. The automation object of ortholux_object.h
// wraps it; members are plain C++ calls here, and a member that fails with an automation error throws
// AutomationError (the dispatch turns it into the call's error).
//
// Rules it keeps:
// - The dictionary-loaded flag is cleared whenever the word store is replaced, so a reload that fails
//   never checks against an empty store.
// - A load runs the reading phase at once and the filling phase from a 100 ms single-shot timer on the
//   control's thread; each load restarts the timer. After a failed reading phase the timer fills
//   nothing: the control stays not loaded and raises no WordBookLoadEnd. A store replaced while its filling phase lets the
//   event loop run is not marked loaded when that phase ends.
// - The dictionary folder: `WordBookPath`, trimmed, or the folder of the library file; "/" is appended
//   where it is missing.
// - State kept once per thread (the UI language, `WordBookFillPhase`, `WordApplication`) is shared by
//   every control of the thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QTimer>

#include "spellcheck/control/automation.h"
#include "spellcheck/control/character_tables.h"
#include "spellcheck/control/host_access.h"
#include "spellcheck/control/word_scan.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/dialogs/language.h"  // Dialoglanguage
#include "spellcheck/engine/hive.h"
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/wordprocessor/custom_dictionary.h"
#include "spellcheck/wordprocessor/word_bridge.h"

namespace mv::spellcheck {

// Enumerations of the type library.
enum Bindto : int32_t { Rtf_Control = 1, Text_Box = 2, TX_Textcontroll = 3, NetRtf_Control = 11 };
enum mywordbooks : int32_t { LokalWordBook = 0, WordWordBook = 1 };
enum selectiontypesb : int32_t {
  Sel_BackColor = 0,
  Sel_DoubleUnderline = 1,
  Sel_TwigglyUnderline = 2,
  sel_forecolor = 3,
  Sel_nothing = 10
};
enum CorrectionFlags : int32_t {
  ShowChangeButton = 1,
  ShowAddButtonMSWord = 2,
  ShowAddButtonLokalWordBook = 4,
  ShowIgnoreAllButton = 8,
  SearchNextAfterClickList = 16,
  ShowChangeAllButton = 32
};
enum DictionaryDialogFlags : int32_t {
  AllowEnableMSWordDictionary = 1,
  AllowEnableLokalDictionary = 2,
  AllowEditUserDictionary = 4
};

// Event identifiers of `__Ortholux`.
inline constexpr int32_t kEventSpellCheckWord = 1;
inline constexpr int32_t kEventTextSpellChecked = 2;
inline constexpr int32_t kEventDocumentSpellChecked = 3;
inline constexpr int32_t kEventSelectedTextSpellChecked = 4;
inline constexpr int32_t kEventSpellcheckwithdialogend = 5;
inline constexpr int32_t kEventSpellchecknextselectedword = 6;
inline constexpr int32_t kEventWordBookLoadEnd = 7;
inline constexpr int32_t kEventChangeWord = 8;

// The standard control errors of the property puts.
inline constexpr int32_t kErrSetNotAtRunTime = 382;
inline constexpr int32_t kErrSetNotPermitted = 387;
inline constexpr int32_t kErrNotAtRunTime = 393;

// The file that holds this code (the shared library, or the program that links it), and its folder.
std::u16string LibraryFile();
std::u16string LibraryFolder();
// True when a regular file of exactly that name exists (no pattern matching).
bool DictionaryFileExists(const std::u16string& file);

// The dialogs the control closes (`CloseSpellWindows`): the user dictionary editor "addword", the
// dictionary chooser "ChangeWordBook" and the correction dialog "Korrektur" register how to close
// themselves while they are open, once per thread.
void SetSpellWindowCloser(const std::string& form, std::function<void()> close);

class Ortholux final : public WordBridgeClient, public KorrekturControl {
 public:
  // Initialisation: the character tables and the empty IgnoreList; no store, not loaded.
  Ortholux();
  // Termination: releases the word processor, ignoring every error.
  ~Ortholux() override;
  Ortholux(const Ortholux&) = delete;
  Ortholux& operator=(const Ortholux&) = delete;

  // The container. site may be null.
  void setSite(IControlSite* site);
  IControlSite* site() const { return site_; }
  // Where the events go (dispid, arguments by reference).
  void setEventSink(std::function<void(int32_t dispid, DispParams& args)> sink) { events_ = std::move(sink); }
  void raiseEvent(int32_t dispid, DispParams& args);
  // How the automation object keeps itself alive while the timer's filling phase lets the event loop
  // run (the host may drop its last reference then): hold(true) before, hold(false) after.
  void setKeepAlive(std::function<void(bool hold)> hold) { keepAlive_ = std::move(hold); }

  // Initial properties, read and write properties (keys "SelectionMethod" … "Version").
  void InitProperties();
  void ReadProperties(IPropertyBag& bag);
  void WriteProperties(IPropertyBag& bag) const;
  bool dirty() const { return dirty_; }
  void clearDirty() { dirty_ = false; }

  int32_t SelectionMethod() const { return selectionMethod_; }
  void setSelectionMethod(int32_t v);
  int32_t SelectionColor() const { return selectionColor_; }
  void setSelectionColor(int32_t v);
  int32_t RestoreForeColor() const { return restoreForeColor_; }
  void setRestoreForeColor(int32_t v);
  int32_t UsedWordbook() const { return usedWordbook_; }
  void setUsedWordbook(int32_t v);  // 393 in user mode
  const std::u16string& WordBookName() const { return wordBookName_; }
  void setWordBookName(const std::u16string& v);
  const std::u16string& WordBookPath() const { return wordBookPath_; }
  void setWordBookPath(const std::u16string& v);
  bool CheckGrammar() const { return checkGrammar_; }
  void setCheckGrammar(bool v);
  int32_t CorrectionDialogActions() const { return correctionFlags_; }
  void setCorrectionDialogActions(int32_t v);
  int32_t DictionaryDialogActions() const { return dictionaryFlags_; }
  void setDictionaryDialogActions(int32_t v);
  int32_t UILanguage() const { return uiLanguage_; }
  void setUILanguage(int32_t v);  // overflow 6 beyond 16 bits
  const std::u16string& Version() const { return version_; }
  [[noreturn]] void setVersion(const std::u16string& v);  // always fails: 387 design mode, 382 user mode
  bool CanAddWordToUserDictionary();
  std::u16string WordBookLongName() const;

  bool LoadWordbook(int32_t New_UsedWordbook);
  bool SelectDictionarySource();
  bool ImportFromOo(const std::u16string& ConvertSourceDic);
  bool CloseSpellChecker();
  bool CloseSpellWindows();

  bool GetSynonyms(const std::u16string& Word, Variant& Synonyms);
  bool GetAlternate(const std::u16string& Word, Variant& Alternate);
  Variant GetAntonyms(const std::u16string& Word, Variant& Synonyms);
  Variant GetMeanings(const std::u16string& Word, Variant& Meaning);
  Variant GetAnagrams(const std::u16string& Word, Variant& Anagrams);

  bool UserDefWordBreak(const std::u16string& UserDefAsci, bool WordBreak) {
    return tables_.UserDefWordBreak(UserDefAsci, WordBreak);
  }
  bool UserDefUpperCase(const std::u16string& UserDefAsci, bool WordBreak) {
    return tables_.UserDefUpperCase(UserDefAsci, WordBreak);
  }
  bool Allow_UppercaseI() const;
  void setAllow_UppercaseI(bool on);

  void loadwordwordbook(const std::u16string& FileName);
  bool savewordwordbook(const std::u16string& FileName, const std::u16string& tempfilename);
  std::u16string GetPhoneticCode(const std::u16string& Word) const;

  // ---- Host access, scanning, check methods and walks (check_methods.cpp) ----
  int32_t xxsavesel(bool restore, bool savesel) { return host_.xxsavesel(restore, savesel); }
  bool ClearAllSelectionsxb(int32_t xhwnd, int32_t controllltype) {
    return host_.ClearAllSelectionsxb(xhwnd, controllltype);
  }
  bool ClearAllSelections(int32_t xhwnd, int32_t controllltype) { return ClearAllSelectionsxb(xhwnd, controllltype); }
  HostAccess& host() { return host_; }
  WordScan& scan() { return scan_; }

  // The check methods. A walk that fails does not fail the call: it leaves the error report (50100 or
  // 50110 "Fehler beim testen") as the thread's error information and the call answers normally.
  bool SpellCheckLastInput(int32_t xhwnd, int32_t controllltype);
  std::u16string SpellCheckLastInput_GetWord() const;
  bool SpellCheckSelText(int32_t xhwnd, int32_t controllltype);
  bool SpellCheckDocument(int32_t xhwnd, int32_t controllltype);
  // Startpos (read as I4) receives the position after the first wrong word, or 0.
  bool SpellCheckWords(int32_t xhwnd, Variant& Startpos, int32_t controllltype);
  // Startpos and Endpos (read as I4) receive the range of the first wrong word, or Startpos -1.
  bool SpellCheckString(const std::u16string& TextToCheck, Variant& Startpos, Variant& Endpos);
  bool ClearAllSelectionsEx(int32_t xhwnd, int32_t controllltype);
  // The wrong word at a character position (empty when it is correct or there is none); it stays
  // selected and marked. With showMenu the popup menu seam is asked to show its menu for the word.
  std::u16string WordAtPosition(int32_t charPos, int32_t window, int32_t kind, bool showMenu);
  // The popup menu's part of WordAtPosition: shown for a wrong word, hidden for a correct one.
  struct PopupMenuSeam {
    std::function<void(const std::u16string& word)> show;
    std::function<void()> hide;
  };
  void setPopupMenuSeam(PopupMenuSeam seam) { popupMenu_ = std::move(seam); }
  const std::u16string& PopupWord() const { return popupWord_; }
  // ---- end of host access, scanning, check methods and walks ----

  // ---- Correction dialog, ignore list, adding words (correction_dialog.cpp) ----
  // The dialog run over the host from Startpos (always False; the dialog shows only when a wrong word
  // is found).
  bool SpellCheckWithDialog(int32_t xhwnd, Variant& Startpos, int32_t controllltype);
  bool SpellCheckDialogselnext() override;
  // The dialog for one word: True when it ended with an action, else Empty.
  Variant OpenSpellCheckDialog(const Variant& TestWord);
  Variant getotherwords() override;
  bool IgnoreWord(const std::u16string& IWord);
  bool IgnoreWordx(const std::u16string& IWord) override;
  // Empties the ignore list; a dictionary word that an ignore entry replaced gets its entry back.
  bool IgnoreWordList_Reset();
  // By AddWordMode: 0 adds the word, 1 raises ChangeWord (IWord by reference), 10 the next-word event,
  // 20 the end event.
  bool AddWordToWordbook(std::u16string& IWord) override;
  // Adds the word, trimmed first, to the user dictionary in use.
  bool AddWordToWordbookx(std::u16string& IWord) override;
  Variant CopyToClip();
  bool wordProcessorCanAdd() override { return HasActiveCustomDictionary(false); }
  void dialogClosed(int32_t hostWindow, int32_t hostKind) override;
  // ---- end of correction dialog ----

  // For the check members, the dialogs and their tests.
  bool dictionaryLoaded() const { return loaded_; }
  int16_t activeKind() const { return activeKind_; }
  const std::u16string& resolvedDirectory() const { return resolvedDirectory_; }
  const std::u16string& resolvedName() const { return resolvedName_; }
  std::shared_ptr<kCollection> store() const { return store_; }
  CharacterTables& tables() { return tables_; }
  CHive& IgnoreList() { return *ignoreList_; }
  WordList& list1() { return list1_; }
  CustomDictionaryState& customDictionary() { return customDictionary_; }
  bool timerActive() const { return timer_.isActive(); }
  // The word-processor steps of the per-word check (with the one restart).
  WordVerdict checkWithWordProcessor(const std::u16string& word) {
    return CheckWordWithWordProcessor(*this, wordBookName_, word);
  }

  // WordBridgeClient.
  void setWorkingKind(int16_t kind) override { activeKind_ = kind; }
  void setBlankDocumentName(const std::u16string& name) override { blankDocumentName_ = name; }
  std::u16string blankDocumentName() const override { return blankDocumentName_; }
  bool replaceWordStore() override;
  kCollection* wordStore() override { return store_.get(); }
  void startDeferredLoad() override { timer_.start(); }

 private:
  bool userMode() const;
  void changed(int32_t dispid);
  bool loadLocal();
  void onDeferredLoad();

  IControlSite* site_ = nullptr;
  std::function<void(int32_t, DispParams&)> events_;
  std::function<void(bool)> keepAlive_;
  bool dirty_ = false;

  int32_t selectionMethod_ = 0;
  int32_t selectionColor_ = 255;
  int32_t restoreForeColor_ = 0;
  int32_t usedWordbook_ = 0;
  std::u16string wordBookName_;
  std::u16string wordBookPath_;
  bool checkGrammar_ = true;
  int32_t correctionFlags_ = 63;
  int32_t dictionaryFlags_ = 7;
  int16_t uiLanguage_ = 0;
  std::u16string version_ = u"400";

  std::shared_ptr<kCollection> store_;
  bool loaded_ = false;
  bool readOk_ = false;  // the last local reading phase succeeded
  int16_t activeKind_ = 0;
  std::u16string resolvedDirectory_;
  std::u16string resolvedName_;
  std::shared_ptr<CHive> ignoreList_;
  CharacterTables tables_;
  QTimer timer_;
  std::u16string blankDocumentName_;
  WordList list1_;
  CustomDictionaryState customDictionary_;
  HostAccess host_{*this};
  WordScan scan_{*this};
  bool readyToCheck();
  // The word around a 1-based position as the caret checks find it: (start, length).
  std::pair<int32_t, int32_t> wordAround(const std::u16string& text, int32_t pos);
  void raiseCounts(int32_t event);
  void raiseWordEvent(const std::u16string& word, bool correct);
  bool LastInputWalk(int32_t window, int32_t colour, int32_t method, int32_t kind, int pass);
  bool SelectionWalk(int32_t window, int32_t kind);
  bool DocumentWalk(int32_t window, int32_t colour, int32_t method, int32_t kind);
  void CheckAndReportWord(const std::u16string& text, int32_t start, int32_t length, int32_t window, int32_t colour,
                          int32_t method, bool unmarkCorrect);
  PopupMenuSeam popupMenu_;
  std::u16string popupWord_;
  void copyDialogState();
  int runDialog();
  // The ignored words in order, with the item each one's ignore entry replaced (Null: none).
  std::vector<std::pair<std::u16string, Variant>> ignored_;
};

}  // namespace mv::spellcheck
