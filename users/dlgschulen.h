// The schools of an installation: the school list "MerovistaSchulen.dbf" in the installation root
// (the parent of CINIPFAD) and the administrator's dialog over it (WINSHELL:SCHULEN, no menu item).
// WINSHELL:SCHULEN creates the list with the entry "001" when it is missing; DLGSCHULEN holds it
// exclusively, packs it and shows VERZ and the editable SCHULE.
//
// What the dialog keeps sound:
//  - PFAD is the school root everywhere ("<Installation>\005\"); "Anlegen" leaves the one entry
//    SCHULEANLEGEN makes for the new school.
//  - VERZ read from the list names a folder only when it is three digits; another value is refused.
//    "Zusatztitel" writes the name without CR, LF, "[" and "]" (users/school_list_dialog.h).
//  - "Netz" copies the school into a staging folder, checks it file by file and puts it in place only
//    when complete; then PFAD becomes the copy and [Setup] "Datenverzeichnis" of the old and the new
//    "Merovista.ini" names the copy's active report period.
//  - "Wartungsupdate"/"Formularupdate" hand the package of the running school's update folder to the
//    program's own updater only when the whole set checks out (core/startup/update_install.h); a
//    broken set is emptied from the folder and said once. No downloaded file is run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/help_display.h"
#include "platform/table/dbserver.h"
#include "users/dlgschulen_vo.h"

namespace mv {

class WINSHELL;

class DLGSCHULEN : public DLGSCHULEN_VO {
 public:
  explicit DLGSCHULEN(platform::gui::WINDOW* owner);
  ~DLGSCHULEN() override;

  void PSHNEU();
  void PSHTITEL();
  void PSHKILL();
  void PSHWARTUNG();
  void PSHFORMULAR();
  void PSHNETZ();
  void PSHPFAD();
  void PSHHILFE();
  void PSHOK();
  void AUS();
  void EIN();
  void COLUMNWIDTHAUTO(platform::Symbol field);
  void BROWSERHERSTELLEN();
  // The school year of a data folder of the school-administration program: "2024_25", "" when none.
  static std::string ERMITTLESJ(std::string_view path);

  // The open list (null when it could not be had exclusively).
  platform::DBSERVER* list() const { return list_.get(); }

 private:
  void openList(int verzWidth, int nameWidth);
  void closeList();
  // VERZ of the selected entry when it is three digits; "" (after telling) otherwise.
  std::string selectedNumber();
  void update(bool forms);

  std::unique_ptr<platform::DBSERVER> list_;
  platform::gui::HELPDISPLAY help_;
};

// WINSHELL:SCHULEN.
void SCHULEN(WINSHELL& shell);

// What ends the program before an updater runs (nullptr: the shell's FILEEXIT); for tests.
void setSchoolsUpdateExitForTesting(std::function<void()> exit);

}  // namespace mv
