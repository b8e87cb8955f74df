// Reading the class package (see class_package.h).
#include "teacheredition/class_package.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "core/common/drive_choice.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/file_recovery.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "exchange/transfer_cipher.h"
#include "platform/os/nocase.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "schoolyear/class_cache.h"
#include "teacheredition/edition_drive.h"
#include "teacheredition/selection_dialogs.h"
#include "teacheredition/staged_tables.h"
#include "platform/os/tree_copy.h"
#include "platform/os/win_errors.h"

namespace mv {

namespace fs = std::filesystem;
using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

constexpr const char* kCrLf = "\r\n";
// Empty outside tests, which lets each step pass. A hook that answers false at "Geprueft",
// "Bereinigt" or "Tauschen" makes IMPORT_MEROVISTA fail at that point, and all three come before
// the swap.
std::function<bool(const std::string&)> stepHook;

bool stepAllowed(const std::string& step) { return !stepHook || stepHook(step); }

// The wait window of a part of the run, with the wait cursor; both go on every way out.
class Waiting {
 public:
  // The SANDUHR(0) here is matched by the SANDUHR(1) in end(), so whoever constructs a Waiting
  // must let it end.
  Waiting(WINSHELL& shell, const char* text) : window_(&shell) {
    window_.CAPTION(QString::fromUtf8("Daten aus Merovista"));
    window_.SHOW();
    window_.ANZEIGE(text);
    SANDUHR(0);
  }
  ~Waiting() { end(); }
  // Callers end the wait by hand before they show a message box, and the destructor calls this
  // again on the way out. ended_ makes the second call do nothing, so the cursor is restored and
  // the window closed once.
  void end() {
    if (ended_) return;
    ended_ = true;
    SANDUHR(1);
    window_.ENDDIALOG();
  }

 private:
  DLGANZEIGE window_;
  bool ended_ = false;
};

// The sealed files of a package and the plain file each gives.
struct SealedFile {
  // One row serves two users: packageFiles lists the sealed name for copying, and openSealed hands
  // it with the extension to the cipher and then looks for the plain name.
  std::string_view sealed;
  const char* extension;
  std::string_view plain;  // as the data folder spells it
};
const SealedFile kSealedPupils[] = {{editionPupils().sealedTable, ".EX1", editionPupils().table},
                                    {editionPupils().sealedIndex, ".EX2", editionPupils().index}};
const SealedFile kSealedTexts[] = {{editionTexts().sealedTable, ".EX1", editionTexts().table},
                                   {editionTexts().sealedIndex, ".EX2", editionTexts().index},
                                   {editionTexts().sealedMemo, ".EX3", editionTexts().memo}};
// The files of the school root that the package brings.
const std::string_view kRootFiles[] = {packagePeriods().table, packagePeriods().index};
constexpr std::string_view kSettingsFile = kTessaronIni;
// The parts of a table that the texts' rebuild renames and keeps.
constexpr std::string_view DriveTable::*const kTextParts[] = {&DriveTable::table, &DriveTable::memo, &DriveTable::index};

// The name is appended as it stands, so folder must already end with its separator.
bool existsIn(const std::string& folder, std::string_view name) { return platform::fileExists(folder + std::string(name)); }

// The separator goes before each entry but the first: "1a" and "1b" give "1a, " and then "1b" on a
// line of its own. An empty list gives an empty text.
std::string joinEntries(const std::vector<std::string>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? std::string(", ") + kCrLf : std::string()) + entries[i];
  return out;
}

// The staged run: the staging folder beside the data folder, "neu" with the files for the data folder,
// "wurzel" with those for the school root, "alt-wurzel" for the root's replaced files.
struct Stage {
  // The three folders below lie inside this one, and swapIn works from it, so the Stage has to
  // live until the swap is done.
  std::unique_ptr<platform::StagingFolder> folder;
  fs::path neu, wurzel, altWurzel;
  // Table and cipher functions build their file names by plain appending, hence a text that
  // already ends with "/" beside the path.
  std::string neuText;  // neu in program form, with its separator
  fs::path file(std::string_view name) const { return neu / name; }
  std::string path(std::string_view name) const { return (neu / name).string(); }
};

