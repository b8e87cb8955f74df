// The start of xqadmin (see admin_app.h).
#include "tools/admin/admin_app.h"

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/startup/conventions.h"
#include "core/startup/file_recovery.h"
#include "core/startup/startup.h"
#include "platform/gui/app.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"
#include "tools/admin/admin_password.h"
#include "tools/admin/admin_paths.h"
#include "tools/admin/admin_schools.h"
#include "tools/admin/dlgpasswort.h"
#include "tools/admin/dlgschulen.h"

namespace mv::xqadmin {

namespace gui = platform::gui;

namespace {

constexpr int kCommonAppData = 0x23;

std::string sep() { return std::string(1, platform::kPathSeparator); }

// The folder of the running executable (not of argv[0], which may be relative to the current folder)
// with one trailing separator.
std::string executableFolder() { return CHECKPATH(QCoreApplication::applicationDirPath().toStdString()); }

}  // namespace

void GENERATEGLOBALS() {
  SETGLOBAL(key::XQEXE, std::string(platform::PADR("RUVUZovir.EXE", 12)));
  SETGLOBAL(key::XQPRGNAME, std::string(kXqPrgName));
  SETGLOBAL(key::XQVERSION, std::string(kXqVersion));
  SETGLOBAL(key::ERSTELLUNGSDATUM, std::string(kBuildDate));
}

STANDARDSHELLWINDOW::STANDARDSHELLWINDOW(gui::WINDOW* owner) : gui::STANDARDSHELLWINDOW(owner) {
  CAPTION(QString::fromStdString("Admin-Tool für VELMARKISTE " + globalString(key::XQVERSION)));
  if (QWidget* frame = frameWidget()) {
    frame->resize(555, 310);
    frame->setWindowFlag(Qt::WindowSystemMenuHint, false);
    gui::setNonResize(frame, false);
  }
}

namespace {

// A list another program holds is told once, by the schools dialog as it opens.
bool toldBySchoolsDialog(const platform::Status& s) {
  return s.osCode() == platform::kOsSharingViolation || s.subCode() == platform::kSubLockFailed;
}

}  // namespace

void STANDARDSHELLWINDOW::WEITERESCHULEN(const std::string& root) {
  const platform::Status s = registerSchoolFolders(root);
  if (!s && !toldBySchoolsDialog(s))
    SHOWATTENTION("Die Schulverzeichnisse konnten nicht in die Schulliste eingetragen werden.\r\n" + s.message(), "Hinweis");
}

bool STANDARDSHELLWINDOW::NEUESCHULE() {
  DLGSCHULEN dialog(this);
  dialog.SHOW();
  return dialog.updateStarted();
}

int APP::START(const AdminEnvironment& environment) {
  INITIALIZE();
  // Runtime conventions, with MYDEFERROR in force until the end.
  std::unique_ptr<platform::ScopedErrorHandler> handler = applyRuntimeConventions();
  GENERATEGLOBALS();
  // The installation root.
  const std::string appData = environment.commonAppData.empty() ? GETFOLDERPATH(kCommonAppData) : environment.commonAppData;
  std::string root = CHECKPATH(appData) + "Halvoris" + sep() + "Merovista" + sep();
  const std::string program = CHECKPATH(environment.programFolder.empty() ? executableFolder() : environment.programFolder);
  SETGLOBAL(key::CPRGPFAD, program);
  const std::string startIni = program + std::string(kMerovistaStartIni);
  std::string iniFolder;
  const std::string named = iniFileExists(startIni) ? iniString(startIni, "Setup", "IniPfad") : std::string();
  if (!named.empty()) {
    iniFolder = CHECKPATH(CHECKPATH(named) + "001");
    root = CHECKPATH(GETROOT(iniFolder));
  } else {
    iniFolder = root + "001" + sep();
  }
  SETGLOBAL(key::CSTAMMVERZ, root);
  SETGLOBAL(key::CINIPFAD, iniFolder);
  // The error log and bare table names belong to the installation root, never the current folder.
  std::error_code ec;
  std::filesystem::create_directories(platform::nativePath(root), ec);
  setDefaultFolder(root);
  (void)readInstallationSettings(program);  // kept for installationSettings(); only read
  RECOVERREPLACEMENTS();
  const auto leave = [](int code) {
    AXITGLOBAL();
    return code;
  };
  if (!CHECKPW()) return leave(1);
  // The log-in.
  std::string entry;
  int result = 0;
  {
    DLGPASSWORT login(nullptr);
    login.BENUTZER(platform::ALLTRIM(SYSINFO_GETUSERNAME()));
    login.CHECK(CHECKPASSWORT);
    login.SHOW();
    result = login.RESULT();
    if (result == 1) entry = login.PASSWORT();
  }
  if (result != 1) {
    SHOWINFO("Abbruch durch Anwender,\r\noder falsches Passwort!\r\n\r\nDas Program wird beendet!", "Passwort-Eingabe");
    return leave(1);
  }
  SETGLOBAL(key::CWP, platform::PADR(entry, 10));
  // The first school's root and the school list.
  const std::string data = iniString(iniFolder + "MEROVISTA.INI", "Setup", "Datenverzeichnis");
  if (const platform::Status s = ensureSchoolList(data.empty() ? std::string() : GETROOT(data)); !s && !toldBySchoolsDialog(s))
    SHOWATTENTION("Die Schulliste MerovistaSchulen.dbf konnte nicht angelegt werden.\r\n" + s.message(), "Hinweis");
  {
    STANDARDSHELLWINDOW shell(nullptr);
    shell.WEITERESCHULEN(root);
    shell.SHOW();
    shell.HIDE();
    (void)shell.NEUESCHULE();  // whether an update was started: the tool ends either way
  }
  return leave(0);
}

int START(int argc, char** argv) {
  gui::APP app(argc, argv);
  AdminEnvironment environment;
  APP tool;
  return tool.START(environment);
}

}  // namespace mv::xqadmin
