// Log-on, log-off and start-up checks of the teacher edition (see logon.h).
#include "teacheredition/logon.h"

#include "core/common/web_page.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "datacheck/step_tables.h"
#include "platform/os/drives.h"
#include "platform/os/launcher.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "teacheredition/backup.h"
#include "teacheredition/dlginfo.h"
#include "users/enciphering.h"

namespace mv {

namespace {

// Frames a run of the edition: ANMELDUNG_TSR makes the data readable, the start-up checks work on
// the plain tables, and ABMELDUNG_TSR enciphers them again after the optional backup. The package
// import, the browser and the drive lookup are reached through replaceable functions kept in this
// unit. CHECKNEUSTART_TSR reads the pupil table, so it needs the log-on to have succeeded first.
const char* const kDeliveredInfoPage = "https://www.merovista.de/tessaron/infos";
const char* const kUsbHint =
    "Falls Sie TESSARON von einem USB-Stick aus einsetzen:\r\n\r\nZiehen Sie den Stick nicht einfach ab, sondern melden ihn\r\n"
    "ordnungsgemäß vom System ab.\r\n\r\nSie vermeiden dadurch Datenverlust!";

// The three seams are function-local statics, so they are built on first use, even when a setter
// runs during static initialisation. An empty function counts as unset.
std::function<void(WINSHELL&, bool)>& importSeam() {
  static std::function<void(WINSHELL&, bool)> seam;
  return seam;
}
std::function<void(const std::string&)>& openerSeam() {
  static std::function<void(const std::string&)> seam;
  return seam;
}
std::function<std::string()>& driveSeam() {
  static std::function<std::string()> seam;
  return seam;
}

// Any file of the data folder that the enciphering made (tables, memos, indexes).
bool anyEnciphered(const std::string& folder) {
  // The files named below are looked for as well, so that a folder dataEnciphered does not report
  // but which still holds one of them is also deciphered.
  if (dataEnciphered(folder)) return true;
  for (const char* name : {"Verbal.XQA", "Verbal.FPX", "Verbal.SDX", "Schueler.SDX", "Verbal_Original.XQA"})
    if (platform::fileExists(folder + name)) return true;
  return false;
}

}  // namespace

bool ANMELDUNG_TSR() {
  (void)iniWriteInt(editionIniFile(), "Benutzer", "UserZahl", 1);  // informative only, as at the school
  const std::string folder = dataFolder();
  // An interrupted run is finished before the folder is examined, as its outcome decides which
  // files lie there. If it fails, ZU is not tried and its message reaches the box; if the data are
  // already plain, s stays good and the log-on succeeds.
  platform::Status s = finishInterruptedRun(folder);
  if (s && anyEnciphered(folder)) s = ZU(kDecipher);
  if (s) return true;
  SHOWATTENTION("Die Daten können nicht entschlüsselt werden:\r\n" + s.message() + "\r\n\r\nDas Programm wird beendet.",
                "Anmeldung");
  return false;
}

void ABMELDUNG_TSR(WINSHELL* shell) {
  const std::string ini = editionIniFile();
  (void)iniWriteInt(ini, "Benutzer", "UserZahl", 0);  // informative only, as at the school
  // The backup is offered before the enciphering below, while the tables are still plain. Any
  // value but 0 skips the question.
  if (iniInt(ini, "Setup", "Sicherung") == 0 &&
      ASKCHOICE("Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!", "Abfrage") && shell)
    BACKUP_TSR(*shell);
  if (globalLogic(key::GLUPDATERAUS)) return;
  // Tables this program holds open would be written after their files were enciphered.
  platform::DBSERVER::closeAll();
  const platform::Status s = ZU(kEncipher);
  if (!s)
    SHOWATTENTION("Die Daten konnten nicht verschlüsselt werden:\r\n" + s.message() +
                      "\r\n\r\nSie liegen unverschlüsselt im Datenordner und werden beim nächsten Beenden "
                      "wieder verschlüsselt.",
                  "Abmeldung");
}

int CHECKNEUSTART_TSR() {
  auto pupils = openTable(pupilTablePath());
  // A table that does not open counts like an empty one, so firstStartTsr goes on to the import in
  // both cases.
  if (!pupils) return 0;
  int count = 0;
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP()) ++count;
  pupils->CLOSE();
  return count;
}

void CHECKINFO(WINSHELL& shell) {
  if (iniInt(programFolder() + std::string(kTessaronIni), "System", "InfoAnzeige") != 0) return;
  auto dialog = std::make_unique<DLGINFO>(&shell);
  dialog->SHOW();
  // "Nein" (2) and closing the window (0) both end here without opening the page.
  if (dialog->RESULT() != 1) return;
  openTeacherWebPage(teacherInfoPage());
}

void openTeacherWebPage(const std::string& address) {
  if (openerSeam())
    openerSeam()(address);
  else
    (void)openWebAddress(address);  // tells its own failure
}

void USBHINWEIS() {
  // programDrive answers "C" when it finds no drive, so such a folder gives no hint. UPPER lets a
  // replaced drive source answer in lower case.
  if (platform::UPPER(programDrive()) != "C") SHOWINFO(kUsbHint, "Bitte beachten!");
}

void firstStartTsr(WINSHELL& shell) {
  if (CHECKNEUSTART_TSR() != 0) return;
  if (!importSeam()) return;
  importSeam()(shell, true);
  // The import returns nothing, so its success is read from the table: 0 pupils before and 25
  // after goes on to the message, while 0 after a cancelled import ends quietly.
  if (CHECKNEUSTART_TSR() == 0) return;
  SHOWINFO("Sie können nun mit der Noteneingabe beginnen.", "Info");
  shell.runStartWindowResult(1);
}

std::string teacherInfoPage() {
  const std::string page =
      platform::ALLTRIM(iniString(programFolder() + std::string(kInstallationIni), "Installation", "TessaronInfoseite"));
  // The entry is trimmed first, so one made of blanks also falls back to the delivered address.
  return page.empty() ? kDeliveredInfoPage : page;
}

std::string programDrive() {
  if (driveSeam()) return driveSeam()();
  const std::optional<char> drive = platform::driveOfPath(platform::nativePath(programFolder()));
  // Builds a string of one character from the letter, so drive E gives "E" without a colon.
  return drive ? std::string(1, *drive) : std::string("C");
}

void setClassPackageImport(std::function<void(WINSHELL& shell, bool firstStart)> import) {
  // Setting a new function replaces the earlier one; passing an empty one makes firstStartTsr skip
  // the import.
  importSeam() = std::move(import);
}
void setWebPageOpener(std::function<void(const std::string& address)> opener) { openerSeam() = std::move(opener); }
void setProgramDriveSource(std::function<std::string()> source) { driveSeam() = std::move(source); }

}  // namespace mv
