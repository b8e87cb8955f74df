// The correction dialog `Korrektur` and the thread's dialog state.
#include "spellcheck/dialogs/korrektur.h"

#include <memory>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/module1spell.h"

namespace mv::spellcheck {

namespace {

// Runs the correction dialog of one thread, from showing a wrong word to closing. The load step
// fills the form from the shared dialog state; a button, key or double click then reports a
// replacement, ignores the word or adds it through the control. In a document run the walk goes on
// to the next wrong word until the control finds none, and then the form finishes and closes. With
// one given word, a button closes it at once. The control has to be handed over before loading,
// because suggestions and reports go through it.
QString qt(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
std::u16string u16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

// Cuts only the space character, so tabs and other white space stay. A text of nothing but blanks
// comes back empty.
std::u16string trimBlanks(const std::u16string& s) {
  const size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  const size_t b = s.find_last_not_of(u' ');
  return s.substr(a, b - a + 1);
}

// A place and size of the design in twips, as pixels.
QRect twips(int left, int top, int width, int height) {
  // Integer division drops a remainder, so design values should be multiples of 15: 2175 twips
  // give 145 pixels.
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

// The position in kButtons is the index that click() switches on, not the order on screen, which
// follows top: 0, 2, 4, 3, 5, 1.
struct ButtonDesign {
  int top;
  int caption;
  int tip;
  bool enabled;
};
// Command15(0) … (5): place, caption and tooltip items, enabled at design.
constexpr ButtonDesign kButtons[6] = {{120, 171, 177, true},   {2280, 172, 178, true}, {480, 173, 179, false},
                                      {1320, 174, 180, true},  {960, 175, 181, true},  {1680, 176, 182, false}};

// Holds the thread's only instance. It is empty until KorrekturForm() fills it and again after
// UnloadKorrektur().
std::unique_ptr<Korrektur>& form() {
  thread_local std::unique_ptr<Korrektur> f;
  return f;
}

}  // namespace

KorrekturState& DialogState() {
  thread_local KorrekturState state;
  return state;
}

Korrektur::Korrektur() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool) {
  setObjectName("Korrektur");
  setModal(true);
  setFixedSize(4170 / kTwipsPerPixel, 2670 / kTwipsPerPixel);
  for (int i = 0; i < 6; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("Command15(%1)").arg(i));
    b->setGeometry(twips(120, kButtons[i].top, 1695, 315));
    b->setEnabled(kButtons[i].enabled);
    // Without this QDialog would press a button on Enter, in addition to the Enter handling of the
    // text field.
    b->setAutoDefault(false);
    b->setDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { click(i); });
    buttons_[static_cast<size_t>(i)] = b;
  }
  text1_ = new QLineEdit(this);
  text1_->setObjectName("Text1");
  text1_->setGeometry(twips(1920, 120, 2175, 285));
  // The signal also fires when the program sets a different text, not only when the user types.
  // Code that shows a new word must therefore clear textEdited_ after setText1(), or the word
  // would count as edited.
  connect(text1_, &QLineEdit::textChanged, this, [this] {
    buttons_[2]->setEnabled(true);
    buttons_[5]->setEnabled(true);
    textEdited_ = true;
  });
  connect(text1_, &QLineEdit::returnPressed, this, [this] { textEnter(); });
  list1_ = new QListWidget(this);
  list1_->setObjectName("List1");
  list1_->setGeometry(twips(1920, 600, 2175, 2010));
  // The filter sees Space and Enter before the list handles them itself.
  list1_->installEventFilter(this);
  connect(list1_, &QListWidget::itemClicked, this, [this] {
    if (listSelected()) buttons_[5]->setEnabled(true);
  });
  connect(list1_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { listDoubleClick(list1_->row(item)); });
  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(500);
  timer1_->setSingleShot(true);
  connect(timer1_, &QTimer::timeout, this, [this] { onTimer(); });
}

Korrektur::~Korrektur() = default;

std::u16string Korrektur::text1() const { return u16(text1_->text()); }
void Korrektur::setText1(const std::u16string& text) { text1_->setText(qt(text)); }

// A disabled list counts as having no selection, so its entries are never taken as replacements.
bool Korrektur::listSelected() const { return list1_->isEnabled() && !list1_->selectedItems().isEmpty(); }

std::u16string Korrektur::selectedEntry() const {
  const auto items = list1_->selectedItems();
  return items.isEmpty() ? std::u16string() : u16(items.front()->text());
}