// Gives nothing when no data folder is set or the folders cannot be made. The live data folder is
// not touched here; only its parent gets a new folder.
std::optional<Stage> makeStage() {
  const std::string data = dataFolder();
  if (data.empty()) return std::nullopt;
  Stage s;
  fs::path live = platform::nativePath(data);
  // A path such as "C:/Schule/Daten/" has no file name, and its parent would be "C:/Schule/Daten"
  // itself. Without this step the staging folder would be created inside the data folder instead
  // of beside it.
  if (!live.has_filename()) live = live.parent_path();  // the trailing separator
  s.folder = platform::StagingFolder::create(live.parent_path());
  if (!s.folder) return std::nullopt;
  s.neu = s.folder->path() / "neu";
  s.wurzel = s.folder->path() / "wurzel";
  s.altWurzel = s.folder->path() / "alt-wurzel";
  std::error_code ec;
  for (const fs::path& p : {s.neu, s.wurzel, s.altWurzel}) fs::create_directories(p, ec);
  if (ec) return std::nullopt;
  s.neuText = s.neu.string() + "/";
  return s;
}

// A cause as the user may read it: the staging folder, which is the program's own business, named as
// the package folder the file came from.
std::string shownCause(std::string cause, const Stage& s, const std::string& packageFolder) {
  // The spellings with a separator come first, because packageFolder brings its own. "<neu>/X.DBF"
  // thus becomes "E:\XQ-Export\Tessaron\X.DBF"; were the bare folder replaced first, a second
  // separator would be left standing.
  for (const std::string& staged : {s.neuText, s.neu.string() + "\\", s.neu.string()}) {
    // The search goes on behind the inserted text, so that text is not searched again. An empty
    // search text would be found at each position and the loop would not end, hence the check.
    for (size_t at = cause.find(staged); !staged.empty() && at != std::string::npos; at = cause.find(staged, at))
      cause.replace(at, staged.size(), packageFolder), at += packageFolder.size();
  }
  return cause;
}

// The box promises that nothing was changed, so call this only while the live files are untouched,
// that is before the swap or after a swap that reported failure.
void failRun(const std::string& cause) {
  SHOWATTENTION("Die Klassendaten konnten nicht eingelesen werden:" + std::string(kCrLf) + cause + kCrLf + kCrLf +
                    "Es wurde nichts geändert.",
                "Hinweis");
}

// Opens the sealed files in the staging folder with the log-in's password and gives the plain files
// the data folder's spelling; the sealed ones are removed.
std::string openSealed(const Stage& s, const SealedFile* begin, const SealedFile* end) {
  // The password is trimmed once and used for each file of the group. The first file that does not
  // open ends the loop, and the cipher's own message becomes the cause.
  const std::string password = ALLTRIM(globalString(key::CWP));
  for (const SealedFile* f = begin; f != end; ++f) {
    const Status opened = ZUMACH_BACKUP_TSR(std::string(f->sealed), 2, f->extension, password, s.neuText);
    if (!opened) return opened.message();
    std::error_code ec;
    // The opened file may carry another upper and lower case than the data folder uses. It is
    // looked up without regard to case and renamed, so that later steps, which use the exact name,
    // find it on a case-sensitive file system too.
    const fs::path made = platform::resolveNoCase(s.file(f->plain));
    if (made != s.file(f->plain)) fs::rename(made, s.file(f->plain), ec);
    // "neu" holds what goes into the data folder at the swap, so the sealed copy must not stay
    // there.
    fs::remove(s.file(f->sealed), ec);
    if (ec) return "Die Datei " + std::string(f->plain) + " kann nicht angelegt werden: " + platform::systemErrorText(ec);
  }
  return {};
}

