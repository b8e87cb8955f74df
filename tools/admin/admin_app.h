// The start of the administration tool xqadmin: the start sequence APP:START, the fixed keys
// (GENERATEGLOBALS) and the hidden shell window that owns the schools dialog.
//
// The sequence: runtime conventions and the error handler (MYDEFERROR, "VOERROR.LOG" in CSTAMMVERZ);
// the installation root CSTAMMVERZ (common application data + "Halvoris/Merovista/", or [Setup]
// "IniPfad" of "MerovistaStart.ini" in the program folder, which is the executable's folder, never the
// current one) and CINIPFAD = root + "001/"; the recovery of interrupted replacements there; the
// installation's settings; the password record (CHECKPW); the log-in; the school list (made when
// missing, "001" when empty, the existing folders 001 ... 020 registered); the schools dialog.
// A refused or cancelled log-in ends the program before any table is opened or made.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/window_kinds.h"

namespace mv::xqadmin {

// The tool's fixed keys.
inline constexpr const char* kXqExe = "RUVUZovir.EX";  // "RUVUZovir.EXE" cut to 12 characters
inline constexpr const char* kXqPrgName = "MerovistaAdminSchulen";
inline constexpr const char* kXqVersion = "9.0.003";
inline constexpr const char* kBuildDate = "15.01.2020";

// Writes XQEXE, XQPRGNAME, XQVERSION and ERSTELLUNGSDATUM.
void GENERATEGLOBALS();

// The hidden shell window: the owner of the schools dialog, never visible, without menu.
class STANDARDSHELLWINDOW : public platform::gui::STANDARDSHELLWINDOW {
 public:
  explicit STANDARDSHELLWINDOW(platform::gui::WINDOW* owner = nullptr);
  // Registers the school folders of root that the list lacks (admin_schools.h).
  void WEITERESCHULEN(const std::string& root);
  // Shows the schools dialog modally; true when an updater was started from it.
  bool NEUESCHULE();
};

// Where the tool starts. Empty folders are taken from the system.
struct AdminEnvironment {
  std::string programFolder;   // CPRGPFAD: the executable's folder
  std::string commonAppData;   // special folder 0x23
};

class APP {
 public:
  // Runs the start sequence and the schools dialog; returns the exit code (0 after "Schließen" or an
  // update start, 1 when the log-in was refused or there is no password record). Every way out
  // releases the settings store.
  int START(const AdminEnvironment& environment);
  // The first step; it does nothing.
  void INITIALIZE() {}
};

// The process entry as main() calls it: makes (or adopts) the window application, takes the program
// folder from the executable and runs APP:START.
int START(int argc, char** argv);

}  // namespace mv::xqadmin
