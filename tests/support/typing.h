// Typing into a single-line edit key by key, as the user does (each key pressed and released), so the
// edit's change events run as they do for a user.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "platform/gui/controls.h"

namespace mv::testing {

inline void typeInto(platform::gui::SINGLELINEEDIT& edit, const std::string& text) {
  for (QChar c : QString::fromStdString(text)) {
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit.lineEdit(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit.lineEdit(), &release);
  }
}

}  // namespace mv::testing
