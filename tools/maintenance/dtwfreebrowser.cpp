// The free table access window (see dtwfreebrowser.h).
#include "tools/maintenance/dtwfreebrowser.h"

#include "core/messages/messages.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

// Shows one table in an editable grid and guards each cell edit with a record lock. USE takes
// ownership of the table and binds it; CELLEDIT then locks the record when an editor opens and
// unlocks it when the edit ends. locked_ links these steps, so replacing the table or destroying
// the window first goes through giveBackLock.
gui::COLOR freeBrowserRowColour() { return gui::COLOR(197, 240, 255); }

DTWFREEBROWSER::DTWFREEBROWSER(gui::WINDOW* owner) : DTWFREEBROWSER_VO(owner) {
  handle("PSHCLOSE", &DTWFREEBROWSER::PSHCLOSE);
  gui::BBROWSER& grid = BROWSER();
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.CURRENTMODE(Symbol("CELL"));
  grid.ENABLESELECTOR(true);
  grid.AUTOEDIT(Symbol("EXCEL"));
  grid.EDITABLE(true);
  grid.AUTOCLOSE(false);  // the window holds the table and closes it after the grid let it go
  grid.BACKGROUNDLIST({gui::BRUSH(freeBrowserRowColour()), gui::BRUSH(gui::COLOR(7))});
}

DTWFREEBROWSER::~DTWFREEBROWSER() {
  giveBackLock();
  // The grid must let go of the table here, while server_ still exists; members are destroyed only
  // after this body.
  BROWSER().USE(nullptr);
}

bool DTWFREEBROWSER::USE(std::unique_ptr<platform::DBSERVER> server) {
  giveBackLock();
  BROWSER().USE(nullptr);
  // Lock and grid are released first, because this assignment destroys the previous table.
  server_ = std::move(server);
  if (!server_) return false;
  if (!BROWSER().USE(server_.get())) return false;
  for (gui::BDATACOLUMN* c : BROWSER().COLUMNOPENLIST()) c->EDITABLE(true);
  BROWSER().GOTOP();
  return true;
}

void DTWFREEBROWSER::PSHCLOSE() { CLOSE(); }

void DTWFREEBROWSER::giveBackLock() {
  if (locked_ > 0 && server_ && server_->USED()) (void)server_->UNLOCK(locked_);
  // Cleared even if unlocking failed or the table was already closed, so no stale record number is
  // unlocked later.
  locked_ = 0;
}

std::optional<bool> DTWFREEBROWSER::CELLEDIT(gui::CellEditEvent& event) {
  if (!server_ || !server_->USED()) return false;
  switch (event.EDITMODE) {
    case gui::EDITSTAGE_OPEN: {
      // A lock left from an earlier editor goes first, so this window holds at most one.
      giveBackLock();
      const int64_t recno = server_->RECNO();
      if (!server_->RLOCK(recno)) {
        SHOWATTENTION("Der Datensatz " + std::to_string(recno) +
                          " wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\nBitte versuchen Sie es später noch einmal.",
                      "Freier Zugriff");
        return false;
      }
      locked_ = recno;
      return true;
    }
    case gui::EDITSTAGE_WRITTEN:
    case gui::EDITSTAGE_ABANDONED:
      giveBackLock();
      return true;
    default:
      return std::nullopt;
  }
}

}  // namespace mv
