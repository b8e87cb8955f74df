// The utility library's open and save dialogs: QORSTANDARDFILEDIALOG with QOROPENDIALOG and
// QORSAVEDIALOG, and QOROPENDIALOGEX / QORSAVEASDIALOGEX, the window library's OPENDIALOG and SAVEASDIALOG
// with the same replaceable control texts. All of them run Qt's own file dialog through the DialogBroker,
// so a test answers them (names, Cancel, or work on the real dialog).
//
// Styles are the Windows open-file flags; these take effect: 0x0001 read-only box ticked (and, after
// SHOW, whether the user left it ticked), 0x0002 ask before replacing a file (save), 0x0004 no
// read-only box, 0x0010 a help button, 0x0200 several files, 0x1000 only existing files (open). A new
// dialog has 0x80030 (help button and read-only box shown); QORSAVEDIALOG adds 0x0004. The process's
// current folder is never changed (as with 0x0008). RESOURCEDLG (a dialog template that extends the
// dialog) is kept but has no template to apply.
//
// Names have no length limit. A wildcard name ("*.txt") filters the list instead of filling the name
// field, and is the filter when SETFILTER gave none. After a multiple selection the result is the folder
// followed by the names, as the Windows dialog gives it.
//
// The hooks for subclasses are Qt's: INITDLG and ENDINITDLG get the built dialog before it shows, HELP
// answers the help button, ONCLOSE runs when it closes (FILENAME already readable).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/boxes.h"
#include "platform/runtime/usual.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace mv {

// Texts that replace those of the dialog's controls; an empty text keeps the control's own.
struct QORDIALOGTEXTS {
  std::string LISTBOXTEXT;       // a line above the file list (shown only when set)
  std::string OKTEXT;            // the open or save button
  std::string CANCELTEXT;        // the cancel button
  std::string HELPTEXT;          // the help button
  std::string COMBODRIVETEXT;    // label of the folder box ("Suchen in:")
  std::string EDITTEXT;          // label of the file-name field
  std::string COMBOFILTERSTEXT;  // label of the file-type box
  std::string CHECKTEXT;         // the read-only box (open dialogs only)
};

class QORSTANDARDFILEDIALOG {
 public:
  static constexpr uint32_t kReadOnly = 0x0001;
  static constexpr uint32_t kOverwritePrompt = 0x0002;
  static constexpr uint32_t kHideReadOnly = 0x0004;
  static constexpr uint32_t kShowHelp = 0x0010;
  static constexpr uint32_t kAllowMultiSelect = 0x0200;
  static constexpr uint32_t kFileMustExist = 0x1000;
  static constexpr uint32_t kInitialStyle = 0x80030;

  explicit QORSTANDARDFILEDIALOG(platform::gui::WINDOW* owner = nullptr, std::string_view initialName = "*.*");
  virtual ~QORSTANDARDFILEDIALOG() = default;

  // patterns and descriptions of equal, non-zero length rebuild the filter list (description, pattern
  // pairs in order); anything else keeps it. index (1-based) is the preselected pair in every case.
  void SETFILTER(const std::vector<std::string>& patterns, const std::vector<std::string>& descriptions,
                 uint16_t index = 1);
  void SETFILTER(const char* pattern, const char* description, uint16_t index = 1);
  void SETSTYLE(uint32_t flags, bool on = true);
  uint32_t STYLE() const { return style_; }
  const std::vector<std::string>& FILTERS() const { return filters_; }

  const std::string& INITIALDIRECTORY() const { return initialDirectory_; }
  // A value that is no text is ignored; gives the folder in force.
  const std::string& INITIALDIRECTORY(const platform::Usual& folder);
  // The initial name.
  void FILENAME(std::string_view name) { initialName_ = std::string(name); }
  // Nothing after a cancel, the one name as text, or an array of all entries (folder, then names).
  platform::Usual FILENAME() const;
  const std::vector<std::string>& FILENAMES() const { return result_; }

  // No effect here; the subclasses run the dialog and give true when the user confirmed.
  virtual bool SHOW() { return false; }

  std::string RESOURCEDLG;
  std::string CAPTION;
  std::string DEFEXT;

  // Hooks.
  virtual void INITDLG(QFileDialog& dialog);
  virtual void ENDINITDLG(QFileDialog& dialog);
  // True when the help button was handled.
  virtual bool HELP() { return false; }
  virtual void ONCLOSE() {}

 protected:
  bool run(bool save, const QORDIALOGTEXTS& texts);

 private:
  QPointer<QWidget> owner_;
  std::string initialName_;
  std::string initialDirectory_;
  std::vector<std::string> filters_;  // description, pattern, description, pattern ...
  uint16_t filterIndex_ = 1;
  uint32_t style_ = kInitialStyle;
  std::vector<std::string> result_;
};

class QOROPENDIALOG : public QORSTANDARDFILEDIALOG, public QORDIALOGTEXTS {
 public:
  explicit QOROPENDIALOG(platform::gui::WINDOW* owner = nullptr, std::string_view initialName = "*.*")
      : QORSTANDARDFILEDIALOG(owner, initialName) {}
  bool SHOW() override { return run(false, *this); }
};

// Without the read-only box; CHECKTEXT has no control here.
class QORSAVEDIALOG : public QORSTANDARDFILEDIALOG, public QORDIALOGTEXTS {
 public:
  explicit QORSAVEDIALOG(platform::gui::WINDOW* owner = nullptr, std::string_view initialName = "*.*");
  bool SHOW() override { return run(true, *this); }
};

// The window library's dialogs with the replaceable texts (they have no help button and no read-only
// box, so HELPTEXT and CHECKTEXT stay unused).
class QOROPENDIALOGEX : public platform::gui::OPENDIALOG, public QORDIALOGTEXTS {
 public:
  explicit QOROPENDIALOGEX(platform::gui::WINDOW* owner = nullptr, const QString& initialFile = QString())
      : OPENDIALOG(owner, initialFile) {}

 protected:
  platform::gui::FileRequest request() const override;
};

class QORSAVEASDIALOGEX : public platform::gui::SAVEASDIALOG, public QORDIALOGTEXTS {
 public:
  explicit QORSAVEASDIALOGEX(platform::gui::WINDOW* owner = nullptr, const QString& initialFile = QString())
      : SAVEASDIALOG(owner, initialFile) {}

 protected:
  platform::gui::FileRequest request() const override;
};

// A line of text above the rest of a Qt file dialog (the folder picker's instruction, LISTBOXTEXT).
void addDialogTopLine(QFileDialog& dialog, const QString& text);

}  // namespace mv
