// Typing into a single-line edit (or any text widget) key by key, as the user does (each key pressed
// and released), so the edit's change events run as they do for a user.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <string>

#include "platform/gui/controls.h"

namespace mv::testing {

inline void typeInto(QWidget* widget, const std::string& text) {
  for (QChar c : QString::fromStdString(text)) {
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline void typeInto(platform::gui::SINGLELINEEDIT& edit, const std::string& text) { typeInto(edit.lineEdit(), text); }

}  // namespace mv::testing
