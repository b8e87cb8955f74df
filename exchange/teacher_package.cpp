// The teacher package commands (see teacher_package.h). One run (buildPackage) serves the live
// command and its two earlier forms through the table of differences kVariants; the oldest form,
// a plain data export, is TESSARON at the end.
#include "exchange/teacher_package.h"

#include <sodium.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "controls/inifile.h"
#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/secrets.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "core/startup/update_install.h"
#include "core/settings/installation.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "data/user_count.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/dlgshowmissfz.h"
#include "exchange/form_check.h"
#include "exchange/transfer_cipher.h"
#include "helpers/media/removable_media.h"
#include "platform/os/drives.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "users/backup_sets.h"
#include "platform/os/tree_copy.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;
using platform::Usual;

namespace {

// ---- texts ----

constexpr const char* kNotReleased = "Funktion vom Merovista-Admin nicht freigegeben.";
constexpr const char* kOthersActive = "Es sind noch andere Anwender aktiv.\r\nExport von Tessaron im Moment nicht möglich!";
constexpr const char* kFloppy = "Speichern auf Diskette ist wegen zu geringer Kapazität nicht möglich!";
constexpr const char* kSaveError = "Es ist ein Fehler beim Speichern aufgetreten !";
constexpr const char* kDataError = "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !";
constexpr const char* kFormsError =
    "Es ist ein Fehler beim Speichern der Formulare aufgetreten\r\noder der Vorgang wurde abgebrochen !";
constexpr const char* kSaved = "Es ist KEIN Fehler beim Speichern aufgetreten !";
constexpr const char* kFloppySaved =
    "Es ist KEIN Fehler beim Speichern aufgetreten !\r\nBitte vergessen Sie nicht die Diskette zu beschriften !";
constexpr const char* kFloppyFull = "Nicht genügend Platz auf der Diskette !";
constexpr const char* kWaitCaption = "Tessaron Export";
constexpr uint64_t kNeededMegabytes = 70;

constexpr const char* kConfirmation =
    "Über diesen Menüpunkt können Sie das Programm TESSARON 9 inklusive der benötigten Daten auf ein anderes "
    "Speichermedium (z. Bsp. USB-Stick) exportieren, damit die Eingabe der Zeugnisdaten in TESSARON 9 erfolgen "
    "kann.\r\n\r\nDie Schülerdaten werden hierbei verschlüsselt abgespeichert und können nur über das für TESSARON im "
    "nächsten Schritt noch festzulegende Passwort gelesen werden.\r\n\r\nTESSARON 9 ist direkt vom USB-Stick "
    "lauffähig.\r\n\r\nBitte beachten: \r\n\r\n1. ALLE notwendigen Einstellungen (Fächerkanon, Notenart, Zeugnisdatum, "
    "Zeugnisformular) MÜSSEN hier vom MEROVISTA-ADMIN vorgenommen werden! Eine Eingabe dieser Einstellungen in TESSARON "
    "ist NICHT möglich.\r\n\r\n2. Zum Eintragen der Noten in die Notenkarteikarte MÜSSEN die Daten wieder in MEROVISTA 9 "
    "(oder höher) eingelesen werden!\r\n\r\n3. Zum Zeugnisdruck KÖNNEN die Daten wieder in MEROVISTA 9 (oder höher) "
    "eingelesen werden!\r\n\r\nWollen Sie TESSARON 9 mit Daten exportieren?";

constexpr const char* kOldestConfirmation =
    "Über diesen Menüpunkt können Sie Daten für TESSARON 6 exportieren, damit die Eingabe der Zeugnisdaten "
    "in\r\nTESSARON 6 erfolgen kann.\r\n\r\nBitte beachten: \r\n\r\n1. ALLE notwendigen Einstellungen (Fächerkanon, "
    "Notenart) müssen hier in MEROVISTA vorgenommen werden!\r\n2. Zum Zeugnisdruck können die Daten wieder in "
    "MEROVISTA eingelesen werden!\r\n3. Zum Eintragen der Noten in die Notenkarteikarte müssen die Daten wieder in "
    "MEROVISTA eingelesen werden!\r\n\r\nWollen Sie Daten exportieren?";

// ---- the differences of the package commands ----

enum Edition : unsigned { kLive = 1, kV9 = 2, kAlt = 4, kOldest = 8 };

struct Variant {
  Edition edition;
  bool releaseCheck;        // steps 1, 2: the release (mode not 1) and other users
  bool formsCheck;          // step 4
  const char* teacherVersion;
  const char* schoolVersion;
  bool hideShell;           // step 8 and the start window at the end
  bool moveAside;           // step 9
  bool stampBox;            // the time stamp in a box of its own before the data folder moves
  bool lowSpaceStopsAll;    // step 10 stops administrators too
  bool countProgramPart;    // steps 15, 16 count their failures
  size_t editionFiles;      // of the edition list, the first n
  bool oldClientFiles;      // "XQTextControl.msi" and "LEB.exe" instead of "XQLibZeugClient.msi"
  bool allForms;            // every file of the forms folder instead of TESSARONFORMULARE
  bool formVersion;         // "Formularversion.dbf" to X:\Tessaron\ (counted)
  const char* closingProgram;
  bool renamedBox;          // step 28
};

constexpr Variant kLiveVariant{kLive, true,  true,  "9",   "9",   true,  true,  false, false, true,
                               12,    false, false, true,  "TESSARON 9.", true};
constexpr Variant kV9Variant{kV9,  true,  false, "9",   "9",   true,  true,  true,  false, false,
                             12,   false, true,  false, "TESSARON 9.", true};
constexpr Variant kAltVariant{kAlt, false, false, "7.2", "7.0", false, false, false, true,  false,
                              7,    true,  true,  false, "TESSARON 7.", false};

// The keys of "Tessaron.ini" in the order they are written, and which commands write them.
enum class KeyKind { Trimmed, Number, Fixed, Untrimmed, Password };
struct IniKey {
  const char* section;
  const char* key;
  KeyKind kind;
  unsigned editions;
  const char* fixed = "";
};
constexpr unsigned kAll = kLive | kV9 | kAlt | kOldest;
constexpr unsigned kNew = kLive | kV9;
const IniKey kIniKeys[] = {
    {"Setup", "Schulname_Zeile1", KeyKind::Trimmed, kAll},
    {"Setup", "Schulname_Zeile2", KeyKind::Trimmed, kAll},
    {"Setup", "Schulname_Zeile3", KeyKind::Trimmed, kAll},
    {"Setup", "SBBZ_Foerderschwerpunkt", KeyKind::Trimmed, kAll},
    {"Setup", "OrtDatum_LEB", KeyKind::Trimmed, kNew},
    {"Setup", "Schuljahr", KeyKind::Trimmed, kAll},
    {"Setup", "Schulleiter", KeyKind::Trimmed, kAll},
    {"Setup", "Zeugnisdatum", KeyKind::Trimmed, kAll},
    {"Setup", "Schrift", KeyKind::Trimmed, kNew},
    {"Setup", "Schriftgroesse", KeyKind::Number, kNew},
    {"Setup", "Schriftgroese_in_Tabelle", KeyKind::Fixed, kLive, "10"},
    {"Setup", "LEB_Plus_Noten", KeyKind::Number, kNew},
    {"Setup", "Editor", KeyKind::Number, kNew},
    {"Setup", "AlleVornamen", KeyKind::Number, kLive},
    {"Setup", "Notenkennzeichnung", KeyKind::Trimmed, kAll},
    {"Setup", "Zeitabschnitt", KeyKind::Trimmed, kAll},
    {"Setup", "Maximized", KeyKind::Fixed, kAll, "1"},
    {"Setup", "Sortierung", KeyKind::Number, kNew | kAlt},
    {"Setup", "Passwort", KeyKind::Password, kNew | kAlt},
    {"Sprachniveau", "HS_E1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "HS_E2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "HS_F1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "HS_F2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "HS_S1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "HS_S2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "WR_E1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "WR_E2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "RS_E1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "RS_E2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "RS_F1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "RS_F2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "RS_S1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "RS_S2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "GM_E1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "GM_E2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "GM_F1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "GM_F2", KeyKind::Untrimmed, kLive},
    {"Sprachniveau", "GM_S1", KeyKind::Untrimmed, kLive}, {"Sprachniveau", "GM_S2", KeyKind::Untrimmed, kLive},
};

// The edition files of the program folder's "Tessaron" folder, in the order they are copied.
const char* const kEditionFiles[] = {"GSB.RPT",          "Tessaron.chm",   "Tessaron.EXE",
                                     "Tessaron.pdf",     "Tessaron-Version.txt", "VERBAL.RPT",
                                     "Hinweis_Formulierungen.rtf", "VERBAL_WRS.RPT", "VERBAL_RS.RPT",
                                     "VERBAL_FS.RPT",    "VERBAL_GY.RPT",  "BitteLesen.txt"};
// The start script that runs "Tessaron.EXE" as the teacher edition in its folder (Linux form of the
// double-click); copied when the edition folder has it.
constexpr std::string_view kStartScript = kTeacherStartFile;
// What the teacher edition's updates need beside it: the keys of the school's "Installation.ini" that
// the stick's "Installation.ini" carries (the update key and the update server; the other keys are
// secrets of the school's installation and stay there).
const char* const kStickInstallationKeys[] = {"UpdateSchluessel", "UpdateServer"};
const char* const kProgramPatterns[] = {".dll", ".rdd", ".ocx", ".llx", ".inf", ".lng", ".cpl"};

// The fourteen data files of the package, in the order they are saved; sources of the same name in
// the data folder (found in any letter case).
const std::string_view kDataFiles[] = {
    packageCanon().table,        packageCanon().index,       packageClasses().table,    packageClasses().index,
    packageTexts().sealedTable,  packageTexts().sealedIndex, packageTexts().sealedMemo, packageGradeWords().table,
    packageGradeWords().index,   packagePupils().sealedTable, packagePupils().sealedIndex, packagePeriods().table,
    packagePeriods().index,      kTessaronIni};
// The files sealed into the data folder before the save: plain name, extension argument, sealed name.
struct Sealed {
  std::string_view plain;
  const char* extension;
  std::string_view sealed;
  const char* openExtension;
};
const Sealed kSealed[] = {{packagePupils().table, ".DBF", packagePupils().sealedTable, ".EX1"},
                          {packagePupils().index, ".CDX", packagePupils().sealedIndex, ".EX2"},
                          {packageTexts().table, ".DBF", packageTexts().sealedTable, ".EX1"},
                          {packageTexts().index, ".CDX", packageTexts().sealedIndex, ".EX2"},
                          {packageTexts().memo, ".FPT", packageTexts().sealedMemo, ".EX3"}};

// The lists of the oldest export.
const std::string_view kFloppyFiles[] = {
    packageMasterExport().table, packageMasterExport().index, packageClasses().table,  packageClasses().index,
    packageTeachers().table,     packageTeachers().index,     packageTeachers().memo,  packagePeriods().table,
    packagePeriods().index,      kTessaronIni};
const std::string_view kOldestFiles[] = {
    packageCanon().table,      packageCanon().index,   packageClasses().table, packageClasses().index,
    packageTexts().table,      packageTexts().index,   packageTexts().memo,    packageGradeWords().table,
    packageGradeWords().index, packagePupils().table,  packagePupils().index,  packagePeriods().table,
    packagePeriods().index,    kTessaronIni};

std::function<std::string()>& clockHook() {
  static std::function<std::string()> hook;
  return hook;
}
std::function<uint64_t(std::string_view)>& freeSpaceHook() {
  static std::function<uint64_t(std::string_view)> hook;
  return hook;
}
std::string stamp() { return clockHook() ? clockHook()() : TIMESTAMP(); }

std::string schoolIni() { return inSchoolRoot(kMerovistaIni); }
const std::string sep(1, platform::kPathSeparator);

// A password that is wiped and known as a secret while it lives.
class Password {
 public:
  explicit Password(std::string text) : text_(platform::ALLTRIM(text)) {
    sodium_memzero(text.data(), text.size());
    addSecret(text_);
  }
  ~Password() { sodium_memzero(text_.data(), text_.size()); }
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The program-form paths of the drive.
struct Drive {
  std::string letter;
  std::string root() const { return letter + ":\\"; }
  std::string path(std::string_view rest) const { return root() + std::string(rest); }
  fs::path native(std::string_view rest) const { return platform::nativePath(path(rest)); }
};

// The shell on a command's way out: shown again when hidden (maximised as the school's settings say)
// and the start window outside administrator mode, whichever way the command ends.
class ShellHold {
 public:
  ShellHold(WINSHELL& shell, bool startWindow) : shell_(shell), startWindow_(startWindow) {}
  ~ShellHold() {
    SANDUHR(1);
    if (hidden_) {
      shell_.SHOW(iniString(schoolIni(), "Setup", "Maximized") == "1" ? platform::gui::SHOWZOOMED
                                                                       : platform::gui::SHOWNORMAL);
    }
    if (startWindow_ && !globalLogic(key::ADMIN)) shell_.ZEIGESTARTFENSTER();
  }
  ShellHold(const ShellHold&) = delete;
  ShellHold& operator=(const ShellHold&) = delete;
  void hide() {
    shell_.HIDE();
    hidden_ = true;
  }

 private:
  WINSHELL& shell_;
  bool startWindow_;
  bool hidden_ = false;
};

// The wait window of the package, closed on every way out.
class Wait {
 public:
  explicit Wait(WINSHELL& shell) : shell_(shell) {}
  ~Wait() { close(); }
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;
  void open(std::string_view text) {
    close();
    window_.emplace(&shell_);
    window_->CAPTION(QString::fromUtf8(kWaitCaption));
    window_->SHOW();
    show(text);
  }
  void show(std::string_view text) {
    if (window_) window_->ANZEIGE(text);
    SANDUHR(0);
  }
  void close() {
    if (window_) window_->ENDDIALOG();
    window_.reset();
  }

 private:
  WINSHELL& shell_;
  std::optional<DLGANZEIGE> window_;
};

void removeInDataFolder(const std::vector<std::string>& names) {
  const std::string data = dataFolder();
  if (data.empty()) return;
  std::error_code ec;
  for (const std::string& name : names) {
    fs::remove(platform::nativePath(data + name), ec);
    fs::remove(platform::nativePath(data + name + ".mvxt.tmp"), ec);  // a sealing a kill interrupted
  }
}

// Removes the run's files of the data folder when it goes, whichever way the run ends.
class DataFolderCleanup {
 public:
  explicit DataFolderCleanup(std::vector<std::string> extra = {}) : extra_(std::move(extra)) {}
  ~DataFolderCleanup() {
    removeInDataFolder(packageLeftovers());
    removeInDataFolder(extra_);
  }
  DataFolderCleanup(const DataFolderCleanup&) = delete;
  DataFolderCleanup& operator=(const DataFolderCleanup&) = delete;

 private:
  std::vector<std::string> extra_;
};

bool copyChecked(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (source.empty() || !fs::is_regular_file(source, ec)) return false;
  return platform::copyFileChecked(source, target).isOk();
}

// target folder + name, in the spelling of a file already there.
fs::path into(const fs::path& folder, std::string_view name) { return platform::resolveNoCase(folder / std::string(name)); }

bool makeFolder(const Drive& d, std::string_view rest) {
  std::error_code ec;
  const fs::path p = d.native(rest);
  return fs::is_directory(p, ec) || fs::create_directories(p, ec);
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string confirmation(const Variant& v) {
  return replaced(replaced(kConfirmation, "TESSARON 9", std::string("TESSARON ") + v.teacherVersion), "MEROVISTA 9",
                  std::string("MEROVISTA ") + v.schoolVersion);
}

// The closing box; where the package brought the Linux start file, a line names it after the line of
// the double-click.
std::string closingText(const Variant& v, const Drive& d) {
  std::error_code ec;
  const bool startFile = v.edition != kAlt && fs::is_regular_file(into(d.native("Tessaron"), kStartScript), ec);
  return "Im Verzeichnis " + d.letter + ":\\Tessaron befindet sich nun das\r\nvon dort lauffähige Programm " +
         v.closingProgram + "\r\n(Über Doppelklick auf die Datei Tessaron.exe wird das Programm gestartet.)\r\n" +
         (startFile ? "(Unter Linux wird es über die Datei " + std::string(kStartScript) + " gestartet.)\r\n" : std::string()) +
         "\r\n" +
         "Die Daten befinden sich im Verzeichnis " + d.letter +
         ":\\XQ-Export\\Tessaron\r\nund können nach Aufruf von TESSARON von dort eingelesen werden.\r\n\r\n" +
         "Bitte geben Sie das hier festgelegte Passwort an die Benutzer von TESSARON weiter.";
}

// Writes the keys of the edition into file, each read from the school's settings; false when one
// cannot be written.
bool writeEditionIni(const std::string& file, unsigned edition, const std::string* password) {
  const INIFILE school(schoolIni());
  const INIFILE target(file);
  for (const IniKey& k : kIniKeys) {
    if (!(k.editions & edition)) continue;
    Status s;
    switch (k.kind) {
      case KeyKind::Trimmed: s = target.WRITESTRING(k.section, k.key, platform::ALLTRIM(school.GETSTRING(k.section, k.key))); break;
      case KeyKind::Untrimmed: s = target.WRITESTRING(k.section, k.key, school.GETSTRING(k.section, k.key)); break;
      case KeyKind::Number: s = target.WRITEINT(k.section, k.key, school.GETINT(k.section, k.key)); break;
      case KeyKind::Fixed: s = target.WRITESTRING(k.section, k.key, k.fixed); break;
      case KeyKind::Password:
        if (!password) continue;
        s = target.WRITESTRING(k.section, k.key, makePasswordVerifier(*password));
        break;
    }
    if (!s) return false;
  }
  return true;
}

// The names of the files of a folder (no folders, no hidden lock files of the engines), sorted.
std::vector<std::string> filesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(platform::nativePath(folder), ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file(ec) && !name.empty() && name[0] != '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string lowerExtension(const fs::path& p) { return platform::LOWER(p.extension().string()); }

// The text entry's spell checker: its library and the German dictionary (with the school words), copied
// beside "Tessaron.EXE", where the teacher edition looks for them as the school edition looks beside
// its program. Each comes from the program folder, else from the running program's folder; one found
// in neither is left out, and the teacher edition then works without spell check ("---").
void copySpellCheckerFiles(const fs::path& target) {
  const fs::path running = platform::executablePath().parent_path();
  for (const char* name : {"libwortlux.so", "de_de20062.oxd"}) {
    if (!copyChecked(platform::nativePath(programFolder() + name), into(target, name)))
      copyChecked(running / name, into(target, name));
  }
}

// The teacher edition's updates: the program's own updater beside "Tessaron.EXE" (from the program
// folder, else from the running program's folder) and the stick's "Installation.ini" with the keys the
// update check and the updater read, taken from the school's. An updater found in neither folder is
// left out; the teacher edition then says once that a downloaded update cannot be started. False when
// the stick's "Installation.ini" cannot be written.
bool copyUpdaterFiles(const fs::path& target) {
  const std::string updater(kUpdaterProgram);
  const fs::path running = platform::executablePath().parent_path();
  const fs::path placed = into(target, updater);
  if (!copyChecked(platform::nativePath(programFolder() + updater), placed)) copyChecked(running / updater, placed);
  std::error_code ec;
  fs::permissions(placed, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add,
                  ec);  // media without permissions ignore it
  const std::string read = installationSettings().file;
  const std::string installation = read.empty() ? programFolder() + std::string(kInstallationIni) : read;
  const std::string stickIni = (target / std::string(kInstallationIni)).string();
  for (const char* key : kStickInstallationKeys) {
    const std::string value = iniString(installation, "Installation", key);
    if (!value.empty() && !iniWriteString(stickIni, "Installation", key, value)) return false;
  }
  return true;
}

// The last backup that "Backup-Info" of the edition on the drive names, when it lay on this drive: its
// backups were just set aside, so the entry would name a backup that is no longer where it says. The
// entry's other keys stay. A failure leaves the old entry, which the next backup overwrites.
void forgetBackupSetAside(const Drive& d) {
  const std::string ini = d.path("Tessaron\\" + std::string(kTessaronIni));
  const std::string drive = platform::ALLTRIM(iniString(ini, kBackupSection, "Laufwerk"));
  if (drive.empty() || platform::UPPER(drive.substr(0, 1)) != platform::UPPER(d.letter)) return;
  const INIFILE file(ini);
  for (const char* key : {"Datum", "Uhrzeit", "Laufwerk"})
    if (!file.DELETEENTRY(kBackupSection, key)) return;
}

// Steps 14 to 20: the program part; the number of failures that count.
int copyProgramPart(const Variant& v, const Drive& d, const std::string* password) {
  int errors = 0;
  const fs::path target = d.native("Tessaron");
  const std::string program = programFolder();
  for (const std::string& name : filesOf(program)) {
    const fs::path source = platform::nativePath(program + name);
    if (std::find(std::begin(kProgramPatterns), std::end(kProgramPatterns), lowerExtension(source)) !=
        std::end(kProgramPatterns))
      copyChecked(source, into(target, name));
    SANDUHR(0);
  }
  if (v.oldClientFiles) {
    copyChecked(platform::nativePath(program + "XQTextControlSetup" + sep + "XQTextControl.msi"), into(target, "XQTextControl.msi"));
    copyChecked(platform::nativePath(program + "LEB.exe"), into(target, "LEB.exe"));
  } else {
    // The word-processing control's client package has no Linux form: copied where it exists.
    const fs::path client = platform::nativePath(program + "XQTextControlSetup" + sep + "XQLibZeugClient.msi");
    std::error_code ec;
    if (fs::exists(client, ec) && !copyChecked(client, into(target, "XQLibZeugClient.msi")) && v.countProgramPart) ++errors;
  }
  copySpellCheckerFiles(target);
  if (v.edition != kAlt && !copyUpdaterFiles(target) && v.countProgramPart) ++errors;
  const std::string edition = program + "Tessaron" + sep;
  for (size_t i = 0; i < v.editionFiles; ++i) {
    if (!copyChecked(platform::nativePath(edition + kEditionFiles[i]), into(target, kEditionFiles[i])) && v.countProgramPart)
      ++errors;
    SANDUHR(0);
  }
  {
    const fs::path script = platform::nativePath(edition + std::string(kStartScript));
    std::error_code ec;
    if (v.edition != kAlt && fs::exists(script, ec)) {
      if (!copyChecked(script, into(target, kStartScript))) ++errors;
      fs::permissions(into(target, kStartScript), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                      fs::perm_options::add, ec);  // media without permissions ignore it
    }
  }
  // The settings file: a package without its password verifier must not be built.
  const std::string ini = d.path("Tessaron\\Tessaron.ini");
  if (!writeEditionIni(ini, v.edition, password)) ++errors;
  FCOPYX(ini, dataFolder() + std::string(kTessaronIni));
  const std::string root = schoolRoot();
  for (const std::string_view f : {packagePeriods().table, packagePeriods().index})
    if (!copyChecked(platform::nativePath(root + std::string(f)), into(platform::nativePath(dataFolder()), f))) ++errors;
  const std::string_view formVersions = packageFormVersions().table;
  if (v.formVersion &&
      !copyChecked(platform::nativePath(root + std::string(formVersions)), into(target, formVersions)))
    ++errors;
  const fs::path wording = d.native("Tessaron\\Formulierungen");
  const std::string library = wordingFolder();
  copyChecked(platform::nativePath(library + std::string(wordingTable())), into(wording, wordingTable()));
  copyChecked(platform::nativePath(library + std::string(wordingIndex())), into(wording, wordingIndex()));
  // The wording library's print list ("MRVTexte.lst" of the report folder is our form of the report),
  // and the teacher edition's wording print "MRVTexte.rpt" where the report folder has it (an older
  // installation lacks it; the teacher edition then opens no preview).
  if (!copyChecked(platform::nativePath(reportFolder() + std::string(wordingListProject())), into(wording, wordingListProject())))
    ++errors;
  const std::string wordingReport(wordingReportFile());
  if (platform::fileExists(reportFolder() + wordingReport) &&
      !copyChecked(platform::nativePath(reportFolder() + wordingReport), into(wording, wordingReport)))
    ++errors;
  return errors;
}

// The staged data set of step 23: sealed in the data folder, copied into a staging folder beside
// X:\XQ-Export\Tessaron, read back from the drive and opened with the password.
Status stageData(const Drive& d, const Password& password, std::unique_ptr<platform::StagingFolder>& staging) {
  beginTransferSet();  // every sealed file of this package carries the package's own salt
  for (const Sealed& s : kSealed)
    if (Status r = ZUMACH_EXPORT(std::string(s.plain), 1, s.extension, password.text()); !r) return r;
  staging = platform::StagingFolder::create(d.native("XQ-Export"));
  if (!staging) return Status::error("Der Ordner " + d.path("XQ-Export") + " kann nicht beschrieben werden.");
  const fs::path target = staging->path() / "neu" / "Tessaron";
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return Status::error("Der Ordner " + target.string() + " kann nicht angelegt werden.");
  const std::string data = dataFolder();
  for (const std::string_view name : kDataFiles) {
    const fs::path source = platform::nativePath(data + std::string(name));
    if (!fs::is_regular_file(source, ec)) return Status::error("Die Datei " + std::string(name) + " fehlt.");
    if (Status r = platform::copyFileChecked(source, target / name); !r) return r;
  }
  // What lies on the drive must open with the password to the data folder's bytes.
  const auto check = platform::StagingFolder::create(platform::nativePath(data));
  if (!check) return Status::error("Im Datenverzeichnis kann nicht geprüft werden.");
  const std::string folder = check->path().string() + sep;
  for (const Sealed& s : kSealed) {
    if (Status r = platform::copyFileChecked(target / s.sealed, check->path() / s.sealed); !r) return r;
    if (Status r = ZUMACH_BACKUP_TSR(std::string(s.sealed), 2, s.openExtension, password.text(), folder); !r) return r;
    const fs::path opened = platform::resolveNoCase(check->path() / fs::path(s.plain));
    if (!platform::sameFileBytes(opened, platform::nativePath(data + std::string(s.plain))))
      return Status::error("Die Datei " + std::string(s.sealed) + " gibt die Daten nicht wieder.");
  }
  return Status();
}

Usual buildPackage(WINSHELL& shell, const Variant& v, const Usual& mode) {
  ShellHold hold(shell, v.hideShell);
  if (v.releaseCheck) {
    const bool fromMenu = mode.isNumber() && mode.asInteger() == 1;
    if (!fromMenu && iniInt(schoolIni(), "Setup", "Tessaron") != 1) {
      SHOWATTENTION(kNotReleased, "Hinweis");
      return Usual();
    }
    if (GETUSERANZAHL() > 1) {
      showStop("Hinweis", kOthersActive);
      return Usual();
    }
  }
  RECOVERREPLACEMENTS();
  removeInDataFolder(packageLeftovers());
  if (!ASKCHOICE(confirmation(v), "Bitte unbedingt beachten", 2)) return Usual();
  if (v.formsCheck && !FORMULAREZUGEORDNET()) {
    DLGSHOWMISSFZ dialog(&shell);
    CENTERONDESKTOP(&dialog);
    dialog.SHOW();
    if (dialog.RESULT() != 1) return Usual();
  }
  std::optional<Password> password;
  {
    DLGPWEINGABE dialog(&shell);
    CENTERONDESKTOP(&dialog);
    dialog.SHOW();
    if (dialog.RESULT() != 1) return Usual();
    password.emplace(dialog.PASSWORT());
  }
  Drive d{platform::UPPER(GETKOPIERZIEL("Laufwerk für Tessaron mit den Daten (USB-Stick der Lehrkraft)"))};
  if (d.letter.empty()) return Usual();
  if (d.letter == "A") {
    SHOWATTENTION(kFloppy, "Hinweis");
    return Usual();
  }
  // A folder the user cannot write is refused before anything is moved or written.
  for (const char* folder : {"Tessaron\\", "XQ-Export\\Tessaron\\"})
    if (!folderWritable(d.path(folder))) {
      SHOWATTENTION("In den Ordner " + d.path(folder) + " kann nicht geschrieben werden!\r\nEs wurde nichts geändert.",
                    "Hinweis");
      return Usual();
    }
  // A package a kill interrupted: its replacement, and the temporary files of its copies on the drive.
  RECOVERREPLACEMENTS({d.native("XQ-Export").string(), d.native("Tessaron").string(),
                       d.native("Tessaron\\Formulierungen").string(), d.native("Tessaron\\Formulare").string()});
  if (v.hideShell) hold.hide();

  bool dataMoved = false;
  std::string moved;
  if (v.moveAside) {
    if (DIREXISTS(d.path("Tessaron")) && DIREXISTS(d.path("Tessaron\\MRVDaten"))) {
      moved = stamp();
      if (v.stampBox) SHOWINFO(moved, "Info");
      dataMoved = RENAME_DIRECTORY(d.path("Tessaron\\MRVDaten"), d.path("Tessaron\\MRVDaten_" + moved));
    }
    // Only the earlier edition's own backups are set aside: the school's sets in XQ-Backups\Merovista
    // stay where its restore looks for them.
    if (DIREXISTS(d.path("XQ-Backups\\Tessaron")) &&
        RENAME_DIRECTORY(d.path("XQ-Backups\\Tessaron"), d.path("XQ-Backups\\Tessaron_" + stamp())))
      forgetBackupSetAside(d);
  }

  const uint64_t free = freeSpaceHook() ? freeSpaceHook()(d.root()) : platform::LAUFWERKFREI(d.root());
  const uint64_t megabytes = free / 1024 / 1024;  // whole megabytes, rounded down
  if (megabytes < kNeededMegabytes) {
    SHOWATTENTION("Es müssen ca. 70 MB freier Speicherplatz vorhanden sein.\r\nAuf dem Laufwerk " + d.letter +
                      ": sind jedoch nur " + std::to_string(megabytes) +
                      " MB\r\nfreier Speicher vorhanden.\r\n\r\nAnlegen von TESSARON ist nicht möglich!",
                  "Hinweis");
    if (v.lowSpaceStopsAll || !globalLogic(key::ADMIN)) return Usual();
  }

  Wait wait(shell);
  wait.open("Tessaron wird exportiert! Bitte warten...");
  const std::string formsSource = schoolRoot() + std::string(kFormsFolderName) + sep;
  const std::vector<std::string> forms = v.allForms ? filesOf(formsSource) : TESSARONFORMULARE(formsSource);
  for (const char* f : {"Tessaron", "Tessaron\\Formulare", "XQ-Export", "XQ-Export\\Tessaron", "Tessaron\\Formulierungen"})
    makeFolder(d, f);

  DataFolderCleanup cleanup;
  if (copyProgramPart(v, d, &password->text()) != 0) {
    wait.close();
    SHOWINFO(kSaveError, "Hinweis");
    return Usual();
  }

  wait.open("Daten werden exportiert! Bitte warten...");
  const std::string writeProtected = "Speichermedium " + d.letter + " ist schreibgeschützt!\r\nSpeichern nicht möglich!";
  std::unique_ptr<platform::StagingFolder> staging;
  {
    DISKUSB usb("write", d.letter, "Tessaron");
    if (!usb.MYDISKETTE_OK()) {
      wait.close();
      SHOWATTENTION(writeProtected, "Wichtiger Hinweis");
      return Usual();
    }
    if (!stageData(d, *password, staging)) {
      wait.close();
      SHOWINFO(kDataError, "Hinweis");
      return Usual();
    }
  }
  wait.show("Formulare werden kopiert! Bitte warten...");
  {
    DISKUSB_PRG prg("write", d.letter, "TessaronFormulare");
    if (!prg.MYDISKETTE_OK()) {
      wait.close();
      SHOWATTENTION(writeProtected, "Wichtiger Hinweis");
      return Usual();
    }
    const fs::path target = d.native("Tessaron\\Formulare");
    bool all = true;
    for (const std::string& f : forms) all = copyChecked(platform::nativePath(formsSource + f), into(target, f)) && all;
    if (!all) {
      wait.close();
      SHOWINFO(kFormsError, "Hinweis");
      return Usual();
    }
  }
  // The complete data set takes the place of the earlier package's.
  if (!platform::replaceFromStaging(*staging, d.native("XQ-Export"))) {
    wait.close();
    SHOWINFO(kDataError, "Hinweis");
    return Usual();
  }
  staging.reset();
  wait.close();
  SANDUHR(1);
  SHOWINFO(closingText(v, d), "Info");
  if (v.renamedBox && dataMoved)
    SHOWINFO("Ein bereits vorhandenes Daten-Verzeichnis wurde umbenannt in \r\n" + d.letter + ":\\Tessaron\\MRVDaten_" +
                 moved + "\\",
             "Info");
  return Usual();
}

}  // namespace

const std::vector<std::string>& packageLeftovers() {
  static const std::vector<std::string> names = {
      std::string(packagePupils().sealedTable), std::string(packagePupils().sealedIndex),
      std::string(packageTexts().sealedTable),  std::string(packageTexts().sealedIndex),
      std::string(packageTexts().sealedMemo),   std::string(packagePeriods().table),
      std::string(packagePeriods().index)};
  return names;
}

std::vector<std::string> TESSARONFORMULARE(std::string_view formsFolder) {
  std::vector<int64_t> ids;
  {
    DBSCHUELER pupils;
    if (pupils.USED()) {
      std::set<int64_t> seen;
      for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP(1)) {
        const int64_t id = pupils.ID_FORM();
        if (id != 0 && seen.insert(id).second) ids.push_back(id);
      }
      pupils.CLOSE();
    }
  }
  std::vector<std::string> names;
  const std::string table = std::string(formsFolder) + std::string(formsTable());
  if (!ids.empty() && platform::fileExists(table)) {
    DBFORMULARE_VO forms{Usual(table)};
    if (forms.USED() && forms.SETORDER("Form")) {
      for (int64_t id : ids)
        if (forms.SEEK(Usual(id)) && forms.FOUND()) names.push_back(platform::ALLTRIM(forms.DATEINAME().asString()));
    }
    forms.CLOSE();
  }
  names.push_back("WappenCL3.jpg");
  for (const std::string_view f : {gradeListProject(), formsTable(), formsIndex()}) names.emplace_back(f);
  names.push_back("Zertifikat_ProjektArbeit_BP2016.crd");
  return names;
}

Usual TESSARONKOMPLETT1(WINSHELL& shell) { return TESSARONKOMPLETT(shell, Usual(int64_t{1})); }
Usual TESSARONKOMPLETT(WINSHELL& shell, const Usual& mode) { return buildPackage(shell, kLiveVariant, mode); }
Usual TESSARONKOMPLETT_V9(WINSHELL& shell, const Usual& mode) { return buildPackage(shell, kV9Variant, mode); }
Usual TESSARONKOMPLETT_ALT(WINSHELL& shell) { return buildPackage(shell, kAltVariant, Usual()); }

// The oldest export: the data only, the pupils plain, onto a floppy (drive A) or into
// X:\XQ-Export\Tessaron\ of another drive; the wording library travels as "X_" copies.
Usual TESSARON(WINSHELL& shell) {
  if (!ASKCHOICE(kOldestConfirmation, "Abfrage", 2)) return Usual();
  const std::string letter = platform::UPPER(GETKOPIERZIEL());
  if (letter.empty()) return Usual();
  const std::string root = schoolRoot();
  const std::string data = dataFolder();
  std::vector<std::string> wordings;
  for (const std::string& f : filesOf(wordingFolder())) wordings.push_back("X_" + f);
  DataFolderCleanup cleanup(wordings);
  removeInDataFolder(wordings);
  const std::string ini = root + std::string(kTessaronIni);
  bool copied = writeEditionIni(ini, kOldest, nullptr);
  for (const std::string_view f : {packagePeriods().table, packagePeriods().index})
    copied = copyChecked(platform::nativePath(root + std::string(f)), into(platform::nativePath(data), f)) && copied;
  copied = copyChecked(platform::nativePath(ini), into(platform::nativePath(data), kTessaronIni)) && copied;
  for (const std::string& f : filesOf(wordingFolder()))
    copied = copyChecked(platform::nativePath(wordingFolder() + f), into(platform::nativePath(data), "X_" + f)) && copied;
  if (!copied) {
    SHOWINFO(kSaveError, "Hinweis");
    return Usual();
  }
  Wait wait(shell);
  wait.open("Daten werden exportiert!");
  if (letter == "A") {
    std::vector<std::string> files(std::begin(kFloppyFiles), std::end(kFloppyFiles));
    files.insert(files.end(), wordings.begin(), wordings.end());
    DISKETTE floppy("write");
    if (floppy.MYDISKETTE_OK()) {
      if (!floppy.PLATZ(files).MYPLATZ_OK()) {
        wait.close();
        SHOWINFO(kFloppyFull, "Hinweis");
      } else {
        const bool ok = floppy.SPEICHERN(files).MYERFOLG();
        wait.close();
        SHOWINFO(ok ? kFloppySaved : kSaveError, "Hinweis");
      }
    }
  } else {
    std::vector<std::string> files(std::begin(kOldestFiles), std::end(kOldestFiles));
    files.insert(files.end(), wordings.begin(), wordings.end());
    DISKUSB usb("write", letter, "Tessaron");
    if (usb.MYDISKETTE_OK()) {
      const bool ok = usb.SPEICHERN(files).MYERFOLG();
      wait.close();
      SHOWINFO(ok ? kSaved : kDataError, "Hinweis");
    } else {
      wait.close();
      SHOWATTENTION("Speichermedium " + letter + " ist schreibgeschützt!\r\nSpeichern nicht möglich!", "Wichtiger Hinweis");
    }
  }
  return Usual();
}

void setPackageTimestampForTesting(std::function<std::string()> clock) { clockHook() = std::move(clock); }
void setPackageFreeSpaceForTesting(std::function<uint64_t(std::string_view)> query) { freeSpaceHook() = std::move(query); }

}  // namespace mv
