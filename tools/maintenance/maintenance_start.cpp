// APP:START of the maintenance helper (see maintenance_start.h).
#include "tools/maintenance/maintenance_start.h"

#include <cstdio>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/startup/conventions.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "core/startup/startup.h"
#include "platform/gui/app.h"
#include "platform/os/folders.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "tools/maintenance/standardshellwindow.h"

namespace mv {

namespace {

std::function<void(STANDARDSHELLWINDOW&)>& shellHook() {
  static std::function<void(STANDARDSHELLWINDOW&)> hook;
  return hook;
}

}  // namespace

SchoolSwitch readSchoolSwitch(std::string_view parameters) {
  SchoolSwitch s;
  const std::string text(parameters);
  const size_t at = platform::UPPER(text).find("/S:");
  s.given = text.substr(at == std::string::npos ? 0 : at, 6);
  const std::string digits = s.given.size() > 3 ? s.given.substr(3, 3) : std::string();
  const int64_t number = static_cast<int64_t>(platform::VAL(digits).asFloat());
  if (!CHECKPARAMETER(number)) {
    s.valid = false;
    return s;
  }
  char padded[8];
  std::snprintf(padded, sizeof padded, "%03d", static_cast<int>(number));
  s.school = padded;
  return s;
}

int MEROVISTAUSER_START(int argc, char** argv) {
  platform::gui::APP app(argc, argv);
  const auto errorHandler = applyRuntimeConventions();

  // The school of the command line.
  std::string parameters;
  for (int i = 1; i < argc; ++i) parameters += (i > 1 ? " " : "") + std::string(argv[i]);
  parameters = platform::ALLTRIM(parameters);
  SchoolSwitch school;
  if (!parameters.empty()) {
    school = readSchoolSwitch(parameters);
    if (!school.valid) {
      SHOWATTENTION("Sie haben folgenden Parameter an MerovistaUser übergeben:\r\n\r\n" + school.given +
                        "\r\n\r\nDieser Parameter ist ungültig!\r\nMerovistaUser wird KEINEN Parameter berücksichtigen!"
                        "\r\n\r\nBeispiel für einen korrekten Parameter: /S:001 (Schule 1)",
                    "Hinweis");
      school = SchoolSwitch();
    }
  }
  SETGLOBAL(key::CSCHULE, school.school);

  // The program's own folder, never the current one: "MerovistaStart.ini", "Installation.ini", the
  // help file and "nvstart.exe" are looked for there.
  const std::string program = SYSINFO_GETEXEPATH();
  const InstallationSettings installation = readInstallationSettings(program);
  const std::string appData = platform::specialFolder(35);

  const Directories d = resolveSchoolDirectories(program, school.school, appData);
  applyDirectories(d);
  // Only a data folder the school names: without one the commands that need it refuse.
  if (platform::ALLTRIM(iniString(d.root + d.mainIni, "Setup", "Datenverzeichnis")).empty()) {
    SETGLOBAL(key::CDATPFAD, std::string());
    setDefaultFolder(appData + "/Halvoris/Merovista/MRVDaten");
  }
  SETGLOBAL(key::ZIPPW, installation.zipPassword);
  // A replacement of the school's files that a kill interrupted is finished or undone first.
  RECOVERREPLACEMENTS();

  int code = 0;
  {
    STANDARDSHELLWINDOW shell;
    shell.CAPTION(QString::fromUtf8("Merovista-User 9.0.001 - Hilfsprogramm für Merovista 9   (") +
                  QString::fromStdString(school.school) + QStringLiteral(")"));
    // The program lives as long as its shell window.
    shell.whenClosed([&app] { app.QUIT(0); });
    shell.SHOW(platform::gui::SHOWNORMAL);
    SETGLOBAL(key::XQVERSION, std::string(kHelperVersion));
    if (shellHook()) platform::gui::APP::postAfter([&shell] { shellHook()(shell); }, &shell);
    code = app.EXEC();
  }
  platform::DBSERVER::closeAll();
  return code;
}

void setHelperShellHookForTesting(std::function<void(STANDARDSHELLWINDOW&)> hook) { shellHook() = std::move(hook); }

}  // namespace mv