// The header and the read fields of every staged table.
std::string checkStaged(const Stage& s) {
  // A file with the fields, name and type, that later steps read from it; an empty list asks for
  // no particular field.
  struct Check {
    std::string_view file;
    std::vector<RequiredField> fields;
  };
  // The steps after this one call FIELDPOS without testing the result: keepClasses relies on
  // ID_KLASSE and BARCODE, stagePeriods on AKTIV and PFAD. A step that reads a further field needs
  // that field listed here.
  const Check checks[] = {
      {editionCanon().table, {}},
      {editionClasses().table, {{"ID_KLASSE", 'N'}, {"KLASSE", 'C'}, {"ES_KLASSE", 'C'}}},
      {editionTexts().table, {{"BARCODE", 'C'}, {"ID_FACH", 'N'}, {"INHALT", 'M'}}},
      {editionGradeWords().table, {}},
      {editionPupils().table, {{"BARCODE", 'C'}, {"ID_KLASSE", 'N'}}},
      {packagePeriods().table, {{"AKTIV", 'L'}, {"PFAD", 'C'}}},
  };
  // The first table that fails ends the check, so the user reads one cause at a time.
  for (const Check& c : checks) {
    const std::string cause = checkTableFields(s.path(c.file), platform::UPPER(c.file), c.fields);
    if (!cause.empty()) return cause;
  }
  return {};
}

// Deletes the records of a staged table whose ID_KLASSE is not kept and packs it; each kept record's
// barcode goes to kept when given.
std::string keepClasses(const Stage& s, std::string_view file, const std::set<int64_t>& ids,
                        std::map<std::string, int64_t>* kept) {
  DBSERVER t(s.path(file), false);
  if (!t.USED()) return "Die Datei " + platform::UPPER(file) + " lässt sich nicht öffnen.";
  const int id = t.FIELDPOS("ID_KLASSE");
  // Position 0 stands in when no map is wanted; it is not read then, because the only use below is
  // guarded by kept.
  const int barcode = kept ? t.FIELDPOS("BARCODE") : 0;
  // DELETE only marks a record; the PACK after the loop takes the marked ones out. With ids 3 and
  // 7, a record of class 5 is marked, while one of class 7 stays and its barcode is noted with 7.
  // An empty ids would clear the table.
  for (t.GOTOP(); !t.EOF(); t.SKIP(1)) {
    const int64_t classId = t.FIELDGET(id).asInteger();
    if (!ids.count(classId)) {
      if (!t.DELETE()) return t.STATUS().message();
    } else if (kept) {
      // The key is the field's text untrimmed, and rebuildTexts looks it up untrimmed as well;
      // trim on both sides or on neither. When a barcode occurs twice, emplace keeps the class of
      // the first record.
      kept->emplace(t.FIELDGET(barcode).asString(), classId);
    }
  }
  if (const Status packed = t.PACK(); !packed) return packed.message();
  return t.CLOSE() ? std::string() : t.STATUS().message();
}

// The school root's period table and settings file in "wurzel": the package's period table, and the
// root's "Tessaron.ini" (when there is one) with [Setup] "Zeitabschnitt" set to the active period.
std::string stagePeriods(const Stage& s) {
  std::error_code ec;
  for (const std::string_view f : kRootFiles) {
    // The period files are moved, not copied: left in "neu" they would go to the data folder,
    // whereas swapIn takes them from "wurzel" to the school root.
    fs::rename(s.file(f), s.wurzel / f, ec);
    if (ec) return "Die Datei " + platform::UPPER(f) + " kann nicht bereitgelegt werden: " + platform::systemErrorText(ec);
  }
  fs::remove(s.file(kSettingsFile), ec);  // the package's copy is not taken
  std::string active;
  {
    DBSERVER periods((s.wurzel / kRootFiles[0]).string(), true, true);
    if (!periods.USED()) return "Die Datei ZEITABSCHNITT.DBF lässt sich nicht öffnen.";
    const int aktiv = periods.FIELDPOS("AKTIV");
    const int pfad = periods.FIELDPOS("PFAD");
    // The first record marked active decides and later ones are not looked at. When none is
    // marked, active stays empty and is written to the settings as an empty value.
    for (periods.GOTOP(); !periods.EOF(); periods.SKIP(1))
      if (periods.FIELDGET(aktiv).asLogic()) {
        active = ALLTRIM(periods.FIELDGET(pfad).asString());
        break;
      }
    periods.CLOSE();
  }
  const std::string root = schoolRoot();
  if (existsIn(root, kSettingsFile)) {
    // Starting from a copy of the root's file keeps the school's other settings. Only the one key
    // is changed, and only in the staged copy, so a later failure leaves the live settings alone.
    fs::copy_file(platform::nativePath(root + std::string(kSettingsFile)), s.wurzel / kSettingsFile, ec);
    if (ec) return "Die Datei TESSARON.INI kann nicht kopiert werden: " + platform::systemErrorText(ec);
  }
  const Status written = iniWriteString((s.wurzel / kSettingsFile).string(), "Setup", "Zeitabschnitt", active);
  return written ? std::string() : written.message();
}

