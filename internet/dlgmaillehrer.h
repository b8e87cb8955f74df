// DLGMAILLEHRER: "Mail-Empfänger", a grid over "Lehrer_Mail.dbf" of the data folder with the columns
// "Ausgewählt" (a check box written into AUSWAHL), "Zuname", "Vorname" and "Mail-Adresse".
// Every change of a tick is made under the row's lock: a tick in the grid, and each row of
// "Alle auswählen" (ticks the rows with an address; "Fehlende Mail-Adressen: " + n) and "Alle abwählen".
// A row held at another workstation stays as it is and is counted in "Nicht geändert (in Bearbeitung an
// einem anderen Arbeitsplatz): " + n. A missing table leaves the grid empty.
#pragma once

#include <memory>
#include <optional>

#include "data/dblehrer_mail_vo.h"
#include "internet/dlgmaillehrer_vo.h"
#include "platform/gui/bbrowser.h"

namespace mv {

class DLGMAILLEHRER : public DLGMAILLEHRER_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DLGMAILLEHRER(platform::gui::WINDOW* owner);
  ~DLGMAILLEHRER() override;

  void POSTINIT() override;
  void PSHALL();
  void PSHNONE();
  void PSHOK();

  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;

  // The table shown (null when it could not be opened).
  DBLEHRER_MAIL* table() const { return table_.get(); }

 private:
  // Sets AUSWAHL of every row for which tick gives a value, each under its lock; the rows held
  // elsewhere are counted.
  template <class Tick>
  int tickAll(Tick tick);
  void tellBusy(int rows);

  std::unique_ptr<DBLEHRER_MAIL> table_;
  int64_t locked_ = 0;  // the record locked for a tick in the grid
};

}  // namespace mv
