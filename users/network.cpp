// The network setup (see network.h).
#include "users/network.h"

#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/conventions.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "core/startup/schools.h"
#include "data/all_declarations.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/os/tree_copy.h"
#include "users/user_registration.h"
#include "utility/qorchoosefolder.h"

namespace mv {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Status;
using platform::Usual;

namespace {

const char* const kUnc = "Merovista hat festgestellt, dass als Datenpfad\r\nein UNC-Pfad angegeben ist.\r\nDies wird nicht unterstützt!";

QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

void noAccess(const std::string& path) {
  SHOWATTENTION("Merovista kann auf den gewünschten Datenpfad\r\n\r\n" + path +
                    "\r\n\r\nnicht zugreifen! Bitte überprüfen Sie, ob Sie uneingeschränkte\r\n"
                    "Rechte für den Zugriff auf dieses Verzeichnis haben.\r\n\r\n"
                    "Oder wählen Sie ein anderes Verzeichnis als Datenverzeichnis!",
                "WARNUNG!");
}

void achtung(const std::string& folder) {
  gui::DialogBroker::instance().messageBox(nullptr, qt("ACHTUNG"),
                                           qt("Das neue Datenverzeichnis:\r\n" + folder + "\r\nwurde eingerichtet."),
                                           gui::BUTTONOKAY + gui::BOXICONEXCLAMATION);
}

// The folder chooser over the desktop, file-system folders only; "" when cancelled.
std::string chooseFolder(gui::WINDOW* owner) {
  QORCHOOSEFOLDER picker(owner, 16);
  picker.WANTFOLDERS(true);
  picker.SHOW();
  return ALLTRIM(picker.PATH());
}

std::string storedDataFolder() { return ALLTRIM(iniString(schoolRoot() + std::string(kMerovistaIni), "Setup", "Datenverzeichnis")); }

bool sameFolder(std::string_view a, std::string_view b) { return comparableFolder(a) == comparableFolder(b); }

// The path keys of the settings store for data folder d and its school root.
void setPaths(const std::string& d) {
  const std::string root = CHECKPATH(GETROOT(d));
  const std::string sep(1, platform::kPathSeparator);
  setDataFolder(d);
  ADDGLOBAL(key::CINIPFAD, Usual(root));
  ADDGLOBAL(key::CREPPFAD, Usual(root + std::string(kReportFolderName) + sep));
  ADDGLOBAL(key::CFORMPFAD, Usual(root + std::string(kFormsFolderName) + sep));
  ADDGLOBAL(key::CUPDATEPFAD, Usual(root + std::string(kUpdateFolderName) + sep));
}

// Moves this workstation's registration from data folder `from` to `to`: the registration switch
// of a period change where both lie in one school root, otherwise the log-out of the old folder and
// the log-in on the new one (each enciphers or deciphers as it does at shut-down and start). A log-in
// that fails puts the workstation back on `from`. The failures have been told.
bool moveRegistration(const std::string& from, const std::string& to) {
  if (sameFolder(GETROOT(from), GETROOT(to))) return switchRegistration(from, to).isOk();
  ABMELDUNG();
  setPaths(to);
  if (ANMELDUNG()) return true;
  setPaths(from);
  // Back on the old folder; a failure of that log-in has been told by ANMELDUNG itself.
  (void)ANMELDUNG();
  return false;
}

// Others than this program registered on any report period of the school.
bool othersRegistered() { return liveRegistrationsInSchool() > (holdsLiveRegistration() ? 1 : 0); }

// True when the drive of a "X:" path has a folder (a path without drive letter counts as present).
bool driveExists(const std::string& drive) {
  if (drive.size() < 2 || drive[1] != ':') return true;
  const auto root = platform::driveRoot(drive[0]);
  std::error_code ec;
  return root && fs::is_directory(*root, ec);
}

}  // namespace

bool isUncPath(std::string_view path) {
  const std::string t = ALLTRIM(path);
  return t.size() >= 2 && platform::isPathSeparator(t[0]) && platform::isPathSeparator(t[1]);
}

// ---- page 1 ----

NETZTABCONTROL_PAGE1::NETZTABCONTROL_PAGE1(gui::WINDOW* owner) : NETZTABCONTROL_PAGE1_VO(owner) {
  handle("PSHPFAD", &NETZTABCONTROL_PAGE1::PSHPFAD);
  handle("PSHTEST", &NETZTABCONTROL_PAGE1::PSHTEST);
  MLEDATENPFAD().READONLY(true);
}

std::string NETZTABCONTROL_PAGE1::PFADNETZ() const { return SLEPFADNETZ().TEXTVALUE().toStdString(); }
void NETZTABCONTROL_PAGE1::PFADNETZ(std::string_view path) { SLEPFADNETZ().TEXTVALUE(qt(path)); }
std::string NETZTABCONTROL_PAGE1::DATENPFAD() const { return ALLTRIM(MLEDATENPFAD().TEXTVALUE().toStdString()); }
void NETZTABCONTROL_PAGE1::DATENPFAD(std::string_view path) { MLEDATENPFAD().TEXTVALUE(qt(path)); }

void NETZTABCONTROL_PAGE1::PSHPFAD() {
  const std::string chosen = chooseFolder(this);
  PFADNETZ(chosen.empty() ? std::string() : CHECKPATH(chosen));
  if (isUncPath(PFADNETZ())) {
    SHOWATTENTION(kUnc, "Hinweis");
    PFADNETZ(dataFolder());
  }
}

void NETZTABCONTROL_PAGE1::PSHTEST() {
  const std::string path = CHECKPATH(PFADNETZ());
  if (!isUncPath(path) && CHECKXQPFAD(path)) {
    SHOWINFO("Datenpfad ist in Ordnung!", "Info");
  } else {
    noAccess(path);
  }
  SLEPFADNETZ().SETFOCUS();
}

// ---- page 2 ----

NETZTABCONTROL_PAGE2::NETZTABCONTROL_PAGE2(gui::WINDOW* owner) : NETZTABCONTROL_PAGE2_VO(owner) {
  handle("PSHPFADSERVER", &NETZTABCONTROL_PAGE2::PSHPFADSERVER);
  MLEDATENPFAD().READONLY(true);
}

std::string NETZTABCONTROL_PAGE2::PFADSERVER() const { return SLESERVERPFAD().TEXTVALUE().toStdString(); }
void NETZTABCONTROL_PAGE2::PFADSERVER(std::string_view path) { SLESERVERPFAD().TEXTVALUE(qt(path)); }
void NETZTABCONTROL_PAGE2::DATENPFAD(std::string_view path) { MLEDATENPFAD().TEXTVALUE(qt(path)); }
void NETZTABCONTROL_PAGE2::PSHPFADSERVER() { PFADSERVER(chooseFolder(this)); }

// ---- the dialog ----

NETZ::NETZ(gui::WINDOW* owner) : NETZ_VO(owner), help_(programFolder() + "merovista.chm") {
  handle("PSHOK", &NETZ::PSHOK);
  handle("PSHCANCEL", &NETZ::PSHCANCEL);
  handle("PSHHILFE", &NETZ::PSHHILFE);
  help_.ENABLEHTMLHELP(true);
  page1_ = std::make_unique<NETZTABCONTROL_PAGE1>(this);
  page2_ = std::make_unique<NETZTABCONTROL_PAGE2>(this);
  NETZTABCONTROL().APPENDTAB(platform::Symbol("NETZTABCONTROL_PAGE1"), qt("Datenpfad ändern"), *page1_);
  NETZTABCONTROL().APPENDTAB(platform::Symbol("NETZTABCONTROL_PAGE2"), qt("Netzverzeichnis einrichten"), *page2_);
  NETZTABCONTROL().SELECTTAB(platform::Symbol("NETZTABCONTROL_PAGE1"));
  const std::string stored = storedDataFolder();
  page1_->DATENPFAD(stored);
  page2_->DATENPFAD(stored);
}

NETZ::~NETZ() { NETZTABCONTROL().DELETEALLTABS(); }

std::string NETZ::ZEUGNISABSCHNITT(std::string_view schoolRootText) {
  const std::string root = CHECKPATH(schoolRootText);
  const std::string path = root + std::string(periodTable());
  if (!platform::fileExists(std::string_view(path))) return root;
  DBZEITABSCHNITT_VO periods(Usual(path), Usual(true), Usual(true));
  if (!periods.USED()) return root;
  for (bool more = periods.GOTOP(); more && !periods.EOF(); more = periods.SKIP(1)) {
    if (!periods.AKTIV()) continue;
    const std::string folder = ALLTRIM(periods.PFAD());
    // A folder name from the table must stay below the school root.
    if (folder.empty() || folder == "." || folder == ".." || folder.find_first_of("/\\:") != std::string::npos) return {};
    return root + folder + std::string(1, platform::kPathSeparator);
  }
  return root;
}

Status NETZ::MAKELOKALINI(std::string_view installation) {
  return iniWriteString(programFolder() + std::string(kMerovistaStartIni), "Setup", "IniPfad", CHECKPATH(installation));
}

void NETZ::REFRESHPFAD() {
  const std::string named = iniString(programFolder() + std::string(kMerovistaStartIni), "Setup", "IniPfad");
  if (!named.empty()) {
    ADDGLOBAL(key::CINIPFAD, Usual(CHECKPATH(named) + ALLTRIM(globalString(key::CSCHULE)) + std::string(1, platform::kPathSeparator)));
  }
  const std::string stored = storedDataFolder();
  page1_->DATENPFAD(stored);
  page2_->DATENPFAD(stored);
}

std::string NETZ::copyToServer(const std::string& target) {
  if (isUncPath(target)) {
    SHOWATTENTION(kUnc, "Hinweis");
    return {};
  }
  if (othersRegistered()) {
    SHOWATTENTION("Es sind noch weitere Anwender in MEROVISTA angemeldet.\r\nDas Netzverzeichnis kann erst eingerichtet werden, "
                  "wenn alle anderen Arbeitsplätze das Programm beendet haben.",
                  "Hinweis");
    return {};
  }
  const std::string drive = target.substr(0, 2);
  if (!driveExists(drive)) {
    SHOWINFO("Laufwerk " + drive + " nicht vorhanden!", "Hinweis");
    return {};
  }
  const std::string school = ALLTRIM(globalString(key::CSCHULE));
  const std::string sourceRoot = CHECKPATH(GETROOT(dataFolder()));
  const std::string installation = CHECKPATH(GETROOT(sourceRoot));
  // The copied school works on its active report period; without a usable one nothing is copied.
  const std::string period = ZEUGNISABSCHNITT(sourceRoot);
  if (period.empty() || sameFolder(period, sourceRoot)) {
    SHOWATTENTION("Die Schule " + school + " hat keinen gültigen aktiven Zeugnisabschnitt.\r\nEs wurde nichts kopiert.", "Hinweis");
    return {};
  }
  const fs::path H = platform::nativePath(target);
  std::error_code ec;
  if (fs::is_directory(H, ec)) {
    if (!ASKCHOICE("Das von Ihnen angegebene Verzeichnis existiert bereits.\r\nFalls Sie dieses Verzeichnis benutzen, werden dort vorhandene\r\n"
                   "Daten aus MEROVISTA überschrieben und gehen verloren!\r\n\r\nWollen Sie dieses Verzeichnis verwenden?",
                   "Abfrage", 2))
      return {};
  }
  // The copy is staged in the target, or in the nearest folder above it that exists: a missing target
  // comes into being through the replacement, so a kill leaves no empty folder behind. The place is
  // noted for the next start's recovery first, as it lies outside the installation's folders.
  fs::path place = H.lexically_normal();
  while (!fs::is_directory(place, ec) && place.has_relative_path()) place = place.parent_path();
  if (!fs::is_directory(place, ec)) {
    SHOWINFO("Verzeichnis " + target + " konnte nicht angelegt werden!", "Hinweis");
    return {};
  }
  RECOVERREPLACEMENTS({place.string()});
  if (!noteReplacementPlace(place.string())) {
    SHOWINFO("Verzeichnis " + target + " konnte nicht angelegt werden!", "Hinweis");
    return {};
  }
  auto staging = platform::StagingFolder::create(place);
  Status s = staging ? Status::ok() : Status::error("Im Zielverzeichnis kann kein Ordner angelegt werden.");
  // Lock files belong to the running programs of the old place.
  const platform::SkipEntry locks = [](const std::string& relative, bool isFolder) {
    return !isFolder && platform::UPPER(relative).ends_with(".LCK");
  };
  for (const std::string& folder : {std::string(kTemplateSchool), school}) {
    if (s) s = platform::copyTreeChecked(platform::nativePath(installation + folder), staging->path() / "neu" / folder, locks);
  }
  if (s) s = platform::replaceFromStaging(*staging, H);
  staging.reset();
  if (!s) {
    SHOWATTENTION("Die Daten konnten nicht vollständig in das neue Verzeichnis kopiert werden.\r\n" + s.message() +
                      "\r\nEs wurden keine Einstellungen geändert.",
                  "Hinweis");
    return {};
  }
  SHOWINFO("Die Daten wurden in das neue Verzeichnis kopiert!", "Hinweis");
  // The folder as the system names it: every file layer below takes it as it is.
  return ZEUGNISABSCHNITT(CHECKPATH(H.string()) + school);
}

bool NETZ::apply(const std::string& dText) {
  const std::string d = CHECKPATH(dText);
  const std::string from = dataFolder();
  if (!sameFolder(from, d) && !moveRegistration(from, d)) return false;
  setPaths(d);
  const std::string root = CHECKPATH(GETROOT(d));
  // The school's root may lie outside the installation's folders (a copy to another place): it is
  // noted first, so the next start's recovery removes what a kill inside the settings write leaves.
  Status s = noteReplacementPlace(root);
  if (s) s = iniWriteString(root + std::string(kMerovistaIni), "Setup", "Datenverzeichnis", d);
  if (s) s = MAKELOKALINI(GETROOT(root));
  if (s) {
    achtung(d);
  } else {
    // This session works on the new folder; the next start does not know it.
    SHOWATTENTION("Die Einstellungen konnten nicht gespeichert werden:\r\n" + s.message() +
                      "\r\n\r\nDas Datenverzeichnis " + d + " gilt nur bis zum Ende dieser Sitzung.",
                  "Hinweis");
  }
  REFRESHPFAD();
  return true;
}

void NETZ::PSHOK() {
  const std::string current = page1_->DATENPFAD();
  if (isUncPath(current)) {
    SHOWATTENTION(kUnc, "Hinweis");
    page1_->PFADNETZ(dataFolder());
    return;
  }
  if (!CHECKXQPFAD(current)) {
    noAccess(current);
    return;
  }
  const std::string u = storedDataFolder();
  const std::string entry = ALLTRIM(page1_->PFADNETZ());
  const std::string w = entry.empty() ? std::string() : CHECKPATH(entry);

  std::string c;
  const std::string server = ALLTRIM(page2_->PFADSERVER());
  if (!server.empty()) c = copyToServer(CHECKPATH(server));

  bool page1 = false;
  if (!w.empty() && !sameFolder(w, u)) {
    const std::string school = ALLTRIM(globalString(key::CSCHULE));
    if (isUncPath(w)) {
      SHOWATTENTION(kUnc, "Hinweis");
    } else if (!platform::folderExists(w)) {
      SHOWINFO("Das angegebene DATEN-Verzeichnis existiert nicht!", "Warnung");
    } else if (!platform::fileExists(w + "SCHUELER.DBF") && !platform::fileExists(w + "SCHUELER.XQA")) {
      SHOWINFO("Im angegebenen Verzeichnis befinden sich keine \r\nDaten zu Merovista.\r\nBitte wählen Sie ein Verzeichnis aus, in welchem sich ein\r\n"
               "Zeitabschnitt zu Merovista befindet!",
               "Warnung");
    } else if (!CHECKXQPFAD(w)) {
      noAccess(w);
    } else if (!platform::sameFileName(fs::path(platform::nativePath(GETROOT(w))).parent_path().filename().string(), school)) {
      SHOWINFO("Das Datenverzeichnis muss im Ordner der Schule " + school + " liegen.", "Warnung");
    } else {
      page1 = true;
    }
  }
  if (page1 || !c.empty()) ENDDIALOG(1);
  if (page1) apply(w);
  if (!c.empty()) apply(c);
  if (!page1 && c.empty() && !w.empty() && sameFolder(w, u)) ENDDIALOG(1);
}

void NETZ::PSHCANCEL() {
  ENDDIALOG(2);
  SHOWINFO("Es wurden keine Einstellungen gespeichert!", "Hinweis");
}

void NETZ::PSHHILFE() {
  const Status shown = help_.SHOW("Vernetzung");
  if (!shown) SHOWINFO(shown.message(), "Hinweis");
}

void NETZWERK(WINSHELL& shell) {
  const std::string installation = CHECKPATH(GETROOT(globalString(key::CINIPFAD)));
  if (!platform::fileExists(std::string_view(schoolListPath(installation)))) {
    SHOWINFO("Datei MerovistaSchulen.dbf fehlt. Aufruf Netzwerkfunktionen nicht möglich!", "Info");
    return;
  }
  NETZ dialog(&shell);
  dialog.SHOW();
}

}  // namespace mv