void Korrektur::load() {
  KorrekturState& s = DialogState();
  // Read before DialogOpen is set below, so that loading an open dialog again does not move it
  // back to the stored place.
  const bool wasOpen = s.DialogOpen;
  // The add button hangs on bit 2 when the word processor is used and on bit 4 otherwise. Flags of
  // 41 (1 + 8 + 32) show buttons 2, 3 and 5 and hide the add button in both cases.
  if (s.DialogUsesWordProcessor == 1) {
    buttons_[4]->setVisible(s.DialogFlags & 2);
    if (s.DialogFlags & 2) buttons_[4]->setEnabled(control_ && control_->wordProcessorCanAdd());
  } else {
    buttons_[4]->setVisible(s.DialogFlags & 4);
  }
  buttons_[3]->setVisible(s.DialogFlags & 8);
  buttons_[2]->setVisible(s.DialogFlags & 1);
  buttons_[5]->setVisible(s.DialogFlags & 32);
  if (!wasOpen && s.DialogPlaced) move(s.DialogLeft / kTwipsPerPixel, s.DialogTop / kTwipsPerPixel);
  s.DialogOpen = true;
  setWindowTitle(qt(GetLanguageText(170)));
  for (int i = 0; i < 6; ++i) {
    buttons_[static_cast<size_t>(i)]->setText(qt(GetLanguageText(kButtons[i].caption)));
    buttons_[static_cast<size_t>(i)]->setToolTip(qt(GetLanguageText(kButtons[i].tip)));
  }
  text1_->setToolTip(qt(GetLanguageText(184)));
  list1_->setToolTip(qt(GetLanguageText(183)));
  // Replacements for every occurrence last until the next load, so one run does not inherit them
  // from another.
  changeAll_.clear();
  SetWindowZOrder(this, HWND_TOPMOST);
  setText1(s.DialogWord);
  if (control_) control_->getotherwords();
  // This and the disabling of button 5 must follow setText1(), whose change signal sets both.
  textEdited_ = false;
  buttons_[5]->setEnabled(false);
  timer1_->start();
}

void Korrektur::onTimer() {
  timer1_->stop();
  if (list1_->isEnabled()) {
    list1_->setFocus();
  } else {
    text1_->setCursorPosition(static_cast<int>(text1_->text().size()));
    text1_->setFocus();
  }
}

void Korrektur::rememberPlace() {
  KorrekturState& s = DialogState();
  s.DialogPlaced = true;
  // The inverse of the division in load(), so a pixel position survives the round trip exactly: y
  // 200 is kept as 3000 and gives 200 again.
  s.DialogTop = y() * kTwipsPerPixel;
  s.DialogLeft = x() * kTwipsPerPixel;
}

// Passes the replacement through AddWordToWordbook with AddWordMode 1, the mode that marks it as a
// report; the mode goes back to 0 so that later calls are not taken for one. DialogPos then shifts
// by the difference in length: "teh" replaced by " there " moves it by 5 - 3 = 2, and a blank
// replacement moves it by -3.
void Korrektur::reportReplacement(const std::u16string& word) {
  KorrekturState& s = DialogState();
  // Hosts insert the word without its blanks, so the position moves by the trimmed length.
  std::u16string replacement = trimBlanks(word);
  s.AddWordMode = 1;
  if (control_) control_->AddWordToWordbook(replacement);
  s.AddWordMode = 0;
  s.DialogPos += static_cast<int32_t>(trimBlanks(replacement).size()) - static_cast<int32_t>(s.DialogWord.size());
}

void Korrektur::finish() {
  KorrekturState& s = DialogState();
  s.DialogResult = 100;
  // The parameter is a non-const reference, so even an empty word needs a variable.
  std::u16string none;
  s.AddWordMode = 20;
  if (control_) control_->AddWordToWordbook(none);
  s.AddWordMode = 0;
  done(QDialog::Accepted);
}

// Shows the next wrong word, or finishes when there is none or no control is set. Words already
// marked for replacement everywhere are reported inside the loop without stopping for the user.
void Korrektur::nextWord() {
  KorrekturState& s = DialogState();
  while (control_ && control_->SpellCheckDialogselnext()) {
    setText1(s.DialogWord);
    list1_->clear();
    // The lookup is exact: after "teh" was replaced everywhere, a later "teh" is handled here, but
    // "Teh" is shown to the user.
    if (auto it = changeAll_.find(s.DialogWord); it != changeAll_.end()) {
      reportReplacement(it->second);
      continue;
    }
    std::u16string none;
    s.AddWordMode = 10;
    control_->AddWordToWordbook(none);
    s.AddWordMode = 0;
    control_->getotherwords();
    textEdited_ = false;
    return;
  }
  finish();
}

