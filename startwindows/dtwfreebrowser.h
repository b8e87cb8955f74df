// DTWFREEBROWSER: the free table browser of administrator mode, a data window in the shell with one
// grid over a table the caller opened (FREIERZUGRIFF), "&Hilfe" (help at "Freier Datenzugriff") and
// "&Schließen". The grid edits the records directly, in cell mode, logic fields as check boxes, with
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
#include "platform/gui/help_display.h"
#include "startwindows/dtwfreebrowser_vo.h"

namespace mv {

inline constexpr const char* kFreeBrowserWindowKey = "FreierZugriff";
inline constexpr const char* kFreeBrowserHelpTopic = "Freier Datenzugriff";
inline constexpr const char* kRecordBusyText = "Datensatz im Moment in Bearbeitung!";

class DTWFREEBROWSER : public DTWFREEBROWSER_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DTWFREEBROWSER(platform::gui::WINDOW* owner);
  ~DTWFREEBROWSER() override;

  // Binds the grid to the server (every field a column when fields is empty); the window keeps it.
  bool USE(std::shared_ptr<platform::DBSERVER> server, const std::vector<std::string>& fields = {});
  platform::DBSERVER* server() const { return server_.get(); }

  void POSTINIT() override;
  void PSHCLOSE();
  void PSHHILFE();
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;

  const platform::gui::HELPDISPLAY& helpDisplay() const { return help_; }

 private:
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
