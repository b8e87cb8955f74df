// The report periods' names, lists, checks and creation (see report_periods.h).
#include "schoolyear/report_periods.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/folder_copy.h"
#include "core/common/utilities.h"
#include "core/settings/inifiles.h"
#include "core/startup/directories.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/deletion_list.h"
#include "datacheck/step_tables.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Date;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

// Creates report periods, each a data folder in the school folder plus a record in the period
// table, and supplies their names, lists and checks. createPeriod first rules out a duplicate and
// a folder still in use, then prepares the new folder completely under a temporary name, moves it
// into place with a journaled replacement and appends the record last. Failures travel as a Status
// that skips the remaining steps and ends in one clean-up. The clock and the step probe are
// program-wide hooks that replace today's date and can stop the creation at a named step.
PeriodClock& clock() {
  static PeriodClock c;
  return c;
}

PeriodStepProbe& probe() {
  static PeriodStepProbe p;
  return p;
}

constexpr int kFirstSchoolYear = 2006;

std::string twoDigits(int n) {
  char text[8];
  // The second modulo keeps negative numbers within 00 to 99 as well: 2000 gives "00", -1 gives
  // "99".
  std::snprintf(text, sizeof text, "%02d", ((n % 100) + 100) % 100);
  return text;
}

// Found without regard to case (the table layer's std::string overload is case-sensitive).
bool fileThere(const std::string& path) { return platform::fileExists(std::string_view(path)); }

// The temporary name under which a new period's folder is prepared.
std::string preparingName(const std::string& folder) { return folder + ".Aufbau"; }

// A folder that cannot be read counts as empty here, while periodFolderHoldsData treats a reading
// error as data. createPeriod asks that function first, so the cautious answer wins.
bool folderHoldsAnything(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(platform::nativePath(folder), ec);
  return !ec && it != fs::directory_iterator();
}

// Errors are dropped on purpose of the signature: callers get no answer, and a folder that does
// not exist is no error.
void removeFolder(const std::string& folder) {
  std::error_code ec;
  fs::remove_all(platform::nativePath(folder), ec);
}

Status failed(std::string_view what, const Status& cause) {
  std::string text(what);
  if (!cause.message().empty()) text += "\r\n" + cause.message();
  return Status::error(text);
}

// Empties a table of the new folder (nobody works there yet, so it opens exclusively).
Status emptyTable(const std::string& path) {
  if (!fileThere(path)) return Status::error("Die Tabelle " + path + " fehlt.");
  DBSERVER table(path, /*shared=*/false, /*readOnly=*/false);
  if (!table.USED()) return failed("Die Tabelle " + path + " kann nicht geöffnet werden.", table.STATUS());
  Status s = table.ZAP();
  // The table is closed even when ZAP failed, so that its files are free for the removal of the
  // folder. The ZAP error is reported before a closing error.
  Status closed = table.CLOSE();
  if (!s) return failed("Die Tabelle " + path + " kann nicht geleert werden.", s);
  return closed;
}

// The trimmed class names of the class table at path.
platform::Result<std::vector<std::string>> classNames(const std::string& path) {
  if (!fileThere(path)) return Status::error("Die Tabelle " + path + " fehlt.");
  DBSERVER table(path, /*shared=*/false, /*readOnly=*/true);
  if (!table.USED()) return failed("Die Tabelle " + path + " kann nicht geöffnet werden.", table.STATUS());
  const int pos = table.FIELDPOS("KLASSE");
  std::vector<std::string> names;
  // A table without the field KLASSE gives an empty list and no error; no print tables are erased
  // then.
  if (pos > 0) {
    // Order 0 walks the records in their physical order, independent of any index.
    table.SETORDER(0);
    for (bool more = table.GOTOP(); more && !table.EOF(); more = table.SKIP(1))
      names.push_back(platform::ALLTRIM(table.FIELDGET(pos).asString()));
  }
  return names;
}

// The print tables of the classes in folder, by the name the builder gives them; never a table of
// the data folder, whatever a class is called.
Status erasePrintTables(const std::string& folder, const std::vector<std::string>& classes) {
  for (const std::string& name : classes) {
    const std::string base = REPLACESLASH(name);
    // A blank class name would otherwise build the bare file name ".dbf".
    if (base.empty() || isDataFolderTableName(base)) continue;
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      // The parts are joined without a separator, so folder must end with one, as the work path
      // from createPeriod does.
      const std::string file = folder + base + ext;
      if (!fileThere(file)) continue;
      std::error_code ec;
      fs::remove(platform::nativePath(file), ec);
      if (ec) return Status::error("Die Drucktabelle " + file + " kann nicht gelöscht werden.");
    }
  }
  return Status::ok();
}

