// DLGMAIL: "Mailversand", one message sent as a separate mail to every teacher ticked in
// "Lehrer_Mail.dbf" of the data folder, through the school's SMTP account ([Mail] of "Merovista.ini",
// read at every send). CHECKANZAHL counts the ticked rows (0 when the table is missing); "Empfänger"
// opens the recipient grid (DLGMAILLEHRER) and counts again; "Einrichten" opens DLGMAILSETUP;
// "Versenden" sends and reports how many went out and how many did not; "Schließen" ends with 1.
// A row whose address is no plain addr-spec gets no attempt and counts as not sent. Without a server
// in [Mail] "Host", "Versenden" sends nothing and says that the server is missing (kNoMailServerText).
#pragma once

#include <string>
#include <string_view>

#include "internet/dlgmail_vo.h"

namespace mv {

inline constexpr std::string_view kNoMailServerText =
    "Es ist noch kein Mailserver (SMTP) eingerichtet.\r\n"
    "Bitte tragen Sie den Postausgangsserver zuerst unter \"Einrichten\" ein.";

class DLGMAIL : public DLGMAIL_VO {
 public:
  explicit DLGMAIL(platform::gui::WINDOW* owner);

  void CHECKANZAHL();
  void PSHSENDTO();
  void PSHMAILSETUP();
  void PSHSEND();
  void PSHCLOSE();
  std::string BETREFF() const;
  std::string NACHRICHT() const;

  // The selected count of the last CHECKANZAHL.
  int selectedCount() const { return selected_; }

 private:
  int selected_ = 0;
};

// WINSHELL:MAILVERSAND: DLGMAIL over the shell, modal; refused outside administrator mode.
class WINSHELL;
void MAILVERSAND(WINSHELL& shell);

}  // namespace mv
