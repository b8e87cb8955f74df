// DialogBroker: the one place every message box, text box, common dialog and modal dialog passes.
// Normally it shows them. In test mode nothing waits for a person: each box takes the next queued
// answer, each modal dialog runs the next queued callback (which works the dialog and ends it); every
// box and dialog is recorded with caption, text, icon and buttons. A box or dialog without a fitting
// queued answer is reported to the failure handler at once and answered with Cancel (0 for dialogs).
//
// File and folder dialogs are Qt's own (not the desktop's native ones), so that every control can be
// reached: German labels, the date and size columns in German form whatever the system's locale, and
// the caller's extra controls through FileRequest::prepare. A test answers them with names (the
// dialog is not built), with Cancel, or with a FileDialogWork that works the real dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gui/drawing.h"

class QFileDialog;
class QPrinter;
class QWidget;

namespace mv::platform::gui {

class DIALOGWINDOW;

// Box types: buttons + icon + default button, as the program passes them (36 = Yes/No with question).
enum BoxType : int {
  BUTTONOKAY = 0, BUTTONOKAYCANCEL = 1, BUTTONABORTRETRYIGNORE = 2, BUTTONYESNOCANCEL = 3, BUTTONYESNO = 4,
  BUTTONRETRYCANCEL = 5,
  BOXICONHAND = 16, BOXICONQUESTIONMARK = 32, BOXICONEXCLAMATION = 48, BOXICONASTERISK = 64,
  BOXDEFAULTBUTTON2 = 256, BOXDEFAULTBUTTON3 = 512,
};
// Box replies.
enum BoxReply : int { BOXREPLYOKAY = 1, BOXREPLYCANCEL = 2, BOXREPLYABORT = 3, BOXREPLYRETRY = 4, BOXREPLYIGNORE = 5,
                      BOXREPLYYES = 6, BOXREPLYNO = 7 };

enum class BoxIcon { None, Stop, Question, Exclamation, Information };

enum class ShownKind { MessageBox, OpenFile, SaveFile, Folder, Font, Dialog, Print };

// What a test can read back about one box or dialog.
struct ShownRecord {
  ShownKind kind = ShownKind::MessageBox;
  QString caption;
  QString text;
  BoxIcon icon = BoxIcon::None;
  std::vector<int> buttons;  // the BoxReply values the box offers, in order
  int defaultButton = 0;     // BoxReply of the default button
  std::string dialogName;    // resource name for dialogs
  QString directory;         // file and folder dialogs: the folder they start in
  QStringList filters;       // file dialogs: "Beschreibung (*.dbf)"
};

struct FileRequest {
  QWidget* owner = nullptr;
  QString caption;
  QString directory;
  QString initialFile;
  QStringList filters;      // "Beschreibung (*.dbf)"
  bool multiple = false;    // open: several files
  int filterIndex = 0;      // the filter chosen at the start (0-based)
  QString defaultSuffix;    // added to a typed name without an extension
  bool mustExist = true;    // open: only an existing file can be chosen
  bool confirmOverwrite = true;  // save: ask before an existing file is replaced
  // Runs on the real dialog once it is built and before it shows: extra controls, other label texts,
  // reading controls back when the dialog finishes.
  std::function<void(QFileDialog& dialog)> prepare;
};

struct FontChoice {
  FONT font;
  COLOR color;
};

class DialogBroker {
 public:
  using FailureHandler = std::function<void(const std::string& message)>;
  using DialogWork = std::function<void(DIALOGWINDOW& dialog)>;
  // Works a real file or folder dialog in a test: looks at it, chooses and accepts, or rejects it.
  using FileDialogWork = std::function<void(QFileDialog& dialog)>;

  static DialogBroker& instance();

  // ---- the program's side
  // Shows a message box; returns a BoxReply. The text is always shown as plain text.
  int messageBox(QWidget* owner, const QString& caption, const QString& text, int boxType);
  // Chosen file names; nothing when cancelled.
  std::optional<QStringList> openFile(const FileRequest& request);
  // Asks before replacing an existing file.
  std::optional<QString> saveFile(const FileRequest& request);
  std::optional<QString> chooseFolder(QWidget* owner, const QString& caption, const QString& start,
                                      const std::function<void(QFileDialog&)>& prepare = {});
  std::optional<FontChoice> chooseFont(QWidget* owner, const FontChoice& start);
  // Runs a modal dialog; returns when it has closed.
  void runModal(DIALOGWINDOW& dialog);
  // The print dialog: true when the user chose to print (printer then holds the choice). In test mode
  // the queued name list answers with the file the output goes to as PDF; a cancel answers false.
  bool choosePrinter(QWidget* owner, QPrinter& printer);

  // ---- the test's side
  // Test mode on: boxes take queued answers; failures go to the handler. Off: shown to the user.
  void setTestMode(FailureHandler onFailure);
  void clearTestMode();
  bool testMode() const { return static_cast<bool>(onFailure_); }
  void queueReply(int boxReply);
  void queueFiles(QStringList files);           // for open, save (first name), folder and print (PDF file)
  void queueCancel();                           // any common dialog: cancelled; a box: Cancel
  void queueFont(FontChoice choice);
  void queueDialog(DialogWork work);            // for a modal dialog
  void queueFileDialog(FileDialogWork work);    // open, save or folder: the real dialog, worked by the test
  // For tests that walk through the program and cannot know every box on the way: with nothing
  // queued, a message box takes its default button, a common dialog is cancelled and a modal dialog is
  // worked by work inside its loop (left open, it is ended), each without a failure. Queued answers
  // still come first. An empty work switches this off.
  void answerUnqueued(DialogWork work) { unqueued_ = std::move(work); }
  size_t pendingAnswers() const { return queue_.size(); }
  void clearAnswers() { queue_.clear(); }
  const std::vector<ShownRecord>& shown() const { return shown_; }
  void clearShown() { shown_.clear(); }

 private:
  struct Cancel {};
  using Answer = std::variant<int, QStringList, Cancel, FontChoice, DialogWork, FileDialogWork>;
  // What a file or folder dialog gave: the names, and whether a real dialog chose them.
  struct FileAnswer {
    std::optional<QStringList> names;
    bool realDialog = false;
  };
  DialogBroker() = default;
  std::optional<Answer> take(const char* what);
  // The next answer when it is a T; nothing for Cancel, a missing or a mismatched answer (reported).
  template <class T>
  std::optional<T> takeAs(const char* what);
  // The first name of a queued name list, for the dialogs that choose one name.
  std::optional<QString> takeName(const char* what);
  // Runs the file or folder dialog that build makes: for the user; in test mode by the queued answer
  // (names and Cancel without building it).
  FileAnswer runFileDialog(const char* what, const std::function<std::unique_ptr<QFileDialog>()>& build);
  void fail(const std::string& message);

  FailureHandler onFailure_;
  DialogWork unqueued_;
  std::deque<Answer> queue_;
  std::vector<ShownRecord> shown_;
};

// Reads a box type: its buttons as BoxReply values, its icon and its default reply.
std::vector<int> boxButtons(int boxType);
BoxIcon boxIcon(int boxType);
int boxDefault(int boxType);

}  // namespace mv::platform::gui
