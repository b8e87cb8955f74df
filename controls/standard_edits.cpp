// The standard edit controls. Focus moves and the caret placement after a focus change are posted:
// they run after the current event, when Qt has finished its own handling of it (a line edit entered
// by Tab would otherwise select its whole text over our caret).
#include "controls/standard_edits.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include "controls/display_settings.h"
#include "platform/gui/window_kinds.h"
#include "platform/gui/app.h"

namespace mv {

namespace gui = platform::gui;

using gui::APP;
using gui::DispatchKind;

namespace {

// Text without blanks at either end (only blanks: tabs and other white space stay).
QString trimBlanks(const QString& text) {
  // Text made only of blanks moves begin up to end and gives an empty string.
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin);
}

void applyEditFont(gui::CONTROL& control) {
  if (auto font = editFont()) control.FONT(*font, false);
}

bool isContextMenuKey(const gui::KeyEvent& key) {
  return key.KEYCODE == gui::VK_APPS || (key.KEYCODE == gui::VK_F1 && key.SHIFT());
}

// Shows the items as a pop-up menu at the control's origin; a chosen item runs command(id).
void showContextMenu(gui::CONTROL& control, const std::vector<ContextMenuItem>& items,
                     std::function<void(int)> command) {
  QWidget* widget = control.widget();
  if (!widget || items.empty()) return;
  auto* menu = new QMenu(widget);
  // Each call makes a new menu, which deletes itself when it closes; the parent widget removes it
  // if the control goes first.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const ContextMenuItem& item : items) {
    QAction* action = menu->addAction(item.caption);
    // popup() returns before anything is chosen, so the action holds its own copies of the command
    // and the id instead of referring to the caller's.
    QObject::connect(action, &QAction::triggered, menu, [command, id = item.id] { command(id); });
  }
  menu->popup(widget->mapToGlobal(QPoint(0, 0)));
}

// The text a context-menu caption pastes: a blank in front unless the caret is at the start or
// after white space.
QString pasteOf(QString caption, const QString& text, int caret, bool multiline) {
  // The line breaks go in before the blank is added. Pasting "good" at caret 4 of "very" inserts "
  // good"; at caret 0 it inserts "good".
  if (multiline) caption.replace(u';', u'\n');
  if (caret > 0 && caret <= text.size() && !text[caret - 1].isSpace()) caption.prepend(u' ');
  return caption;
}