// The text table in the VERBAL2 layout: every text with its pupil's class, the texts without a kept
// pupil dropped; then the kept copy "Verbal_Original.*".
std::string rebuildTexts(const Stage& s, const std::map<std::string, int64_t>& pupils) {
  // The new table is built in "neu" under its own name beside the package's text table, which is
  // the source of the append below and is removed only after the new one is closed.
  if (const Status made = createVerbal2(s.neuText); !made) return made.message();
  {
    DBSERVER texts(s.path(editionTextsRebuilt().table), false);
    if (!texts.USED()) return "Die Datei " + platform::UPPER(editionTextsRebuilt().table) + " lässt sich nicht öffnen.";
    // All texts are taken over first and sorted out afterwards, in the loop that also fills in the
    // class.
    if (const Status appended = texts.APPENDFROM(s.path(editionTexts().table)); !appended) return appended.message();
    const int barcode = texts.FIELDPOS("BARCODE");
    const int klasse = texts.FIELDPOS("ID_KLASSE");
    for (texts.GOTOP(); !texts.EOF(); texts.SKIP(1)) {
      // pupils holds just the pupils keepClasses left. A text whose barcode maps to class 7 gets
      // ID_KLASSE 7; a text whose barcode is not in the map belongs to an unchosen class or to no
      // pupil, and is marked for the PACK.
      const auto pupil = pupils.find(texts.FIELDGET(barcode).asString());
      const Status done = pupil == pupils.end() ? texts.DELETE() : texts.FIELDPUT(klasse, Usual(pupil->second));
      if (!done) return done.message();
    }
    if (const Status packed = texts.PACK(); !packed) return packed.message();
    // The table must be closed before its files are renamed and copied, so that the copies hold
    // everything written.
    if (!texts.CLOSE()) return texts.STATUS().message();
  }
  std::error_code ec;
  // Table, memo and index are handled alike and have to stay together, since each belongs to the
  // other two.
  for (const auto part : kTextParts) {
    const std::string_view name = editionTexts().*part;
    const std::string_view kept = editionTextsOriginal().*part;
    const fs::path live = s.neu / name;
    // The package's own file makes way, the rebuilt one takes its name, and only then is the kept
    // copy drawn from it. In another order the kept copy would hold the texts without their
    // classes.
    fs::remove(live, ec);
    fs::rename(platform::resolveNoCase(s.neu / (editionTextsRebuilt().*part)), live, ec);
    if (ec) return "Die Datei " + platform::UPPER(name) + " kann nicht angelegt werden: " + platform::systemErrorText(ec);
    // Without an option copy_file refuses an existing target. The target is free here because
    // packageFiles does not list a kept copy.
    fs::copy_file(live, s.neu / kept, ec);
    if (ec) return "Die Datei " + platform::UPPER(kept) + " kann nicht angelegt werden: " + platform::systemErrorText(ec);
  }
  return {};
}

