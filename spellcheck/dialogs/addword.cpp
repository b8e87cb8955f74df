// The user dictionary editor; see addword.h.
#include "spellcheck/dialogs/addword.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/dialogs/wordbook_state.h"
#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/custom_dictionary.h"

namespace mv::spellcheck {

namespace {

// Whether a character ends a word of the Add text (its code in code page 1252).
bool isWordSeparator(char16_t c) {
  // Codes above 127 count as letters, so umlauts and typographic quotes stay inside a word.
  if (c > 127) return false;
  // Digits, the full stop (46) and the ampersand (38) fall between the ranges and stay in a word;
  // the hyphen (45) and the apostrophe (39) end one.
  return c <= 35 || (c >= 39 && c <= 45) || (c >= 58 && c <= 62) || (c >= 91 && c <= 96);
}

// The caller picks the name to show: save passes the full path, addnewwords the base name with
// ".oxu" when it can derive one.
void saveFailed(const std::u16string& file) {
  ShowSpellMessage(u"Das Benutzerwörterbuch " + file + u" konnte nicht gespeichert werden.");
}

constexpr int kListEditTwips = 300;  // the edit field of the simple combo box above its list

}  // namespace

// " Haus-Tür, z.B. " gives "Haus", "Tür" and "z.B.": the hyphen and the comma end a word, and the
// blank after the comma finds the word already empty and adds nothing.
std::vector<std::u16string> SplitUserWords(const std::u16string& text) {
  std::vector<std::u16string> words;
  std::u16string word;
  for (char16_t c : TrimBlanks(text)) {
    if (!isWordSeparator(c)) {
      word += c;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  // The last word has no separator behind it, because the text was trimmed, so it is added here.
  if (!word.empty()) words.push_back(word);
  return words;
}

addword::addword(Ortholux& control, QWidget* parent) : QDialog(parent), control_(control) {
  setObjectName(QStringLiteral("addword"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  for (int i = 0; i < 5; ++i) {
    labels_[i] = new QLabel(this);
    labels_[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
  }
  PlaceTwips(labels_[0], 120, 120, 1215, 255);
  PlaceTwips(labels_[3], 1440, 120, 2295, 255);
  PlaceTwips(labels_[2], 120, 480, 735, 255);
  PlaceTwips(labels_[4], 960, 480, 2175, 255);
  PlaceTwips(labels_[1], 120, 2280, 3375, 255);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("Text1"));
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PlaceTwips(text_, 120, 720, 3615, 1335);
  listEdit_ = new QLineEdit(this);
  listEdit_->setObjectName(QStringLiteral("list1Edit"));
  PlaceTwips(listEdit_, 120, 2520, 3615, kListEditTwips);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("list1"));
  // The edit field and the list share one combo box area of 1350 twips: 300 for the field, then
  // the list from 2820 on with the remaining 1050.
  PlaceTwips(list_, 120, 2520 + kListEditTwips, 3615, 1350 - kListEditTwips);
  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("Command1(2)"));
  PlaceTwips(add_, 3960, 720, 1575, 315);
  close_ = new QPushButton(this);
  close_->setObjectName(QStringLiteral("Command1(6)"));
  PlaceTwips(close_, 3960, 1320, 1575, 315);
  show_ = new QPushButton(this);
  show_->setObjectName(QStringLiteral("Command2(0)"));
  PlaceTwips(show_, 3960, 1800, 1575, 375);
  remove_ = new QPushButton(this);
  remove_->setObjectName(QStringLiteral("Command1(5)"));
  PlaceTwips(remove_, 3960, 2880, 1575, 315);
  save_ = new QPushButton(this);
  save_->setObjectName(QStringLiteral("Command1(1)"));
  PlaceTwips(save_, 3960, 3360, 1575, 315);
  // Push buttons in a QDialog are auto-default; without this, Enter in the edit field would click
  // one of them.
  for (QPushButton* b : {add_, close_, show_, remove_, save_}) b->setAutoDefault(false);
  add_->setEnabled(false);
  show_->setEnabled(false);
  remove_->setEnabled(false);
  // Save appears once savewordbook or removeWord has run.
  save_->hide();

  // Labels 3 and 4 get no caption here; setbooks fills them with the dictionary's name and the
  // word count.
  setWindowTitle(ToQString(GetLanguageText(185)));
  labels_[0]->setText(ToQString(GetLanguageText(186)));
  labels_[2]->setText(ToQString(GetLanguageText(188)));
  labels_[1]->setText(ToQString(GetLanguageText(187)));
  text_->setToolTip(ToQString(GetLanguageText(125)));
  list_->setToolTip(ToQString(GetLanguageText(124)));
  add_->setText(ToQString(GetLanguageText(191)));
  add_->setToolTip(ToQString(GetLanguageText(122)));
  close_->setText(ToQString(GetLanguageText(194)));
  show_->setText(ToQString(GetLanguageText(192)));
  show_->setToolTip(ToQString(GetLanguageText(123)));
  remove_->setText(ToQString(GetLanguageText(193)));
  save_->setText(ToQString(GetLanguageText(190)));
  save_->setToolTip(ToQString(GetLanguageText(121)));

  connect(text_, &QPlainTextEdit::textChanged, this, [this] { add_->setEnabled(true); });
  // Remove follows the selection. When nothing is selected, the edit field keeps the last word
  // shown.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    remove_->setEnabled(!selected.isEmpty());
    if (!selected.isEmpty()) listEdit_->setText(selected.front()->text());
  });
  connect(add_, &QPushButton::clicked, this, [this] { savewordbook(); });
  connect(show_, &QPushButton::clicked, this, [this] { showWords(); });
  connect(remove_, &QPushButton::clicked, this, [this] { removeWord(); });
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  connect(close_, &QPushButton::clicked, this, [this] {
    CloseDlgWordApp();
    done(QDialog::Rejected);
  });
  // The closer captures this dialog, so the destructor must replace it with an empty one before
  // the pointer dangles. Unlike the Close button, it does not call CloseDlgWordApp.
  SetSpellWindowCloser("addword", [this] { done(QDialog::Rejected); });

  setHeight(kEditorCollapsedTwips);
  // Must come last: setbooks writes to the labels, the buttons and the list created above.
  setbooks(true);
}

addword::~addword() { SetSpellWindowCloser("addword", {}); }

QPushButton* addword::Command1(int index) const {
  switch (index) {
    case 1: return save_;
    case 2: return add_;
    case 5: return remove_;
    case 6: return close_;
    default: return nullptr;
  }
}

bool addword::wordProcessorMode() const { return WordbookState().DlgWordbook == WordWordBook; }

void addword::setHeight(int twips) { setFixedSize(TwipsToPixels(5685), TwipsToPixels(twips)); }

void addword::showCount(size_t count) { labels_[4]->setText(ToQString(u" " + decimalText(static_cast<long long>(count)))); }

// Rows are added in the order of the control's list1, so a row number is also an index into that
// list; removeWord relies on this.
void addword::fillListView() {
  list_->clear();
  for (const std::u16string& entry : control_.list1().items()) list_->addItem(ToQString(entry));
}

// The working copy differs by mode: list1 itself in word processor mode, the collection
// DlgUserWords in local mode, where list1 is not filled from the file until showWords. With
// loadcollection false only the labels and buttons are refreshed, and words not yet saved survive.
void addword::setbooks(bool loadcollection) {
  WordbookDialogState& s = WordbookState();
  WordList& words = control_.list1();
  labels_[3]->setText(ToQString(TrimBlanks(s.DlgWordBookName)));
  labels_[4]->clear();
  add_->setEnabled(false);
  show_->setEnabled(false);
  if (wordProcessorMode()) {
    if (loadcollection) {
      words.Clear();
      fillListView();
      // Leaving here or at the empty name keeps the count blank and Show disabled, as set above.
      if (!EnsureDlgWordApp()) return;
      const std::u16string name = DlgActiveDictionaryProperty(u"Name");
      if (name.empty()) return;
      control_.loadwordwordbook(WithSlash(DlgActiveDictionaryProperty(u"Path")) + name);
      fillListView();
    }
    showCount(words.ListCount());
    show_->setEnabled(words.ListCount() > 0);
    return;
  }
  if (loadcollection) {
    words.Clear();
    fillListView();
    s.DlgUserWords = std::make_shared<kCollection>();
    if (s.DlgWordBookPath.empty() || s.DlgWordBookName.empty()) return;
    s.DlgUserWords->ReadUserDicFromFile(s.DlgWordBookPath + s.DlgWordBookName);
  }
  const int32_t count = s.DlgUserWords ? s.DlgUserWords->Count() : 0;
  showCount(static_cast<size_t>(count));
  show_->setEnabled(count > 0);
}

// Changes memory only; the file is written by save. Word processor mode extends list1, local mode
// extends the collection.
void addword::savewordbook() {
  WordbookDialogState& s = WordbookState();
  WordList& words = control_.list1();
  for (const std::u16string& word : SplitUserWords(text_->toPlainText().toStdU16String())) {
    if (wordProcessorMode()) {
      words.AddItem(word);
      continue;
    }
    if (!s.DlgUserWords) s.DlgUserWords = std::make_shared<kCollection>();
    // Comparing the counts shows whether Add really enlarged the collection; a word that leaves
    // the count unchanged gets no second row in the list.
    const int32_t before = s.DlgUserWords->Count();
    s.DlgUserWords->Add(word, word, u"");
    // Once the list is shown, Save writes the list: a new word must be in it too.
    if (expanded_ && s.DlgUserWords->Count() > before) words.AddItem(word);
  }
  fillListView();
  save_->show();
  add_->setEnabled(false);
  // Refreshes the count without reading the file again, which would lose the words just added.
  setbooks(false);
}

void addword::showWords() {
  setHeight(kEditorExpandedTwips);
  // From here on savewordbook also puts new words into list1, since addnewwords rebuilds the
  // collection from that list whenever it is not empty.
  expanded_ = true;
  show_->setEnabled(false);
  // In word processor mode list1 already holds the words, so enlarging the form is enough.
  if (wordProcessorMode()) return;
  WordList& words = control_.list1();
  words.Clear();
  list_->hide();
  if (const std::shared_ptr<kCollection>& userWords = WordbookState().DlgUserWords) {
    const int32_t count = userWords->Count();
    for (int32_t i = 0; i < count; ++i) {
      const Variant item = userWords->Item(Variant::i4(i));
      // Items that are not text are skipped, so the list can be shorter than the collection's
      // count.
      if (item.isText()) words.AddItem(item.text());
    }
  }
  fillListView();
  list_->show();
}

void addword::removeWord() {
  const int p = list_->currentRow();
  // A row can be current without being selected; only a selected one is removed.
  if (p < 0 || !list_->item(p)->isSelected()) return;
  WordList& words = control_.list1();
  // The word is fetched before RemoveItem shifts the indices, because the collection is addressed
  // by the word and not by the row.
  const std::u16string w = words.List(static_cast<size_t>(p));
  if (!wordProcessorMode() && WordbookState().DlgUserWords) WordbookState().DlgUserWords->Remove(Variant(w));
  words.RemoveItem(static_cast<size_t>(p));
  fillListView();
  save_->show();
  showCount(words.ListCount());
  // Refilling the list lost the selection, so a neighbour is selected. Of five words, removing row
  // 1 selects the new row 1, and removing row 4 selects row 3. Removing the only word gives -1,
  // and Remove is disabled.
  const int last = static_cast<int>(words.ListCount()) - 1;
  const int next = p > last ? last : p;
  if (next >= 0) list_->setCurrentRow(next);
  else remove_->setEnabled(false);
}

void addword::save() {
  save_->hide();
  if (!wordProcessorMode()) {
    addnewwords();
    return;
  }
  if (!HasActiveCustomDictionary(true)) return;
  const std::u16string folder = WithSlash(DlgActiveDictionaryProperty(u"Path"));
  const std::u16string file = folder + DlgActiveDictionaryProperty(u"Name");
  // The temporary name lies in the dictionary's own folder; both paths go to the control, which
  // does the writing.
  if (!control_.savewordwordbook(file, folder + fromUtf8(kCustomDictionaryTempName))) saveFailed(file);
}

void addword::addnewwords() {
  WordbookDialogState& s = WordbookState();
  if (s.DlgWordBookPath.empty() || s.DlgWordBookName.empty()) return;
  if (!s.DlgUserWords) s.DlgUserWords = std::make_shared<kCollection>();
  const WordList& words = control_.list1();
  // An empty list1 leaves the collection as it is. That matters when Save is pressed before the
  // words were shown: the collection then holds the loaded and added words while list1 is still
  // empty.
  if (words.ListCount() > 0) {
    s.DlgUserWords->RemoveAll();
    for (const std::u16string& entry : words.items()) s.DlgUserWords->Add(entry, entry, u"");
  }
  const std::u16string dictionary = s.DlgWordBookPath + s.DlgWordBookName;
  if (!s.DlgUserWords->WriteToFile(dictionary)) {
    // The user words lie in the ".oxu" beside the dictionary, so the message names that file;
    // without a base name it shows the dictionary's path.
    const std::optional<std::u16string> base = DictionaryBaseName(dictionary);
    saveFailed(base ? *base + u".oxu" : dictionary);
  }
}

}  // namespace mv::spellcheck
