// The text dialog of the wording library window (see dlgedit.h).
#include "wording/dlgedit.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "platform/gui/drawing.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

// Fills a length-limited text field, keeps it within the limit while it is edited, and hands the
// trimmed content back to the caller. The constructor wires both buttons and cuts the opening text
// before it connects the change handler, which from then on trims the excess.
DLGEDIT::DLGEDIT(gui::WINDOW* owner, bool, const std::string& text) : DLGEDIT_VO(owner) {
  handle("PSHOK", &DLGEDIT::PSHOK);
  handle("PSHCANCEL", &DLGEDIT::PSHCANCEL);
  gui::MULTILINEEDIT& field = MLETEXTE();
  field.BACKGROUND(gui::BRUSH(gui::COLOR(255, 255, 187)));
  field.TEXTVALUE(QString::fromStdString(text).left(kMaxLength));
  if (QPlainTextEdit* edit = field.textEdit()) {
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
      // characterCount includes the closing paragraph mark, hence the minus 1: pasting 5
      // characters into 498 gives 504 - 1 - 500 = 3 to remove.
      const int excess = edit->document()->characterCount() - 1 - kMaxLength;
      if (excess <= 0) return;
      // What went beyond the limit is what was typed or pasted just before the caret.
      QSignalBlocker block(edit);
      QTextCursor cursor = edit->textCursor();
      cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
      cursor.removeSelectedText();
      // textCursor gave a copy, so the edit takes over the new caret only here.
      edit->setTextCursor(cursor);
    });
  }
}

void DLGEDIT::PSHOK() { ENDDIALOG(1); }
void DLGEDIT::PSHCANCEL() { ENDDIALOG(2); }

std::string DLGEDIT::TEXTE() const { return platform::ALLTRIM(MLETEXTE().TEXTVALUE().toStdString()); }

}  // namespace mv
