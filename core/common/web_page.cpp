// Web pages of the help menus (see web_page.h).
#include "core/common/web_page.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "core/messages/messages.h"
#include "platform/os/launcher.h"

namespace mv {

std::string webPageNotOpenedText(const std::string& address) {
  return "Die Internetseite kann nicht angezeigt werden: Auf diesem Rechner ist kein Webbrowser eingerichtet.\r\n\r\n"
         "Sie können die Seite in einem Browser (auch auf einem anderen Rechner) unter dieser Adresse aufrufen:\r\n" +
         address;
}

bool openWebAddress(const std::string& address) {
  auto tell = [address] { SHOWATTENTION(webPageNotOpenedText(address), "Internet"); };
  const platform::Status handed = platform::launcher().openAddressWatched(address, [tell] {
    // The opener's end is seen on the thread that collects it; the box belongs to the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, tell, Qt::QueuedConnection);
  });
  if (!handed) {
    tell();
    return false;
  }
  return true;
}

}  // namespace mv