Status freshUserFile(const std::string& folder) {
  const std::string file = folder + std::string(kMerovistaUserIni);
  std::error_code ec;
  // The file came along with the copied data folder. It is removed whole, so that no entry of the
  // old period survives beside the three written below.
  if (fileThere(file)) fs::remove(platform::nativePath(file), ec);
  if (ec) return Status::error("Die Datei " + file + " kann nicht ersetzt werden.");
  Status s = iniWriteInt(file, "Benutzer", "UserZahl", 0);
  if (s) s = iniWriteString(file, "Benutzer", "Zugang", "Ja");
  if (s) s = iniWriteString(file, kPeriodSection, kFirstActivationKey, "Ja");
  return s;
}

// The name a folder with data is set aside under: "<name>_DD_MM_YYYY__hh_mm_ss" (the day from the
// period clock), with "_2", "_3" ... when that is taken.
std::string asideName(const std::string& root, const std::string& name) {
  const Date today = periodToday();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "_%02d_%02d_%04d__%02d_%02d_%02d", today.day(), today.month(), today.year(),
                local.tm_hour, local.tm_min, local.tm_sec);
  const std::string first = name + stamp;
  std::string candidate = first;
  // A plain file of that name blocks it just as a folder does. The number is added to the first
  // candidate, so the third try ends in "_3" and not in "_2_3".
  for (int n = 2; platform::folderExists(root + candidate) || fileThere(root + candidate); ++n)
    candidate = first + "_" + std::to_string(n);
  return candidate;
}

// Why a folder of the new period's name cannot give way ("" when it can): a live period names it, a
// workstation is registered on it, or it is the data folder in use.
std::string folderInUse(DBZEITABSCHNITT_VO& periods, const std::string& name, const std::string& target) {
  const int64_t recno = periods.RECNO();
  // The search moves the caller's server. Notifications are held back meanwhile, and the old
  // record is restored before they resume, so attached windows do not follow the walk.
  periods.SUSPENDNOTIFICATION();
  bool named = false;
  // Deleted records are passed over: the folder of a deleted period may give way, that of a live
  // one may not.
  for (bool more = periods.GOTOP(); more && !periods.EOF() && !named; more = periods.SKIP(1))
    named = !periods.DELETED() && platform::sameFileName(platform::ALLTRIM(periods.PFAD()), name);
  periods.GOTO(recno);
  periods.RESETNOTIFICATION();
  const std::string keep = "\r\nDer Zeugnisabschnitt wird nicht angelegt, damit die Daten darin erhalten bleiben.";
  if (named) return "Der Ordner " + target + " gehört zu einem anderen Zeugnisabschnitt." + keep;
  if (comparableFolder(target) == comparableFolder(dataFolder()))
    return "Der Ordner " + target + " ist das Datenverzeichnis, mit dem gerade gearbeitet wird." + keep;
  if (GETUSERANZAHLPFAD(target) > 0)
    return "Im Ordner " + target + " sind noch Anwender angemeldet." + keep;
  return std::string();
}

// The prepared folder takes the period's name in one journaled replacement; a folder there before
// goes aside: under asideAs beside it (kept), or, with asideAs empty, into the replacement's staging
// (removed with it).
Status placeFolder(const std::string& root, const std::string& workName, const std::string& name,
                   const std::string& asideAs) {
  const fs::path school = platform::nativePath(root);
  const fs::path prepared = school / workName;
  const fs::path target = school / name;
  auto staging = platform::StagingFolder::create(school);
  if (!staging) return Status::error("Im Schulverzeichnis " + root + " kann kein Arbeitsordner angelegt werden.");
  // What the copy and the table engine wrote is on the disk before the journal names it.
  std::error_code ec;
  // This flushes the entries directly in the prepared folder; the folder itself follows after the
  // loop.
  for (fs::directory_iterator it(prepared, ec), end; !ec && it != end; it.increment(ec)) platform::flushPath(it->path());
  platform::flushPath(prepared);
  platform::Replacement replacement(school);
  replacement.addStaging(*staging);
  const fs::path aside = staging->path() / "alt" / name;
  replacement.replace(prepared, target, aside);
  // The earlier folder passes through the staging in either case. This second move, part of the
  // same replacement, takes it out again to its lasting name; without it the folder goes when the
  // staging is removed.
  if (!asideAs.empty()) replacement.moveAfter(aside, school / asideAs);
  return replacement.carryOut();
}

