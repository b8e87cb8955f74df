// Web pages and documents handed to the desktop (see web_page.h).
#include "core/common/web_page.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "core/messages/messages.h"
#include "platform/os/launcher.h"

namespace mv {

namespace {

// The opener's end is seen on the thread that collects it; the box belongs to the GUI thread.
std::function<void()> laterOnGuiThread(std::function<void()> tell) {
  if (!tell) return {};
  return [tell = std::move(tell)] {
    if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
  };
}

}  // namespace

std::string webPageNotOpenedText(const std::string& address) {
  return "Die Internetseite kann nicht angezeigt werden: Auf diesem Rechner ist kein Webbrowser eingerichtet.\r\n\r\n"
         "Sie können die Seite in einem Browser (auch auf einem anderen Rechner) unter dieser Adresse aufrufen:\r\n" +
         address;
}

bool openWebAddress(const std::string& address) {
  auto tell = [address] { SHOWATTENTION(webPageNotOpenedText(address), "Internet"); };
  const platform::Status handed = platform::launcher().openAddressWatched(address, laterOnGuiThread(tell));
  if (!handed) {
    tell();
    return false;
  }
  return true;
}

std::string documentNotOpenedText(const std::string& file) {
  return "Die Datei kann nicht angezeigt werden: Auf diesem Rechner ist kein Programm für diese Art von Dateien "
         "eingerichtet.\r\n\r\nDie Datei liegt unter\r\n" +
         file;
}

bool openDocument(const std::string& file, std::function<void()> notOpened) {
  const platform::Status handed = platform::launcher().openWithDefaultWatched(file, laterOnGuiThread(notOpened));
  if (!handed) {
    if (notOpened) notOpened();
    return false;
  }
  return true;
}

bool openDocument(const std::string& file, const std::string& caption) {
  return openDocument(file, [file, caption] { SHOWATTENTION(documentNotOpenedText(file), caption); });
}

}  // namespace mv
