// Mail sending (see mail_sending.h).
#include "internet/mail_sending.h"

#include <sodium.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "controls/inifile.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/secrets.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::Status;
using platform::Usual;

namespace {

// Turns stored mail settings into one SMTP exchange per call and keeps the account password
// encrypted in the settings file. The teachers' route runs from readMailAccount through
// smtpSettings to CHILKATSENDLEHRERMAIL; the general route builds its settings from the
// installation's values and logs failed sends in a table. Both meet in mailManager, which also
// registers the password for masking and so must run before an error text is logged. A
// process-wide test override, unset by default, can change trust and time-outs there or make the
// SMTP layer count as missing.
constexpr std::string_view kSealed = "S1:";

// Holds nullopt until a test sets it. The returned reference is to one static object, so
// setMailTransportForTesting changes what later calls of mailLayerAvailable and mailManager see.
std::optional<MailTransportForTesting>& testTransport() {
  static std::optional<MailTransportForTesting> t;
  return t;
}

// Gives the raw key only for exactly two hex digits per key byte, after outer blanks are dropped;
// a shorter or longer text is refused rather than padded or cut.
std::optional<std::vector<unsigned char>> keyBytes(std::string_view keyHex) {
  const std::string hex = ALLTRIM(keyHex);
  if (hex.size() != 2 * crypto_secretbox_KEYBYTES) return std::nullopt;
  std::vector<unsigned char> key(crypto_secretbox_KEYBYTES);
  size_t length = 0;
  // Without an end pointer sodium_hex2bin fails on the first character that is no hex digit, so a
  // text of the right length but with a stray letter is refused too.
  if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
      length != key.size())
    return std::nullopt;
  return key;
}

}  // namespace

// Accumulation stops once the value reaches 100000, so a long run of digits cannot overflow:
// "587x" gives 587, "1234567" gives 123456. This bounds the number but does not check it against
// the range of ports.
int mailPortValue(std::string_view text) {
  const std::string t = ALLTRIM(text);
  long value = 0;
  size_t i = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && value < 100000) value = value * 10 + (t[i++] - '0');
  return static_cast<int>(value);
}

std::string mailSettingsFile() { return CHECKPATH(globalString(key::CINIPFAD)) + std::string(kMerovistaIni); }

std::optional<std::string> sealMailPassword(std::string_view password, std::string_view keyHex) {
  const auto key = keyBytes(keyHex);
  // sodium_init gives 1 when the library is already set up, so only a negative result is a
  // failure; it must come before the random nonce is drawn.
  if (!key || sodium_init() < 0) return std::nullopt;
  // Layout: 24 bytes nonce, 16 bytes authentication tag, then as many encrypted bytes as the
  // password has. openMailPassword relies on this order.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
  // A fresh nonce for each sealing: the same key must not be used twice with one nonce, and
  // sealing the same password again gives a different text.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(password.data()),
                        password.size(), box.data(), key->data());
  // The encoded length counts the closing NUL, which is cut off again below. An 8-character
  // password makes 48 bytes, hence a buffer of 65 and a text of 64 characters.
  std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(std::strlen(text.c_str()));
  return std::string(kSealed) + text;
}

