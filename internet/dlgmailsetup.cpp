// The mail settings dialog (see dlgmailsetup.h).
#include "internet/dlgmailsetup.h"

#include <QLineEdit>

#include "controls/inifile.h"
#include "core/messages/messages.h"
#include "core/settings/secrets.h"
#include "internet/mail_sending.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;

namespace {

// The choices of "Verschlüsselung"; the first is "by the port" (nothing stored).
const char* const kSecurityChoices[] = {"", "SSL", "STARTTLS", "Keine"};

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

DLGMAILSETUP::DLGMAILSETUP(platform::gui::WINDOW* owner) : DLGMAILSETUP_VO(owner) {
  handle("PSHTESTMAIL", &DLGMAILSETUP::PSHTESTMAIL);
  handle("PSHSAVE", &DLGMAILSETUP::PSHSAVE);
  handle("PSHCANCEL", &DLGMAILSETUP::PSHCANCEL);
  const MailAccount a = readMailAccount();
  // Kept for two uses: password() falls back on it for the test mail, and PSHSAVE can store it
  // again in the sealed form.
  storedPassword_ = a.password;
  SLEMAIL1().TEXTVALUE(q(a.host));
  SLEMAIL2().TEXTVALUE(q(a.user));
  SLEMAIL4().TEXTVALUE(q(a.address));
  SLEMAIL5().TEXTVALUE(q(a.portText));
  SLEMAIL6().TEXTVALUE(q(a.adminName));
  // The stored password is never shown: the edit stays empty and says that one is kept.
  SLEMAIL3().TEXTVALUE(QString());
  if (!a.password.empty()) SLEMAIL3().lineEdit()->setPlaceholderText(QString::fromUtf8("(gespeichert)"));
  CBSICHERHEIT().ADDITEM(QString::fromUtf8("nach Port (465: SSL, sonst STARTTLS)"));
  for (int i = 1; i < 4; ++i) CBSICHERHEIT().ADDITEM(QString::fromUtf8(kSecurityChoices[i]));
  // List entries count from 1 and kSecurityChoices from 0, so "STARTTLS" at index 2 is entry 3. An
  // empty or unknown stored value matches nothing and leaves entry 1, the choice by port.
  int chosen = 1;
  for (int i = 1; i < 4; ++i)
    if (platform::UPPER(a.security) == platform::UPPER(kSecurityChoices[i])) chosen = i + 1;
  CBSICHERHEIT().SELECTITEM(chosen);
}

std::string DLGMAILSETUP::field(platform::gui::SINGLELINEEDIT& edit) { return ALLTRIM(edit.TEXTVALUE().toStdString()); }

// The typed text goes to addSecret before the test mail is sent, as an error text of that mail is
// shown through maskSecrets.
std::string DLGMAILSETUP::password() {
  const std::string typed = ALLTRIM(SLEMAIL3().TEXTVALUE().toStdString());
  addSecret(typed);
  return typed.empty() ? storedPassword_ : typed;
}

// The reverse of the selection in the constructor: entry 3 gives index 2, "STARTTLS". Entry 1 or
// no selection gives the empty text.
std::string DLGMAILSETUP::security() {
  const int item = CBSICHERHEIT().CURRENTITEMNO();
  return item >= 2 && item <= 4 ? kSecurityChoices[item - 1] : "";
}

// The account is built from the fields alone and nothing is written, so values can be tried before
// PSHSAVE stores them.
void DLGMAILSETUP::PSHTESTMAIL() {
  MailAccount a;
  a.host = field(SLEMAIL1());
  a.user = field(SLEMAIL2());
  a.password = password();
  a.address = field(SLEMAIL4());
  a.portText = field(SLEMAIL5());
  a.adminName = field(SLEMAIL6());
  a.security = security();
  // The fields the test mail needs, in the order of their captions; without log-in ("Keine") the
  // password is not needed, the user name still is, as the sender's address.
  const bool withLogin = mailSecurity(a.security, mailPortValue(a.portText)) != net::SmtpSecurity::None;
  // Each row ties a caption to its edit, so that one pass can both list the empty fields and find
  // the first one for the focus.
  struct Needed {
    const char* caption;
    bool empty;
    platform::gui::SINGLELINEEDIT& edit;
  };
  const Needed needed[] = {{"SMTP-Host", a.host.empty(), SLEMAIL1()},
                           {"SMTP-Port", a.portText.empty(), SLEMAIL5()},
                           {"SMTP-Benutzername / Mail-Adresse Merovista-Admin", a.user.empty(), SLEMAIL2()},
                           {"SMTP-Passwort", withLogin && a.password.empty(), SLEMAIL3()},
                           {"Empfänger TestMail", a.address.empty(), SLEMAIL4()}};
  std::string missing;
  platform::gui::SINGLELINEEDIT* first = nullptr;
  int count = 0;
  for (const Needed& n : needed) {
    if (!n.empty) continue;
    // The old value of count decides on the comma: the first name gets none, later ones do. After
    // two empty fields count is 2, which also selects the plural "Leer sind: ".
    missing += std::string(count++ ? ", " : "") + "„" + n.caption + "“";
    if (!first) first = &n.edit;
  }
  if (first) {
    SHOWATTENTION("Es müssen alle Felder ausgefüllt sein!\r\n" + std::string(count > 1 ? "Leer sind: " : "Leer ist: ") +
                      missing + ".",
                  "Hinweis");
    first->SETFOCUS();
    return;
  }
  if (!mailLayerAvailable()) {
    showMailLayerMissing();
    return;
  }
  // The number must be derived from the text before smtpSettings takes the account.
  a.port = mailPortValue(a.portText);
  net::SmtpMailMan man = mailManager(smtpSettings(a));
  net::SmtpEmail mail;
  mail.Subject = "Merovista: TestMail ";
  mail.Body = "Testmail aus Merovista";
  mail.AddTo("Merovista-Admin", a.address);
  mail.From = a.user;
  mail.FromName = mailSenderName(a);
  // Sending and closing are judged apart: if the close fails, the mail has already gone out, so
  // the box speaks of the connection and the error text below is reserved for a failed send.
  if (man.SendEmail(mail) == 1) {
    if (man.CloseSmtpConnection() == 1) {
      SHOWINFO("Testmail wurde versandt.", "Info");
    } else {
      SHOWATTENTION("Connection to SMTP Server not closed");
    }
    return;
  }
  SHOWATTENTION(maskSecrets(man.LastErrorText()));
}

void DLGMAILSETUP::PSHSAVE() {
  const INIFILE ini(mailSettingsFile());
  const std::string host = field(SLEMAIL1());
  const std::string user = field(SLEMAIL2());
  const std::string typed = ALLTRIM(SLEMAIL3().TEXTVALUE().toStdString());
  const std::string address = field(SLEMAIL4());
  const int port = mailPortValue(field(SLEMAIL5()));
  // s holds the first failure. Once it is set, write and the other steps do nothing, so the
  // message at the end names the original cause; keys written before it stay written.
  platform::Status s = platform::Status::ok();
  auto write = [&](const char* key, const std::string& value) {
    if (s) s = ini.WRITESTRING("Mail", key, value);
  };
  if (!host.empty()) write("Host", host);
  if (!user.empty()) write("User", user);
  // Port 0 counts as not given and leaves the stored port as it is.
  if (port != 0 && s) s = ini.WRITEINT("Mail", "Port", port);
  if (!typed.empty() && s) {
    addSecret(typed);
    s = storeMailPassword(typed);
    if (!s) {
      SHOWATTENTION("Das Passwort kann nicht gespeichert werden: In Installation.ini fehlt der Mail-Schlüssel.", "Hinweis");
      // The password failure has had its own box, so the status is reset; otherwise the settings
      // that follow would not be written.
      s = platform::Status::ok();
    }
  } else if (!storedPassword_.empty() && !ini.GETSTRING("Mail", "PW").starts_with("S1:") && s) {
    // A password still in the old scrambled form is sealed now; without the key it stays as it was.
    (void)storeMailPassword(storedPassword_);
  }
  if (!address.empty()) write("Adresse", address);
  // Unlike the address, an empty name is written too, so clearing the field clears the setting.
  write("AdminName", field(SLEMAIL6()));
  // The empty text is written as well, which is how going back to the choice by port replaces an
  // earlier "SSL".
  write("Sicherheit", security());
  // After a failure the dialog stays open with its entries, so the user can try again.
  if (!s) {
    SHOWATTENTION("Die Einstellungen können nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
    return;
  }
  ENDDIALOG(1);
}

void DLGMAILSETUP::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
