// The grade import from the grade programs (see grade_import.h).
#include "exchange/grade_import.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "controls/dlgprogress.h"
#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/shell/winshell.h"
#include "core/startup/file_recovery.h"
#include "data/school_files.h"
#include "exchange/dlgnotenimport.h"
#include "exchange/transfer_cipher.h"
#include "exchange/work_folders.h"
#include "helpers/media/removable_media.h"
#include "platform/os/nocase.h"
#include "platform/os/process.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "users/zip_commands.h"

namespace mv {

namespace fs = std::filesystem;
using platform::PADR;
using platform::Status;
using platform::Usual;

namespace {

// Brings grades from a medium into a private work folder and offers them for selection.
// EINLESEN_XQNV drives the run: it clears left-over folders, asks for the drive, finds out which
// of two sources is there, fills the work folder, checks the table's layout, puts the distinct
// lines into a global and opens the dialog. An export file comes in through HOLE_ZEUGEXP with the
// password, a grade-book archive through fetchGradeBook, which unpacks it and runs an external
// importer. From the layout check on, both ways are treated alike. The work folder lives as long
// as its GradeWorkFolder object.
constexpr const char* kQuestion =
    "Über diesen Menüpunkt können Sie Fachnoten,welche aus \r\nXQNV oder Tavimor (Notenverwaltungsprogramme) "
    "exportiert wurden, einlesen.\r\n\r\nWollen Sie Fachnoten einlesen?";
constexpr const char* kBoth =
    "Es sind sowohl Daten von XQNV als auch XQNV_Free zu finden. Bitte sorgen Sie dafür, dass eindeutig "
    "einzulesende Daten gefunden werden.";
constexpr const char* kOldVersion =
    "Es können nur Noten eingelesen werden, die\r\nvon XQNV ab Version 4.5 erzeugt wurden!\r\nDies ist bei den "
    "vorliegenden Daten nicht der Fall!";
constexpr const char* kEmptyPool =
    "Es befinden sich noch keine Noten im Export-Pool\r\nDiese werden bei aktivierter Klassendatei über den\r\n"
    "Menüpunkt AUSGABE - ZEUGNIS / HALBJAHRESINFO\r\nerzeugt.";
constexpr const char* kNoPassword =
    "Für die Noten aus XQNV ist kein Notenexportpasswort eingerichtet.\r\nBitte tragen Sie es in der Datei "
    "Installation.ini (Abschnitt [Installation], Schlüssel \"Notenexportpasswort\") ein.";
constexpr const char* kNotPossible = "\r\n\r\nEinlesen der Noten nicht möglich.";
constexpr const char* kNothingTaken = "\r\nEs wurden keine Noten übernommen.";
constexpr const char* kArchiveFolder = "Archiv";

std::string noDataText(char letter) {
  return "Auf dem Speichermedium " + std::string(1, letter) + " befinden sich keine Daten aus XQNV!";
}

// The importer's time limit: [Installation] "Notenimportsekunden" when it is a whole number above 0.
int importerSeconds() {
  const std::string text = installationSettings().gradeImporterSeconds;
  // The tests keep std::stoi from throwing: it sees one to six digits, at most 999999, which fits
  // an int. "-5", "1.5" or " 60" hold another character and give the default.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return kGradeImporterDefaultSeconds;
  const int seconds = std::stoi(text);
  // "0" or "000" passes the digit test but would leave the importer no time, so it gives the
  // default too.
  return seconds > 0 ? seconds : kGradeImporterDefaultSeconds;
}

// Runs the importer on the work folder, with its time limit and a cancel button; false (after the
// message) when it did not end well.
bool runImporter(WINSHELL& shell, const std::string& importer, const std::string& workFolder) {
  const int seconds = importerSeconds();
  DLGPROGRESS progress(&shell);
  progress.CAPTION(QStringLiteral("Daten importieren"));
  progress.PERCENT(false);
  progress.SHOW();
  const QString text = QStringLiteral("Die Noten aus XQNV_Free werden übernommen. Bitte warten...");
  platform::ProcessOptions options;
  options.wait = true;
  options.timeLimit = std::chrono::seconds(seconds);
  // This callback does two jobs: it refreshes the box's text and reports a cancel when UPDATETEXT
  // returns false. It refers to local variables, so it may only be called while startProcess is
  // waiting.
  options.cancelled = [&] { return !progress.UPDATETEXT(text); };
  const platform::Result<int> rc = platform::startProcess(importer, {workFolder}, options);
  // The box is closed before the result is looked at, so no message below appears together with
  // it.
  progress.ENDDIALOG();
  const std::string name(kGradeImporter);
  // No value means that the importer did not start or did not run to its end; the sub-code tells
  // time limit and cancel from other failures. An importer that ended by itself is judged by its
  // exit code further down.
  if (!rc) {
    if (rc.status().subCode() == platform::kProcessTimedOut) {
      SHOWATTENTION("Das Einleseprogramm " + name + " hat nach " + std::to_string(seconds) +
                        " Sekunden noch nicht geendet und wurde abgebrochen." + kNothingTaken,
                    "Hinweis");
    } else if (rc.status().subCode() == platform::kProcessCancelled) {
      SHOWATTENTION("Das Einleseprogramm " + name + " wurde abgebrochen." + kNothingTaken, "Hinweis");
    } else {
      SHOWATTENTION(rc.status().message() + kNothingTaken, "Hinweis");
    }
    return false;
  }
  if (*rc != 0) {
    SHOWATTENTION("Das Einleseprogramm " + name + " hat mit dem Fehlercode " + std::to_string(*rc) + " geendet." +
                      kNothingTaken,
                  "Hinweis");
    return false;
  }
  return true;
}

// The grade-book delivery: the archive copied into the work folder and unpacked into a folder of its
// own there, its data file taken, the rest removed; the empty work table; the importer. False (after
// the message) when the import stops.
bool fetchGradeBook(WINSHELL& shell, char letter, const std::string& work) {
  const std::string source = std::string(1, letter) + ":\\" + std::string(kGradeBookArchive);
  const std::string copy = work + std::string(kGradeBookArchive);
  // The medium is read only here; unpacking works on the copy in the work folder.
  if (!_SHCOPY2(source, copy)) {
    SHOWATTENTION("Die Datei " + std::string(kGradeBookArchive) + " kann vom Speichermedium " + std::string(1, letter) +
                      " nicht gelesen werden." + kNotPossible,
                  "Hinweis");
    return false;
  }
  // The subfolder keeps the archive's entries apart from the files directly in the work folder, so
  // an entry named like the work table cannot take its place.
  const std::string unpacked = work + kArchiveFolder + "/";
  std::error_code ec;
  fs::create_directories(platform::nativePath(unpacked), ec);
  // An archive with names leaving the folder, links or too much data is refused whole.
  if (Status s = UNZIPPENEXPORT(&shell, copy, unpacked, "", ""); !s.isOk()) {
    SHOWATTENTION(s.message() + kNotPossible, "Hinweis");
    return false;
  }
  // Only the data file is taken; whatever else the archive holds goes with the work folder.
  if (platform::fileExists(unpacked + std::string(kGradeBookData))) {
    // The data file has to be moved out before remove_all deletes the subfolder. Both places lie
    // inside the work folder, so a rename is enough.
    fs::rename(platform::nativePath(unpacked + std::string(kGradeBookData)),
               platform::nativePath(work) / std::string(kGradeBookData), ec);
  }
  fs::remove_all(platform::nativePath(unpacked), ec);
  fs::remove(platform::nativePath(copy), ec);
  // The empty table is made before the importer is looked for. Without an importer the later
  // layout check still finds a table that fits, and NOTEN_TO_IMPORT reports the empty pool.
  if (Status s = CREATE_ZEUG_EXP(work); !s.isOk()) {
    SHOWATTENTION(s.message() + kNotPossible, "Hinweis");
    return false;
  }
  const std::string importer = programFolder() + std::string(kGradeImporter);
  if (!platform::fileExists(importer)) return true;  // the empty-pool information follows
  return runImporter(shell, importer, work);
}

}  // namespace

// ---- layout and lines ----

const platform::DbStruct& gradeWorkTableFields() {
  // CREATE_ZEUG_EXP builds the table from this list and checkGradeWorkTable compares against it.
  // Names must stay in upper case, as the check raises only the table's own names. The widths of
  // KLASSE, FACH and ZEITPUNKT are repeated as numbers in gradeLine and cutGradeLine, that of
  // KLASSE also in CHECKVERSIONXQNV; change them together.
  static const platform::DbStruct fields = {
      {"KLASSE", 'C', 14, 0, ""},   {"ZUNAME_S", 'C', 20, 0, ""}, {"VORNAME_S", 'C', 20, 0, ""},
      {"FACH", 'C', 25, 0, ""},     {"SCHNITT", 'N', 3, 1, ""},   {"INFO", 'C', 3, 0, ""},
      {"ZEUGNIS", 'N', 1, 0, ""},   {"ZEITPUNKT", 'C', 11, 0, ""}, {"BARCODE", 'C', 7, 0, ""},
      {"LUDAX_ID", 'C', 7, 0, ""}};
  return fields;
}

// Columns of fixed width, 14 + 2 + 25 + 2 + 11 = 54 characters, so that cutGradeLine can take the
// line apart by position alone.
std::string gradeLine(std::string_view klasse, std::string_view fach, std::string_view zeitpunkt) {
  return PADR(klasse, 14) + "  " + PADR(fach, 25) + "  " + PADR(zeitpunkt, 11);
}

GradeLineParts cutGradeLine(std::string_view line) {
  // Padding lets a short line be cut as well: "5a" gives a class of "5a" with 12 blanks and two
  // parts of blanks only. Counted from 1, the parts start at 1, 17 (14 + 2 + 1) and 44 (17 + 25 +
  // 2), and they keep their trailing blanks.
  const std::string padded = PADR(line, 54);
  return {platform::SUBSTR(padded, 1, 14), platform::SUBSTR(padded, 17, 25), platform::SUBSTR(padded, 44, 11)};
}

// ---- the work folder ----

std::unique_ptr<GradeWorkFolder> GradeWorkFolder::create(const std::string& dataFolder) {
  if (dataFolder.empty()) return nullptr;
  std::unique_ptr<GradeWorkFolder> made(new GradeWorkFolder());
  made->staging_ = platform::StagingFolder::create(platform::nativePath(dataFolder));
  if (!made->staging_) return nullptr;
  // The closing slash is part of the value, because callers append file names directly.
  made->folder_ = made->staging_->path().string() + "/";
  return made;
}

GradeWorkFolder::~GradeWorkFolder() = default;  // the staging folder goes with its object

namespace {
std::function<void(std::string_view, int)>& gradeHook() {
  static std::function<void(std::string_view, int)> h;
  return h;
}
}  // namespace

void setGradeImportHookForTesting(std::function<void(std::string_view step, int n)> hook) { gradeHook() = std::move(hook); }
void gradeImportStep(std::string_view step, int n) {
  if (gradeHook()) gradeHook()(step, n);
}

void removeLeftOverGradeWorkFolders(const std::string& dataFolder) {
  if (dataFolder.empty()) return;
  std::error_code ec;
  // With the error code, a data folder that cannot be opened gives an empty walk instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(platform::nativePath(dataFolder), ec)) {
    const std::string name = entry.path().filename().string();
    // The link test is needed beside the directory test, since is_directory follows links and
    // would accept a link that points to a folder.
    if (name.rfind(kGradeWorkPrefix, 0) != 0 || entry.is_symlink(ec) || !entry.is_directory(ec)) continue;
    // A run that still lives holds the lock of its folder; a killed one left it free.
    auto lock = platform::FileLock::tryAcquire(entry.path() / std::string(kWorkFolderLock));
    if (lock) fs::remove_all(entry.path(), ec);
  }
}

