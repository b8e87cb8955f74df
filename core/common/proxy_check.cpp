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

}  // namespace mv
