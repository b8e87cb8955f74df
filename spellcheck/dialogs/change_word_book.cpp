// The dictionary chooser; see change_word_book.h.
#include "spellcheck/dialogs/change_word_book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/os/files.h"
#include "platform/os/win_errors.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/module1spell.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/dialogs/wordbook_state.h"
#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/custom_dictionary.h"

namespace mv::spellcheck {

namespace fs = std::filesystem;

namespace {

// Compares the last four characters without regard to case, so "A.OXD" passes. The cast to
// unsigned char is needed because tolower is undefined for negative values, which bytes of UTF-8
// names can be.
bool hasOxdExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".oxd";
}

// Maps an errno value to the matching Windows error and returns that error's text, so callers must
// pass an errno and not a Windows code.
std::u16string systemText(int err) {
  return fromUtf8(platform::windowsErrorText(platform::windowsErrorFromErrno(err)));
}

void copyFailed(const std::u16string& name, const std::u16string& folder, int err) {
  ShowSpellMessage(u"Die Datei " + name + u" konnte nicht in den Wörterbuchordner " + folder + u" kopiert werden.\n" +
                   systemText(err));
}

// Copies the chosen dictionary into the folder under its own name; every refusal is shown.
void copyDictionary(const fs::path& source, const std::u16string& folder) {
  const std::u16string name = fromUtf8(source.filename().string());
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted, while a folder named
  // "x.oxd" is refused.
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !hasOxdExtension(source.filename().string())) {
    ShowSpellMessage(u"Die Datei " + name + u" ist keine Wörterbuchdatei (*.oxd).");
    return;
  }
  // The dictionary reader decides; it shows why it refuses a file.
  {
    // The fill phase is switched off for the trial read and put back before the result is looked
    // at, so both outcomes leave the flag as it was found.
    const bool filling = WordBookFillPhase();
    SetWordBookFillPhase(false);
    kCollection probe;
    const bool readable = probe.ReadFromFile(fromUtf8(source.string()));
    SetWordBookFillPhase(filling);
    if (!readable) return;
  }
  const fs::path target = fs::path(toUtf8(folder)) / source.filename();
  struct stat existing {};
  // lstat does not follow links, so even a dangling link of that name counts as taken.
  if (::lstat(target.c_str(), &existing) == 0) {
    ShowSpellMessage(u"Die Datei " + name + u" gibt es im Wörterbuchordner schon.");
    return;
  }
  // The whole file is read, up to the size limit, before anything is created in the folder; a
  // failed read leaves nothing to clean up.
  platform::Result<std::string> bytes = platform::readFileBytes(source, kMaxDictionaryFileBytes);
  if (!bytes.isOk()) {
    copyFailed(name, folder, bytes.status().osCode());
    return;
  }
  // The temporary file must lie in the target folder, as link() cannot cross file systems. Its
  // leading dot keeps it out of ListDictionaryFiles. mkstemp writes the final name into this
  // string.
  std::string temp = (fs::path(toUtf8(folder)) / ".oxdimport-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    copyFailed(name, folder, errno);
    return;
  }
  // The data is flushed before the link gives it its final name, so a half-written dictionary
  // never appears under that name.
  bool ok = platform::writeAllBytes(fd, bytes.value()) && ::fsync(fd) == 0;
  // Saved at once, because close can overwrite errno. The value has meaning only when ok is false.
  int err = errno;
  // The descriptor is closed in either case; an error from close counts only when no earlier step
  // failed.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // link() never replaces a file that appeared meanwhile.
  if (ok && ::link(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  ::unlink(temp.c_str());
  // The temporary name is gone by now. After a successful link the data lives on under the target
  // name, but with mkstemp's owner-only permissions, hence the chmod.
  if (ok) {
    ::chmod(target.c_str(), 0644);
    return;
  }
  // EEXIST here means the name was taken between the lstat check and the link, so the user sees
  // the same message as for that check.
  if (err == EEXIST) ShowSpellMessage(u"Die Datei " + name + u" gibt es im Wörterbuchordner schon.");
  else copyFailed(name, folder, err);
}

}  // namespace

// A folder that cannot be opened gives an empty list. The names come in directory order, which is
// unspecified; setbooks does the sorting.
std::vector<std::u16string> ListDictionaryFiles(const std::u16string& folder) {
  std::vector<std::u16string> names;
  std::error_code ec;
  fs::directory_iterator it(fs::path(toUtf8(folder)), ec);
  if (ec) return names;
  for (const fs::directory_entry& e : it) {
    const std::string file = e.path().filename().string();
    std::error_code fileEc;
    // With the error code passed in, an entry whose type cannot be read counts as not regular and
    // is skipped instead of throwing.
    if (file.empty() || file[0] == '.' || !e.is_regular_file(fileEc) || !hasOxdExtension(file)) continue;
    names.push_back(fromUtf8(file));
  }
  return names;
}

ChangeWordBook::ChangeWordBook(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ChangeWordBook"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(TwipsToPixels(5370), TwipsToPixels(2820));
  for (int i = 0; i < 2; ++i) {
    label_[i] = new QLabel(this);
    label_[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
  }
  PlaceTwips(label_[0], 120, 0, 2055, 255);
  PlaceTwips(label_[1], 120, 240, 3615, 255);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  PlaceTwips(list_, 120, 600, 3615, 1620);
  list_->hide();
  check_ = new QCheckBox(this);
  check_->setObjectName(QStringLiteral("Check1"));
  PlaceTwips(check_, 120, 2280, 3615, 495);
  load_ = new QPushButton(this);
  load_->setObjectName(QStringLiteral("Command1(0)"));
  PlaceTwips(load_, 3840, 120, 1455, 435);
  edit_ = new QPushButton(this);
  edit_->setObjectName(QStringLiteral("Command1(3)"));
  PlaceTwips(edit_, 3840, 600, 1455, 435);
  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("Command2"));
  PlaceTwips(add_, 3840, 1200, 1455, 435);
  close_ = new QPushButton(this);
  close_->setObjectName(QStringLiteral("Command1(1)"));
  PlaceTwips(close_, 3840, 2160, 1455, 435);
  for (QPushButton* b : {load_, edit_, add_, close_}) b->setAutoDefault(false);

  const WordbookDialogState& s = WordbookState();
  const bool wordProcessor = s.DlgWordbook == WordWordBook;
  if (wordProcessor) {
    // The check box switches to the other kind of dictionary, so the action bit tested depends on
    // the current mode: here the one for local dictionaries, below the one for the word
    // processor's.
    check_->setVisible(s.DlgActions & AllowEnableLokalDictionary);
    edit_->setVisible(s.DlgActions & AllowEditUserDictionary);
    edit_->setEnabled(HasActiveCustomDictionary(false));
    const std::u16string name = TrimBlanks(s.DlgWordBookName);
    label_[1]->setText(ToQString(name.empty() ? std::u16string(kWordDictionaryEntry) : name));
  } else {
    check_->setVisible(s.DlgActions & AllowEnableMSWordDictionary);
    edit_->setVisible(s.DlgActions & AllowEditUserDictionary);
    edit_->setEnabled(true);
    label_[1]->setText(ToQString(DictionaryDisplayName(TrimBlanks(s.DlgWordBookName))));
  }
  setWindowTitle(ToQString(GetLanguageText(126)));
  label_[0]->setText(ToQString(GetLanguageText(127)));
  list_->setToolTip(ToQString(GetLanguageText(137)));
  check_->setText(ToQString(GetLanguageText(128)));
  load_->setText(ToQString(GetLanguageText(129)));
  load_->setToolTip(ToQString(GetLanguageText(134)));
  edit_->setText(ToQString(GetLanguageText(132)));
  edit_->setToolTip(ToQString(GetLanguageText(136)));
  add_->setText(ToQString(GetLanguageText(133)));
  close_->setText(ToQString(GetLanguageText(130)));

  connect(check_, &QCheckBox::toggled, this, [this] { setbooks(); });
  connect(load_, &QPushButton::clicked, this, [this] { changebooks(); });
  // Edit opens no editor itself. It leaves a request in the shared state and ends the dialog as
  // accepted.
  connect(edit_, &QPushButton::clicked, this, [this] {
    WordbookState().DlgEditRequested = true;
    done(QDialog::Accepted);
  });
  connect(add_, &QPushButton::clicked, this, [this] { importDictionary(); });
  connect(close_, &QPushButton::clicked, this, [this] {
    CloseDlgWordApp();
    done(QDialog::Rejected);
  });
  // Captures this dialog, so the destructor must clear it again.
  SetSpellWindowCloser("ChangeWordBook", [this] { done(QDialog::Rejected); });

  // The toggled signal is already connected, so this runs setbooks by itself. The call below is
  // needed for local mode, where the box stays unchecked and no signal comes.
  if (wordProcessor) check_->setChecked(true);
  setbooks();
}

ChangeWordBook::~ChangeWordBook() { SetSpellWindowCloser("ChangeWordBook", {}); }

QPushButton* ChangeWordBook::Command1(int index) const {
  switch (index) {
    case 0: return load_;
    case 1: return close_;
    case 3: return edit_;
    default: return nullptr;
  }
}

// Fills the list for the mode the check box shows: one entry for the word processor's active
// dictionary, or the ".oxd" files of the local folder.
void ChangeWordBook::setbooks() {
  WordbookDialogState& s = WordbookState();
  if (check_->isChecked()) {
    add_->hide();
    if (!EnsureDlgWordApp()) {
      check_->hide();
      // This emits toggled and so runs setbooks a second time, nested in this call; the return
      // keeps the outer call from touching the list just filled.
      check_->setChecked(false);  // refreshes the list again, for the local files
      return;
    }
    list_->clear();
    std::u16string name = DlgActiveDictionaryProperty(u"Name");
    if (name.empty()) name = kWordDictionaryEntry;
    list_->addItem(ToQString(name));
    list_->show();
    return;
  }
  add_->show();
  // The default folder is stored in the shared state, so later steps that join path and name find
  // it.
  if (s.DlgWordBookPath.empty()) s.DlgWordBookPath = ModuleFolder();
  list_->clear();
  // files_ keeps the file names in the order found, and one empty name when there are none.
  files_.assign(1, std::u16string());
  const std::vector<std::u16string> found = ListDictionaryFiles(s.DlgWordBookPath);
  for (size_t i = 0; i < found.size(); ++i) {
    files_.resize(i + 1);
    const std::u16string display = DictionaryDisplayName(found[i]);
    // Sorted as a list box sorts: without regard to case, equal entries in the order they came.
    const std::u16string key = upperSimple(display);
    // Stepping past equal keys puts a later "deutsch" behind an earlier "Deutsch"; a strict
    // comparison would reverse them.
    int row = 0;
    while (row < list_->count() && upperSimple(list_->item(row)->text().toStdU16String()) <= key) ++row;
    auto* item = new QListWidgetItem(ToQString(display));
    // After sorting, the row no longer matches the index in files_, so each item carries its own
    // index for changebooks.
    item->setData(Qt::UserRole, static_cast<int>(i));
    list_->insertItem(row, item);
    files_[i] = found[i];
  }
  list_->show();
}

// Takes the choice into the shared state and leaves the dialog open. The result is false when no
// local file was selected; the former choice then stays.
bool ChangeWordBook::changebooks() {
  WordbookDialogState& s = WordbookState();
  if (check_->isChecked()) {
    s.DlgWordbook = WordWordBook;
    // The word processor's list has a single entry, so row 0 is taken without asking for a
    // selection.
    s.DlgWordBookName = list_->count() > 0 ? list_->item(0)->text().toStdU16String() : std::u16string();
    // The general entry is only a display text; in the state it is kept as an empty name.
    if (s.DlgWordBookName == kWordDictionaryEntry) s.DlgWordBookName.clear();
    edit_->setEnabled(HasActiveCustomDictionary(false));
    label_[1]->setText(ToQString(TrimBlanks(s.DlgWordBookName)));
    return true;
  }
  bool taken = false;
  if (QListWidgetItem* item = list_->currentItem(); item && item->isSelected()) {
    const int index = item->data(Qt::UserRole).toInt();
    if (index >= 0 && static_cast<size_t>(index) < files_.size()) {
      // Stores the real file name from files_, not the display name shown in the row.
      s.DlgWordBookName = files_[static_cast<size_t>(index)];
      s.DlgWordbook = LokalWordBook;
      edit_->setEnabled(true);
      taken = true;
    }
  }
  showCurrentName();
  return taken;
}

void ChangeWordBook::showCurrentName() {
  label_[1]->setText(ToQString(DictionaryDisplayName(TrimBlanks(WordbookState().DlgWordBookName))));
}

void ChangeWordBook::importDictionary() {
  QFileDialog picker(nullptr, QStringLiteral("Select File"), QDir::homePath(), QStringLiteral("Dictionaries (*.oxd)"));
  picker.setObjectName(QStringLiteral("SelectFile"));
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancelling leaves the folder and the list untouched.
  if (RunSpellDialog(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
  WordbookDialogState& s = WordbookState();
  if (s.DlgWordBookPath.empty()) s.DlgWordBookPath = ModuleFolder();
  // copyDictionary reports refusals itself and returns nothing, so the list is rebuilt whether or
  // not a file arrived.
  copyDictionary(fs::path(picker.selectedFiles().front().toStdString()), s.DlgWordBookPath);
  setbooks();
}

}  // namespace mv::spellcheck
