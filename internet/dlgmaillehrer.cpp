// The recipient grid of the mail to teachers (see dlgmaillehrer.h).
#include "internet/dlgmaillehrer.h"

#include "core/messages/messages.h"
#include "data/dblehrer_mail_vo.h"
#include "data/school_files.h"
#include "datacheck/step_tables.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Symbol;

// The constructor binds the buttons; the table is opened in POSTINIT, so the handlers and the
// destructor must cope with a null table_.
DLGMAILLEHRER::DLGMAILLEHRER(gui::WINDOW* owner) : DLGMAILLEHRER_VO(owner) {
  handle("PSHALL", &DLGMAILLEHRER::PSHALL);
  handle("PSHNONE", &DLGMAILLEHRER::PSHNONE);
  handle("PSHOK", &DLGMAILLEHRER::PSHOK);
  CAPTION(QString::fromUtf8("Mail-Empfänger"));
}

DLGMAILLEHRER::~DLGMAILLEHRER() {
  // The grid must let go of the table first, as it would otherwise keep a pointer to an object
  // that is about to be destroyed.
  BBROWSER1().USE(nullptr);
  // Every tick was stored (or its failure told) when its cell was left; the close has nothing to write.
  if (table_) (void)table_->CLOSE();
}

void DLGMAILLEHRER::POSTINIT() {
  DLGMAILLEHRER_VO::POSTINIT();
  table_ = openDeclaredTable<DBLEHRER_MAIL>(dataFolder() + std::string(teacherMailTable()));
  if (!table_) return;  // missing or unreadable: the grid stays empty
  table_->GOTOP();
  gui::BBROWSER& grid = BBROWSER1();
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  // The order of these fields fixes the column numbers used below and in CELLEDIT, where column 1
  // is the tick.
  if (!grid.USE(table_.get(), {"AUSWAHL", "ZUNAME", "VORNAME", "EMAIL"})) return;
  const char* const captions[] = {"Ausgewählt", "Zuname", "Vorname", "Mail-Adresse"};
  // Grid columns count from 1 and the captions from 0, so column 4 takes captions[3].
  for (int i = 1; i <= 4; ++i) {
    gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(i);
    c->CAPTION(QString::fromUtf8(captions[i - 1]));
    c->EDITABLE(i == 1);
  }
  grid.GETOPENCOLUMN(1)->WIDTH(70);
  grid.GETOPENCOLUMN(1)->DATAVIEW().alignment = gui::ALIGNCENTER;
  grid.EDITABLE(true);
  grid.AUTOWIDTHCOLUMN(4);
  grid.REFRESH();
}

// Opening a cell takes the row's lock and both ways of ending the edit give it back, with locked_
// carrying the record number between the two events. False refuses the edit; other stages get no
// answer from here.
std::optional<bool> DLGMAILLEHRER::CELLEDIT(gui::CellEditEvent& event) {
  if (!table_) return false;
  switch (event.EDITMODE) {
    case gui::EDITSTAGE_OPEN:
      if (event.column != 1) return false;
      if (!table_->RLOCK(table_->RECNO())) {
        tellBusy(1);
        return false;
      }
      // The number is kept so that the end of the edit unlocks this same record, wherever the
      // table stands by then.
      locked_ = table_->RECNO();
      return true;
    case gui::EDITSTAGE_WRITTEN:
    case gui::EDITSTAGE_ABANDONED:
      // The tick reaches the file as its lock is given back.
      if (locked_ > 0 && !table_->UNLOCK(locked_))
        SHOWATTENTION("Die Auswahl konnte nicht gespeichert werden.\r\n" + table_->STATUS().message(), "Hinweis");
      // Cleared even after a failed unlock, so that a later end event does not try the same record
      // again.
      locked_ = 0;
      return true;
    default:
      return std::nullopt;
  }
}

template <class Tick>
int DLGMAILLEHRER::tickAll(Tick tick) {
  int busy = 0;
  // The grid is not told of the moves and writes of the loop; RESETNOTIFICATION must follow on
  // every way out, before the grid is refreshed.
  table_->SUSPENDNOTIFICATION();
  for (table_->GOTOP(); !table_->EOF(); table_->SKIP()) {
    const std::optional<bool> value = tick(*table_);
    if (!value) continue;
    const int64_t recno = table_->RECNO();
    if (!table_->RLOCK(recno)) {
      ++busy;
      continue;
    }
    table_->AUSWAHL(*value);
    // The value reaches the file with the unlock, so a row whose unlock fails counts as not
    // changed.
    if (!table_->UNLOCK(recno)) ++busy;
  }
  table_->RESETNOTIFICATION();
  BBROWSER1().REFRESH();
  BBROWSER1().GOTOP();
  return busy;
}

void DLGMAILLEHRER::tellBusy(int rows) {
  if (rows > 0) SHOWINFO("Nicht geändert (in Bearbeitung an einem anderen Arbeitsplatz): " + std::to_string(rows), "Info");
}

void DLGMAILLEHRER::PSHALL() {
  if (!table_) return;
  int missing = 0;
  // Rows without an address return no value, so tickAll neither locks nor changes them and an
  // existing tick there stays.
  const int busy = tickAll([&missing](DBLEHRER_MAIL& t) -> std::optional<bool> {
    if (ALLTRIM(t.EMAIL()).empty()) {
      ++missing;
      return std::nullopt;
    }
    return true;
  });
  if (missing > 0) SHOWINFO("Fehlende Mail-Adressen: " + std::to_string(missing), "Info");
  tellBusy(busy);
}

void DLGMAILLEHRER::PSHNONE() {
  if (!table_) return;
  tellBusy(tickAll([](DBLEHRER_MAIL&) -> std::optional<bool> { return false; }));
}

void DLGMAILLEHRER::PSHOK() {
  if (table_) BBROWSER1().GOTOP();
  ENDDIALOG(1);
}

}  // namespace mv
