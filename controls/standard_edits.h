// The standard edit controls that give every dialog one look and one keyboard behaviour:
// SLESTANDARD (single-line edit), MLESTANDARD (multi-line edit) and CMBSTANDARD (combo box), and
// HVRCOLORS, the row colours of pupil lists. The controls take the edit font and the focus
// backgrounds from the settings store (display_settings.h) at each use, so one setting changes every
// dialog. A dialog resource names them with class=mv::SLESTANDARD (and so on).
//
// SLESTANDARD: on gaining the focus the text is trimmed and the caret goes to the start (numbers: after
// the last character; an empty date field shows "  .  .    "); numeric and date fields type over their
// characters, others insert; Enter presses the dialog's default button when there is one enabled and
// shown (and the dialog's resource does not say "enter next"); otherwise Enter, and always Down, move
// to the next control, Up to the previous one (after the current event, never inside it); a right-button press is swallowed; the Apps key or Shift+F1
// opens the context menu, whose items paste their caption at the caret.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/gui/controls.h"

namespace mv {

// Items of an edit's context menu: a command id and the caption that the item pastes.
struct ContextMenuItem {
  int id = 0;
  QString caption;
};

// What an owner window may offer a standard edit; each is optional (found with dynamic_cast).
class EditMouseOwner {  // told of every mouse-button release in a standard edit
 public:
  virtual ~EditMouseOwner() = default;
  virtual void ONMOUSEBUTTONUP(platform::gui::CONTROL& control, platform::gui::MouseEvent& event) = 0;
};
class EditValidOwner {  // told the outcome of an edit's VALID block
 public:
  virtual ~EditValidOwner() = default;
  virtual void VALID(bool valid) = 0;
  virtual void CURRENTCONTROL(platform::gui::CONTROL& control) = 0;
};
class ReadOnlyOwner {  // a window whose READONLY keeps its combo boxes' unfocused look
 public:
  virtual ~ReadOnlyOwner() = default;
  virtual bool READONLY() const = 0;
};

// Moves the focus from widget to the next (forward) or previous focusable widget of its window, as
// Tab and Shift+Tab do. False when there is none.
bool moveFocus(QWidget* from, bool forward);

class SLESTANDARD : public platform::gui::SINGLELINEEDIT {
 public:
  using Block = std::function<void(SLESTANDARD&)>;
  using CheckBlock = std::function<bool(SLESTANDARD&)>;

  // Font := EDITFONT of the store (the platform's when none).
  SLESTANDARD(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);

  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  void FOCUSCHANGE(platform::gui::FocusChangeEvent& event) override;
  // Runs the block of the first SETKEY pair of the key's code, with the control.
  void KEYUP(platform::gui::KeyEvent& event) override;
  // The right button runs the SETRIGHTMOUSEKEY block (DISPATCH swallows right presses first, so only
  // a direct call reaches it).
  void MOUSEBUTTONDOWN(platform::gui::MouseEvent& event) override;
  // Tells an EditMouseOwner owner.
  void MOUSEBUTTONUP(platform::gui::MouseEvent& event) override;

  // Sets the picture; a new picture never counts as a user change.
  void PICTURE(const QString& picture);
  const QString& PICTURE() const { return SINGLELINEEDIT::PICTURE(); }
  // Read-only state; the background becomes BRUSHNOTFOCUS.
  void READONLY(bool on);
  bool READONLY() const { return SINGLELINEEDIT::READONLY(); }

  // Registers a block for a key code; a later pair for the same key is never reached.
  void SETKEY(int keyCode, Block block) { keyBlocks_.push_back({keyCode, std::move(block)}); }
  void SETRIGHTMOUSEKEY(Block block) { rightMouseBlock_ = std::move(block); }
  // Runs when the control gains the focus (its result is not used).
  void WHENBLOCK(Block block) { whenBlock_ = std::move(block); }
  // Checked when the control loses the focus: false keeps the focus in the control and tells an
  // EditValidOwner owner VALID(false); the block itself tells the user why.
  void VALIDBLOCK(CheckBlock block) { validBlock_ = std::move(block); }

  void CONTEXTMENU(std::vector<ContextMenuItem> items) { contextMenu_ = std::move(items); }
  const std::vector<ContextMenuItem>& CONTEXTMENU() const { return contextMenu_; }
  // A context-menu command: pastes the item's caption at the caret, with a blank in front when the
  // character before the caret is not blank (none at the very start). False for an unknown id.
  bool MENUCOMMAND(int id);

 private:
  struct KeyBlock {
    int key;
    Block block;
  };
  void placeCaretLater(platform::gui::Selection selection);
  std::vector<KeyBlock> keyBlocks_;
  Block rightMouseBlock_;
  Block whenBlock_;
  CheckBlock validBlock_;
  std::vector<ContextMenuItem> contextMenu_;
};

class MLESTANDARD : public platform::gui::MULTILINEEDIT {
 public:
  MLESTANDARD(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  // Only the context-menu keys (Apps, Shift+F1); arrows and Enter stay the multi-line edit's.
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  void FOCUSCHANGE(platform::gui::FocusChangeEvent& event) override;
  void READONLY(bool on);
  bool READONLY() const { return MULTILINEEDIT::READONLY(); }

  void CONTEXTMENU(std::vector<ContextMenuItem> items) { contextMenu_ = std::move(items); }
  // As SLESTANDARD::MENUCOMMAND; every ";" of the caption starts a new line.
  bool MENUCOMMAND(int id);

 private:
  std::vector<ContextMenuItem> contextMenu_;
};

class CMBSTANDARD : public platform::gui::COMBOBOX {
 public:
  // Font := EDITFONT; the opened list shows up to 200 pixels of items.
  CMBSTANDARD(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  // BRUSHFOCUS on gaining the focus, BRUSHNOTFOCUS on losing it; with a ReadOnlyOwner owner whose
  // READONLY is true, BRUSHNOTFOCUS throughout.
  void FOCUSCHANGE(platform::gui::FocusChangeEvent& event) override;
};

// The three row colours of pupil lists.
class HVRCOLORS {
 public:
  const platform::gui::COLOR& BR_FEMALE() const { return female_; }  // rows with geschlecht='w'
  const platform::gui::COLOR& BR_MALE() const { return male_; }      // rows with geschlecht='m'
  const platform::gui::COLOR& BR_NORMAL() const { return normal_; }  // rows without that distinction

 private:
  platform::gui::COLOR female_{151, 255, 151};
  platform::gui::COLOR male_{255, 255, 187};
  platform::gui::COLOR normal_{197, 240, 255};
};

}  // namespace mv
