// The update look-ups of the administrator's start (see startup_checks.h).
#include "internet/startup_checks.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "internet/forms_update.h"
#include "internet/myhttp.h"
#include "internet/program_update.h"
#include "platform/os/nocase.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace {

void eraseFile(const std::string& file) {
  std::error_code ec;
  if (platform::fileExists(file)) std::filesystem::remove(platform::nativePath(file), ec);
}

// Fetches the description remote of the update folder ("/updates/x/") into local with the start-up
// client, after erasing local and the files of erase, so that an earlier copy never stands in for a
// download that failed. False when the address does not split or no connection came within the
// connect time-out; then nothing is erased. The connection goes before the caller asks anything, so
// the wizard opens its own.
bool fetchDescription(const std::string& serverFolder, const char* remote, const std::string& local,
                      std::initializer_list<std::string> erase = {}) {
  MYHTTP2 http("Internetupdate");
  const auto address = net::splitRemoteAddress(updateServer() + serverFolder);
  if (!address || !http.CONNECTREMOTE(address->server)) return false;
  eraseFile(local);
  for (const std::string& file : erase) eraseFile(file);
  http.SETCURDIR(address->folder);
  http.GETFILE(remote, local, false);
  return true;
}

// "ThisVersion" of section "VersionInfo" of a description file.
std::string thisVersion(const std::string& file) { return iniString(file, "VersionInfo", "ThisVersion"); }

}  // namespace

platform::Usual CHECKUPDATESTART(WINSHELL& shell) {
  SETGLOBAL(key::LUPDATEFOUND, false);
  const std::string folder = CHECKPATH(globalString(key::CUPDATEPFAD));
  const std::string installed = globalString(key::XQVERSION);
  const std::string local = folder + "CheckUpdate.inf";
  if (!fetchDescription("/updates/merovista9/", "version.inf", local)) return platform::Usual(false);
  if (!iniFileExists(local)) return platform::Usual(true);
  const std::string offered = thisVersion(local);
  if (CHECKVERSION(offered, installed) &&
      ASKCHOICE("Es wurde eine neuere Version " + offered +
                    " im Internet gefunden!\r\n\r\nWollen Sie jetzt gleich das Update herunterladen?",
                "Abfrage", 1)) {
    SETGLOBAL(key::LUPDATEFOUND, true);
    INETUPDATE(shell);
  }
  return platform::Usual(true);
}

platform::Usual CHECKUPDATE(WINSHELL&) { return platform::Usual(true); }

platform::Usual CHECKUPDATEFORMULARESTART(WINSHELL& shell) {
  // Without the installed version every set would count as newer: nothing is offered.
  if (const platform::Status readable = formsVersionReadable(); !readable) {
    SHOWATTENTION(readable.message(), "Formular-Update");
    return platform::Usual(false);
  }
  const std::string folder = CHECKPATH(globalString(key::CUPDATEPFAD));
  const std::string installed = globalString(key::CFORMULARVERSION);
  const std::string local = folder + "FormularCheckUpdate.inf";
  if (!fetchDescription("/updates/zformulare9/", "Formularversion.inf", local, {folder + "CheckUpdate.inf"}))
    return platform::Usual(false);
  // A forms update that waits gives its description to "version.inf" as well, unless a downloaded
  // program update keeps its own there.
  const std::string waiting = folder + "Formularversion.inf";
  const std::string programInfo = folder + "version.inf";
  const bool programWaits =
      iniFileExists(programInfo) && CHECKVERSION(thisVersion(programInfo), globalString(key::XQVERSION));
  if (platform::fileExists(waiting) && !programWaits) _SHCOPY2(waiting, programInfo);
  if (!iniFileExists(local)) {
    SHOWINFO("Es wurden keine Versionsangaben zu den Formularen gefunden!", "Info");
    return platform::Usual(true);
  }
  const std::string offered = thisVersion(local);
  if (CHECKVERSION(offered, installed) &&
      ASKCHOICE("Es wurde eine neuere Version " + offered +
                    " der Zeugnisformulare im Internet gefunden!\r\n\r\nWollen Sie jetzt gleich das Update der "
                    "Zeugnisformulare herunterladen?",
                "Abfrage", 1))
    INETUPDATEFORMULARE(shell);
  return platform::Usual(true);
}

void provideUpdateCheckSteps() {
  StepRegistry& steps = StepRegistry::instance();
  steps.provide(step::CHECKUPDATESTART, [](StepContext& c) {
    if (c.shell) CHECKUPDATESTART(*c.shell);
    return StepOutcome::Continue;
  });
  steps.provide(step::CHECKUPDATEFORMULARESTART, [](StepContext& c) {
    if (c.shell) CHECKUPDATEFORMULARESTART(*c.shell);
    return StepOutcome::Continue;
  });
}

}  // namespace mv
