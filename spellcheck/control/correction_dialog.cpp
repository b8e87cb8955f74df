// The correction dialog's side of the control: the dialog run over a host, the next wrong word, the
// dialog for one word, the suggestion list, the ignore list and the adding of words.
//
// Rules it keeps: a word is trimmed before it is written to a user dictionary or the store; resetting
// the ignore list puts back the entry an ignore entry replaced, so an ignored dictionary word is
// correct again afterwards.
#include "spellcheck/control/ortholux.h"

#include <QListWidget>
#include <QLineEdit>

#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/late_bound.h"

namespace mv::spellcheck {

namespace {

// Runs the correction dialog for a host or a single word and supplies it with suggestions.
// DialogState() carries the host, word, position and mode between the control and the form, so it
// is filled before the form runs. From a host, the first wrong word opens the dialog, and
// SpellCheckDialogselnext then moves the stored position forward. Suggestions are looked up for
// scan_.LastWrongWord. Ignored and added words go into store_, where an ignored word is told apart
// by its item, kIgnoredWordItem.
QString qt(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

void addEntries(QListWidget& list, const Variant& entries) {
  // Anything but a string array adds nothing, so getotherwords can fall through to its entry for
  // an empty list.
  if (entries.type() != VariantType::StringArray) return;
  for (const std::u16string& e : entries.strings())
    if (!e.empty()) list.addItem(qt(e));
}

}  // namespace

void Ortholux::copyDialogState() {
  KorrekturState& s = DialogState();
  s.DialogUsesWordProcessor = usedWordbook_;
  s.DialogLanguage = uiLanguage_;
  s.DialogFlags = correctionFlags_;
  Korrektur& form = KorrekturForm();
  form.ControlRef(this);
  form.load();
  form.ControlRef(this);
}

int Ortholux::runDialog() {
  Korrektur& form = KorrekturForm();
  SetSpellWindowCloser("Korrektur", [&form] { form.done(QDialog::Rejected); });
  const int r = RunSpellDialog(form);
  // However the dialog was left, its closing steps run once.
  if (DialogState().DialogOpen) form.done(QDialog::Rejected);
  // The closer holds a reference to the form, so it is removed before the form is unloaded.
  SetSpellWindowCloser("Korrektur", {});
  UnloadKorrektur();
  return r;
}

bool Ortholux::SpellCheckWithDialog(int32_t xhwnd, Variant& Startpos, int32_t controllltype) {
  KorrekturState& s = DialogState();
  activeKind_ = static_cast<int16_t>(usedWordbook_);
  scan_.CheckedWords = scan_.IncorrectSpells = 0;
  if (!loaded_ && usedWordbook_ != WordWordBook) {
    raiseCounts(kEventSpellcheckwithdialogend);
    return false;
  }
  SetSelectionLock(false);
  host_.HostWindow = xhwnd;
  host_.HostKind = controllltype;
  host_.xxsavesel(false, true);
  SetSelectionLock(true);
  host_.SkipCorrectWords = true;
  ClearAllSelections(xhwnd, controllltype);
  s.DialogHostWindow = xhwnd;
  s.DialogHostKind = controllltype;
  host_.HostKind = controllltype;
  SpellCheckWords(xhwnd, Startpos, controllltype);
  // The position decides here, not the return value of SpellCheckWords. With no word found, the
  // marks, the lock and the selection are put back and the form is not shown.
  if (Startpos.toInt32() <= 0) {
    ClearAllSelections(xhwnd, controllltype);
    SetSelectionLock(false);
    host_.xxsavesel(true, true);
    return false;
  }
  s.DialogWord = scan_.LastWrongWord;
  s.DialogPos = Startpos.toInt32();
  copyDialogState();
  // Has to be set before runDialog, which reads it to tell whether the closing steps are still to
  // be run.
  s.DialogOpen = true;
  s.DialogResult = -1;
  s.DialogMode = 1;
  runDialog();
  host_.HostWindow = xhwnd;
  host_.HostKind = controllltype;
  host_.xxsavesel(true, true);
  SetSelectionLock(false);
  return false;
}

// Searches on a copy of the position, so DialogPos stays at the last word found when the search
// fails or finds nothing more.
bool Ortholux::SpellCheckDialogselnext() {
  KorrekturState& s = DialogState();
  activeKind_ = static_cast<int16_t>(usedWordbook_);
  int32_t pos = s.DialogPos;
  std::u16string w;
  int32_t r = 0;
  if (!scan_.FindNextWrongInHost(s.DialogHostWindow, pos, selectionColor_, selectionMethod_, s.DialogHostKind, w, r))
    return false;
  if (pos <= 0) return false;
  s.DialogPos = pos;
  return true;
}

void Ortholux::dialogClosed(int32_t hostWindow, int32_t hostKind) {
  ClearAllSelectionsxb(hostWindow, hostKind);
  SetSelectionLock(false);
  host_.xxsavesel(true, true);
}

Variant Ortholux::OpenSpellCheckDialog(const Variant& TestWord) {
  if (!loaded_) return Variant();
  KorrekturState& s = DialogState();
  s.DialogMode = 10;
  // Set along with DialogWord because getotherwords takes its word from here.
  scan_.LastWrongWord = TestWord.toText();
  s.DialogWord = scan_.LastWrongWord;
  copyDialogState();
  s.DialogOpen = true;
  s.DialogResult = -1;
  runDialog();
  return s.DialogResult == 100 ? Variant::boolean(true) : Variant();
}

Variant Ortholux::getotherwords() {
  Korrektur& form = KorrekturForm();
  QListWidget& list = *form.List1();
  list.clear();
  try {
    if (usedWordbook_ != 0) {
      Variant out;
      LookupSelectors suggestions;
      suggestions.suggestions = true;
      WordProcessorLookup(scan_.LastWrongWord, suggestions, out);
      addEntries(list, out);
      LookupSelectors meanings;
      meanings.meanings = true;
      WordProcessorLookup(scan_.LastWrongWord, meanings, out);
      addEntries(list, out);
    } else if (store_) {
      const std::u16string joined = store_->getsugggestions(scan_.LastWrongWord);
      size_t from = 0;
      // "Haus,,Maus" gives Haus, an empty piece that is skipped, and Maus. After a closing comma
      // from equals the size, where substr still gives an empty text.
      while (from <= joined.size()) {
        const size_t comma = joined.find(u',', from);
        std::u16string e = joined.substr(from, comma == std::u16string::npos ? std::u16string::npos : comma - from);
        if (!e.empty()) {
          if (SentenceStart()) e[0] = upperUnit(e[0]);
          list.addItem(qt(e));
        }
        if (comma == std::u16string::npos) break;
        from = comma + 1;
      }
    }
  } catch (...) {
  }
  // A failed lookup ends up here too if it added nothing. The single entry is a message, so the
  // list is disabled to keep it from being picked, and the focus goes to the text field.
  if (list.count() == 0) {
    list.addItem(qt(GetLanguageText(109)));
    list.setEnabled(false);
    form.Text1()->setFocus();
  } else {
    list.setCurrentRow(0);
    list.setEnabled(true);
    list.setFocus();
  }
  return Variant();
}

bool Ortholux::IgnoreWordx(const std::u16string& IWord) {
  Variant replaced = Variant::null();
  if (store_) {
    replaced = store_->Item(Variant(IWord));
    if (!replaced.isNull()) store_->Remove(Variant(IWord));
    store_->Add(kIgnoredWordItem, IWord, u"");
  }
  const std::u16string key = upperSimple(IWord);
  // A word ignored twice keeps its first record. The second time, Item returns the ignore entry
  // itself, and saving that would lose the dictionary's own entry.
  for (const auto& e : ignored_)
    if (upperSimple(e.first) == key) return true;  // listed already (case ignored)
  ignored_.emplace_back(IWord, replaced);
  try {
    ignoreList_->Add(IWord, Variant(key));
  } catch (...) {
  }
  return true;
}

bool Ortholux::IgnoreWord(const std::u16string& IWord) {
  IgnoreWordx(IWord);
  return false;
}

bool Ortholux::IgnoreWordList_Reset() {
  for (const auto& [word, replaced] : ignored_) {
    if (!store_) break;
    store_->Remove(Variant(word));
    // The dictionary's own entry comes back (an empty item reads as "#").
    if (replaced.isText() && replaced.text() != kIgnoredWordItem) {
      // Only the item text was saved, so the phonetic key is computed again from the word.
      store_->Add(replaced.text() == u"#" ? u"" : replaced.text(), word, DoubleMetaphone(word).Primary);
    }
  }
  ignored_.clear();
  ignoreList_ = std::make_shared<CHive>();
  return false;
}

// Adds the word in mode 0 only. Mode 1 passes it to the event by reference and takes back whatever
// the handler left in it; modes 10 and 20 just raise the counts.
bool Ortholux::AddWordToWordbook(std::u16string& IWord) {
  switch (DialogState().AddWordMode) {
    case 0: AddWordToWordbookx(IWord); break;
    case 1: {
      Variant word(IWord);
      DispParams args;
      args.push_back(DispArg::byRef(word));
      raiseEvent(kEventChangeWord, args);
      IWord = word.toText();
      break;
    }
    case 10: raiseCounts(kEventSpellchecknextselectedword); break;
    case 20: raiseCounts(kEventSpellcheckwithdialogend); break;
    default: break;
  }
  return false;
}

bool Ortholux::AddWordToWordbookx(std::u16string& IWord) {
  // Trimmed first, so the file and the store hold the same word.
  IWord = TrimBlanks(IWord);
  // Keeps a known word from being written to the file twice. An ignored word has a store entry as
  // well, so it cannot be added until the ignore list is reset.
  if (store_ && !store_->Item(Variant(IWord)).isNull()) return false;
  if (activeKind_ == WordWordBook) {
    if (HasActiveCustomDictionary(true)) {
      try {
        const Variant active = GetProperty(GetProperty(WordApplication(), u"CustomDictionaries"), u"ActiveCustomDictionary");
        AppendToUserWordList(true, GetProperty(active, u"Path").toText() + u"/" + GetProperty(active, u"Name").toText(),
                             IWord);
      } catch (...) {
      }
    }
    // Runs whether or not a custom dictionary took the word, so a failed write still leaves it
    // ignored in this control.
    IgnoreWordx(IWord);
    return false;
  }
  if (loaded_ && store_) {
    // The file keeps the word for later, while the store entry makes it known to this control at
    // once.
    AppendToUserWordList(false, resolvedDirectory_ + resolvedName_, IWord);
    store_->Add(u"", IWord, DoubleMetaphone(IWord).Primary);
  }
  return false;
}

Variant Ortholux::CopyToClip() {
  if (loaded_ && store_) store_->buildallwordsfile();
  return Variant();
}

}  // namespace mv::spellcheck
