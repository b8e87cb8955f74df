// DTWFREEBROWSER: the maintenance helper's free table access, one table of the data folder in an
// editable grid (logical fields as check boxes, a record selector, rows alternating between two
// brushes). The grid closes the table when the window goes.
// A workstation of the program may work on the same table: a cell is edited only under its record's
// lock, taken as the editor opens and given back when the edit is stored or abandoned; a record that
// another program holds is refused with a message and the cell is not opened.
#pragma once

#include <memory>
#include <optional>

#include "platform/gui/bbrowser.h"
#include "platform/table/dbserver.h"
#include "tools/maintenance/dtwfreebrowser_vo.h"

namespace mv {

// The background of every other row.
platform::gui::COLOR freeBrowserRowColour();

class DTWFREEBROWSER : public DTWFREEBROWSER_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DTWFREEBROWSER(platform::gui::WINDOW* owner);
  ~DTWFREEBROWSER() override;

  // USE: binds the table to the grid (the window takes it over and closes it when it goes).
  bool USE(std::unique_ptr<platform::DBSERVER> server);
  platform::gui::BBROWSER& GRID() { return BROWSER(); }
  platform::DBSERVER* server() const { return server_.get(); }
  // The record whose lock the open editor holds; 0 when none.
  int64_t lockedRecord() const { return locked_; }

  void PSHCLOSE();
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;

 private:
  void giveBackLock();

  std::unique_ptr<platform::DBSERVER> server_;
  int64_t locked_ = 0;
};

}  // namespace mv