// A folder set aside comes back to its name (the new folder in its place has been removed).
Status bringBack(const std::string& root, const std::string& asideAs, const std::string& name) {
  const fs::path school = platform::nativePath(root);
  platform::Replacement replacement(school);
  replacement.moveAfter(school / asideAs, school / name);
  return replacement.carryOut();
}

// School year and half-year alone identify a period; report date and grade type play no part. The
// fields are trimmed on the right because table texts are padded with blanks.
bool samePeriod(const DBZEITABSCHNITT_VO& t, const NewPeriodInput& input) {
  return platform::RTRIM(t.SCHULJAHR()) == input.schoolYear &&
         platform::RTRIM(t.ABSCHNITT()) == halfYearName(input.halfYear);
}

bool periodExists(DBZEITABSCHNITT_VO& periods, const NewPeriodInput& input) {
  const int64_t recno = periods.RECNO();
  periods.SUSPENDNOTIFICATION();
  bool found = false;
  // A deleted period does not count, so the same school year and half-year can be created again.
  for (bool more = periods.GOTOP(); more && !periods.EOF() && !found; more = periods.SKIP(1))
    found = !periods.DELETED() && samePeriod(periods, input);
  periods.GOTO(recno);
  periods.RESETNOTIFICATION();
  return found;
}

Status appendRecord(DBZEITABSCHNITT_VO& periods, const NewPeriodInput& input, const std::string& folder) {
  Status s = periods.APPEND();
  if (!s) return s;
  // F_KANON takes the half-year's number, and PFAD the bare folder name without the school folder,
  // the form periodFolderProblem accepts. The period starts inactive.
  const std::pair<const char*, Usual> values[] = {
      {"SCHULJAHR", Usual(input.schoolYear)},
      {"ABSCHNITT", Usual(halfYearName(input.halfYear))},
      {"F_KANON", Usual(int64_t{input.halfYear})},
      {"Z_DATUM", Usual(input.reportDate)},
      {"NOTENTYP", Usual(newPeriodGradeType(input.gradeType))},
      {"DATUM", Usual(periodToday())},
      {"PFAD", Usual(folder)},
      {"AKTIV", Usual(false)},
  };
  // After the first failed field the others are skipped, and so is the commit; s keeps that first
  // error through the clean-up below.
  for (const auto& [field, value] : values) {
    if (s) s = periods.FIELDPUT(field, value);
  }
  if (s) s = periods.COMMIT();
  if (!s) {
    (void)periods.DELETE();  // a record that could not be written whole does not count
    (void)periods.COMMIT();
  }
  return s;
}

// The folder's preparation, step by step, under its temporary name.
Status prepareFolder(const std::string& work, const std::string& workName, platform::gui::WINDOW* owner) {
  // Each stage asks periodStep before it works. A stage that fails leaves the folder half done,
  // and createPeriod removes it.
  Status s = periodStep(period_step::kCopy);
  // The copy takes the bare folder name, unlike the later stages, which work on the full path.
  if (s && !VERZEICHNISNEUNETZ(workName, owner))
    s = Status::error("Die Dateien des Datenverzeichnisses konnten nicht nach " + work + " kopiert werden.");
  if (!s) return s;

  s = periodStep(period_step::kEmptyTables);
  platform::Result<std::vector<std::string>> classes = std::vector<std::string>{};
  // The class names have to be read before the loop below empties the class table, because the
  // print tables are named after them.
  if (s) classes = classNames(work + std::string(classTable()));
  if (s && !classes) s = classes.status();
  for (std::string_view table : {pupilTable(), verbalTable(), classTable()}) {
    if (s) s = emptyTable(work + std::string(table));
  }
  if (!s) return s;

  s = periodStep(period_step::kPrintTables);
  // A failed reading has already returned above, so classes holds a list here.
  if (s) s = erasePrintTables(work, *classes);
  if (!s) return s;

  s = periodStep(period_step::kTemplates);
  if (s) s = HOLE_NEUDBFS(work);
  if (!s) return s;

  s = periodStep(period_step::kUserFile);
  if (s) s = freshUserFile(work);
  return s;
}

}  // namespace

std::string periodSchoolRoot() {
  // The school folder is derived from the data folder in use; schoolRoot() serves only while none
  // is set.
  const std::string data = dataFolder();
  return data.empty() ? schoolRoot() : GETROOT(data);
}

void setPeriodClock(PeriodClock c) { clock() = std::move(c); }

// The first call fetches the hook, the second runs it. Without a hook the system's date counts.
Date periodToday() { return clock() ? clock()() : platform::TODAY(); }

