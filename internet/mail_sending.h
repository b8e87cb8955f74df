// Mail sending: the school's SMTP account of section [Mail] of "Merovista.ini", its password at rest,
// and the two functions that send one mail each over the SMTP layer (platform/net/smtp_client.h):
// CHILKATSENDLEHRERMAIL (the school's account, for the mail to teachers) and CHILKATSENDMAILALLGEMEIN
// (the maker's no-reply mailbox of "Installation.ini", logging every failure in "MailFehler.dbf").
//
// What it keeps sound:
//  - The password is stored only sealed: "PW" = "S1:" + base64 of nonce and crypto_secretbox_easy under
//    [Installation] "MailSchluessel" of "Installation.ini" (64 hex digits). A value in the old scrambled
//    form (the password and a 100-character filler) is still read. A password read or typed is a
//    secret of the error log (core/settings/secrets.h); no text of this module carries it.
//  - "Sicherheit" ("SSL", "STARTTLS", "Keine") chooses the transport; without it port 465 means "SSL"
//    and any other port "STARTTLS". TLS is always verified.
//  - Everything here runs on the GUI thread and blocks it for one SMTP exchange, bounded by time-outs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/smtp_client.h"
#include "platform/runtime/status.h"

namespace mv {

// The sender display name when [Mail] "AdminName" is empty.
inline constexpr std::string_view kDefaultMailSender = "MerovistaAdmin";
// Length of the filler behind the password in the old scrambled form.
inline constexpr size_t kMailPasswordFiller = 100;

// Section [Mail] of "Merovista.ini" in CINIPFAD, as read.
struct MailAccount {
  std::string host;
  std::string portText;  // as stored
  int port = 0;          // its numeric value, 0 when missing or not a number
  std::string user;
  std::string password;  // opened; "" when none is stored or it cannot be opened
  bool passwordStored = false;
  std::string address;   // recipient of the test mail
  std::string adminName; // as stored (may be empty)
  std::string security;  // "SSL", "STARTTLS", "Keine" or "" (by the port)
};

// The numeric value of a port text: its leading digits after blanks, 0 when it starts with none.
int mailPortValue(std::string_view text);
// "Merovista.ini" of CINIPFAD.
std::string mailSettingsFile();
MailAccount readMailAccount();
// The transport of a stored "Sicherheit" value and a port.
net::SmtpSecurity mailSecurity(std::string_view security, int port);
// AdminName, or "MerovistaAdmin" when it is empty.
std::string mailSenderName(const MailAccount& account);

// The password's stored form under the 64-hex-digit key; nullopt when the key is not 64 hex digits.
std::optional<std::string> sealMailPassword(std::string_view password, std::string_view keyHex);
// The password of a stored "PW" value: the sealed form under the key, or the old scrambled form
// (already unscrambled by the caller through GETSTRINGCRYPT, its filler dropped here); "" when it
// cannot be opened (wrong key, changed bytes, shorter than the filler).
std::string openMailPassword(std::string_view stored, std::string_view unscrambled, std::string_view keyHex);
// Writes "PW" sealed with the installation's key. Fails (and writes nothing) without a usable key.
platform::Status storeMailPassword(std::string_view password);

// One recipient and one account, as CHILKATSENDLEHRERMAIL takes them.
struct MailRecipient {
  std::string name;
  std::string address;
};
struct SmtpSettings {
  std::string host;
  std::string user;
  std::string password;
  int port = 0;
  net::SmtpSecurity security = net::SmtpSecurity::StartTls;
};
SmtpSettings smtpSettings(const MailAccount& account);

// Whether the SMTP layer can be used (libcurl offers smtp); shows nothing.
bool mailLayerAvailable();
// The warning for a missing SMTP layer ("Die Chilkat-DLL wurde nicht gefunden!" ..., caption "Info").
void showMailLayerMissing();
// A mail manager for the settings, with the time-outs and trust the program uses.
net::SmtpMailMan mailManager(const SmtpSettings& settings);

// Sends one mail through the school's account: true when the server accepted it. Shows nothing when the
// send fails (the caller reports); a missing SMTP layer shows its warning and gives false.
bool CHILKATSENDLEHRERMAIL(std::string_view subject, std::string_view body, const MailRecipient& recipient,
                           const SmtpSettings& settings, std::string_view senderName);
// Sends one mail through the no-reply mailbox of "Installation.ini", with an optional attachment: true
// when it went out. A failed send appends a row to "MailFehler.dbf" in mailErrorFolder() (folder and
// table made when missing); a missing attachment file is said ("Warnung") and the mail goes without it.
bool CHILKATSENDMAILALLGEMEIN(std::string_view subject, std::string_view body, std::string_view name,
                              std::string_view address, std::string_view attachment = {});

// For tests: the authorities to trust (a PEM file, "" for the system's), short time-outs, and whether
// the SMTP layer counts as present. nullopt restores the program's own.
struct MailTransportForTesting {
  std::string caFile;
  long connectTimeoutSeconds = 5;
  long mailTimeoutSeconds = 5;
  bool available = true;
};
void setMailTransportForTesting(std::optional<MailTransportForTesting> transport);

}  // namespace mv
