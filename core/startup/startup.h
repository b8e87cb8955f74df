// Start-up pieces of the application core that run before any table or window opens: the runtime
// conventions, the fixed keys of the settings store, the teacher edition's password, and the decision
// whether a waiting program or forms update is installed. The start sequence of the application object
// calls them in its order and shows the boxes; nothing here shows a window.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup/update_install.h"
#include "platform/gui/drawing.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"
#include "platform/table/failure.h"

namespace mv {

// The program version and the table driver of every table.
inline constexpr std::string_view kProgramVersion = "9.2.006";
inline constexpr std::string_view kDefaultDriver = "DBFCDX";

// The conventions of both editions: tables open shared unless an operation asks for exclusive use,
// records marked as deleted are hidden from every walk, error logging is on, and MYDEFERROR is the
// handler in force for as long as the returned object lives (start-up keeps it to the end).
std::unique_ptr<platform::ScopedErrorHandler> applyRuntimeConventions();

// The build date of this program as "DD.MM.YYYY".
std::string buildDate();

// The brush / font under a key; the clear brush / the dialog font when the key holds none.
platform::gui::BRUSH globalBrush(platform::Symbol key);
platform::gui::FONT globalFont(platform::Symbol key);

// Stores the fixed keys (after applyDirectories and readInstallationSettings): XQVERSION, XQPRGNAME
// ("Merovista" / "Tessaron"), ERSTELLUNGSDATUM, XQEXE, XQTITEL, ZIPPW, ZIPPWEXPORT, CRSS, GLUPDATERAUS
// false, EDITFONT ("Courier New" 9 pt), BRUSHFOCUS (158,211,253), BRUSHNOTFOCUS (white), NOTENFARBE1-6,
// and BROWSERSCHRIFT (GETBROWSERSCHRIFT).
void setFixedKeys();
// The teacher edition: CWP is emptied; the log-in fills it with the accepted password (GETPW holds only
// its verifier).
void setTeacherPassword();

// A waiting update found in CUPDATEPFAD (update_install.h).
struct UpdateDecision {
  bool start = false;             // true: show the box, start the updater with `arguments`, end
  bool broken = false;            // true: a newer set waits but failed its check: empty it, say so
  bool refused = false;           // true: a set that is not newer waits: empty it, say message
  UpdateKind kind = UpdateKind::Program;
  std::string caption;            // of the box ("Hinweis zur Programmversion" / "Hinweis zu den Formularen")
  std::string message;            // the box's text when start or refused
  std::string updater;            // full path of the program's own updater "merovista-update"
  std::vector<std::string> arguments;
};
// "version.inf" ([VersionInfo] "ThisVersion") newer than XQVERSION: the set is checked whole
// (net::verifyUpdateSet under the installation's update key, the edition's package among its files);
// genuine: start the updater with it, else broken. A set of a version that is not newer is refused.
// Teacher edition: package "tsrupdate.exe".
UpdateDecision pendingProgramUpdate();
// "Formularversion.inf" newer than CFORMULARVERSION, with the package "mrvformulareupdate.exe" (the
// manifest's "version.inf" is this file; school edition only).
UpdateDecision pendingFormsUpdate();

}  // namespace mv
