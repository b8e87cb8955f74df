// APP: QApplication set-up, loop, pump, posted work, beep, wait cursor.
#include "platform/gui/app.h"

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QTimer>

#include "platform/gui/window.h"

namespace mv::platform::gui {

bool useGermanQtTexts() {
  // Without an application object there is nothing to hang the translator on, so this returns
  // before the default locale is touched.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Set before the translations are looked up, so the locale is German even when this function
  // then returns false.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // one translator per application object, gone with it
  static QPointer<QTranslator> translator;
  // The QPointer turns null when the application deletes its translator, so a later application
  // object in the same process gets a new one.
  if (translator) return true;
  auto* t = new QTranslator(app);
  if (!t->load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}

APP::APP(int& argc, char** argv) {
  if (!QApplication::instance()) owned_ = std::make_unique<QApplication>(argc, argv);
  useGermanQtTexts();
}

APP::~APP() = default;

int APP::EXEC() { return QApplication::exec(); }

void APP::QUIT(int code) { QApplication::exit(code); }

void APP::pumpPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void APP::postAfter(std::function<void()> work, WINDOW* context) {
  // Qt drops a queued call whose receiver is deleted first, which ties the work to the window.
  // With no target the work is discarded unrun.
  QObject* target = context ? context->context() : QCoreApplication::instance();
  if (!target) return;
  QMetaObject::invokeMethod(target, std::move(work), Qt::QueuedConnection);
}

void APP::BEEP() { QApplication::beep(); }

void APP::waitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (QApplication::overrideCursor()) {
    // Takes back one "on"; an "off" without a matching "on" finds no override cursor and does
    // nothing.
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace mv::platform::gui