// Steps 15 to 24 on the staged tables.
std::string cleanUp(const Stage& s, const std::set<int64_t>& ids) {
  // Declared before the first table is opened and asked last, so a table failure that none of the
  // steps returned as a cause still stops the run before the swap.
  TableFailures failures;
  std::map<std::string, int64_t> pupils;
  std::string cause = keepClasses(s, editionClasses().table, ids, nullptr);
  // This call fills the pupil map that rebuildTexts needs, so it must come before it. Each step
  // runs only when the ones before gave no cause, which keeps the first cause for the message.
  if (cause.empty()) cause = keepClasses(s, editionPupils().table, ids, &pupils);
  if (cause.empty()) cause = stagePeriods(s);
  if (cause.empty()) cause = rebuildTexts(s, pupils);
  if (cause.empty() && failures.failed()) cause = failures.text();
  return cause;
}

// The swap: the data folder's files of the staged names and the school root's period table and
// settings file, in one journaled replacement.
Status swapIn(Stage& s) {
  const fs::path data = platform::nativePath(dataFolder());
  const std::string root = schoolRoot();
  // The root files join the replacement of the data folder's files, so both places change
  // together: new tables with the old active period, or the reverse, cannot remain.
  return platform::replaceFromStaging(*s.folder, data, [&](platform::Replacement& r) {
    for (const std::string_view f : {kRootFiles[0], kRootFiles[1], kSettingsFile}) {
      // A file that was not staged is passed over, and its counterpart in the school root stays as
      // it is.
      if (!fs::exists(s.wurzel / f)) continue;
      r.replace(s.wurzel / f, platform::nativePath(root + std::string(f)), s.altWurzel / f);
    }
  });
}

}  // namespace

void setPackageStepHookForTesting(std::function<bool(const std::string& step)> hook) { stepHook = std::move(hook); }

// ---- the class entries ----

std::vector<std::string> GETKLASSEN1() { return GETKLASSEN(); }

// classIdAtPosition counts from 1, the vector from 0, so ids[i] belongs to GETKLASSEN()[i]. That
// holds only while the class cache is not refilled between the two calls.
std::vector<int64_t> classCacheIds() {
  std::vector<int64_t> ids;
  const size_t n = GETKLASSEN().size();
  for (size_t i = 1; i <= n; ++i) ids.push_back(classIdAtPosition(static_cast<int>(i)));
  return ids;
}

// Both values must match, compared trimmed and in upper case, so " 1a " finds "1A". The first
// match wins. 0 means not found, but also that the table did not open or lacks a field.
int64_t GETIDFROMKLASSEN(const std::string& klasse, const std::string& esKlasse) {
  const std::string wantedClass = platform::UPPER(ALLTRIM(klasse));
  const std::string wantedValue = platform::UPPER(ALLTRIM(esKlasse));
  // The collected failures are not asked for here; a caller learns of trouble only through the 0.
  TableFailures quiet;
  DBSERVER t(dataFolder() + std::string(classTable()), true, true);
  if (!t.USED()) return 0;
  const int id = t.FIELDPOS("ID_KLASSE"), name = t.FIELDPOS("KLASSE"), value = t.FIELDPOS("ES_KLASSE");
  int64_t found = 0;
  // This reads the table of the current data folder, which has not passed checkStaged, so the
  // field positions are tested before use.
  if (id > 0 && name > 0 && value > 0)
    for (t.GOTOP(); !t.EOF(); t.SKIP(1))
      if (platform::UPPER(ALLTRIM(t.FIELDGET(name).asString())) == wantedClass &&
          platform::UPPER(ALLTRIM(t.FIELDGET(value).asString())) == wantedValue) {
        found = t.FIELDGET(id).asInteger();
        break;
      }
  t.CLOSE();
  return found;
}

// ---- the text table's layout ----

namespace {
// Each row is name, type, width and decimals. createVerbal2 builds the table from this list and
// verbal2FieldNames reads its names from it, so a change here reaches both; rebuildTexts needs
// BARCODE and ID_KLASSE to stay.
const platform::DbStruct kVerbal2 = {{"BARCODE", 'C', 8, 0, ""}, {"ID_FACH", 'N', 8, 0, ""}, {"INHALT", 'M', 10, 0, ""},
                                     {"FACH_NR", 'N', 8, 0, ""}, {"NIVEAU", 'C', 3, 0, ""},  {"NOTE", 'C', 3, 0, ""},
                                     {"ID_KLASSE", 'N', 8, 0, ""}};
}  // namespace