std::string openMailPassword(std::string_view stored, std::string_view unscrambled, std::string_view keyHex) {
  // The prefix alone decides the form. A sealed value that fails to open gives "" and is not tried
  // as the old form.
  if (stored.starts_with(kSealed)) {
    const auto key = keyBytes(keyHex);
    if (!key || sodium_init() < 0) return {};
    const std::string_view text = stored.substr(kSealed.size());
    // Base64 decodes to fewer bytes than it has characters, so the text's own length is room
    // enough; the real count arrives in length.
    std::vector<unsigned char> box(text.size());
    size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
      return {};
    // The length test above keeps this unsigned subtraction from wrapping round: 48 decoded bytes
    // leave 8 for the password, exactly 40 leave an empty one.
    std::string password(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before anything is decrypted, so a wrong key or a changed byte ends in ""
    // and not in garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, box.data(), key->data()) != 0)
      return {};
    return password;
  }
  // The old form: password + filler; a value shorter than the filler (edited by hand) holds none.
  if (unscrambled.size() <= kMailPasswordFiller) return {};
  // Cuts the filler from the end: 108 unscrambled characters give the first 8.
  return std::string(unscrambled.substr(0, unscrambled.size() - kMailPasswordFiller));
}

Status storeMailPassword(std::string_view password) {
  // Sealing comes before the settings file is opened for writing, so an unusable key leaves the
  // stored "PW" as it was.
  const auto sealed = sealMailPassword(password, installationSettings().mailKey);
  if (!sealed) return Status::error("In Installation.ini fehlt der Mail-Schlüssel.");
  return INIFILE(mailSettingsFile()).WRITESTRING("Mail", "PW", *sealed);
}

MailAccount readMailAccount() {
  const INIFILE ini(mailSettingsFile());
  MailAccount a;
  a.host = ALLTRIM(ini.GETSTRING("Mail", "Host"));
  a.portText = ALLTRIM(ini.GETSTRING("Mail", "Port"));
  a.port = mailPortValue(a.portText);
  a.user = ALLTRIM(ini.GETSTRING("Mail", "User"));
  const std::string stored = ini.GETSTRING("Mail", "PW");
  // Kept apart from the password itself, so that a stored value that cannot be opened differs from
  // none stored: both have an empty password, but only the first sets this flag.
  a.passwordStored = !stored.empty();
  if (a.passwordStored) {
    // Only the old form is unscrambled; a sealed value goes to openMailPassword as it stands.
    const std::string old = stored.starts_with(kSealed) ? std::string() : ini.GETSTRINGCRYPT("Mail", "PW");
    a.password = ALLTRIM(openMailPassword(stored, old, installationSettings().mailKey));
    addSecret(a.password);
  }
  a.address = ALLTRIM(ini.GETSTRING("Mail", "Adresse"));
  a.adminName = ALLTRIM(ini.GETSTRING("Mail", "AdminName"));
  a.security = ALLTRIM(ini.GETSTRING("Mail", "Sicherheit"));
  return a;
}

net::SmtpSecurity mailSecurity(std::string_view security, int port) {
  // Compared in capitals, so the stored "Keine" matches "KEINE". An empty or unknown word falls
  // through to the port's default.
  const std::string s = platform::UPPER(ALLTRIM(security));
  if (s == "SSL") return net::SmtpSecurity::Ssl;
  if (s == "STARTTLS") return net::SmtpSecurity::StartTls;
  if (s == "KEINE") return net::SmtpSecurity::None;
  return net::defaultSecurityForPort(port);
}

std::string mailSenderName(const MailAccount& account) {
  return account.adminName.empty() ? std::string(kDefaultMailSender) : account.adminName;
}

SmtpSettings smtpSettings(const MailAccount& account) {
  return {account.host, account.user, account.password, account.port, mailSecurity(account.security, account.port)};
}

bool mailLayerAvailable() {
  // The override can only take the layer away; with available set, the real check below still
  // decides.
  if (testTransport() && !testTransport()->available) return false;
  return net::SmtpMailMan::available();
}

void showMailLayerMissing() {
  SHOWATTENTION("Die Chilkat-DLL wurde nicht gefunden!\r\n\r\nDieser Menüpunkt kann nicht ausgeführt werden!", "Info");
}

net::SmtpMailMan mailManager(const SmtpSettings& settings) {
  net::SmtpMailMan m;
  m.SmtpHost = settings.host;
  m.SmtpUsername = settings.user;
  m.SmtpPassword = settings.password;
  m.SmtpPort = settings.port;
  m.security = settings.security;
  // Done for every manager, so a password that did not come through readMailAccount, such as the
  // no-reply one, is masked as well.
  addSecret(settings.password);
  if (testTransport()) {
    m.caFile = testTransport()->caFile;
    m.connectTimeoutSeconds = testTransport()->connectTimeoutSeconds;
    m.mailTimeoutSeconds = testTransport()->mailTimeoutSeconds;
  }
  return m;
}

void setMailTransportForTesting(std::optional<MailTransportForTesting> transport) { testTransport() = std::move(transport); }

bool CHILKATSENDLEHRERMAIL(std::string_view subject, std::string_view body, const MailRecipient& recipient,
                           const SmtpSettings& settings, std::string_view senderName) {
  if (!mailLayerAvailable()) {
    showMailLayerMissing();
    return false;
  }
  net::SmtpMailMan man = mailManager(settings);
  net::SmtpEmail mail;
  mail.Subject = std::string(subject);
  mail.Body = std::string(body);
  // The login name serves as the sender address here; the account's address field is not used for
  // sending.
  mail.From = settings.user;
  mail.FromName = std::string(senderName);
  mail.AddTo(recipient.name, recipient.address);
  // The result is fixed before the connection is closed: a failed close shows a warning but does
  // not turn an accepted mail into a failed one.
  const bool sent = man.SendEmail(mail) == 1;
  if (man.CloseSmtpConnection() != 1) SHOWATTENTION("Connection to SMTP Server not closed");
  return sent;
}

namespace {

// Appends the failed general mail to "MailFehler.dbf", making folder and table when missing. The error
// text is masked of every secret and put on one line.
void logMailFailure(std::string_view name, std::string_view address, std::string error) {
  // An empty folder name switches the log off. No separator is added when the table name is joined
  // on below, so the folder must end with one.
  const std::string folder = mailErrorFolder();
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(platform::nativePath(folder), ec);
  const std::string file = folder + std::string(mailErrorTable());
  if (!platform::fileExists(file)) {
    if (!platform::DBSERVER::DBCREATE(file, {{"DATUM", 'D', 8, 0, ""},
                                             {"SCHULE", 'C', 60, 0, ""},
                                             {"MAIL", 'C', 100, 0, ""},
                                             {"FEHLER", 'C', 254, 0, ""}}))
      return;
  }
  // error is the function's own copy. Each line-break character becomes one blank, so "\r\n"
  // leaves two.
  for (char& c : error)
    if (c == '\r' || c == '\n') c = ' ';
  // The log table has no declaration of its own; it is written by name here, its one writer.
  platform::DBSERVER t(file, true);
  if (!t.USED() || !t.APPEND()) return;
  // The log is kept as far as it can be: its caller reports the failed mail itself, so a log entry
  // that cannot be written whole adds nothing the user could act on.
  platform::Status s = t.FIELDPUT("DATUM", Usual(platform::TODAY()));
  // Each field is written only while the ones before it succeeded; the first failure skips the
  // rest, and the table is closed either way.
  if (s) s = t.FIELDPUT("SCHULE", Usual(std::string(name)));
  if (s) s = t.FIELDPUT("MAIL", Usual(std::string(address)));
  if (s) (void)t.FIELDPUT("FEHLER", Usual(ALLTRIM(maskSecrets(error))));
  (void)t.CLOSE();
}

}  // namespace

bool CHILKATSENDMAILALLGEMEIN(std::string_view subject, std::string_view body, std::string_view name,
                              std::string_view address, std::string_view attachment) {
  if (!mailLayerAvailable()) {
    showMailLayerMissing();
    return false;
  }
  const InstallationSettings inst = installationSettings();
  // "NoReplyServer" is a host name, optionally with ":" and a port (the default port otherwise).
  std::string host = inst.noReplyServer;
  int port = 0;
  // Splits only when there is exactly one colon: "smtp:587" gives host "smtp" and port 587. With
  // several colons, as in a bare IPv6 address, the whole text stays the host and the port stays 0.
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(':') == colon) {
    // The port has to be read before the next line erases the colon and all behind it.
    port = mailPortValue(host.substr(colon + 1));
    host.erase(colon);
  }
  SmtpSettings settings{host, inst.noReplyAddress, inst.noReplyPassword, port, net::defaultSecurityForPort(port)};
  net::SmtpMailMan man = mailManager(settings);
  net::SmtpEmail mail;
  mail.Subject = std::string(subject);
  mail.Body = std::string(body);
  mail.From = inst.noReplyAddress;
  if (!attachment.empty()) {
    if (platform::fileExists(attachment)) {
      mail.AddFileAttachment(platform::nativePath(attachment).string());
    } else {
      SHOWATTENTION("Anhang " + std::string(attachment) + " nicht vorhanden", "Warnung");
    }
  }
  mail.AddTo(name, address);
  // Tests the installation's own values, not the split host. An incomplete mailbox is logged like
  // a failed send, without contacting a server.
  if (inst.noReplyServer.empty() || inst.noReplyAddress.empty() || inst.noReplyPassword.empty()) {
    logMailFailure(name, address, "In Installation.ini fehlt das Postfach (NoReplyServer, NoReplyAdresse, NoReplyPasswort).");
    return false;
  }
  if (man.SendEmail(mail) == 1) {
    if (man.CloseSmtpConnection() != 1) SHOWATTENTION("Connection to SMTP Server not closed");
    return true;
  }
  // The error text comes from the same manager that tried the send, so it must be read while that
  // object exists; logMailFailure masks it.
  logMailFailure(name, address, man.LastErrorText());
  return false;
}

}  // namespace mv
