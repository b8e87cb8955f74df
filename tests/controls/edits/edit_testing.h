// Helpers of the edit-library tests: keys, mouse clicks and focus sent to widgets as the user would,
// the test dialog with every kind of edit, and the separators the numbers of the tests are written in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QString>

#include "controls/edits/rightsle.h"
#include "platform/gui/app.h"
#include "platform/gui/picture.h"
#include "tests/controls/edits/dlgedits_vo.h"

// Texts, dates and selections in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace mv::platform {
inline void PrintTo(const Date& d, std::ostream* os) { *os << DTOC(d); }
}  // namespace mv::platform
namespace mv::platform::gui {
inline void PrintTo(const Selection& s, std::ostream* os) { *os << "(" << s.START << "," << s.FINISH << ")"; }
}  // namespace mv::platform::gui

namespace mv::test {

namespace gui = platform::gui;

// The date of day, month and year, in the order the tests write them.
inline platform::Date d(int day, int month, int year) { return platform::Date::fromYmd(year, month, day); }

inline void pump() { gui::APP::pumpPendingEvents(); }

inline void keyDown(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(w, &press);
}

inline void keyUp(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(w, &release);
}

inline void key(QWidget* w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  keyDown(w, qtKey, mods, text);
  keyUp(w, qtKey, mods, text);
}

// Types text: each character as its key ("\b" Backspace, "\x7f" Delete, "<" Left, ">" Right,
// "^" Home, "$" End when navigation is true).
void typeKeys(QWidget* w, const QString& keys, bool navigation = false);

inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPoint at = QPoint(3, 3)) {
  mouse(w, QEvent::MouseButtonPress, at);
  mouse(w, QEvent::MouseButtonRelease, at);
}

inline void doubleClick(QWidget* w, QPoint at = QPoint(3, 3)) {
  click(w, at);
  mouse(w, QEvent::MouseButtonDblClick, at);
  mouse(w, QEvent::MouseButtonRelease, at);
}

inline void focus(QWidget* w, bool in) {
  QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &e);
}

// A resource entry whose control is made as class E.
template <class E>
gui::ControlResource entryOf(int id, const char* name, gui::ControlKind kind = gui::ControlKind::SingleLineEdit) {
  gui::ControlResource c;
  c.id = id;
  c.kind = kind;
  c.name = name;
  c.style = gui::WS_TABSTOP;
  c.create = [](gui::WINDOW& owner, const gui::ControlResource& r) -> std::unique_ptr<gui::CONTROL> {
    return std::make_unique<E>(owner, r);
  };
  return c;
}

// Numbers written with "." as the decimal point and "," between thousands, the user's locale with
// the euro after the number and Monday first; both restored afterwards.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::NumberSettings s = gui::numberSettings();
    s.decimalSeparator = u'.';
    s.thousandsSeparator = u',';
    gui::setNumberSettings(s);
    gui::setUserLocaleForTesting(gui::UserLocale{QStringLiteral("€"), 3, 0});
    gui::setInsertModeForTesting(false);
  }
  void TearDown() override {
    gui::setUserLocaleForTesting(std::nullopt);
    pump();
  }
  gui::NumberSettingsGuard numbers_;
  gui::DateFormatGuard dates_;
};

// The test dialog, shown modeless so that its edits take events.
class EditDialog : public DLGEDITTEST_VO {
 public:
  EditDialog() : DLGEDITTEST_VO(nullptr, false) {
    SHOW();
    pump();
  }
};

// Saves a screenshot of a widget into the test's working folder.
void screenshot(QWidget* w, const char* file);

}  // namespace mv::test