// The names are collected at the first call, in the order of the layout, and the returned
// reference stays valid for the rest of the program.
const std::vector<std::string>& verbal2FieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& f : kVerbal2) out.push_back(f.name);
    return out;
  }();
  return names;
}

// folder must end with its separator. Existing files under the rebuilt names are lost, then an
// empty table with an index on BARCODE is left closed, ready for rebuildTexts to open.
Status createVerbal2(const std::string& folder) {
  std::error_code ec;
  const DriveTable rebuilt = editionTextsRebuilt();
  // Table, memo and index go together, so that no memo or index of an earlier table is left beside
  // the new one.
  for (const std::string_view f : {rebuilt.table, rebuilt.memo, rebuilt.index}) fs::remove(platform::nativePath(folder + std::string(f)), ec);
  const std::string file = folder + std::string(rebuilt.table);
  if (const Status made = DBSERVER::DBCREATE(file, kVerbal2, "DBFCDX"); !made) return made;
  DBSERVER t(file, false);
  if (!t.USED()) return t.STATUS();
  if (!t.ORDCREATE(folder + std::string(rebuilt.index), "BARCODE", "BARCODE"))
    return Status::error("Der Index " + platform::UPPER(rebuilt.index) + " kann nicht angelegt werden.");
  return t.CLOSE();
}

// Works directly in the data folder without staging, and speaks up only on failure.
void CREATE_VERBAL2() {
  if (const Status s = createVerbal2(dataFolder()); !s) SHOWATTENTION(s.message(), "Hinweis");
}

// ---- the package ----

std::string packageFolder(char letter) {
  // The cast keeps toupper defined for characters with a negative value. 'e' gives
  // "E:\XQ-Export\Tessaron\"; 'a' gives just "A:\", where the package lies in the root of the
  // drive.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (letter == 'A') return "A:\\";
  return std::string(1, letter) + ":\\XQ-Export\\Tessaron\\";
}

// The list depends on what lies in folder, but only for the texts: a sealed text table asks for
// the sealed three, otherwise the plain three are expected. Pupils are listed sealed in either
// case. Both forms come to 14 names, and the import accepts nothing less than all of them.
std::vector<std::string> packageFiles(const std::string& folder) {
  const auto add = [](std::vector<std::string>& to, std::initializer_list<std::string_view> names) {
    for (const std::string_view n : names) to.emplace_back(n);
  };
  std::vector<std::string> files;
  add(files, {editionCanon().table, editionCanon().index, editionClasses().table, editionClasses().index});
  if (existsIn(folder, editionTexts().sealedTable))
    for (const SealedFile& f : kSealedTexts) files.emplace_back(f.sealed);
  else
    add(files, {editionTexts().table, editionTexts().index, editionTexts().memo});
  add(files, {editionGradeWords().table, editionGradeWords().index});
  for (const SealedFile& f : kSealedPupils) files.emplace_back(f.sealed);
  add(files, {packagePeriods().table, packagePeriods().index, kSettingsFile});
  return files;
}

