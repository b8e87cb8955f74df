// APP: QApplication set-up, loop, pump, posted work, beep, wait cursor.
#include "platform/gui/app.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "platform/gui/window.h"

namespace mv::platform::gui {

APP::APP(int& argc, char** argv) {
  if (!QApplication::instance()) owned_ = std::make_unique<QApplication>(argc, argv);
}

APP::~APP() = default;

int APP::EXEC() { return QApplication::exec(); }

void APP::QUIT(int code) { QApplication::exit(code); }

void APP::pumpPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void APP::postAfter(std::function<void()> work, WINDOW* context) {
  QObject* target = context ? context->context() : QCoreApplication::instance();
  if (!target) return;
  QMetaObject::invokeMethod(target, std::move(work), Qt::QueuedConnection);
}

void APP::BEEP() { QApplication::beep(); }

void APP::waitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (QApplication::overrideCursor()) {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace mv::platform::gui