// The first item with the id wins. The pointer leads into the caller's list and is valid only
// while that list is unchanged.
const ContextMenuItem* findItem(const std::vector<ContextMenuItem>& items, int id) {
  for (const ContextMenuItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

bool moveFocus(QWidget* from, bool forward) {
  if (!from) return false;
  QWidget* window = from->window();
  QWidget* w = from;
  // The focus chain is a ring, so coming back to the start means there is no other candidate; the
  // counter ends the walk if it never comes back.
  for (int guard = 0; guard < 10000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) return false;
    // A widget with a focus proxy is passed over because it would hand the focus on to another
    // widget. Visibility is judged relative to the window, so a window not yet shown does not rule
    // out its controls.
    if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
        !w->focusProxy()) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

// ---- SLESTANDARD

SLESTANDARD::SLESTANDARD(gui::WINDOW& owner, const gui::ControlResource& resource)
    : SINGLELINEEDIT(owner, resource) {
  applyEditFont(*this);
}

void SLESTANDARD::placeCaretLater(gui::Selection selection) {
  // The edit may be destroyed before the posted call runs; the QPointer is null then.
  QPointer<QLineEdit> edit = lineEdit();
  APP::postAfter(
      [edit, selection] {
        if (!edit) return;
        const int len = static_cast<int>(edit->text().size());
        // Clamped against the text as it is when the call runs, which may have changed since: {12,
        // 12} on eight characters puts the caret at 8. Equal ends place the caret without
        // selecting anything.
        const int start = std::clamp(selection.START, 0, len), finish = std::clamp(selection.FINISH, 0, len);
        edit->setSelection(start, finish - start);
      },
      &OWNER());
}

// Sees events ahead of the ordinary handling; true means that the event is used up here, false
// lets it go on.
bool SLESTANDARD::DISPATCH(gui::DispatchEvent& event) {
  QLineEdit* edit = lineEdit();
  if (!edit) return false;
  switch (event.kind) {
    case DispatchKind::FocusIn: {
      // Runs before the trimming, so a text that the block puts in is trimmed as well.
      if (whenBlock_) whenBlock_(*this);
      const QString t = trimBlanks(TEXTVALUE());
      // ".  ." is what trimming leaves of an empty date; the full ten characters are put back so
      // that typed digits find their places.
      const QString shown = t == QStringLiteral(".  .") ? QStringLiteral("  .  .    ") : t;
      if (shown != TEXTVALUE()) {
        // Setting the text must not change whether the edit counts as modified by the user, so the
        // flag is saved and written back.
        const bool modified = MODIFIED();
        TEXTVALUE(shown);
        MODIFIED(modified);
      }
      return false;
    }
    case DispatchKind::FocusOut:
      if (validBlock_) {
        // The owner hears every outcome through VALID, but CURRENTCONTROL only after a failure.
        // Without a block, nothing is checked and the owner is not told.
        const bool valid = validBlock_(*this);
        if (auto* owner = dynamic_cast<EditValidOwner*>(&OWNER())) {
          owner->VALID(valid);
          if (!valid) owner->CURRENTCONTROL(*this);
        }
        if (!valid) {
          QPointer<QLineEdit> back = edit;
          // Posted because Qt is still moving the focus during this event; taking it back at once
          // would interfere with that move.
          APP::postAfter([back] { if (back) back->setFocus(Qt::OtherFocusReason); }, &OWNER());
          return true;
        }
      }
      return false;
    case DispatchKind::KeyDown: {
      const gui::KeyEvent& key = event.key;
      const bool plain = !key.CTRL() && !key.ALT();
      QPointer<QLineEdit> from = edit;
      auto post = [&](bool forward) {
        APP::postAfter([from, forward] { if (from) moveFocus(from, forward); }, &OWNER());
      };
      // Down and Up only post the move and then fall through to the base class, unlike Enter,
      // which ends here.
      if (plain && key.KEYCODE == gui::VK_DOWN) post(true);
      if (plain && key.KEYCODE == gui::VK_UP) post(false);
      if (plain && key.KEYCODE == gui::VK_RETURN) {
        // Enter presses the dialog's default button when it has a usable one; otherwise it moves on
        // like Tab.
        if (auto* dialog = dynamic_cast<gui::DIALOGWINDOW*>(&OWNER()); dialog && dialog->pressDefaultButton()) return true;
        post(true);
        return true;
      }
      if (isContextMenuKey(key)) {
        // The command runs after this event, so the QPointer is tested before this control is
        // touched.
        showContextMenu(*this, contextMenu_, [this, from](int id) { if (from) MENUCOMMAND(id); });
        // With no items nothing was shown, and the key is left to others.
        return !contextMenu_.empty();
      }
      // Overwrite mode: a typed character replaces the one under the caret.
      if (OVERWRITE() > 0 && plain && !key.text.isEmpty() && key.text[0].isPrint() && !edit->hasSelectedText() &&
          edit->cursorPosition() < edit->text().size() && !edit->isReadOnly())
        edit->setSelection(edit->cursorPosition(), 1);
      // The input picture, when the edit has one, takes the key.
      return gui::SINGLELINEEDIT::DISPATCH(event);
    }
    case DispatchKind::MouseDown:
      return event.mouse.BUTTON == gui::BUTTONRIGHT;  // neither the caret nor the platform sees it
    default: return false;
  }
}

void SLESTANDARD::FOCUSCHANGE(gui::FocusChangeEvent& event) {
  SINGLELINEEDIT::FOCUSCHANGE(event);
  // An edit without a field specification has type 0 and is treated like text: inserting, with the
  // caret at the start.
  const char type = FIELDSPEC() ? FIELDSPEC()->VALTYPE() : 0;
  if (event.GOTFOCUS && !READONLY()) {
    BACKGROUND(brushFocus());
    // Any value above 0 makes DISPATCH replace the character under the caret. Losing the focus
    // does not reset it; the next gain sets it again unless the edit is read-only.
    OVERWRITE(type == 'N' || type == 'D' ? 2 : 0);
  } else {
    BACKGROUND(brushNotFocus());
  }
  if (event.GOTFOCUS) {
    const int end = static_cast<int>(TEXTVALUE().size());
    // Posted, because Qt's own handling of the focus change would otherwise override the position.
    placeCaretLater(type == 'N' && !TEXTVALUE().isEmpty() ? gui::Selection{end, end} : gui::Selection{0, 0});
  }
}

void SLESTANDARD::KEYUP(gui::KeyEvent& event) {
  SINGLELINEEDIT::KEYUP(event);
  for (const KeyBlock& pair : keyBlocks_) {
    // The search stops at the first pair for the key even if its block is empty, so later pairs
    // for that key stay hidden.
    if (pair.key == event.KEYCODE) {
      if (pair.block) pair.block(*this);
      return;
    }
  }
}

void SLESTANDARD::MOUSEBUTTONDOWN(gui::MouseEvent& event) {
  SINGLELINEEDIT::MOUSEBUTTONDOWN(event);
  if (event.ISRIGHTBUTTON() && rightMouseBlock_) rightMouseBlock_(*this);
}

void SLESTANDARD::MOUSEBUTTONUP(gui::MouseEvent& event) {
  SINGLELINEEDIT::MOUSEBUTTONUP(event);
  if (auto* owner = dynamic_cast<EditMouseOwner*>(&OWNER())) owner->ONMOUSEBUTTONUP(*this, event);
}

void SLESTANDARD::PICTURE(const QString& picture) {
  SINGLELINEEDIT::PICTURE(picture);
  // Clears the flag whatever set it, so a change the user typed before this call is no longer
  // marked either.
  MODIFIED(false);
}

void SLESTANDARD::READONLY(bool on) {
  SINGLELINEEDIT::READONLY(on);
  // Applies even while the edit has the focus; the focus colour can return only at the next focus
  // gain.
  BACKGROUND(brushNotFocus());
}

bool SLESTANDARD::MENUCOMMAND(int id) {
  const ContextMenuItem* item = findItem(contextMenu_, id);
  QLineEdit* edit = lineEdit();
  if (!item || !edit) return false;
  // insert() replaces a selection, so the character that decides about the blank is the one before
  // the selection, not the one before the cursor.
  const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  edit->insert(pasteOf(item->caption, edit->text(), caret, false));
  return true;
}

// ---- MLESTANDARD

MLESTANDARD::MLESTANDARD(gui::WINDOW& owner, const gui::ControlResource& resource)
    : MULTILINEEDIT(owner, resource) {
  applyEditFont(*this);
}

bool MLESTANDARD::DISPATCH(gui::DispatchEvent& event) {
  // With an empty menu the key is not used up and goes on to the edit.
  if (event.kind == DispatchKind::KeyDown && isContextMenuKey(event.key) && !contextMenu_.empty()) {
    QPointer<QPlainTextEdit> edit = textEdit();
    showContextMenu(*this, contextMenu_, [this, edit](int id) { if (edit) MENUCOMMAND(id); });
    return true;
  }
  return false;
}

void MLESTANDARD::FOCUSCHANGE(gui::FocusChangeEvent& event) {
  MULTILINEEDIT::FOCUSCHANGE(event);
  BACKGROUND(event.GOTFOCUS && !READONLY() ? brushFocus() : brushNotFocus());
}

void MLESTANDARD::READONLY(bool on) {
  MULTILINEEDIT::READONLY(on);
  BACKGROUND(brushNotFocus());
}

bool MLESTANDARD::MENUCOMMAND(int id) {
  const ContextMenuItem* item = findItem(contextMenu_, id);
  QPlainTextEdit* edit = textEdit();
  if (!item || !edit) return false;
  QTextCursor cursor = edit->textCursor();
  cursor.insertText(pasteOf(item->caption, edit->toPlainText(), cursor.selectionStart(), true));
  // textCursor() gives a copy; the insertion through it changes the document, but the edit's own
  // caret follows only when the cursor is set back.
  edit->setTextCursor(cursor);
  return true;
}

// ---- CMBSTANDARD

CMBSTANDARD::CMBSTANDARD(gui::WINDOW& owner, const gui::ControlResource& resource) : COMBOBOX(owner, resource) {
  applyEditFont(*this);
  if (QComboBox* combo = comboBox()) {
    // Measured after the edit font is applied, because the row height depends on it. A font 16
    // pixels high gives rows of 20 and thus 10 items; rows above 200 pixels would give 0, so at
    // least one is shown.
    const int row = QFontMetrics(combo->font()).height() + 4;
    combo->setMaxVisibleItems(std::max(1, 200 / row));
  }
}

void CMBSTANDARD::FOCUSCHANGE(gui::FocusChangeEvent& event) {
  COMBOBOX::FOCUSCHANGE(event);
  const auto* owner = dynamic_cast<const ReadOnlyOwner*>(&OWNER());
  // An owner that is not a ReadOnlyOwner counts as editable.
  const bool editable = owner ? !owner->READONLY() : true;
  BACKGROUND(event.GOTFOCUS && editable ? brushFocus() : brushNotFocus());
}

}  // namespace mv
