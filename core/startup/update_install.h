// The install of a downloaded update at start-up (and from the school list): the check of the whole set
// that waits in the update folder (CUPDATEPFAD) and the start of the program's own updater
// "merovista-update" from the program folder.
//
// Rules it keeps:
//  - No downloaded file is ever run. The package ("mrvupdate.exe", "tsrupdate.exe",
//    "mrvformulareupdate.exe": names kept from the update server) is handed to the updater as data.
//  - A set waits when its description file ("version.inf"; forms: "Formularversion.inf", which stands
//    for the manifest's "version.inf") names a version newer than the installed one. It is used only
//    when net::verifyUpdateSet passes under "UpdateSchluessel" of "Installation.ini" with the package
//    among its listed files: signature, names, sizes and SHA-256 of every file. Without the key
//    nothing passes.
//  - A waiting set that fails (a missing, cut, changed or extra file, another key, no signature, a
//    download cancelled half way) is emptied from the update folder (UPDATEVERZLEEREN), so it is
//    reported once and never installed.
//  - Versions only go forward: every install path (this start gate, the school lists and the updater
//    itself) asks checkUpdateVersion against installedVersion, which the program knows itself (its own
//    version; the forms: the school root's "FormularVersion.DBF"), never a file of the update folder.
//    A set that brings its package but is not newer is refused with notNewerText and emptied.
// Strings are UTF-8 std::string; folders end in one separator.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

enum class UpdateKind {
  Program,         // the school program's update, package "mrvupdate.exe"
  TeacherProgram,  // the teacher edition's update, package "tsrupdate.exe"
  Forms,           // the report forms' update, package "mrvformulareupdate.exe"
};

// The updater's note in the school root while it replaces files; the start recovery removes it once no
// journal of a replacement is left there.
inline constexpr std::string_view kUpdateRunningNote = "Update.laeuft";

// The updater's file name in the program folder.
inline constexpr std::string_view kUpdaterProgram = "merovista-update";
// The teacher edition's start file in its program folder on the stick (the Linux form of the
// double-click on "Tessaron.exe"); the updater starts the edition again through it.
inline constexpr std::string_view kTeacherStartFile = "Tessaron.sh";

// The box of a set whose updater could not be started: this line, the reason, then kUpdateSetAsideText.
inline constexpr std::string_view kUpdateNotStartedText = "Das Update konnte nicht gestartet werden:";
inline constexpr std::string_view kUpdateSetAsideText =
    "Das heruntergeladene Update wurde aus dem Update-Ordner entfernt. Bitte laden Sie es erneut herunter, "
    "sobald das Update-Programm vorhanden ist.";

// The text of the box for a set that failed its check (caption: updateCaption of its kind).
inline constexpr std::string_view kUpdateNotGenuineText =
    "Das heruntergeladene Update ist unvollständig oder nicht echt und wird nicht installiert. Bitte laden Sie "
    "es erneut herunter.";

// "mrvupdate.exe", "tsrupdate.exe", "mrvformulareupdate.exe".
std::string_view updatePackageName(UpdateKind kind);
// "version.inf" for the program kinds, "Formularversion.inf" for the forms.
std::string_view updateInfoName(UpdateKind kind);
// "Hinweis zur Programmversion" / "Hinweis zu den Formularen".
std::string_view updateCaption(UpdateKind kind);
// The argument --art gives the updater: "programm", "tessaron", "formulare".
std::string_view updateKindArgument(UpdateKind kind);

// What the update folder holds of a kind.
struct WaitingUpdate {
  enum class State {
    None,     // no description file, or its version is not newer
    Genuine,  // the whole set checked out; package is its full path
    Broken,   // a newer version waits, but the set failed its check (failure says why)
    Refused,  // a set with its package waits, but its version is not newer (failure: notNewerText)
  };
  State state = State::None;
  std::string found;      // "ThisVersion" of the description file
  std::string installed;  // the installed version it is compared with (trimmed)
  std::string package;    // full path of the package in the update folder
  std::string failure;
};

// "Das Update (Version <found>) ist nicht neuer als die installierte Version <installed> und wird nicht
// übernommen."
std::string notNewerText(std::string_view found, std::string_view installed);
// The one version gate of every install path: ok when found is newer than installed (CHECKVERSION, both
// trimmed), else the failure notNewerText.
platform::Status checkUpdateVersion(std::string_view found, std::string_view installed);
// The installed version a set of the kind is compared with: the program's own version (kProgramVersion)
// for the program and the teacher edition, FVERSION of "FormularVersion.DBF" in the school root (with
// or without trailing separator; "" when there is no such table) for the forms.
std::string installedVersion(UpdateKind kind, const std::string& schoolRoot);

// Looks at the update folder for a set of the kind, compared with installed (XQVERSION or
// CFORMULARVERSION), and checks it.
WaitingUpdate waitingUpdate(UpdateKind kind, std::string_view installed);

// Empties the update folder of a set that failed or was refused and shows the box once (text: why).
void discardBrokenUpdate(UpdateKind kind, std::string_view text = kUpdateNotGenuineText);

// The arguments of the updater for a genuine set, in this order (extra appended):
//   --art <updateKindArgument> --paket <package> --update <CUPDATEPFAD> --programm <CPRGPFAD>
//   --schule <CINIPFAD> --daten <CDATPFAD> --formulare <CFORMPFAD> --vorversion <installed>
// (the delivery and template folders follow from the program folder and the school root).
std::vector<std::string> updaterArguments(UpdateKind kind, const WaitingUpdate& update,
                                          const std::vector<std::string>& extra = {});
// The updater's full path: CPRGPFAD + kUpdaterProgram.
std::string updaterPath();

// Starts the updater with the arguments, detached; the caller ends the program on success.
platform::Status startUpdater(const std::vector<std::string>& arguments);

// Tests put a recorder in place of the process start; an empty function goes back to the real one.
using UpdaterStarter = std::function<platform::Status(const std::string& program, const std::vector<std::string>& arguments)>;
void setUpdaterStarterForTesting(UpdaterStarter starter);

}  // namespace mv