void Korrektur::click(int index) {
  KorrekturState& s = DialogState();
  rememberPlace();
  // With one word, each button ends the dialog. DialogResult is 0 only for button 1, and that
  // value decides between rejected and accepted below.
  if (s.DialogMode == 10) {
    switch (index) {
      case 0: s.DialogResult = 100; break;
      case 1: s.DialogResult = 0; break;
      case 2:
      case 5:  // one word: replace everywhere is replace
        reportReplacement(text1());
        s.DialogResult = 100;
        break;
      case 3:
        if (!text1().empty() && control_) control_->IgnoreWordx(trimBlanks(text1()));
        s.DialogResult = 100;
        break;
      case 4: {
        std::u16string word = trimBlanks(text1());
        if (control_) control_->AddWordToWordbookx(word);
        s.DialogResult = 100;
        break;
      }
      default: return;
    }
    done(s.DialogResult == 100 ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  switch (index) {
    case 1: finish(); return;
    // Typed text wins over a selected suggestion; the suggestion is used only while the text is
    // unedited.
    case 2: reportReplacement(!listSelected() || textEdited_ ? text1() : selectedEntry()); break;
    case 3:
      if (!text1().empty() && control_) control_->IgnoreWordx(trimBlanks(text1()));
      break;
    case 4: {
      std::u16string word = trimBlanks(text1());
      if (control_) control_->AddWordToWordbookx(word);
      break;
    }
    case 5:
      if (textEdited_ || listSelected()) {
        const std::u16string replacement = textEdited_ || !listSelected() ? text1() : selectedEntry();
        reportReplacement(replacement);
        // Must be stored before nextWord(), which moves on to another DialogWord and looks it up
        // in this map.
        changeAll_[s.DialogWord] = trimBlanks(replacement);
      }
      break;
    case 0: break;
    default: return;
  }
  nextWord();
}

// Replaces by the text field. In a document run click(0) then only moves on, so the word is not
// reported twice.
void Korrektur::textEnter() {
  KorrekturState& s = DialogState();
  reportReplacement(text1());
  if (s.DialogMode == 10) {
    s.DialogResult = 100;
    done(QDialog::Accepted);
  } else {
    click(0);
  }
}

// Copies the suggestion into the text field for further editing and reports nothing yet.
void Korrektur::listSpace() {
  if (!listSelected()) return;
  setText1(selectedEntry());
  text1_->setFocus();
}

void Korrektur::listEnter() {
  if (!listSelected()) return;
  setText1(selectedEntry());
  textEnter();
}

void Korrektur::listDoubleClick(int row) {
  KorrekturState& s = DialogState();
  QListWidgetItem* item = list1_->item(row);
  if (!item || !list1_->isEnabled()) return;
  const std::u16string entry = u16(item->text());
  setText1(entry);
  reportReplacement(entry);
  // Bit 16 lets a double click settle the word: mode 1 moves on to the next one, any other mode
  // closes with result 100.
  if (s.DialogFlags & 16) {
    if (s.DialogMode == 1) {
      click(0);
    } else {
      s.DialogResult = 100;
      done(QDialog::Accepted);
    }
  } else if (s.DialogMode == 10) {
    s.DialogResult = 0;
    done(QDialog::Rejected);
  }
}

bool Korrektur::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list1_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space) {
      listSpace();
      // Returning true consumes the key, so neither the list nor the dialog acts on it again.
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      listEnter();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Korrektur::done(int r) {
  // Telling the control about the close may lead back here; the nested call returns at once, so
  // the host is handled once per close.
  if (closing_) return;
  closing_ = true;
  KorrekturState& s = DialogState();
  rememberPlace();
  s.DialogOpen = false;
  timer1_->stop();
  // One word: no host was given for it, so none is touched.
  if (s.DialogMode != 10 && control_) control_->dialogClosed(s.DialogHostWindow, s.DialogHostKind);
  QDialog::done(r);
  // Cleared so that the same instance can be loaded, shown and closed again.
  closing_ = false;
}

// A newly created form has no control and no texts; ControlRef() and load() must follow.
Korrektur& KorrekturForm() {
  if (!form()) form() = std::make_unique<Korrektur>();
  return *form();
}

bool KorrekturLoaded() { return form() != nullptr; }

// References and widget pointers taken from KorrekturForm() are invalid afterwards.
void UnloadKorrektur() { form().reset(); }

}  // namespace mv::spellcheck