// The run copies the package into staging, opens and checks it there, lets the user choose classes
// from the staged table, strips the other classes and swaps the result in. Up to the swap each way
// out leaves the live tables as they were. The return value is empty on success, refusal and
// failure alike; only the boxes tell them apart.
Usual IMPORT_MEROVISTA(WINSHELL& shell, bool fromStartup) {
  RECOVERREPLACEMENTS();  // a killed earlier run is finished or undone first
  // 1. The question.
  const bool yes =
      fromStartup
          ? ASKCHOICE("Tessaron hat festgestellt, dass noch keine Schülerdaten vorhanden sind. Sie können nun Daten, "
                      "welche von VELMARKISTE auf einen USB-Stick o.ä. gespeichert wurden, einlesen.\r\n\r\nWollen Sie "
                      "Daten einlesen?",
                      "Abfrage", 1)
          : ASKCHOICE("Über diesen Menüpunkt können Sie Klassen zur Eingabe\r\nder Zeugnisdaten in TESSARON "
                      "einlesen.\r\n\r\nBitte beachten:\r\n1. Die einzulesenden Daten müssen von MEROVISTA 9\r\n(oder "
                      "höher) exportiert worden sein.\r\n2. Eventuell bereits in TESSARON vorhandene Klassen werden "
                      "durch das Einlesen überschrieben und gehen verloren.\r\n\r\nWollen Sie Klassen einlesen?",
                      "Abfrage", 2);
  if (!yes) return Usual();
  // 2.-4. The drive and its package.
  const std::string drive = GETKOPIERZIEL("Laufwerk mit den Daten aus Merovista");
  if (drive.empty()) return Usual();
  // Only the first character of the answer counts, so "e:" and "E" lead to the same folder.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  const std::string folder = packageFolder(letter);
  // Finding neither form means the drive holds no package at all. A drive with only the plain
  // table gets past this and is turned away below with a text of its own.
  if (!existsIn(folder, editionPupils().sealedTable) && !existsIn(folder, editionPupils().table)) {
    SHOWATTENTION("Auf dem angegebenen Laufwerk sind keine Daten aus MEROVISTA zu finden!", "Info");
    return Usual();
  }
  // The pupils travel sealed in every package the school writes; plain ones are no such package.
  if (!existsIn(folder, editionPupils().sealedTable)) {
    failRun(kPlainPupilsText);
    return Usual();
  }
  // 5.-10. Every file into the staging folder; the sealed ones opened, every table checked.
  std::optional<Stage> stage;
  // Declared outside the block, like the stage, because the choice and the swap need them after
  // the first wait window is gone.
  std::vector<std::string> chosenEntries;
  std::set<int64_t> ids;
  {
    Waiting wait(shell, "Die Daten werden eingelesen...");
    stage = makeStage();
    if (!stage) {
      wait.end();
      failRun("Neben dem Datenordner kann kein Arbeitsordner angelegt werden.");
      return Usual();
    }
    const std::vector<std::string> files = packageFiles(folder);
    // A missing file is reported and the loop goes on, so one run names all missing files. The
    // count then decides: 13 of 14 copied is less than the list and stops the import before
    // anything is opened.
    size_t copied = 0;
    std::string copyFailure;
    for (const std::string& name : files) {
      if (!existsIn(folder, name)) {
        SHOWATTENTION("Datei " + platform::UPPER(name) + " fehlt!", "Hinweis");
        continue;
      }
      const Status c = platform::copyFileChecked(platform::nativePath(folder + name), stage->neu / name);
      if (c)
        ++copied;
      else if (copyFailure.empty())
        copyFailure = platform::UPPER(name) + ": " + c.message();
    }
    if (copied < files.size()) {
      wait.end();
      SHOWATTENTION(std::string("Es konnten nicht alle Dateien übernommen werden.\r\nÜbernahme muss abgebrochen werden!") +
                        (copyFailure.empty() ? std::string() : kCrLf + std::string(kCrLf) + copyFailure),
                    "Hinweis");
      return Usual();
    }
    // The sealed files must all be of one package: a file of another package under the same
    // password would otherwise be read without a word.
    std::vector<std::string> sealed;
    for (const SealedFile& f : kSealedTexts) sealed.push_back(stage->path(f.sealed));
    for (const SealedFile& f : kSealedPupils) sealed.push_back(stage->path(f.sealed));
    // This has to come before openSealed, which removes the sealed files the comparison reads.
    if (const Status same = sameTransferSet(sealed); !same) {
      wait.end();
      SHOWATTENTION(same.message(), "Hinweis");
      return Usual();
    }
    std::string cause;
    if (existsIn(stage->neuText, editionTexts().sealedTable))
      cause = openSealed(*stage, std::begin(kSealedTexts), std::end(kSealedTexts));
    // Opening precedes checkStaged because that looks for the tables under their plain names. The
    // checks are chained so that the first cause is the one shown.
    if (cause.empty()) cause = openSealed(*stage, std::begin(kSealedPupils), std::end(kSealedPupils));
    if (cause.empty()) cause = checkStaged(*stage);
    if (cause.empty() && !stepAllowed("Geprueft")) cause = "Die Prüfung der Daten wurde abgebrochen.";
    if (!cause.empty()) {
      wait.end();
      failRun(shownCause(cause, *stage, folder));
      return Usual();
    }
  }
  // 11.-13. The class choice over the staged class table; ids by the entries' positions.
  std::vector<std::string> entries;
  std::vector<int64_t> entryIds;
  {
    // While staged lives, the data folder is the staging folder, so the class functions read the
    // package's classes and not the school's own. Names and ids are copied out before it ends,
    // from one and the same filling of the cache.
    StagedDataFolder staged(stage->neuText);
    HOLEKLASSEN();
    entries = GETKLASSEN1();
    entryIds = classCacheIds();
  }
  // Fills the class cache from the real data folder again. Without it a user who cancels below
  // would go on working with the package's class list.
  HOLEKLASSEN();
  {
    DLGSELEKTION choice(&shell);
    Usual stock = Usual::makeArray();
    for (const std::string& e : entries) stock.asArray()->push_back(Usual(e));
    choice.VORRAT(stock);
    choice.CAPTION(QString::fromUtf8("Bitte die Klasse(n) auswählen"));
    choice.SHOW();
    if (choice.RESULT() != 1) return Usual();
    for (const std::string& chosen : choice.AUSWAHL()) {
      const std::string entry = ALLTRIM(chosen);
      chosenEntries.push_back(entry);
      // Turns the chosen texts back into ids by position: with entries "1a" and "1b" and ids 4 and
      // 9, choosing "1b" adds 9. Entries that read alike are all taken, and the set drops repeated
      // ids.
      for (size_t i = 0; i < entries.size() && i < entryIds.size(); ++i)
        if (ALLTRIM(entries[i]) == entry) ids.insert(entryIds[i]);
    }
  }
  const std::string joined = joinEntries(chosenEntries);
  if (!ASKCHOICE(std::string(chosenEntries.size() >= 2 ? "Sie haben die Klassen \r\n\r\n" : "Sie haben die Klasse \r\n\r\n") +
                     joined + "\r\n\r\nzum Einlesen ausgewählt.\r\n\r\nWollen Sie diese Klasse(n) nun in Tessaron einlesen?",
                 "Abfrage", 2))
    return Usual();
  // 14.-24. The unchosen classes leave the staged tables; then the swap.
  {
    Waiting wait(shell, "Die Klasse(n) wird/werden eingelesen...");
    // Works on the staged files alone, so a failure here or at the two step points below costs
    // only the staging folder's contents.
    std::string cause = cleanUp(*stage, ids);
    if (cause.empty() && !stepAllowed("Bereinigt")) cause = "Das Bereinigen der Daten wurde abgebrochen.";
    if (cause.empty() && !stepAllowed("Tauschen")) cause = "Das Ersetzen der Dateien wurde abgebrochen.";
    if (cause.empty())
      if (const Status swapped = swapIn(*stage); !swapped) cause = swapped.message();
    if (!cause.empty()) {
      wait.end();
      // The cache is read anew before the message, so that it matches the data folder that is
      // still in place.
      HOLEKLASSEN();
      failRun(shownCause(cause, *stage, folder));
      return Usual();
    }
    // The drive is noted only after a successful swap. The cache is refilled next, because the
    // class table beneath it has just been replaced.
    setPackageDrive(letter);
    HOLEKLASSEN();
    GETEXISTKLASSEN();
  }
  // 25.
  SHOWINFO("Die Klasse(n) \r\n\r\n" + joined + "\r\n\r\nwurde(n) eingelesen!", "Info");
  return Usual();
}

}  // namespace mv