std::vector<std::string> schoolYearsUpTo(Date today) {
  std::vector<std::string> years;
  if (today.isEmpty()) return years;
  // The school year changes in August, and the list runs one year ahead. In July 2024 current is
  // 2023 and the last entry "2024_25"; from August 2024 it is "2025_26". The first entry is
  // "2006_07".
  const int current = today.month() >= 8 ? today.year() : today.year() - 1;
  for (int y = kFirstSchoolYear; y <= current + 1; ++y) years.push_back(std::to_string(y) + "_" + twoDigits(y + 1));
  return years;
}

// Every number other than 1 is taken as the second half-year.
std::string halfYearName(int halfYear) { return halfYear == 1 ? "1. Halbjahr" : "2. Halbjahr"; }

// "2023_24" and 1 give "2023_24-1. Halbjahr". createPeriod uses this text both as the folder's
// name and as the record's PFAD, so the two must come from here.
std::string periodFolderName(std::string_view schoolYear, int halfYear) {
  return platform::ALLTRIM(std::string(schoolYear) + "-" + halfYearName(halfYear));
}

std::string newPeriodGradeType(int number) {
  switch (number) {
    case 1: return "Infonoten";
    case 2: return "Ganze Noten";
    case 3: return "Punkte";
    default: return std::string();
  }
}

namespace {
// Both directions below read this one table, which keeps them inverse to each other. A text
// without an entry gives an empty string either way.
constexpr std::pair<std::string_view, std::string_view> kEditGradeTypes[] = {
    {"Infonoten", "1"}, {"Ganze Noten", "2"}, {"Punkte (G)", "3"}, {"Punkte (I)", "4"}};
}

std::string editGradeValue(std::string_view gradeType) {
  const std::string stored = platform::RTRIM(gradeType);
  for (const auto& [type, value] : kEditGradeTypes)
    if (stored == type) return std::string(value);
  return std::string();
}

std::string editGradeType(std::string_view value) {
  for (const auto& [type, v] : kEditGradeTypes)
    if (value == v) return std::string(type);
  return std::string();
}

std::string periodFolderProblem(std::string_view pfad) {
  const std::string name = platform::ALLTRIM(pfad);
  if (name.empty()) return "Für diesen Zeugnisabschnitt ist kein Datenverzeichnis eingetragen.";
  const bool separator = std::any_of(name.begin(), name.end(), [](char c) { return platform::isPathSeparator(c); });
  // The name is appended to the school folder, so anything that could lead elsewhere is refused: a
  // separator, "." and "..", or a colon as in "D:alt". An empty answer means the name can be used.
  if (separator || name == "." || name == ".." || name.find(':') != std::string::npos)
    return "Das Datenverzeichnis \"" + name + "\" dieses Zeugnisabschnitts ist kein Ordnername im Schulverzeichnis.";
  return std::string();
}

void setPeriodStepProbe(PeriodStepProbe p) { probe() = std::move(p); }

// Without a probe every step passes. An error from the probe stops the creation in the same way as
// a real failure of that step.
Status periodStep(std::string_view step) { return probe() ? probe()(step) : Status::ok(); }

bool periodFolderHoldsData(const std::string& folder) {
  const fs::path path = platform::nativePath(folder);
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return false;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // a journal of a replacement that was interrupted in it belongs to the recovery
    if (file.starts_with(platform::kJournalPrefix)) return true;
    // The journal test stands before this one, so a journal whose own name starts with a dot still
    // counts as data.
    if (file.starts_with(".")) continue;  // lock files
    // Subfolders and unfamiliar file types count as data without a closer look. Only a folder made
    // up of the four known types is judged by its tables below.
    if (!it->is_regular_file(ec)) return true;
    const std::string ext = platform::LOWER(it->path().extension().string());
    if (ext != ".dbf" && ext != ".cdx" && ext != ".fpt" && ext != ".ini") return true;  // enciphered tables too
  }
  // A listing that broke off proves nothing, so the folder is taken to hold data and will be set
  // aside instead of replaced.
  if (ec) return true;
  for (std::string_view table : {pupilTable(), classTable(), verbalTable(), assessmentTable(), assessmentSheetTable()}) {
    const std::string found = findTable(CHECKPATH(folder) + std::string(table));
    if (found.empty()) continue;
    // The handler answers table errors with Fail for the length of this pass, so a table that
    // cannot be opened ends up as not USED and counts as data.
    platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
    DBSERVER t(found, /*shared=*/true, /*readOnly=*/true);
    if (!t.USED() || liveCount(t) > 0) return true;
  }
  return false;
}

