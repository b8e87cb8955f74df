// Message helpers over the dialog broker. A box has no owner; Qt centres an ownerless box on the
// screen, which is the desktop centre the boxes ask for.
#include "core/messages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <atomic>

#include "core/settingsfiles.h"
#include "core/utilities.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog_broker.h"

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
