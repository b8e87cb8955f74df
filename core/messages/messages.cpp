// Message helpers over the dialog broker. A box has no owner; Qt centres an ownerless box on the
// screen, which is the desktop centre the boxes ask for.
#include "core/messages/messages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QString>
#include <atomic>

#include "core/startup/conventions.h"
#include "core/settings/settingsfiles.h"
#include "core/common/utilities.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/window.h"

namespace mv {

using platform::gui::DialogBroker;

namespace {

int box(std::string_view text, std::string_view caption, int type) {
  return DialogBroker::instance().messageBox(nullptr, QString::fromUtf8(caption.data(), int(caption.size())),
                                             QString::fromUtf8(text.data(), int(text.size())), type);
}

}  // namespace

int SHOWINFO(std::string_view text, std::string_view caption) {
  return box(text, caption, platform::gui::BOXICONASTERISK);
}

int SHOWATTENTION(std::string_view text, std::string_view caption) {
  return box(text, caption, platform::gui::BOXICONEXCLAMATION);
}

bool ASKCHOICE(std::string_view question, std::string_view caption, int defaultButton) {
  int type = platform::gui::BUTTONYESNO + platform::gui::BOXICONQUESTIONMARK +
             (defaultButton == 2 ? platform::gui::BOXDEFAULTBUTTON2 : 0);
  return box(question, caption, type) == platform::gui::BOXREPLYYES;
}

int ASKYESNOCANCEL(std::string_view text, std::string_view caption, int defaultButton) {
  using namespace platform::gui;
  const int defaults[] = {0, 0, BOXDEFAULTBUTTON2, BOXDEFAULTBUTTON3};
  const int type = BUTTONYESNOCANCEL + BOXICONQUESTIONMARK + (defaultButton >= 1 && defaultButton <= 3 ? defaults[defaultButton] : 0);
  switch (box(text, caption, type)) {
    case BOXREPLYYES: return kAskYes;
    case BOXREPLYNO: return kAskNo;
    default: return kAskCancel;
  }
}

int __INFO(const platform::Usual& value) {
  std::string text;
  switch (value.type()) {
    case platform::UsualType::String: text = value.asString(); break;
    case platform::UsualType::Integer: text = std::to_string(value.asInteger()); break;
    case platform::UsualType::Float: text = numberToText(value.asFloat(), 2); break;
    case platform::UsualType::Date: text = dateToText(value.asDate()); break;
    case platform::UsualType::Logic: text = value.asLogic() ? ".T." : ".F."; break;
    case platform::UsualType::Nil: text = "NIL"; break;
    case platform::UsualType::Symbol: text = "#" + value.asSymbol().name(); break;
    case platform::UsualType::Array: text = "{[" + std::to_string(value.asArray() ? value.asArray()->size() : 0) + "]}"; break;
    default: text = "{Objekt}"; break;
  }
  return box(text, "", platform::gui::BOXICONASTERISK);
}

void CENTERONDESKTOP(platform::gui::WINDOW* window) {
  if (!window || !window->widget()) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desk = screen->geometry();
  // A window not sized yet takes the size its layout gives it, so that it is centred at that size.
  if (!window->widget()->testAttribute(Qt::WA_Resized)) window->widget()->adjustSize();
  const platform::gui::Dimension size = window->SIZE();
  window->ORIGIN({desk.x() + desk.width() / 2 - size.width / 2, desk.y() + desk.height() / 2 - size.height / 2});
  window->widget()->update();
}

void ERRORBEEP() { platform::gui::APP::BEEP(); }

bool CHECKVORGABEN() {
  const std::string missing = missingVorgaben();
  if (missing.empty()) return true;
  SHOWATTENTION(missing, "Hinweis");
  return false;
}

bool CHECKSONDERZEICHEN(std::string_view text, bool forbidBlanks) {
  char c = findSonderzeichen(text, forbidBlanks);
  if (c == 0) return false;
  SHOWATTENTION(c == ' ' ? std::string("Es darf kein Leerzeichen in der Eingabe vorkommen.")
                         : "Das Zeichen " + std::string(1, c) + " darf nicht in der Eingabe vorkommen.",
                "Wichtiger Hinweis");
  return true;
}

void SANDUHR(int mode) {
  static std::atomic<bool> waiting{false};
  const bool wait = mode == 0;
  if (waiting.exchange(wait) != wait) platform::gui::APP::waitCursor(wait);
}

int GETSCREENX() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}

}  // namespace mv