// ---- the steps ----

Status HOLE_ZEUGEXP(const std::string& cFolder, const std::string& workFolder, std::string_view password) {
  const std::string name(kGradeExportFile);
  // ZUMACH_BACKUP_TSR is given the work folder, not the source, so it works on the copy. Its
  // status goes back to the caller unchanged.
  if (!_SHCOPY2(cFolder + name, workFolder + name))
    return Status::error("Die Datei " + name + " kann nicht vom Speichermedium gelesen werden.");
  return ZUMACH_BACKUP_TSR(name, 2, ".EX1", password, workFolder);
}

std::vector<std::string> NOTEN_TO_IMPORT(const std::string& cFolder) {
  std::vector<std::string> lines;
  QuietFailures quiet;
  platform::DBSERVER table(cFolder + std::string(kGradeWorkTable), true, true);
  // An unreadable table and an empty one end alike here, with the empty-pool information and no
  // lines. EINLESEN_XQNV therefore runs checkGradeWorkTable first, which names a read failure as
  // such.
  if (!table.USED() || table.RECCOUNT() == 0) {
    if (table.USED()) table.CLOSE();
    SHOWINFO(kEmptyPool, "Info");
    return lines;
  }
  const int klasse = table.FIELDPOS("KLASSE"), fach = table.FIELDPOS("FACH"), zeit = table.FIELDPOS("ZEITPUNKT");
  std::string remembered;
  for (bool more = table.GOTOP(); more && !table.EOF(); more = table.SKIP(1)) {
    const std::string line =
        gradeLine(table.fieldGetString(klasse), table.fieldGetString(fach), table.fieldGetString(zeit));
    // The comparison with the previous line spares the search below for runs of equal records,
    // such as the pupils of one class in one subject. For records A, A, B, A the second is dropped
    // here and the fourth by the search, leaving A, B in order of first appearance.
    if (!lines.empty() && line == remembered) continue;
    remembered = line;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  table.CLOSE();
  return lines;
}

Status CREATE_ZEUG_EXP(const std::string& folder) {
  std::error_code ec;
  // The index goes with the table: a left-over .cdx of the same name would belong to the old
  // records, not to the new empty table.
  for (const char* name : {"ZEUG_EXP.DBF", "ZEUG_EXP.cdx"}) {
    if (platform::fileExists(folder + name)) fs::remove(platform::nativePath(folder + name), ec);
  }
  return platform::DBSERVER::DBCREATE(folder + "Zeug_Exp.dbf", gradeWorkTableFields(), "DBFCDX");
}

// False means one thing only: a KLASSE field whose width is not 14, for example 10. A table that
// cannot be opened, or one without that field, gives true, so true does not prove that the file is
// readable.
bool CHECKVERSIONXQNV(const std::string& cFile) {
  QuietFailures quiet;
  platform::DBSERVER table(cFile, true, true);
  if (!table.USED()) return true;
  const platform::DbStruct fields = table.DBSTRUCT();
  table.CLOSE();
  for (const platform::FieldStruct& f : fields)
    if (platform::UPPER(f.name) == "KLASSE" && f.length != 14) return false;
  return true;
}

Status checkGradeWorkTable(const std::string& folder) {
  const std::string what = "Die Notendatei " + std::string(kGradeWorkTable);
  QuietFailures quiet;
  // Opened after quiet is declared, so that a failure to open is caught there and its text can go
  // into the status.
  platform::DBSERVER table(folder + std::string(kGradeWorkTable), true, true);
  if (!table.USED()) return Status::error(what + " kann nicht gelesen werden: " + quiet.first());
  const platform::DbStruct fields = table.DBSTRUCT();
  table.CLOSE();
  // Looks for each expected field by name, so another order or additional fields are accepted.
  // Type and length must match, decimals are not compared. The first difference ends the check: a
  // KLASSE of 10 characters is reported as "C10 statt C14".
  for (const platform::FieldStruct& want : gradeWorkTableFields()) {
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const platform::FieldStruct& f) { return platform::UPPER(f.name) == want.name; });
    if (it == fields.end()) return Status::error(what + " hat nicht den erwarteten Aufbau: das Feld " + want.name + " fehlt.");
    if (it->type != want.type || it->length != want.length) {
      return Status::error(what + " hat nicht den erwarteten Aufbau: das Feld " + want.name + " ist " +
                           std::string(1, it->type) + std::to_string(it->length) + " statt " +
                           std::string(1, want.type) + std::to_string(want.length) + ".");
    }
  }
  return Status::ok();
}

