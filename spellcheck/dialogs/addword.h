// The user dictionary editor `addword`: shows, extends and prunes the user words of the chosen
// dictionary — the ".oxu" beside a local dictionary (through the word collection `DlgUserWords`), or
// the word processor's active custom dictionary (through the control's `loadwordwordbook` and
// `savewordwordbook` on the control's `list1`).
//
// Rules it keeps:
// - The form is 2730 twips high at load (collapsed: the word list, Remove and Save lie below the
//   visible area) and 4545 twips once the words are shown (expanded).
// - Words added after the list was shown reach the list too, so Save keeps them.
// - A save that cannot write its file says so ("Das Benutzerwörterbuch <Datei> konnte nicht
//   gespeichert werden."); the file then stays as it was.
// - Nothing is written before Save; Close drops what was not saved without a question.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace mv::spellcheck {

class Ortholux;

inline constexpr int kEditorCollapsedTwips = 2730;
inline constexpr int kEditorExpandedTwips = 4545;

// The words of an Add text: the text, trimmed of blanks, split at every separator (codes 0-35, 39-45,
// 58-62 and 91-96 of code page 1252); empty words are dropped.
std::vector<std::u16string> SplitUserWords(const std::u16string& text);

class addword final : public QDialog {
 public:
  // Stores the control (`ControlRef`) and runs the load steps.
  explicit addword(Ortholux& control, QWidget* parent = nullptr);
  ~addword() override;

  // Refreshes labels and buttons; loadcollection reads the user dictionary anew.
  void setbooks(bool loadcollection);
  // Add: takes the words typed in Text1.
  void savewordbook();
  // Save in local mode: writes the user dictionary.
  void addnewwords();

  QLabel* Label1(int index) const { return labels_[index]; }
  QPlainTextEdit* Text1() const { return text_; }
  QListWidget* list1() const { return list_; }
  QPushButton* Command1(int index) const;  // 1 Save, 2 Add, 5 Remove, 6 Close
  QPushButton* Command2(int index) const { return index == 0 ? show_ : nullptr; }
  bool expanded() const { return expanded_; }

 private:
  bool wordProcessorMode() const;
  void showWords();
  void removeWord();
  void save();
  void fillListView();
  void setHeight(int twips);
  void showCount(size_t count);

  Ortholux& control_;
  QLabel* labels_[5] = {};
  QPlainTextEdit* text_ = nullptr;
  QLineEdit* listEdit_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* show_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* save_ = nullptr;
  bool expanded_ = false;
};

}  // namespace mv::spellcheck
