// The schools dialog (see dlgschulen.h).
#include "users/dlgschulen.h"

#include <QDialog>
#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "core/startup/schools.h"
#include "core/startup/startup.h"
#include "core/startup/update_install.h"
#include "data/school_files.h"
#include "platform/gui/bbrowser.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"
#include "users/network.h"
#include "users/school_list_dialog.h"
#include "platform/os/tree_copy.h"
#include "utility/qorchoosefolder.h"

namespace mv {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

// Replaces the shell's FILEEXIT at the end of update when set. The local static is created empty
// on first use.
std::function<void()>& updateExit() {
  static std::function<void()> exit;
  return exit;
}

// Callers append file and folder names directly to this path, so they rely on CHECKPATH for the
// separator at its end.
std::string installation() { return CHECKPATH(GETROOT(globalString(key::CINIPFAD))); }

// Pads to three digits: 7 gives "007" and 50 gives "050". The min keeps the unsigned subtraction
// from wrapping for numbers of more than three digits.
std::string three(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

}  // namespace

void setSchoolsUpdateExitForTesting(std::function<void()> exit) { updateExit() = std::move(exit); }

// Without a school list, one is created with a single record, number "001" with the path CINIPFAD
// and no name yet. Each later step runs only while the status is good, and the file is closed
// before the dialog opens it. A failure is reported, but the dialog is shown all the same.
void SCHULEN(WINSHELL& shell) {
  const std::string list = schoolListPath(installation());
  if (!platform::fileExists(std::string_view(list))) {
    Status s = platform::DBSERVER::DBCREATE(list, {{"VERZ", 'C', 3, 0}, {"SCHULE", 'C', 50, 0}, {"PFAD", 'C', 100, 0}});
    platform::DBSERVER t(list, false);
    if (s && t.USED()) s = t.APPEND();
    if (s) s = t.FIELDPUT("VERZ", Usual(std::string("001")));
    if (s) s = t.FIELDPUT("PFAD", Usual(globalString(key::CINIPFAD)));
    if (s) s = t.CLOSE();
    if (!s) SHOWATTENTION("Die Schulliste " + list + " kann nicht angelegt werden.\r\n" + s.message(), "Hinweis");
  }
  DLGSCHULEN dialog(&shell);
  dialog.SHOW();
}

DLGSCHULEN::DLGSCHULEN(gui::WINDOW* owner) : SchoolListDialog(owner, programFolder() + "xqadmin.chm") {
  handle("PSHNEU", &DLGSCHULEN::PSHNEU);
  handle("PSHTITEL", &DLGSCHULEN::PSHTITEL);
  handle("PSHKILL", &DLGSCHULEN::PSHKILL);
  handle("PSHWARTUNG", &DLGSCHULEN::PSHWARTUNG);
  handle("PSHFORMULAR", &DLGSCHULEN::PSHFORMULAR);
  handle("PSHNETZ", &DLGSCHULEN::PSHNETZ);
  handle("PSHPFAD", &DLGSCHULEN::PSHPFAD);
  handle("PSHHILFE", &DLGSCHULEN::PSHHILFE);
  handle("PSHOK", &DLGSCHULEN::PSHOK);
  CAPTION(QString::fromUtf8("Merovista 9: Schulen verwalten"));
  openSchools(110, 0);
}

void DLGSCHULEN::openSchools(int verzWidth, int nameWidth) {
  // Held elsewhere, the dialog shows no list; its commands then do nothing and PSHNETZ says so.
  (void)openList(schoolListPath(installation()), installation(), verzWidth, nameWidth);
}

// Reopening loses the current row, so a caller that needs it must note the record number
// beforehand and go back to it, as PSHNETZ does.
void DLGSCHULEN::BROWSERHERSTELLEN() {
  closeList();
  openSchools(120, 300);
}

// Locks the dialog while a command works with the list closed. Every way out after AUS has to pass
// through EIN, or the dialog stays disabled. A new button belongs in the lists of both methods.
void DLGSCHULEN::AUS() {
  for (const char* b : {"PSHNEU", "PSHTITEL", "PSHKILL", "PSHWARTUNG", "PSHFORMULAR", "PSHNETZ", "PSHPFAD", "PSHHILFE", "PSHOK"})
    controlByName(b)->DISABLE();
  DISABLE();
}

void DLGSCHULEN::EIN() {
  ENABLE();
  for (const char* b : {"PSHNEU", "PSHTITEL", "PSHKILL", "PSHWARTUNG", "PSHFORMULAR", "PSHNETZ", "PSHPFAD", "PSHHILFE", "PSHOK"})
    controlByName(b)->ENABLE();
}

void DLGSCHULEN::PSHNEU() {
  const std::string inst = installation();
  if (!platform::folderExists(inst + std::string(kTemplateSchool))) {
    SHOWATTENTION("Das Quellverzeichnis 000 ist nicht vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!", "INFO");
    return;
  }
  int present = 0;
  // The new number is the count of existing folders 001 to 050 plus one; the template 000 is not
  // counted. With 001 to 003 present it is 004. With only 001 and 003 the count gives 003, which
  // exists, so the command stops below and does not fill the gap.
  for (int n = 1; n <= 50; ++n) present += platform::folderExists(inst + three(n)) ? 1 : 0;
  const std::string number = three(present + 1);
  if (platform::folderExists(inst + number)) {
    SHOWATTENTION("Das Schulverzeichnis " + number + " ist bereits vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!", "INFO");
    return;
  }
  if (!askNewSchool(number)) return;
  AUS();
  // SCHULEANLEGEN writes the school's one entry itself; the list is let go meanwhile.
  closeList();
  const Status made = SCHULEANLEGEN(number);
  openSchools(110, 0);
  // The list is null when it could not be reopened. Otherwise the loop stops on the new school's
  // record, so that the refreshed browser stands on it; VERZ is trimmed because the field has a
  // fixed width.
  if (list_) {
    for (bool more = list_->GOTOP(); more && !list_->EOF(); more = list_->SKIP(1))
      if (ALLTRIM(list_->FIELDGET("VERZ").asString()) == number) break;
    SCHULBROWSER().REFRESH();
  }
  EIN();
  // The outcome is told only once the dialog is usable again, and after a failure too: made
  // carries the reason.
  tellNewSchool(number, made);
}

void DLGSCHULEN::PSHTITEL() {
  if (!list_) return;
  writeSchoolTitle(*list_, installation(),
                   "Hiermit kann für die in der Tabelle ausgewählte Schule der\r\neingetragene Schulname als Zusatztitel in Merovista.INI "
                      "eingetragen werden.\r\n\r\nSoll dies geschehen?");
}

// Copies the selected school's data folder to a chosen place and then redirects the school there,
// in the order copy, school list, settings files. Each stage starts only after the one before it
// succeeded, so neither the list nor the settings files are given a path whose copy is incomplete.
// The old folder is not deleted.
void DLGSCHULEN::PSHNETZ() {
  if (!list_ || list_->EOF()) return;
  if (!ASKCHOICE("Hiermit kann das Datenverzeichnis der die in der Tabelle\r\nausgewählten Schule auf ein anderes Laufwerk kopiert werden."
                 "\r\n\r\nEs MUSS ein vorhandenes Verzeichnis ausgewählt werden!\r\n\r\nSoll dies geschehen?",
                 "Abfrage", 2))
    return;
  const std::string source = ALLTRIM(list_->FIELDGET("PFAD").asString());
  if (source.empty()) {
    SHOWATTENTION("Bei dieser Schule ist kein Pfad eingetragen. Vorgang wird abgebrochen.", "Hinweis");
    return;
  }
  const std::string number = selectedNumber();
  if (number.empty()) return;
  QORCHOOSEFOLDER picker(this, 16);
  picker.WANTFOLDERS(true);
  picker.SHOW();
  const std::string chosen = ALLTRIM(picker.PATH());
  if (chosen.empty()) return;
  // Network paths of the UNC form are refused even when they could be reached; a folder on a drive
  // must also pass CHECKXQPFAD.
  if (isUncPath(chosen) || !CHECKXQPFAD(chosen)) {
    SHOWATTENTION("VELMARKISTE kann auf den gewünschten Datenpfad\r\n\r\n\r\n\r\nnicht zugreifen! Bitte überprüfen Sie, ob Sie "
                  "uneingeschränkte\r\nRechte für den Zugriff auf dieses Verzeichnis haben.\r\n\r\nOder wählen Sie ein anderes "
                  "Verzeichnis als Datenverzeichnis!",
                  "WARNUNG!");
    return;
  }
  // The school keeps its number as the folder name: "D:\Daten" and "002" give "D:\Daten\002\".
  const std::string target = CHECKPATH(CHECKPATH(chosen) + number);
  // Read before closeList, since the list is reopened further down and its position is then lost.
  const int64_t recno = list_->RECNO();
  closeList();
  AUS();
  const fs::path targetFolder = platform::nativePath(target);
  // The copy is staged in the chosen folder (never in the target, which comes into being through the
  // replacement). That folder lies outside the installation's folders: it is noted for the next
  // start's recovery before anything is staged there.
  const fs::path named = targetFolder.has_filename() ? targetFolder : targetFolder.parent_path();
  const std::string place = named.parent_path().string();
  RECOVERREPLACEMENTS({place});
  Status s = noteReplacementPlace(place);
  // If the place could not be noted, nothing is staged. A null pointer becomes an error on the
  // next line, so wherever s is good below, staging may be dereferenced.
  auto staging = s ? platform::StagingFolder::create(place) : nullptr;
  if (s && !staging) s = Status::error("Im gewählten Verzeichnis kann kein Ordner angelegt werden.");
  if (s) {
    // Files ending in ".LCK", in upper or lower case, are left out of the copy; a folder with such
    // a name is still copied.
    s = platform::copyTreeChecked(platform::nativePath(source), staging->path() / "neu", [](const std::string& relative, bool isFolder) {
      return !isFolder && platform::UPPER(relative).ends_with(".LCK");
    });
  }
  if (s) s = platform::replaceFromStaging(*staging, targetFolder);
  // Let go only after the replacement, which takes the copy from this folder.
  staging.reset();
  EIN();
  BROWSERHERSTELLEN();
  if (list_) {
    // Returns to the row of the copied school, which the new path is written to below; the
    // reopened list need not stand there.
    list_->GOTO(recno);
    SCHULBROWSER().REFRESH();
  }
  if (!s) {
    SHOWATTENTION("Die Schule konnte nicht vollständig kopiert werden; es wurde nichts geändert.\r\n" + s.message(), "Hinweis");
    return;
  }
  // The copy is in place; the school list and both settings files must follow it, or the user is told
  // what still points at the old folder.
  Status entered = list_ ? Status::ok()
                         : Status::error("Die Schulliste MerovistaSchulen.dbf wird an einem anderen Arbeitsplatz benutzt.");
  // The list was closed during the copy, so the record may have gone meanwhile; writing at the end
  // of the file would not reach the school.
  if (entered && list_->EOF()) entered = Status::error("Die Schule steht nicht mehr in der Schulliste.");
  if (entered) entered = list_->FIELDPUT("PFAD", Usual(target));
  if (entered) entered = list_->COMMIT();
  // Returning here leaves both settings files untouched, so they go on naming the old folder just
  // as the list does.
  if (!entered) {
    SHOWATTENTION("Die Daten wurden nach " + target + " kopiert, aber der neue Pfad konnte nicht in die Schulliste "
                  "eingetragen werden.\r\n" + entered.message(),
                  "Hinweis");
    return;
  }
  // The next start of the school works on the copy's active report period. The copy's settings file
  // is written after the replacement: its folder is noted first, so the next start's recovery removes
  // what a kill inside that write leaves.
  Status set = noteReplacementPlace(targetFolder.string());
  const std::string data = set ? NETZ::ZEUGNISABSCHNITT(target) : std::string();
  // The old folder's settings file is redirected too, so a start from there also works on the
  // copy's data. The source goes through CHECKPATH because the file name is appended directly. A
  // failed first write prevents the second.
  for (const std::string& root : {CHECKPATH(source), target}) {
    if (set && !data.empty()) set = iniWriteString(root + std::string(kMerovistaIni), "Setup", "Datenverzeichnis", data);
  }
  if (!set) {
    SHOWATTENTION("Die Daten wurden nach " + target + " kopiert, aber das Datenverzeichnis konnte nicht in die "
                  "Einstellungen (Merovista.ini) eingetragen werden.\r\n" + set.message(),
                  "Hinweis");
    return;
  }
  SHOWINFO("Die Daten wurden in das neue Verzeichnis kopiert!", "Hinweis");
}

// Common path of PSHWARTUNG and PSHFORMULAR. It ends the program only after the updater has been
// started; each earlier return leaves the program running.
void DLGSCHULEN::update(bool forms) {
  if (!list_ || list_->EOF()) return;
  const std::string number = selectedNumber();
  if (number.empty()) return;
  // The version information comes from school 001, whichever school is selected; the selected
  // number is only handed to the updater.
  const std::string folder = installation() + "001" + std::string(1, platform::kPathSeparator);
  const std::string info = folder + (forms ? "Formularversion.inf" : "version.inf");
  if (!iniFileExists(info)) {
    SHOWINFO(forms ? "Es ist keine Info zu einem Formularupdate vorhanden." : "Es ist keine Info zu einem Wartungsupdate vorhanden.", "Info");
    return;
  }
  // This version appears only in the messages. Whether the update may be installed is decided by
  // waitingUpdate, which compares with the installed one.
  const std::string found = iniString(info, "VersionInfo", "ThisVersion");
  const std::string installed = ALLTRIM(globalString(forms ? key::CFORMULARVERSION : key::XQVERSION));
  if (forms) {
    // Without the installed version every set would count as newer.
    if (const Status readable = formsVersionReadable(); !readable) {
      SHOWATTENTION(readable.message(), "Hinweis zu den Formularen");
      return;
    }
  }
  if (!(forms ? CHECKEXE2() : CHECKEXE())) return;
  // The set of the running school's update folder is checked whole, as at start-up; a broken one or
  // one that is not newer is emptied and said once, and only a genuine one goes to the program's own
  // updater.
  const UpdateKind kind = forms ? UpdateKind::Forms : UpdateKind::Program;
  const WaitingUpdate waiting = waitingUpdate(kind, installed);
  // A refused set is discarded with its own reason, a broken one with the general text.
  if (waiting.state == WaitingUpdate::State::Broken || waiting.state == WaitingUpdate::State::Refused) {
    discardBrokenUpdate(kind, waiting.state == WaitingUpdate::State::Refused ? std::string_view(waiting.failure)
                                                                             : kUpdateNotGenuineText);
    return;
  }
  // In any other state there is nothing to start, and the command ends without a message.
  if (waiting.state != WaitingUpdate::State::Genuine) return;
  if (forms) {
    SHOWINFO("Die Formulare in MEROVISTA haben die Version " + installed + ".\r\nEs wurde die Updateversion " + found +
                 " gefunden.\r\n\r\nUm diese Formular-Aktualisierung zu installieren, muss das\r\nProgramm jetzt beendet werden.\r\n\r\n"
                 "Das Formular-Update wird dann automatisch gestartet.",
             "Hinweis zu den Formularen");
  } else {
    SHOWINFO("Ihr MEROVISTA hat die Version " + installed + ".\r\nEs wurde die Updateversion " + found +
                 " gefunden.\r\n\r\nUm diese Aktualisierung zu installieren, muss das\r\nProgramm jetzt beendet werden.\r\n\r\n"
                 "Das Update wird dann automatisch gestartet.",
             "Hinweis zur Programmversion");
  }
  // Started before the dialog closes: if this fails, the user gets the reason and can go on
  // working.
  const Status started = startUpdater(updaterArguments(kind, waiting, {"--schulnummer", number}));
  if (!started) {
    SHOWATTENTION("Das Update kann nicht gestartet werden.\r\n" + started.message(), "Hinweis");
    return;
  }
  ENDDIALOG(1);
  if (updateExit()) {
    // The replacement set for testing takes precedence over closing the shell. With neither it nor
    // a shell, only the dialog ends.
    updateExit()();
  } else if (WINSHELL* shell = currentShell()) {
    shell->FILEEXIT();
  }
}

void DLGSCHULEN::PSHWARTUNG() { update(false); }
void DLGSCHULEN::PSHFORMULAR() { update(true); }

// Returns the short name of the school year that is set as current in the folder's XQGlobal.ini,
// with each "/" turned into "_": "7/8" gives "7_8". The result is empty when the table cannot be
// opened, lacks one of the two fields or has no record with that id.
std::string DLGSCHULEN::ERMITTLESJ(std::string_view pathText) {
  const std::string path = CHECKPATH(pathText);
  const std::string system = path + "XQSystem" + std::string(1, platform::kPathSeparator);
  const int64_t id = platform::VAL(iniString(system + "XQGlobal.ini", "Schuljahr", "ID_Schuljahr")).asInteger();
  platform::DBSERVER years(system + "Schuljahr.dbf", true, true);
  if (!years.USED() || years.FIELDPOS("JAHR_ID") == 0 || years.FIELDPOS("KURZ_BEZ") == 0) return {};
  for (bool more = years.GOTOP(); more && !years.EOF(); more = years.SKIP(1)) {
    // The first record with the id wins; the table is read in order from the top.
    if (years.FIELDGET("JAHR_ID").asInteger() != id) continue;
    std::string year = ALLTRIM(years.FIELDGET("KURZ_BEZ").asString());
    for (char& c : year)
      if (c == '/') c = '_';
    return year;
  }
  return {};
}

}  // namespace mv
