// The maker's web pages (see web_links.h).
#include "internet/web_links.h"

#include <QString>
#include <QUrl>

#include "core/messages/messages.h"
#include "core/settings/installation.h"
#include "core/common/web_page.h"
#include "platform/os/launcher.h"
#include "platform/runtime/strings.h"

namespace mv {

// Builds a page's address from a host setting and a fixed path and hands it on for opening.
// openWebPage asks webAddress, which takes the value from hostSetting through serverBase; an empty
// string carries a refusal up to the message box. The base is put together anew from the parsed
// scheme, host and port, so nothing else of the setting reaches the address.
std::string serverBase(std::string_view setting) {
  QString text = QString::fromStdString(platform::ALLTRIM(setting));
  // Only one slash goes: with two, the second remains as a path and the setting is refused below.
  if (text.endsWith(QLatin1Char('/'))) text.chop(1);
  if (text.isEmpty()) return "";
  for (const QChar c : text)
    if (c.unicode() <= 32 || c.unicode() == 127) return "";
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return "";
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return "";
  if (url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() ||
      url.hasFragment())
    return "";
  std::string base = scheme.toStdString() + "://" + url.host(QUrl::FullyEncoded).toStdString();
  // port() is -1 when the setting names none, so a default port is not added.
  if (url.port() >= 0) base += ":" + std::to_string(url.port());
  return base;
}

namespace {

struct HostSetting {
  std::string value;
  const char* key;
};

HostSetting hostSetting(WebHost host) {
  const InstallationSettings s = installationSettings();
  if (host == WebHost::FamilySite) {
    // The default replaces only a blank setting and still passes through serverBase; a lone "/" is
    // not blank and is refused.
    const std::string value = platform::ALLTRIM(s.familySite);
    return {value.empty() ? kDefaultFamilySite : value, "Familienseite"};
  }
  const std::string value = platform::ALLTRIM(s.webServer);
  return {value.empty() ? kDefaultWebServer : value, "Webserver"};
}

}  // namespace

std::string webAddress(WebHost host, std::string_view path) {
  const std::string base = serverBase(hostSetting(host).value);
  if (base.empty()) return "";
  return base + std::string(path);
}

bool openWebPage(WebHost host, std::string_view path) {
  const std::string address = webAddress(host, path);
  if (address.empty()) {
    SHOWATTENTION(std::string("Die Internetadresse in der Datei \"Installation.ini\" (Schlüssel \"") +
                      hostSetting(host).key + "\") ist keine http- oder https-Adresse eines Servers.\r\n"
                      "Die Seite wird nicht aufgerufen.",
                  "Bitte beachten!");
    return false;
  }
  return openWebAddress(address);
}

}  // namespace mv
