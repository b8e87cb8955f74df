// The correction dialog `Korrektur` ("Rechtschreibung") and the dialog state the spell-checker control
// shares with it, once per thread. The dialog walks through the wrong words of a host one at a time, or
// deals with one given word; for each the user leaves it, replaces it (by a suggestion or an edited
// text), replaces it everywhere, ignores it for the rest of the run or adds it to the user dictionary.
//
// Rules it keeps:
// - The dialog never changes the host: it asks the control (KorrekturControl, handed over with
//   ControlRef) to report a replacement through the control's `ChangeWord` event; the host replaces
//   its selection, which the control has set to the wrong word.
// - A replacement is trimmed before it is reported, and the next search moves by the trimmed length.
// - One word (mode 10): button 5 replaces like button 2, and closing touches no host.
// - Geometry as designed in twips at 15 twips per pixel: 4170 x 2670; the window stays on top, has no
//   system buttons and keeps the place where the user last left it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <QDialog>

#include "spellcheck/engine/variant.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace mv::spellcheck {

// The dialog state shared by every control of the thread and the dialog.
struct KorrekturState {
  int32_t DialogMode = 0;  // 1 a document run, 10 one word
  int32_t DialogResult = -1;
  bool DialogOpen = false;
  std::u16string DialogWord;
  int32_t DialogPos = 0;
  int32_t DialogHostWindow = 0;
  int32_t DialogHostKind = 0;
  int32_t DialogFlags = 0;
  int32_t DialogUsesWordProcessor = 0;
  int32_t DialogLanguage = 0;
  bool DialogPlaced = false;
  int32_t DialogTop = 0;   // twips
  int32_t DialogLeft = 0;  // twips
  int32_t AddWordMode = 0;
};
KorrekturState& DialogState();

inline constexpr int kTwipsPerPixel = 15;

// What the dialog calls on the control.
class KorrekturControl {
 public:
  virtual Variant getotherwords() = 0;
  virtual bool SpellCheckDialogselnext() = 0;
  virtual bool AddWordToWordbook(std::u16string& IWord) = 0;
  virtual bool AddWordToWordbookx(std::u16string& IWord) = 0;
  virtual bool IgnoreWordx(const std::u16string& IWord) = 0;
  // The dialog has closed after a document run: the host's marks go, the selection lock is cleared and
  // the host's selection comes back.
  virtual void dialogClosed(int32_t hostWindow, int32_t hostKind) = 0;
  // Whether the word processor has an active custom dictionary with a path (asked silently).
  virtual bool wordProcessorCanAdd() = 0;

 protected:
  ~KorrekturControl() = default;
};

class Korrektur final : public QDialog {
 public:
  Korrektur();
  ~Korrektur() override;

  void ControlRef(KorrekturControl* c) { control_ = c; }
  // The load step (also run again on an open dialog): buttons by the flags, place, texts, topmost,
  // the word and its suggestions, the focus timer.
  void load();

  QPushButton* Command15(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  QLineEdit* Text1() const { return text1_; }
  QListWidget* List1() const { return list1_; }
  QTimer* Timer1() const { return timer1_; }
  bool TextEdited() const { return textEdited_; }
  const std::map<std::u16string, std::u16string>& ChangeAllList() const { return changeAll_; }

  // A button as the user clicks it (0 leave, 1 close, 2 replace, 3 ignore all, 4 add, 5 replace all).
  void click(int index);
  // Enter in Text1; Space and Enter in List1; a double click on a List1 entry.
  void textEnter();
  void listSpace();
  void listEnter();
  void listDoubleClick(int row);

  // Closing, whichever way: the place is kept, the host's marks go and its selection comes back.
  void done(int r) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reportReplacement(const std::u16string& word);
  void nextWord();
  void finish();
  void rememberPlace();
  bool listSelected() const;
  std::u16string selectedEntry() const;
  std::u16string text1() const;
  void setText1(const std::u16string& text);
  void onTimer();

  KorrekturControl* control_ = nullptr;
  std::array<QPushButton*, 6> buttons_{};
  QLineEdit* text1_ = nullptr;
  QListWidget* list1_ = nullptr;
  QTimer* timer1_ = nullptr;
  std::map<std::u16string, std::u16string> changeAll_;
  bool textEdited_ = false;
  bool closing_ = false;
};

// The thread's correction dialog: the one open (or loaded for its list), created on first use.
Korrektur& KorrekturForm();
bool KorrekturLoaded();
// Ends the thread's dialog instance (after a run has closed it).
void UnloadKorrektur();

}  // namespace mv::spellcheck
