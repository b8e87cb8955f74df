// The maker's news (see news.h).
#include "internet/news.h"

#include <QString>
#include <filesystem>
#include <system_error>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "internet/myhttp.h"
#include "internet/program_update.h"
#include "internet/web_links.h"
#include "platform/net/http_client.h"
#include "platform/os/nocase.h"

namespace mv {

using platform::Usual;

namespace {

// Fetches a small settings file from the server, compares its ID with the one stored locally and,
// when they differ, asks whether to show the news page. checkNews does this work for both the menu
// function and the start-up step, which differ only in what they make of its result. Texts from
// the server pass through newsText before they reach the question.
constexpr const char* kNewsFile = "XQNachrichten.inf";
constexpr const char* kSection = "XQNachrichten";
// Counted in UTF-16 units, not bytes: a character outside the basic plane takes two.
constexpr int kMaxTextLength = 200;

}  // namespace

std::string newsText(std::string_view serverText) {
  const QString text = QString::fromStdString(std::string(serverText));
  QString kept;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Drops control characters and the Unicode line and paragraph separators without a
    // replacement, so "A\r\nB" becomes "AB" and a server text cannot add lines to the question.
    if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029) continue;
    kept.append(c);
  }
  if (kept.size() > kMaxTextLength) {
    int cut = kMaxTextLength;
    // When unit 200 is the first half of a pair, only 199 units are kept.
    if (kept.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
    kept.truncate(cut);
  }
  return kept.toStdString();
}

std::string newsQuestion(std::string_view subject, std::string_view date) {
  return "Es wurde eine neue Benachrichtigung gefunden:\r\n\r\nThema: " + std::string(subject) + "\r\nDatum: " +
         std::string(date) + "\r\n\r\nWollen Sie jetzt gleich die Benachrichtigung anzeigen?";
}

bool checkNews() {
  const std::string update = CHECKPATH(globalString(key::CUPDATEPFAD));
  const std::optional<net::RemoteAddress> address = net::splitRemoteAddress(updateServer() + kNewsFolder);
  MYHTTP2 http("Internetupdate");
  if (!address || !http.CONNECTREMOTE(address->server)) return false;
  const std::string local = update + kNewsFile;
  std::error_code ec;
  // An earlier copy has to go first, because the file's presence after the download is the only
  // sign that it succeeded.
  if (platform::fileExists(local)) std::filesystem::remove(platform::nativePath(local), ec);
  http.SETCURDIR(address->folder);
  http.GETFILE(kNewsFile, local, false);
  // No news file counts as a finished check; only an unusable address or a failed connection gives
  // false.
  if (!platform::fileExists(local)) return true;

  const int64_t serverId = iniInt(local, kSection, "ID", 0);
  const std::string date = newsText(iniString(local, kSection, "Datum"));
  const std::string subject = newsText(iniString(local, kSection, "Thema"));
  const std::string settings = editionIniFile();
  const int64_t storedId = iniInt(settings, kSection, "ID", 0);
  // Any difference counts as new, also a lower server ID. A missing ID reads as 0 on both sides,
  // so nothing is asked when neither has one.
  if (serverId == storedId) return true;
  if (ASKCHOICE(newsQuestion(subject, date), "Abfrage", 1)) {
    // Stored only after a yes; after a no the same news is offered again at the next check. A
    // failed write is reported, but the page still opens.
    const platform::Status written = iniWriteInt(settings, kSection, "ID", serverId);
    if (!written)
      SHOWATTENTION("Die Nummer der Benachrichtigung konnte nicht gespeichert werden.\r\n" + written.message(),
                    "Bitte beachten!");
    openWebPage(WebHost::MakersServer, kNewsPagePath);
  }
  return true;
}

Usual CHECKXQNACHRICHTEN(WINSHELL&) { return checkNews() ? Usual() : Usual(false); }

StepOutcome newsStep(StepContext&) {
  // The result is dropped on purpose of the step's fixed outcome: start-up goes on even when the
  // server cannot be reached.
  checkNews();
  return StepOutcome::Continue;
}

Usual GETXQFEEDS(WINSHELL&) {
  // Opens the page without comparing or storing an ID, so a later checkNews can still offer the
  // same news.
  openWebPage(WebHost::MakersServer, kNewsPagePath);
  return Usual();
}

}  // namespace mv
