// The check of a waiting update set and the start of the program's own updater (see update_install.h).
#include "core/startup/update_install.h"

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/startup/startup.h"
#include "platform/net/update_set.h"
#include "platform/os/nocase.h"
#include "platform/os/process.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace {

// The one process-wide starter, created on first use. Empty means that startUpdater launches the
// real process.
UpdaterStarter& starter() {
  static UpdaterStarter s;
  return s;
}

// The folder under a path key with one trailing separator; "" when the key holds none (never the root).
std::string folderOf(const platform::Symbol& key) {
  const std::string folder = platform::ALLTRIM(globalString(key));
  return folder.empty() ? std::string() : CHECKPATH(folder);
}

}  // namespace

std::string_view updatePackageName(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Program: return "mrvupdate.exe";
    case UpdateKind::TeacherProgram: return "tsrupdate.exe";
    case UpdateKind::Forms: return "mrvformulareupdate.exe";
  }
  // Reached only by a value outside the enumerators; each real kind returns inside the switch.
  return {};
}

std::string_view updateInfoName(UpdateKind kind) {
  return kind == UpdateKind::Forms ? "Formularversion.inf" : "version.inf";
}

std::string_view updateCaption(UpdateKind kind) {
  return kind == UpdateKind::Forms ? "Hinweis zu den Formularen" : "Hinweis zur Programmversion";
}

std::string_view updateKindArgument(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Program: return "programm";
    case UpdateKind::TeacherProgram: return "tessaron";
    case UpdateKind::Forms: return "formulare";
  }
  return {};
}

std::string notNewerText(std::string_view found, std::string_view installed) {
  return "Das Update (Version " + platform::ALLTRIM(found) + ") ist nicht neuer als die installierte Version " +
         platform::ALLTRIM(installed) + " und wird nicht übernommen.";
}

platform::Status checkUpdateVersion(std::string_view found, std::string_view installed) {
  // The order of the arguments matters: the found version comes first, the installed one second.
  // Swapped, the gate would let older versions through and hold back newer ones.
  if (CHECKVERSION(platform::ALLTRIM(found), platform::ALLTRIM(installed))) return platform::Status::ok();
  return platform::Status::error(notNewerText(found, installed));
}

std::string installedVersion(UpdateKind kind, const std::string& schoolRoot) {
  // The program kinds return before schoolRoot is used, so it matters for the forms alone.
  if (kind != UpdateKind::Forms) return std::string(kProgramVersion);
  const std::filesystem::path table = platform::nativePath(CHECKPATH(schoolRoot) + "FormularVersion.DBF");
  // With the error code the test does not throw; a path that cannot be examined counts as having
  // no table.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(table, ec)) return std::string();
  // Opened shared and read-only, as a single value is read and nothing is written.
  platform::DBSERVER t(table.string(), /*shared=*/true, /*readOnly=*/true);
  if (!t.USED()) return std::string();
  t.GOTOP();
  // The version is taken from the first record; an empty table gives the same "" as a missing one.
  return t.EOF() ? std::string() : platform::ALLTRIM(t.FIELDGET("FVERSION").asString());
}

// Goes from the cheap tests to the costly one: description file, version gate, then the check of
// the whole set. Each early return leaves the state at None unless it was set to Refused just
// before.
WaitingUpdate waitingUpdate(UpdateKind kind, std::string_view installed) {
  WaitingUpdate w;
  w.installed = platform::ALLTRIM(installed);
  const std::string folder = folderOf(key::CUPDATEPFAD);
  const std::string info = folder + std::string(updateInfoName(kind));
  if (!iniFileExists(info)) return w;
  w.found = iniString(info, "VersionInfo", "ThisVersion");
  const std::string package = folder + std::string(updatePackageName(kind));
  // The version is compared before the set is verified, so a set that is not newer is never
  // reported as broken, whatever its files look like.
  if (platform::Status gate = checkUpdateVersion(w.found, w.installed); !gate) {
    // A description file alone is no set (the forms check copies its file to "version.inf"); a set
    // that brings its package is refused.
    if (platform::fileExists(package)) {
      w.state = WaitingUpdate::State::Refused;
      w.failure = gate.message();
    }
    // The package path is still empty on this return; it is filled only for a set that passed the
    // version gate.
    return w;
  }
  w.package = package;
  // The whole set, the package among its listed files: a set cut short by a cancelled or failed
  // download, a changed file or a package that is not listed is never installed.
  const net::UpdateSetCheck check = net::verifyUpdateSet(platform::nativePath(folder), installationSettings().updateKey,
                                                         updateInfoName(kind), updatePackageName(kind));
  w.state = check.ok ? WaitingUpdate::State::Genuine : WaitingUpdate::State::Broken;
  // For a set that did not pass, this carries the checker's reason.
  w.failure = check.failure;
  return w;
}

void discardBrokenUpdate(UpdateKind kind, std::string_view text) {
  // The folder is emptied before the box opens, so the set is already gone while the user reads
  // the text and the next start does not find it again.
  UPDATEVERZLEEREN(folderOf(key::CUPDATEPFAD));
  SHOWATTENTION(std::string(text), std::string(updateCaption(kind)));
}

// Builds pairs of a name and its value. A path key that holds nothing still contributes an empty
// string, so the names and values after it stay aligned. The previous version is the trimmed one
// that waitingUpdate compared with.
std::vector<std::string> updaterArguments(UpdateKind kind, const WaitingUpdate& update,
                                          const std::vector<std::string>& extra) {
  std::vector<std::string> a = {"--art",       std::string(updateKindArgument(kind)),
                                "--paket",     update.package,
                                "--update",    folderOf(key::CUPDATEPFAD),
                                "--programm",  folderOf(key::CPRGPFAD),
                                "--schule",    folderOf(key::CINIPFAD),
                                "--daten",     folderOf(key::CDATPFAD),
                                "--formulare", folderOf(key::CFORMPFAD),
                                "--vorversion", update.installed};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

std::string updaterPath() { return folderOf(key::CPRGPFAD) + std::string(kUpdaterProgram); }

platform::Status startUpdater(const std::vector<std::string>& arguments) {
  const std::string program = updaterPath();
  // A test's starter is asked before the file test, so a test needs no updater in the program
  // folder.
  if (starter()) return starter()(program, arguments);
  if (!platform::fileExists(program))
    return platform::Status::error("Das Programm " + program + " wurde nicht gefunden.");
  auto started = platform::startProcess(program, arguments);
  // Success means that the process was started, not that the update was installed.
  return started ? platform::Status::ok() : started.status();
}

// Replaces the starter for the whole process, so a test that sets one should pass an empty
// function when it is done.
void setUpdaterStarterForTesting(UpdaterStarter s) { starter() = std::move(s); }

}  // namespace mv
