// DTWFREEBROWSER: the free table browser, one implementation for the program's administrator mode
// (FREIERZUGRIFF) and the maintenance helper's free table access (FreeBrowserStyle says what differs):
// a data window with one grid over a table the caller opened, "&Hilfe" (help at "Freier Datenzugriff")
// and "&Schließen". The grid edits the records directly, in cell mode, logic fields as check boxes, with
// the selector column, in Arial at the grid font size of the program options.
// Rules it keeps:
//  - Only in administrator mode: made without ADMIN the window refuses (createFreeBrowser).
//  - Each cell edit locks its record when the editor opens, so two workstations cannot overwrite
//    each other: a record held elsewhere shows "Datensatz im Moment in Bearbeitung!" and nothing is
//    written; the value is committed to the file once it is in the field, then the lock goes (also
//    when the edit ends without a value). A failed commit is said.
//  - The window keeps its table server; the server closes when the last holder lets it go, so two
//    browsers over one file each close only their own.
//  - Size and position are kept under "FreierZugriff" when it is closed by "&Schließen", not by the
//    frame. The grid grows with the window; "&Schließen" keeps to the bottom right corner, "&Hilfe" to
//    the bottom left.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entry/grades/record_edit_lock.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/help_display.h"
#include "startwindows/dtwfreebrowser_vo.h"

namespace mv {

inline constexpr const char* kFreeBrowserWindowKey = "FreierZugriff";
inline constexpr const char* kFreeBrowserHelpTopic = "Freier Datenzugriff";
inline constexpr const char* kRecordBusyText = "Datensatz im Moment in Bearbeitung!";

// What the program's browser and the maintenance helper's do differently.
struct FreeBrowserStyle {
  bool help = true;            // "&Hilfe" shown
  bool keepGeometry = true;    // size and position kept under "FreierZugriff"
  bool bandedRows = false;     // every other row in freeBrowserRowColour()
  bool typingEdits = false;    // typing opens the cell's editor (AUTOEDIT "EXCEL")
  std::string busyText = kRecordBusyText;  // a record held elsewhere; "%1" stands for its number
  std::string busyCaption = "Info";
  bool busyWarning = false;    // said as a warning, else as an information
};
// The maintenance helper's: no help, no kept geometry, banded rows, typing edits, its own busy message.
FreeBrowserStyle maintenanceFreeBrowserStyle();
// The background of every other row of a banded browser.
platform::gui::COLOR freeBrowserRowColour();

class DTWFREEBROWSER : public DTWFREEBROWSER_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DTWFREEBROWSER(platform::gui::WINDOW* owner, FreeBrowserStyle style = {});
  ~DTWFREEBROWSER() override;

  // Binds the grid to the server (every field a column when fields is empty); the window keeps it.
  bool USE(std::shared_ptr<platform::DBSERVER> server, const std::vector<std::string>& fields = {});
  bool USE(std::unique_ptr<platform::DBSERVER> server) { return USE(std::shared_ptr<platform::DBSERVER>(std::move(server))); }
  platform::DBSERVER* server() const { return server_.get(); }
  platform::gui::BBROWSER& GRID() { return BROWSER(); }
  // The record whose lock the open editor holds; 0 when none.
  int64_t lockedRecord() const { return lock_.record(); }

  void POSTINIT() override;
  void PSHCLOSE();
  void PSHHILFE();
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;

  const platform::gui::HELPDISPLAY& helpDisplay() const { return help_; }

 private:
  FreeBrowserStyle style_;
  std::shared_ptr<platform::DBSERVER> server_;
  RecordEditLock lock_;
  platform::gui::HELPDISPLAY help_;
};

// The window over owner when the program runs in administrator mode; otherwise the refusal is said
// and null returned.
std::unique_ptr<DTWFREEBROWSER> createFreeBrowser(platform::gui::WINDOW* owner);
inline constexpr const char* kFreeBrowserAdminOnlyText =
    "Der freie Datenzugriff ist nur im Administrator-Modus möglich.";

}  // namespace mv
