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

#include "platform/table/dbserver.h"
#include "users/dlgschulen_vo.h"
#include "users/school_list_dialog.h"

namespace mv {

class WINSHELL;

class DLGSCHULEN : public SchoolListDialog<DLGSCHULEN_VO> {
 public:
  explicit DLGSCHULEN(platform::gui::WINDOW* owner);

  void PSHNEU();
  void PSHTITEL();
  void PSHWARTUNG();
  void PSHFORMULAR();
  void PSHNETZ();
  void AUS();
  void EIN();
  void BROWSERHERSTELLEN();
  // The school year of a data folder of the school-administration program: "2024_25", "" when none.
  static std::string ERMITTLESJ(std::string_view path);

 private:
  // The list of the installation, held by another program: the grid stays empty.
  void openSchools(int verzWidth, int nameWidth);
  void update(bool forms);
};

// WINSHELL:SCHULEN.
void SCHULEN(WINSHELL& shell);

// What ends the program before an updater runs (nullptr: the shell's FILEEXIT); for tests.
void setSchoolsUpdateExitForTesting(std::function<void()> exit);

}  // namespace mv
