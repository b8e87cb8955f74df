// The message dialog of the mail to teachers (see dlgmail.h).
#include "internet/dlgmail.h"

#include <QPlainTextEdit>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "data/dblehrer_mail_vo.h"
#include "data/school_files.h"
#include "datacheck/step_tables.h"
#include "internet/dlgmaillehrer.h"
#include "internet/dlgmailsetup.h"
#include "internet/mail_sending.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;

namespace {

// CHECKANZAHL and PSHSEND each open the table afresh, so they see the ticks as stored at that
// moment. The result is null when it cannot be opened, and both callers test for that.
std::unique_ptr<DBLEHRER_MAIL> openTeacherMail() {
  return openDeclaredTable<DBLEHRER_MAIL>(dataFolder() + std::string(teacherMailTable()));
}

}  // namespace

DLGMAIL::DLGMAIL(platform::gui::WINDOW* owner) : DLGMAIL_VO(owner) {
  handle("PSHSEND", &DLGMAIL::PSHSEND);
  handle("PSHSENDTO", &DLGMAIL::PSHSENDTO);
  handle("PSHMAILSETUP", &DLGMAIL::PSHMAILSETUP);
  handle("PSHCLOSE", &DLGMAIL::PSHCLOSE);
  // Enter starts a new line; long lines are not wrapped, as they will be sent.
  MLENACHRICHT().textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);
  SLEBETREFF().TEXTVALUE(QString::fromUtf8("Merovista:"));
  CHECKANZAHL();
}

void DLGMAIL::CHECKANZAHL() {
  int count = 0;
  if (auto t = openTeacherMail()) {
    for (t->GOTOP(); !t->EOF(); t->SKIP())
      if (t->AUSWAHL()) ++count;
    (void)t->CLOSE();  // only read: nothing to write
  }
  // Without a table the count stays 0, and PSHSEND then refuses to send.
  selected_ = count;
  FTCHOSEN().CAPTION(QString::fromStdString("Ausgewählt: " + std::to_string(count)));
}

std::string DLGMAIL::BETREFF() const { return const_cast<DLGMAIL*>(this)->SLEBETREFF().TEXTVALUE().toStdString(); }
std::string DLGMAIL::NACHRICHT() const { return const_cast<DLGMAIL*>(this)->MLENACHRICHT().TEXTVALUE().toStdString(); }

void DLGMAIL::PSHSENDTO() {
  DLGMAILLEHRER recipients(this);
  recipients.SHOW();
  // The recipient dialog writes its ticks straight into the table, so the count and its caption
  // are stale until they are read again.
  CHECKANZAHL();
}

void DLGMAIL::PSHMAILSETUP() {
  DLGMAILSETUP setup(this);
  setup.SHOW();
}

void DLGMAIL::PSHSEND() {
  const std::string subject = ALLTRIM(BETREFF());
  const std::string message = ALLTRIM(NACHRICHT());
  // This tests the count of the last CHECKANZAHL; the loop below reads the ticks from the table
  // again, so the numbers in the report come from the loop and not from selected_.
  if (selected_ == 0) {
    SHOWATTENTION("Es muss mindestens 1 Empfänger ausgewählt sein!", "Hinweis");
    return;
  }
  if (subject.empty() || message.empty()) {
    SHOWINFO("Betreff und Nachricht dürfen nicht leer bleiben.", "Hinweis");
    return;
  }
  // Reading the account here lets values saved in PSHMAILSETUP count for the next send while this
  // dialog stays open.
  const MailAccount account = readMailAccount();
  // Without a server every mail would fail and the addresses would be blamed.
  if (ALLTRIM(account.host).empty()) {
    SHOWATTENTION(std::string(kNoMailServerText), "Hinweis");
    return;
  }
  const SmtpSettings settings = smtpSettings(account);
  const std::string sender = mailSenderName(account);
  int sent = 0;
  int failed = 0;
  if (auto t = openTeacherMail()) {
    // SANDUHR(0) and SANDUHR(1) bracket the loop; a new way out of it must still reach the second
    // call.
    SANDUHR(0);
    for (t->GOTOP(); !t->EOF(); t->SKIP()) {
      if (!t->AUSWAHL()) continue;
      const MailRecipient to{ALLTRIM(t->ZUNAME()) + ", " + ALLTRIM(t->VORNAME()), ALLTRIM(t->EMAIL())};
      if (CHILKATSENDLEHRERMAIL(subject, message, to, settings, sender)) {
        ++sent;
      } else {
        // A failed mail is counted and the loop goes on with the next row. With five rows ticked
        // and two failures the report names 3 sent and, in a second paragraph, 2 not sent.
        ++failed;
      }
    }
    (void)t->CLOSE();  // only read: nothing to write
    SANDUHR(1);
  }
  std::string report = "Nachricht wurde an " + std::to_string(sent) + " Empfänger versandt.";
  if (failed > 0) report += "\r\n\r\nNicht versandte Nachrichten: " + std::to_string(failed) + ".\r\nBitte Mailadressen prüfen.";
  SHOWINFO(report, "Info");
}

void DLGMAIL::PSHCLOSE() { ENDDIALOG(1); }

void MAILVERSAND(WINSHELL& shell) {
  if (!globalLogic(key::ADMIN)) {
    SHOWATTENTION("Der Mail-Versand ist nur im Administratormodus möglich.", "Hinweis");
    return;
  }
  DLGMAIL dialog(&shell);
  dialog.SHOW();
}

}  // namespace mv
