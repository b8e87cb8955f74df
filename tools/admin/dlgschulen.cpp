// The schools dialog of xqadmin (see dlgschulen.h).
#include "tools/admin/dlgschulen.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <filesystem>
#include <system_error>

#include "controls/toolbar/sefiledialog.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/startup/directories.h"
#include "core/startup/update_install.h"
#include "data/school_files.h"
#include "platform/gui/bbrowser.h"
#include "platform/net/update_set.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/runtime/strings.h"
#include "tools/admin/admin_password.h"
#include "tools/admin/admin_paths.h"
#include "tools/admin/admin_schools.h"
#include "users/school_list_dialog.h"

namespace mv::xqadmin {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Status;
using platform::Symbol;

namespace {

// Runs the administrator's work on the school table: new schools, titles, the password and the two
// kinds of update. The constructor binds the buttons and opens the table, which the base class
// keeps in list_; the handlers that need it return at once when it is null. An update passes
// through question, file choice, set check and version check in that order before the updater is
// started with updaterArgumentsFor. AUS and EIN bracket the long copying of a new school. These
// names are the buttons that need the open table.
constexpr const char* kListButtons[] = {"PSHNEU", "PSHTITEL", "PSHKILL", "PSHPFAD", "PSHWARTUNG", "PSHFORMULAR"};

std::string root() { return CHECKPATH(globalString(key::CSTAMMVERZ)); }
std::string sep() { return std::string(1, platform::kPathSeparator); }

// The package parameter stays unnamed because the argument list already carries the same path
// after "--paket".
Status defaultUpdaterStart(const std::string&, const std::vector<std::string>& arguments) {
  auto started = platform::startProcess(CHECKPATH(globalString(key::CPRGPFAD)) + "merovista-update", arguments);
  return started ? Status::ok() : started.status();
}

// Holds the replacement set by setUpdaterStart. It is empty until then, and an empty function
// makes update() take defaultUpdaterStart.
UpdaterStart& updaterStart() {
  static UpdaterStart start;
  return start;
}

}  // namespace

std::vector<std::string> updaterArgumentsFor(bool forms, const std::string& package, const std::string& number) {
  // The school as the program sees it: its root beside the settings file, its data folder as that
  // file names it, the forms folder of the root.
  const std::string school = CHECKPATH(globalString(key::CSTAMMVERZ)) + number + sep();
  const std::string named = iniString(school + "MEROVISTA.INI", "Setup", "Datenverzeichnis");
  // A settings file without an entry means the standard folder: for school 004 the school root
  // plus "MRVDaten". A named folder goes through CHECKPATH instead.
  const std::string data = named.empty() ? school + "MRVDaten" + sep() : CHECKPATH(named);
  const std::string dataRoot = GETDATENVERZEICHNIS(number);
  // The update folder hangs on the root that GETDATENVERZEICHNIS gives, with the school's root as
  // fallback. The dialog refuses the update earlier when that root is empty, so the fallback
  // serves other callers.
  const std::string update = (dataRoot.empty() ? school : CHECKPATH(dataRoot)) + std::string(kUpdateFolderName) + sep();
  return {"--art",        forms ? "formulare" : "programm",
          "--paket",      package,
          "--update",     update,
          "--programm",   CHECKPATH(globalString(key::CPRGPFAD)),
          "--schule",     school,
          "--daten",      data,
          "--formulare",  school + "Formulare" + sep(),
          "--vorversion", forms ? std::string() : installedVersion(UpdateKind::Program, school),
          "--schulnummer", number};
}

UpdaterStart setUpdaterStart(UpdaterStart start) {
  // The old function is moved out before the new one goes in, so a caller can hand the returned
  // value back later to restore it.
  UpdaterStart previous = std::move(updaterStart());
  updaterStart() = std::move(start);
  return previous;
}

bool updateChoiceIsChecked(const std::string& updateFolder, const std::string& chosen, const std::string& versionFile) {
  // An empty folder arrives here when the school has no known root; it must not be resolved as a
  // path.
  if (updateFolder.empty() || chosen.empty()) return false;
  std::error_code ec;
  // canonical resolves links and fails for a folder that does not exist, which refuses the choice.
  const fs::path folder = fs::canonical(platform::nativePath(updateFolder), ec);
  if (ec) return false;
  const fs::path file = platform::nativePath(chosen);
  // The file itself, not a link to elsewhere, directly in the update folder.
  if (!fs::is_regular_file(fs::symlink_status(file, ec)) || ec) return false;
  // Both sides are resolved, so another spelling of the same folder still matches. A file in
  // "Update/alt" has "alt" as its parent and is refused.
  if (fs::canonical(file.parent_path(), ec) != folder || ec) return false;
  // The bare file name is enough, since the line above has tied the file to this folder. The set
  // is checked against the installation's key, and the version file is named so that update() can
  // read it afterwards.
  return net::verifyUpdateSet(folder, installationSettings().updateKey, versionFile, file.filename().string()).ok;
}

DLGSCHULEN::DLGSCHULEN(gui::WINDOW* owner) : SchoolListDialog(owner, programFolder() + "xqadmin.chm") {
  handle("PSHNEU", &DLGSCHULEN::PSHNEU);
  handle("PSHTITEL", &DLGSCHULEN::PSHTITEL);
  handle("PSHKILL", &DLGSCHULEN::PSHKILL);
  handle("PSHPFAD", &DLGSCHULEN::PSHPFAD);
  handle("PSHWARTUNG", &DLGSCHULEN::PSHWARTUNG);
  handle("PSHFORMULAR", &DLGSCHULEN::PSHFORMULAR);
  handle("PSHOK", &DLGSCHULEN::PSHOK);
  handle("PSHPW", &DLGSCHULEN::PSHPW);
  CAPTION(QString::fromUtf8("Merovista 9: Schulen verwalten"));
  if (QDialog* d = dialog()) {
    // The frame offers no close box and no system menu. AUS also disables PSHOK, so neither offers
    // a way out while a school is being copied.
    d->setWindowFlag(Qt::WindowCloseButtonHint, false);
    d->setWindowFlag(Qt::WindowSystemMenuHint, false);
    gui::setNonResize(d, false);
    // The dialog has no help button: F1 shows the topic "Index".
    auto* help = new QShortcut(QKeySequence::HelpContents, d);
    // The dialog is the context object, so Qt drops the connection with it and the captured this
    // is not used afterwards.
    QObject::connect(help, &QShortcut::activated, d, [this] { PSHHILFE(); });
  }
  openSchools();
}

void DLGSCHULEN::openSchools() {
  // When the table cannot be opened the dialog still appears. PSHPW and PSHOK are not among the
  // list buttons and stay usable.
  if (openList(schoolListFile(), root(), 110, 0)) return;
  enableListButtons(false);
  SHOWATTENTION("Die Schulliste wird von einem anderen Programm benutzt.", "Hinweis");
}

void DLGSCHULEN::enableListButtons(bool on) {
  for (const char* b : kListButtons) {
    if (on)
      controlByName(b)->ENABLE();
    else
      controlByName(b)->DISABLE();
  }
}

void DLGSCHULEN::AUS() {
  enableListButtons(false);
  oDCPSHOK().DISABLE();
  DISABLE();
}

void DLGSCHULEN::EIN() {
  ENABLE();
  oDCPSHOK().ENABLE();
  // The buttons follow list_, so EIN does not enable them for a table that was never opened.
  enableListButtons(list_ != nullptr);
}

void DLGSCHULEN::PSHNEU() {
  if (!list_) return;
  const std::string inst = root();
  // The template and a free number are checked before the user is asked anything, so a request
  // that cannot be met ends here.
  if (!platform::folderExists(inst + std::string(kTemplateSchool))) {
    SHOWATTENTION("Das Quellverzeichnis 000 ist nicht vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!", "INFO");
    return;
  }
  const std::string number = nextFreeSchoolNumber(inst);
  if (number.empty()) {
    SHOWATTENTION("Es sind bereits 50 Schulverzeichnisse vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!", "INFO");
    return;
  }
  if (!askNewSchool(number)) return;
  AUS();
  Status made = makeSchoolFromTemplate(inst, number);
  // The record goes through the table this dialog already holds; opening it a second time would
  // collide with the exclusive use. If the copy failed, made keeps its error and nothing is
  // appended.
  if (made) made = appendSchool(*list_, number, inst + number + sep());
  // Refreshing and EIN run after success and failure alike, so the dialog is usable again before
  // tellNewSchool reports the result.
  SCHULBROWSER().REFRESH();
  EIN();
  tellNewSchool(number, made);
}

void DLGSCHULEN::PSHTITEL() {
  if (!list_) return;
  writeSchoolTitle(*list_, root(),
                   "Hiermit kann für die in der Tabelle ausgewählte Schule der\r\neingetragene Schulname als Zusatztitel eingetragen "
                      "werden.\r\n\r\nSoll dies geschehen?");
}

// Shared by both update buttons: forms selects the texts, the version file, the installed version
// to compare and the updater's arguments. Every return before the start leaves the dialog open and
// updateStarted_ false.
void DLGSCHULEN::update(bool forms) {
  // At the end of the table, as in an empty one, there is no record to take the school from.
  if (!list_ || list_->EOF()) return;
  const std::string number = selectedNumber();
  if (number.empty()) return;
  std::string name = ALLTRIM(list_->FIELDGET("SCHULE").asString());
  if (name.empty()) name = "(ohne Eintrag)";
  const std::string question =
      forms ? "Hierüber können die Formulare für die ausgewählte Schule upgedatet werden.\r\n\r\nVoraussetzung:\r\nWährend des "
              "Updatens darf kein Anwender im Programm angemeldet sein!\r\n\r\nWollen Sie ein Formular-Update für die Schule "
            : "Hierüber kann die ausgewählte Schule upgedatet werden.\r\n\r\nVoraussetzung:\r\nWährend des Updatens darf kein "
              "Anwender im Programm angemeldet sein!\r\n\r\nWollen Sie ein Update für die Schule ";
  const char* caption = forms ? "Formulare-Update" : "Wartungsupdate";
  if (!ASKCHOICE(question + name + " (" + number + ") durchführen?", caption, 2)) return;
  const std::string schoolRoot = GETDATENVERZEICHNIS(number);
  // Without a root the folder stays empty. The file dialog still opens, but updateChoiceIsChecked
  // then refuses whatever is chosen.
  const std::string folder = schoolRoot.empty() ? std::string() : CHECKPATH(schoolRoot) + std::string(kUpdateFolderName) + sep();
  SEFILEDIALOG picker(this, QString::fromUtf8("*.exe"), true);
  picker.CAPTION(QString::fromUtf8(forms ? "XQFormulare-Update-Datei laden" : "XQUpdate-Datei laden"));
  picker.INITIALDIRECTORY(QString::fromStdString(folder));
  picker.SETFILTER(QString::fromUtf8("*.exe"), QString::fromUtf8("Update-Dateien"));
  picker.SETSTYLE(OFN_HIDEREADONLY);
  if (!picker.SHOW()) return;
  const std::string chosen = picker.FILENAME().asString();
  const std::string versionFile = forms ? "Formularversion.inf" : "version.inf";
  // This check must come before the version comparison, which reads the version file from the same
  // folder.
  if (!updateChoiceIsChecked(folder, chosen, versionFile)) {
    SHOWATTENTION("Das gewählte Update ist nicht geprüft und wird nicht gestartet.", caption);
    return;
  }
  // Only forward: the set's version against the one the school has installed (the updater asks the same).
  const std::string school = root() + number + sep();
  // The new version comes from the folder's version file, not from the chosen program. The
  // refusal's own message is shown to the user.
  if (Status gate = checkUpdateVersion(iniString(folder + versionFile, "VersionInfo", "ThisVersion"),
                                       installedVersion(forms ? UpdateKind::Forms : UpdateKind::Program, school));
      !gate) {
    SHOWATTENTION(gate.message(), caption);
    return;
  }
  const std::vector<std::string> arguments = updaterArgumentsFor(forms, chosen, number);
  // The start function is looked up at the moment of use, so a replacement set while the dialog is
  // open takes effect.
  const Status started = updaterStart() ? updaterStart()(chosen, arguments) : defaultUpdaterStart(chosen, arguments);
  // A failed start keeps the dialog open, so the user can try again.
  if (!started) {
    SHOWATTENTION("Das Update kann nicht gestartet werden.\r\n" + started.message(), caption);
    return;
  }
  // xqadmin ends, so that the updater works on the school's files alone.
  updateStarted_ = true;
  // The flag is set before the dialog ends, so whoever opened it can read updateStarted()
  // afterwards.
  PSHOK();
}

void DLGSCHULEN::PSHWARTUNG() { update(false); }
void DLGSCHULEN::PSHFORMULAR() { update(true); }

void DLGSCHULEN::PSHPW() { changeAdminPassword(this); }

}  // namespace mv::xqadmin