// ---- the command ----

Usual EINLESEN_XQNV(WINSHELL& shell) {
  const Usual self;  // the command gives nothing back to its caller
  if (!ASKCHOICE(kQuestion, "Abfrage", 2)) return self;
  const std::string data = dataFolder();
  // A killed run's folder goes first (the recovery takes a staging folder no run holds).
  RECOVERREPLACEMENTS();
  removeLeftOverGradeWorkFolders(data);
  const std::string drive = GETKOPIERZIEL();
  if (drive.empty()) return self;
  // The cast matters because toupper is undefined for negative char values. A choice beginning
  // with "e" gives 'E', and the comparison with 'A' needs no second case.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  if (letter == 'A') {
    SHOWATTENTION("Diskette wird nicht unterstützt!", "Hinweis");
    return self;
  }
  const std::string root = std::string(1, letter) + ":\\";
  const std::string gradeFolder = root + std::string(kGradeExportFolder);
  const bool gradeSource = platform::fileExists(gradeFolder + std::string(kGradeExportFile));
  const bool bookSource = platform::fileExists(root + std::string(kGradeBookArchive));
  // Two sources are refused rather than ranked, so the user decides which grades are read.
  if (gradeSource && bookSource) {
    SHOWATTENTION(kBoth, "Hinweis");
    return self;
  }
  if (!bookSource) {
    DISKUSB usb("read", std::string(1, letter), "XQNV-Noten");
    usb.VORHANDEN({std::string(kGradeExportFile)});
    if (!usb.MYDATEIENDA()) {
      // The old table in the drive's root tells an export of an earlier version from a medium
      // without data; it only selects the message, and both cases stop.
      if (platform::fileExists(root + std::string(kOldGradeTable)))
        SHOWATTENTION(kOldVersion, "Bitte beachten!");
      else
        SHOWATTENTION(noDataText(letter), "Hinweis");
      return self;
    }
  }

  // The run's private folder.
  std::unique_ptr<GradeWorkFolder> work = GradeWorkFolder::create(data);
  if (!work) {
    SHOWATTENTION(std::string("Der Arbeitsordner für den Notenimport kann im Datenverzeichnis nicht angelegt werden.") +
                      kNotPossible,
                  "Hinweis");
    return self;
  }
  if (gradeSource) {
    const std::string password = installationSettings().gradeExportPassword;
    // A password of blanks counts as not set up. Trimming serves this test only; HOLE_ZEUGEXP gets
    // the value as it is stored.
    if (platform::ALLTRIM(password).empty()) {
      SHOWATTENTION(std::string(kNoPassword) + kNotPossible, "Hinweis");
      return self;
    }
    if (Status s = HOLE_ZEUGEXP(gradeFolder, work->folder(), password); !s.isOk()) {
      SHOWATTENTION(s.message() + kNotPossible, "Hinweis");
      return self;
    }
  } else if (!fetchGradeBook(shell, letter, work->folder())) {
    // No message here, because fetchGradeBook has already shown the reason.
    return self;
  }
  if (Status s = checkGradeWorkTable(work->folder()); !s.isOk()) {
    SHOWATTENTION(s.message() + kNotPossible, "Hinweis");
    return self;
  }
  platform::UsualArray lines;
  for (const std::string& line : NOTEN_TO_IMPORT(work->folder())) lines.emplace_back(line);
  // Set before the dialog is built, whose arguments carry the drive letter and the folder but no
  // lines. An empty list is stored as well and replaces the one of an earlier run.
  SETGLOBAL(key::NOTENVORRAT, Usual(std::make_shared<platform::UsualArray>(std::move(lines))));
  // The dialog receives the folder only as a path, so work has to stay alive until SHOW has
  // returned; releasing it earlier would delete the folder under the dialog.
  DLGNOTENIMPORT dialog(&shell, std::string(1, letter), work->folder());
  dialog.SHOW();
  return self;
}

}  // namespace mv
