// DLGSCHULEN of xqadmin: the administrator's whole working surface over the school list of the
// installation root, held exclusively (and packed) for the dialog's life. "Schließen" ends the program.
//
// What the dialog keeps sound:
//  - "Anlegen" takes the lowest free number 001 ... 050 (a removed school's gap is filled again) and
//    makes the school from "000" whole or not at all (admin_schools.h); the record is appended only
//    when the school is in its place. A failure says "Die Schule 004 konnte nicht angelegt werden."
//    with the cause and appends nothing.
//  - VERZ names a folder only as three digits ("Der Eintrag … ist keine dreistellige Schulnummer.")
//    and is read-only in the grid; "Zusatztitel" writes SCHULE without CR, LF, "[" and "]".
//  - A list another program holds: "Die Schulliste wird von einem anderen Programm benutzt." and the
//    buttons that work on it are disabled.
//  - "Wartungs-Update" / "Formulare-Update": the chosen file must lie in the school's "Update" folder
//    and that set must pass verifyUpdateSet with the file among its listed files; then the program's
//    own updater (setUpdaterStart) gets it with the updater's one argument list (updaterArgumentsFor,
//    docs/internet.md) and the dialog ends, so xqadmin ends. The chosen file is never executed. Otherwise "Das gewählte Update
//    ist nicht geprüft und wird nicht gestartet.".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/table/dbserver.h"
#include "tools/admin/dlgschulen_vo.h"
#include "users/school_list_dialog.h"

namespace mv::xqadmin {

class DLGSCHULEN : public SchoolListDialog<DLGSCHULEN_VO> {
 public:
  explicit DLGSCHULEN(platform::gui::WINDOW* owner);

  void PSHNEU();
  void PSHTITEL();
  void PSHWARTUNG();
  void PSHFORMULAR();
  void PSHPW();
  void AUS();
  void EIN();

  // True once an updater was handed an update: the program ends.
  bool updateStarted() const { return updateStarted_; }

 private:
  void openSchools();
  void update(bool forms);
  void enableListButtons(bool on);

  bool updateStarted_ = false;
};

// The program's own updater, which installs a checked update: package is the chosen file, arguments
// the list of updaterArgumentsFor. The default starts "merovista-update" of the program folder with
// the arguments, as a list, without a shell and without waiting.
using UpdaterStart = std::function<platform::Status(const std::string& package, const std::vector<std::string>& arguments)>;
// The updater's arguments for school number's update: --art programm|formulare --paket <package>
// --update <the school's update folder> --programm <CPRGPFAD> --schule <CSTAMMVERZ + number>
// --daten <its data folder> --formulare <school + "Formulare"> --vorversion <the program's own version; "" for forms>
// --schulnummer <number>; folders end in a separator.
std::vector<std::string> updaterArgumentsFor(bool forms, const std::string& package, const std::string& number);
// Replaces the updater's start (an empty function restores the default). Returns the previous one.
UpdaterStart setUpdaterStart(UpdaterStart start);

// Checks the chosen update file: it lies directly in updateFolder, is a plain file, and the set of
// that folder passes verifyUpdateSet (version file versionFile, the chosen file among the listed ones)
// under the installation's update key.
bool updateChoiceIsChecked(const std::string& updateFolder, const std::string& chosen, const std::string& versionFile);

}  // namespace mv::xqadmin
