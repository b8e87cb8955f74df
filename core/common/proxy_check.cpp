// The proxy check of the options dialogs (see proxy_check.h).
#include "core/common/proxy_check.h"

#include <string>

#include "core/messages/messages.h"
#include "platform/gui/controls.h"
#include "platform/os/system_proxy.h"
#include "platform/runtime/strings.h"

namespace mv {

bool proxyCarriesCredentials(std::string_view proxy) {
  const std::string text = platform::ALLTRIM(proxy);
  return platform::proxyServerPart(text) != text && text.find('@') != std::string::npos;
}

bool refuseProxyWithCredentials(platform::gui::SINGLELINEEDIT& edit) {
  if (!proxyCarriesCredentials(edit.TEXTVALUE().toStdString())) return false;
  SHOWATTENTION("Bitte tragen Sie den Proxy ohne Benutzername und Passwort ein (Server:Port).", "Info");
  edit.SETFOCUS();
  return true;
}

void takeSystemProxy(platform::gui::SINGLELINEEDIT& edit) {
  const std::string system = platform::systemProxy();
  if (system.empty()) {
    SHOWINFO("Es ist kein Proxy im Internet Explorer eingetragen.", "Info");
    return;
  }
  if (!edit.TEXTVALUE().isEmpty() &&
      !ASKCHOICE("Soll die Proxy-Einstellung des Internet-Explorers eingetragen werden?", "Abfrage", 2))
    return;
  edit.TEXTVALUE(QString::fromStdString(system));
}

}  // namespace mv
