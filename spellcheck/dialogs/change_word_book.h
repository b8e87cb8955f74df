// The dictionary chooser `ChangeWordBook`: the local dictionary files (".oxd" in the dictionary folder)
// or the word processor's own dictionary, switched with a check box; Load takes the choice into the
// dialog state (wordbook_state.h), Edit asks for the user dictionary editor, Add copies a further
// ".oxd" into the dictionary folder, Close quits the dialogs' word processor.
//
// Rules it keeps:
// - The load steps run in the constructor; the dialog state changes only through Load and Edit.
// - Nothing of the control changes while the chooser is open.
// - An imported file is copied only when it is a regular ".oxd" file the dictionary reader accepts and
//   no file of its name is in the dictionary folder; it is written under a temporary name and linked
//   to its name, so a failed or cut-off copy leaves no half file. Every refusal and failure is shown.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace mv::spellcheck {

class ChangeWordBook final : public QDialog {
 public:
  explicit ChangeWordBook(QWidget* parent = nullptr);
  ~ChangeWordBook() override;

  // Refreshes the list for the state of Check1.
  void setbooks();
  // Takes the selection into the dialog state; true when something was taken.
  bool changebooks();

  // The controls, named as the form names them (objectName "Label1(1)", "Command1(3)" …).
  QLabel* Label1(int index) const { return label_[index]; }
  QListWidget* List1() const { return list_; }
  QCheckBox* Check1() const { return check_; }
  QPushButton* Command1(int index) const;  // 0 Load, 1 Close, 3 Edit
  QPushButton* Command2() const { return add_; }
  // The file name behind each list entry's item data.
  const std::vector<std::u16string>& fileNames() const { return files_; }

 private:
  void importDictionary();
  void showCurrentName();

  QLabel* label_[2] = {};
  QListWidget* list_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* add_ = nullptr;
  std::vector<std::u16string> files_{std::u16string()};
};

// The names of the regular files with the extension ".oxd" (any case) in the folder, in the order the
// file system lists them; hidden files and folders are left out, and a folder that cannot be listed
// gives none.
std::vector<std::u16string> ListDictionaryFiles(const std::u16string& folder);

}  // namespace mv::spellcheck