CreationOutcome createPeriod(DBZEITABSCHNITT_VO& periods, const NewPeriodInput& input, platform::gui::WINDOW* owner) {
  CreationOutcome out;
  // This test comes before anything on the disk is touched, so a duplicate leaves no trace.
  if (periodExists(periods, input)) {
    out.kind = CreationOutcome::Duplicate;
    return out;
  }
  const std::string root = periodSchoolRoot();
  const std::string name = periodFolderName(input.schoolYear, input.halfYear);
  const std::string target = root + name + platform::kPathSeparator;
  std::string asideAs;
  if (platform::folderExists(target)) {
    // A folder a deleted period left: it gives way unless something still works in it.
    if (const std::string why = folderInUse(periods, name, target); !why.empty()) {
      out.kind = CreationOutcome::FolderTaken;
      out.message = why;
      return out;
    }
    const bool data = periodFolderHoldsData(target);
    if (data) asideAs = asideName(root, name);
    // A folder with files but no live records is reported as replaced, one with data as set aside.
    // A completely empty folder gives way without being reported.
    if (data || folderHoldsAnything(target)) out.earlier = data ? CreationOutcome::EarlierSetAside : CreationOutcome::EarlierReplaced;
  }
  const std::string workName = preparingName(name);
  const std::string work = root + workName + platform::kPathSeparator;
  removeFolder(work);  // the leftover of a creation that stopped half-way

  Status s = prepareFolder(work, workName, owner);
  if (s) s = periodStep(period_step::kRename);
  // Remembers whether the new folder already bears the period's name. Until then target may still
  // be the earlier folder, which the clean-up must not remove.
  bool placed = false;
  if (s) {
    s = placeFolder(root, workName, name, asideAs);
    placed = s.isOk();
  }
  if (s) s = periodStep(period_step::kRecord);
  // The record comes last, so the table never names a folder that is not yet in place.
  if (s) s = appendRecord(periods, input, name);
  if (!s) {
    std::string back;
    if (placed) {
      removeFolder(target);
      // The target has to be gone before the earlier folder can take its name back. If that move
      // fails, the message tells where the folder lies.
      if (!asideAs.empty()) {
        const Status returned = bringBack(root, asideAs, name);
        if (!returned)
          back = "\r\nDer frühere Ordner liegt noch unter " + root + asideAs + ":\r\n" + returned.message();
      }
    }
    removeFolder(work);
    // The outcome is reset so that a failure does not also report an earlier folder as replaced or
    // set aside.
    out = CreationOutcome{};
    out.kind = CreationOutcome::Failed;
    out.message = "Der Zeugnisabschnitt " + name + " konnte nicht angelegt werden:\r\n" + s.message() + back;
    return out;
  }
  out.kind = CreationOutcome::Created;
  out.folder = name;
  out.asideFolder = asideAs;
  return out;
}

Status HOLE_NEUDBFS(std::string_view folder) {
  const std::string source = CHECKPATH(GETSPECIALFOLDERPATH(platform::kCsidlCommonAppData)) + "Halvoris" +
                             platform::kPathSeparator + "Merovista" + platform::kPathSeparator +
                             std::string(kTemplateSchool) + platform::kPathSeparator;
  const std::string root = periodSchoolRoot();
  const std::string sep(1, platform::kPathSeparator);
  const std::string forms = root + std::string(kFormsFolderName) + sep;
  const std::string cards = root + std::string(kIndexCardFolderName) + sep;
  // Each pair holds a path below the template folder and the full target path. Only the first goes
  // into the given folder; the other four go to the forms and index-card folders that the school's
  // periods share.
  const std::pair<std::string, std::string> copies[] = {
      {std::string(kFirstDataFolderName) + sep + std::string(newCanonTable()),
       CHECKPATH(folder) + std::string(newCanonTable())},
      {std::string(kFormsFolderName) + sep + updateTableFor(formsTable()), forms + updateTableFor(formsTable())},
      {std::string(kFormsFolderName) + sep + updateTableFor(coverSheetTable()), forms + updateTableFor(coverSheetTable())},
      {std::string(kFormsFolderName) + sep + updateTableFor(supplementSheetTable()),
       forms + updateTableFor(supplementSheetTable())},
      {std::string(kIndexCardFolderName) + sep + updateTableFor(indexCardSubjectTable()),
       cards + updateTableFor(indexCardSubjectTable())},
  };
  for (const auto& [from, to] : copies) {
    // A template that is not installed is skipped and is no error. A copy that fails ends the
    // loop, and the files copied before it stay.
    if (!fileThere(source + from)) continue;
    // The template's own spelling: the copy takes the file as the file system names it.
    if (!_SHCOPY2(platform::nativePath(source + from).string(), to)) return Status::error("Die Vorlage " + source + from + " kann nicht nach " + to + " kopiert werden.");
  }
  return Status::ok();
}

}  // namespace mv
