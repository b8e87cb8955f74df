// The staged master-data merge (see master_data_merge.h).
#include "exchange/master_data_merge.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/lookups_outside.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "datacheck/corrections.h"
#include "datacheck/step_tables.h"
#include "datacheck/structure_check.h"
#include "helpers/media/mydbserver.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"
#include "users/moving.h"
#include "platform/os/tree_copy.h"

namespace mv {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

constexpr const char* kAppendFilter = ".T.=.T.";  // every record
constexpr const char* kAppendCaption = "Daten übertragen";

// The hook lives in a function-local static, so it is constructed at its first use. It starts
// empty; step() and swap() test it before calling, so an ordinary run skips it.
MergeStepHook& stepHook() {
  static MergeStepHook hook;
  return hook;
}

// Gives the name before its last dot: "Klassen.dbf" becomes "Klassen", and a name without a dot
// comes back whole. It is declared ahead of its definition because withIndexes calls it.
std::string base(std::string_view file);

// Each table followed by its compound index (the base name + ".cdx").
std::vector<std::string> withIndexes(std::initializer_list<std::string_view> tables) {
  std::vector<std::string> files;
  for (std::string_view t : tables) {
    files.emplace_back(t);
    files.push_back(base(t) + ".cdx");
  }
  return files;
}

// The order counts: mainFile takes the front entry, so the pupil table must stay first. Four
// tables with one index each give eight names, and classTeachers compares the count of staged
// files with that 8. Adding a table here changes what that comparison means.
const std::vector<std::string> kAdministrationFiles =
    withIndexes({adminPupilTable(), classTable(), teacherTable(), addressTable()});
// Same shape and same rule as the list above, with the export's pupil table in front and again
// eight names.
const std::vector<std::string> kExportFiles = withIndexes({adminExportTable(), classTable(), teacherTable(), addressTable()});
// Memo files the administration program keeps beside its pupil and teacher tables (not counted).
const std::vector<std::string> kAdministrationMemos = {std::string(adminPupilMemo()), base(teacherTable()) + ".fpt"};

// The fields each delivered table must have: those the import reads by name.
struct RequiredFields {
  std::string table;
  std::vector<std::string> fields;
};

// The work table's layout (numbers without decimals).
const platform::DbStruct kWorkTableLayout = {
    {"BARCODE", 'C', 8, 0, ""},    {"KLASSE", 'C', 14, 0, ""},     {"KL_NR", 'N', 2, 0, ""},
    {"SCHULART", 'C', 1, 0, ""},   {"ZUNAME_S", 'C', 30, 0, ""},   {"VORNAME_S", 'C', 30, 0, ""},
    {"VORNAMEN_S", 'C', 240, 0, ""}, {"NAME", 'C', 60, 0, ""},      {"GESCHLECHT", 'C', 1, 0, ""},
    {"GEBURTSTAG", 'C', 10, 0, ""}, {"GEBURTSORT", 'C', 30, 0, ""}, {"BEKENNTNIS", 'C', 5, 0, ""},
    {"Sex", 'N', 1, 0, ""},        {"GEB_DATUM", 'D', 8, 0, ""},   {"ID_KLASSE", 'N', 16, 0, ""},
    {"RELUNTER", 'C', 8, 0, ""},   {"SPRACHE1", 'C', 20, 0, ""},   {"SPRACHE2", 'C', 20, 0, ""},
    {"SPRACHE3", 'C', 20, 0, ""},  {"SPRACHE4", 'C', 20, 0, ""},   {"RELUNT_ID", 'N', 8, 0, ""},
    {"PROFGMSID", 'N', 8, 0, ""},  {"PROFIL_ID", 'N', 8, 0, ""},   {"RELIGION_U", 'C', 80, 0, ""},
    {"PROFIL", 'C', 80, 0, ""},    {"WAHLPF", 'C', 80, 0, ""},     {"NIVEAU", 'C', 1, 0, ""},
    {"GMS_Elt_N", 'N', 1, 0, ""},  {"DATEI", 'C', 1, 0, ""}};

// ---- small helpers ----

std::string base(std::string_view file) { return std::string(file.substr(0, file.rfind('.'))); }

bool existsFile(const std::string& path) { return platform::fileExists(path); }

// Copies a file through a temporary name beside the target, compared before it takes the name.
bool copyChecked(const std::string& from, const std::string& to) {
  return platform::copyFileChecked(platform::nativePath(from), platform::nativePath(to)).isOk();
}

// The first character of a UTF-8 text (a whole character, not a byte).
std::string firstCharacter(const std::string& text) {
  if (text.empty()) return std::string();
  size_t n = 1;
  // The lead byte tells how many bytes belong to the character: below 0xC0 one, from 0xC0 two,
  // from 0xE0 three, from 0xF0 four. "Ä" is stored as C3 84, so n is 2 and both bytes are taken;
  // one byte alone would be invalid text.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead >= 0xF0) n = 4;
  else if (lead >= 0xE0) n = 3;
  else if (lead >= 0xC0) n = 2;
  // The smaller of the two lengths is taken, so a text that ends in the middle of a character
  // gives the bytes it has.
  return text.substr(0, std::min(n, text.size()));
}

// "DD.MM.YYYY" as a date; anything else the empty date.
platform::Date reportDateOf(const std::string& text) {
  const std::string t = platform::ALLTRIM(text);
  int d = 0, m = 0, y = 0;
  // The length is tested as well because %2d is content with a single digit: "1.2.2024" would
  // scan, but has 8 characters and is refused. "01.02.2024" gives d=1, m=2, y=2024.
  if (t.size() != 10 || std::sscanf(t.c_str(), "%2d.%2d.%4d", &d, &m, &y) != 3) return platform::Date();
  return platform::Date::fromYmd(y, m, d);
}

std::string timeStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  // Local time, day first, without blanks or colons so that it can stand in a file name, for
  // example "05_03_2024__14_07_09".
  std::strftime(text, sizeof text, "%d_%m_%Y__%H_%M_%S", &local);
  return text;
}

// Opens a table of the data folder in force (any letter case), exclusively or shared, without order.
std::unique_ptr<DBSERVER> openIn(const std::string& folder, std::string_view name, bool exclusive) {
  const std::string path = fileIn(folder, name);
  if (!existsFile(path)) return nullptr;
  // The second argument asks for shared use, hence the negation. A missing file and one that does
  // not open both come back as nullptr, so the caller must test the pointer; the caller owns the
  // handle, and the table closes with it.
  auto t = std::make_unique<DBSERVER>(path, !exclusive);
  if (!t->USED()) return nullptr;
  return t;
}

Status failed(const std::string& what) { return Status::error(what); }

std::string pupilName(const DBSERVER& t) {
  return platform::ALLTRIM(fieldText(t, "ZUNAME_S")) + ", " + platform::ALLTRIM(fieldText(t, "VORNAME_S")) + " (" +
         platform::ALLTRIM(fieldText(t, "KLASSE")) + ")";
}

// While the new tables are built, the staging folder is the data folder: every look-up and check the
// merge calls (GETSCHULART, DBCHECK, SAVENOTEN, RESTORENOTEN ...) then works on the staged tables.
class DataFolderRedirect {
 public:
  // The old setting is saved in the initialiser, before the body overwrites it, and the destructor
  // puts it back on each way out of the scope. While an object lives, dataFolder() means the
  // staging folder, so code that needs the live folder must have taken its path beforehand.
  explicit DataFolderRedirect(const std::string& folder) : old_(GETGLOBAL(key::CDATPFAD)) {
    SETGLOBAL(key::CDATPFAD, Usual(folder));
  }
  ~DataFolderRedirect() { SETGLOBAL(key::CDATPFAD, old_); }
  DataFolderRedirect(const DataFolderRedirect&) = delete;
  DataFolderRedirect& operator=(const DataFolderRedirect&) = delete;

 private:
  Usual old_;
};

// Every failure of the table engine during the merge is kept (the first one) and answered quietly,
// so the merge stops with its own message instead of the error dialog.
class FailureRecorder {
 public:
  FailureRecorder()
      : handler_([this](const platform::Failure& f) {
          // Only the first failure is stored; later ones do not overwrite it. The answer Fail lets
          // the failing operation return to its caller, which goes on running, so the owner has to
          // ask failed() afterwards.
          if (!failure_) failure_ = f;
          return platform::FailureAnswer::Fail;
        }) {}
  bool failed() const { return failure_.has_value(); }
  std::string text() const {
    return failure_ ? failure_->description + (failure_->file.empty() ? "" : " (" + failure_->file + ")") : "";
  }

 private:
  // Declared before handler_ on purpose: members are built in this order and destroyed in reverse,
  // so the handler, which writes here, is gone before this value is.
  std::optional<platform::Failure> failure_;
  platform::ScopedErrorHandler handler_;
};

}  // namespace

// ---- the delivery ----

const std::vector<std::string>& countedFiles(MasterDataSource source) {
  return source == MasterDataSource::Administration ? kAdministrationFiles : kExportFiles;
}

// The view points into a list of namespace scope, so it remains valid after the call.
std::string_view mainFile(MasterDataSource source) { return countedFiles(source).front(); }

MasterDataRun::MasterDataRun(MasterDataSource source) : source_(source) {
  const std::string data = dataFolder();
  if (data.empty()) return;
  folder_ = platform::StagingFolder::create(platform::nativePath(data));
  if (!folder_) return;
  std::error_code ec;
  // The delivery gets a subfolder of its own because prepare later puts a copy of the live class
  // table into the staging folder itself, and the delivered class table has the same name.
  fs::create_directories(folder_->path() / "Lieferung", ec);
  if (ec) {
    // A constructor has no status to return, so a failure leaves folder_ empty and both path
    // strings empty. mergeMasterData asks ready() before it builds anything.
    folder_.reset();
    return;
  }
  staging_ = folder_->path().string() + "/";
  delivery_ = staging_ + "Lieferung/";
}

MasterDataRun::~MasterDataRun() = default;

int MasterDataRun::stageFrom(const std::string& folder, const std::function<void(const std::string&)>& missing) {
  // Counter and list start anew, so a second call describes the second delivery alone.
  count_ = 0;
  arrived_.clear();
  for (const std::string& name : countedFiles(source_)) {
    const std::string from = fileIn(folder, name);
    if (!existsFile(from)) {
      if (missing) missing(platform::UPPER(name));
      continue;
    }
    // The copy takes the name from the list, whatever the spelling in the source folder. A file
    // that is there but cannot be copied is not reported through missing; it just lowers the
    // count, which stageAndCount judges: 4 or at least 6 go on, anything else stops.
    if (!copyChecked(from, delivery_ + name)) continue;
    arrived_.push_back(name);
    ++count_;
  }
  // The memos enter neither count_ nor arrived_, so the limits 4, 6 and 8 concern tables and
  // indexes alone.
  if (source_ == MasterDataSource::Administration)
    for (const std::string& memo : kAdministrationMemos) {
      const std::string from = fileIn(folder, memo);
      if (existsFile(from)) copyChecked(from, delivery_ + memo);
    }
  return count_;
}

bool MasterDataRun::delivered(std::string_view name) const {
  // The answer comes from arrived_, so a file that was present but could not be copied counts as
  // not delivered.
  for (const std::string& a : arrived_)
    if (platform::sameFileName(a, name)) return true;
  return false;
}

Status MasterDataRun::checkDelivery() const {
  const std::string main(mainFile(source_));
  if (!delivered(main)) {
    return Status::error(source_ == MasterDataSource::Administration
                      ? "Die Hauptdatei (Bestand.dbf) der Schülerdaten kann nicht gefunden werden!\r\n\r\nEinlesen der "
                        "Daten nicht möglich."
                      : "Die Hauptdatei (XQTrans.dbf) der Schülerdaten kann nicht gefunden werden!\r\n\r\nEinlesen der "
                        "Daten nicht möglich.",
                  0, kMainFileMissing);
  }
  // These are the fields the later steps depend on: BARCODE identifies a pupil, ID_KLASSE ties
  // pupils to classes, DATEI selects the records to take, LEHRER1_ID and ADRESSE_ID lead to the
  // teacher and the e-mail address.
  const std::vector<RequiredFields> required = {
      {main, {"BARCODE", "ID_KLASSE", "DATEI"}},
      {std::string(classTable()), {"ID_KLASSE", "KLASSE", "ART", "LEHRER1_ID"}},
      {std::string(teacherTable()), {"LEHRER_ID", "VORNAME", "ZUNAME"}},
      {std::string(addressTable()), {"ADRESSE_ID", "EMAIL"}}};
  // Keeps a table that cannot be opened from raising the error dialog; the text for the user is
  // built from the table's own status below.
  FailureRecorder quiet;
  for (const RequiredFields& r : required) {
    // Of the four tables the main one alone is compulsory. One that did not arrive is passed over
    // here; classTeachers and teacherMail look again at what was delivered before they read
    // teachers or addresses.
    if (!delivered(r.table)) continue;
    const std::string path = fileIn(delivery_, r.table);
    DBSERVER t(path, true, true);
    if (!t.USED()) {
      return failed("Die gelieferte Datei " + platform::UPPER(r.table) + " kann nicht gelesen werden:\r\n" +
                    t.STATUS().message() + "\r\n\r\nEinlesen der Daten nicht möglich.");
    }
    // FIELDPOS gives 0 for a field the table does not have. The first missing field ends the
    // check, so the message names one field, not all of them.
    for (const std::string& f : r.fields)
      if (t.FIELDPOS(f) == 0)
        return failed("Der gelieferten Datei " + platform::UPPER(r.table) + " fehlt das Feld " + f +
                      ".\r\n\r\nEinlesen der Daten nicht möglich.");
  }
  return Status::ok();
}

// ---- the work-table commands ----

Status CREATE_BESTANDX() {
  const std::string folder = dataFolder();
  // Leftovers of an earlier run go first, the index included, so that no old index file lies
  // beside the new table. During the merge dataFolder() is the staging folder, so the live
  // folder's work table is not touched here.
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) removeFile(fileIn(folder, base(masterDataWorkTable()) + ext));
  const std::string path = folder + std::string(masterDataWorkTable());
  Status s = DBSERVER::DBCREATE(path, kWorkTableLayout, "DBFCDX");
  if (!s.isOk()) return s;
  DBSERVER t(path, false);
  if (!t.USED()) return t.STATUS();
  const std::string bag = folder + base(masterDataWorkTable()) + ".cdx";
  // All three orders go into one index file. The keys are plain joins of fixed-width character
  // fields, so they sort column by column: BESTAND1 is 14+1+30+30 = 75 characters long, BESTAND2
  // without GESCHLECHT 74.
  if (!t.ORDCREATE(bag, "BESTAND1", "KLASSE+GESCHLECHT+ZUNAME_S+VORNAME_S") ||
      !t.ORDCREATE(bag, "BESTAND2", "KLASSE+ZUNAME_S+VORNAME_S") || !t.ORDCREATE(bag, "BARCODE", "BARCODE"))
    return failed("Die Arbeitsdatei BestandX kann nicht indiziert werden.");
  return t.CLOSE();
}

Status KILL() {
  const std::string folder = dataFolder();
  // Collects the BARCODEs of the pupils already in the pupil table and then takes the delivered
  // records with the same BARCODE out of the work table. What is left are the new pupils, which
  // mergePupils can append without doubling anyone.
  std::set<std::string> present;
  if (auto pupils = openDeclaredTable<DBSCHUELER_VO>(folder + std::string(pupilTable())))
    for (; !pupils->EOF(); pupils->SKIP())
      if (!pupils->DELETED()) present.insert(platform::RTRIM(pupils->BARCODE()));
  auto work = openIn(folder, masterDataWorkTable(), true);
  if (!work) return failed("Die Arbeitsdatei BestandX kann nicht geöffnet werden.");
  for (work->GOTOP(); !work->EOF(); work->SKIP())
    if (!work->DELETED() && present.count(platform::RTRIM(fieldText(*work, "BARCODE")))) {
      Status s = work->DELETE();
      if (!s.isOk()) return s;
    }
  // PACK removes the marked records for good and needs the table exclusively, which is why it was
  // opened that way above.
  Status s = work->PACK();
  if (!s.isOk()) return s;
  return work->CLOSE();
}

Status CREATEKLASSENEU() {
  // Joins the delivered classes to the earlier ones. On entry the class table is the delivered one
  // and the saved copy holds the earlier ones. With classes 1 and 2 before and 2 and 3 delivered,
  // the result is 1, 2 and 3, and class 2 keeps its earlier record.
  const std::string folder = dataFolder();
  const std::string live = folder + std::string(classTable());
  const std::string saved = fileIn(folder, classTableSaved());
  const std::string import = folder + std::string(classImportTable());
  // This copy must come before the saved table is copied back, because that step overwrites the
  // delivered classes in the class table.
  if (!copyChecked(fileIn(folder, classTable()), import)) return failed("Klassen.dbf kann nicht kopiert werden.");
  const std::string liveIndex = fileIn(folder, base(classTable()) + ".cdx");
  if (existsFile(liveIndex) && !copyChecked(liveIndex, folder + base(classImportTable()) + ".cdx"))
    return failed("Klassen.cdx kann nicht kopiert werden.");
  // Without classes before the import the delivered table stays as it is.
  if (!existsFile(saved)) return Status::ok();
  if (!copyChecked(saved, live)) return failed("Klassen_alt.dbf kann nicht zurückkopiert werden.");
  const std::string savedIndex = fileIn(folder, base(classTableSaved()) + ".cdx");
  if (existsFile(savedIndex) && !copyChecked(savedIndex, folder + base(classTable()) + ".cdx"))
    return failed("Klassen_alt.cdx kann nicht zurückkopiert werden.");

  // The identifiers are read in a block of their own, so the class table is closed again before it
  // is opened exclusively for the append.
  std::set<int64_t> known;
  {
    auto classes = openDeclaredTable<DBKLASSEN_VO>(live);
    if (!classes) return failed("Klassen.dbf kann nicht geöffnet werden.");
    for (; !classes->EOF(); classes->SKIP())
      if (!classes->DELETED()) known.insert(classes->ID_KLASSE());
  }
  {
    auto delivered = openIn(folder, classImportTable(), true);
    if (!delivered) return failed("Klassen_Import.dbf kann nicht geöffnet werden.");
    // Classes whose ID_KLASSE is already known leave the import table, so it ends up holding just
    // the classes that are appended. It stays in that reduced form and goes into the data folder
    // with the delivered copies.
    for (delivered->GOTOP(); !delivered->EOF(); delivered->SKIP())
      if (!delivered->DELETED() && known.count(fieldInt(*delivered, "ID_KLASSE"))) {
        Status s = delivered->DELETE();
        if (!s.isOk()) return s;
      }
    Status s = delivered->PACK();
    if (!s.isOk()) return s;
    MYDBSERVER target(live, false);
    if (!target.USED()) return target.STATUS();
    if (!target.MYAPPENDDB(*delivered, kAppendFilter, std::string(kAppendCaption)))
      return failed("Die neuen Klassen können nicht angefügt werden.");
  }
  const CheckReport report = DBCHECK(live, platform::Symbol("DBKLASSEN"));
  if (report.failed || report.inUse) return failed("Die Klassendatei kann nicht geprüft werden.");
  DBSERVER classes(live, true);
  if (!classes.USED()) return classes.STATUS();
  // The index file lying here may date from before the append, so the class table's index is
  // rebuilt to take in the new classes.
  if (!classes.SETINDEX(fileIn(folder, base(classTable()) + ".cdx")) || !classes.REINDEX())
    return failed("Die Klassendatei kann nicht neu indiziert werden.");
  return classes.CLOSE();
}

Status NACHTRAGENRU(std::string_view dataFolderPath, std::string_view sourceFolder) {
  auto t = openIn(std::string(dataFolderPath), adminPupilTable(), false);
  if (!t) return failed("Bestand.dbf kann nicht geöffnet werden.");
  // A delivery without one of the two fields has nothing to fill in; that is a success, not a
  // failure.
  if (t->FIELDPOS("RELUNTER") == 0 || t->FIELDPOS("RELUNT_ID") == 0) return t->CLOSE();
  t->SUSPENDNOTIFICATION();
  for (t->GOTOP(); !t->EOF(); t->SKIP()) {
    // A code that is already there is kept. Just the empty ones are looked up by RELUNT_ID, with
    // the folder the data came from, not the staged copy.
    if (!platform::ALLTRIM(fieldText(*t, "RELUNTER")).empty()) continue;
    std::string code = GETRELUNTER(fieldInt(*t, "RELUNT_ID"), sourceFolder);
    // "eth" in any letter case becomes "---", the same replacement that prepareWorkTable makes for
    // codes that were delivered filled.
    if (platform::UPPER(platform::ALLTRIM(code)) == "ETH") code = "---";
    // The table is open for shared use, so each record must be locked before it is written.
    if (!t->RLOCK()) return failed("Bestand.dbf: ein Datensatz ist gesperrt.");
    Status s = t->FIELDPUT("RELUNTER", Usual(code));
    t->UNLOCK();
    if (!s.isOk()) return s;
  }
  t->RESETNOTIFICATION();
  return t->CLOSE();
}

void setMergeStepHookForTesting(MergeStepHook hook) { stepHook() = std::move(hook); }

// ---- the merge ----

namespace {

class Merge {
 public:
  // live_ must be taken here, before run() redirects the data folder; from then on dataFolder()
  // answers with the staging folder. live_ and build_ then stay fixed for the whole merge.
  Merge(MasterDataRun& run, const MergeRequest& request)
      : run_(run), request_(request), live_(dataFolder()), build_(run.stagingFolder()) {}

  MergeOutcome run();

 private:
  // Runs one step: the test seam first, then the work; a failed Status or a failure of the table
  // engine during the work fails the step with a message naming it.
  bool step(const std::string& name, const std::function<Status()>& work);
  Status prepare();
  Status fillWorkTable();
  Status prepareWorkTable();
  Status checkBarcodes();
  Status mergePupils();
  Status checkStructures();
  Status classesAndDates();
  Status classTeachers();
  Status restoreGrades();
  Status teacherMail();
  Status gradeTypes();
  Status verbalTexts();
  Status swap();
  std::vector<std::string> deliveredCopies() const;

  bool administration() const { return run_.source() == MasterDataSource::Administration; }
  // Asked by both verbalTexts and swappedTables, and the two must agree: swap() puts a live file
  // aside when no staged file takes its place, so naming the verbal table without having built a
  // new one would take the live texts away.
  bool rebuildsTexts() const { return administration() && request_.importType == 0; }
  std::string inBuild(std::string_view name) const { return build_ + std::string(name); }
  std::vector<std::string> swappedTables() const;

  MasterDataRun& run_;
  const MergeRequest& request_;
  const std::string live_;   // the data folder
  const std::string build_;  // the staging folder, the data folder while the tables are built
  // Points to a recorder on the stack of run() and is null outside the building phase, so step()
  // tests it before use.
  FailureRecorder* recorder_ = nullptr;
  MergeOutcome outcome_;
  std::vector<std::string> duplicates_;
  std::vector<std::string> datedCopies_;  // the dated copies of "Verbal.*" in the staging folder
  bool plainMessage_ = false;  // the failed step's message is the whole text for the user
};

bool Merge::step(const std::string& name, const std::function<Status()>& work) {
  // A hook that answers false makes the step fail before its work has begun.
  if (stepHook() && !stepHook()(name, build_)) {
    outcome_.message = "Beim Einlesen der Daten ist ein Fehler aufgetreten (" + name +
                       ").\r\n\r\nEs wurde nichts geändert.";
    return false;
  }
  const Status s = work();
  // Both signs of failure count. Some steps call commands whose result is not looked at, such as
  // NOTENART_EINTRAG, and an engine failure there shows up in the recorder alone while the Status
  // is ok.
  if (s.isOk() && !(recorder_ && recorder_->failed())) return true;
  if (plainMessage_) {
    outcome_.message = s.message();
    return false;
  }
  // The step's own message goes first; the recorder's text is used when the step itself reported
  // success.
  std::string detail = !s.isOk() ? s.message() : recorder_->text();
  outcome_.message = "Beim Einlesen der Daten ist ein Fehler aufgetreten (" + name + "):\r\n" + detail +
                     "\r\n\r\nEs wurde nichts geändert.";
  return false;
}

std::vector<std::string> Merge::swappedTables() const {
  std::vector<std::string> tables = {std::string(pupilTable()), std::string(classTable()),
                                     std::string(teacherMailTable())};
  // Verbal.dbf joins the exchange just in a rebuild of the direct import; in all other runs the
  // live verbal texts stay where they are.
  if (rebuildsTexts()) tables.emplace_back(verbalTable());
  return tables;
}

// The live pupil and class tables copied into the staging folder, their safety copies made there (the
// sources of the class merge and the grade restore), the delivered tables beside them, the delivered
// class table in place of the live one.
Status Merge::prepare() {
  for (std::string_view table : {pupilTable(), classTable()})
    for (const std::string& file : {std::string(table), base(table) + ".cdx"}) {
      const std::string from = fileIn(live_, file);
      // A live file that does not exist is no error, as in a data folder that has no classes yet.
      if (existsFile(from) && !copyChecked(from, inBuild(file)))
        return failed("Die Datei " + file + " kann nicht kopiert werden.");
    }
  if (CheckReport r = DBCHECK(inBuild(pupilTable()), platform::Symbol("DBSCHUELER")); r.failed || r.inUse)
    return failed("Die Schülerdatei kann nicht geprüft werden.");
  // Both safety copies are made in the staging folder, because the redirect is in force. They must
  // come before the delivered files are copied: the delivered class table overwrites the staged
  // live one, and a later copy would save the wrong classes for CREATEKLASSENEU.
  if (Status s = SAVENOTEN(); !s.isOk()) return s;
  if (Status s = SAVEKLASSEN(); !s.isOk()) return s;
  for (const std::string& name : countedFiles(run_.source()))
    if (run_.delivered(name) && !copyChecked(run_.deliveryFolder() + name, inBuild(name)))
      return failed("Die Datei " + name + " kann nicht kopiert werden.");
  if (administration())
    for (const std::string& memo : kAdministrationMemos)
      if (existsFile(run_.deliveryFolder() + memo) && !copyChecked(run_.deliveryFolder() + memo, inBuild(memo)))
        return failed("Die Datei " + memo + " kann nicht kopiert werden.");
  return Status::ok();
}

Status Merge::fillWorkTable() {
  if (Status s = CREATE_BESTANDX(); !s.isOk()) return s;
  // The class table here is already the delivered one. It is checked before prepareWorkTable asks
  // it for the school type of each class.
  if (CheckReport r = DBCHECK(inBuild(classTable()), platform::Symbol("DBKLASSEN")); r.failed || r.inUse)
    return failed("Die Klassendatei kann nicht geprüft werden.");
  MYDBSERVER work(inBuild(masterDataWorkTable()), false);
  if (!work.USED()) return work.STATUS();
  auto pupils = openIn(build_, mainFile(run_.source()), false);
  if (!pupils) return failed("Die Hauptdatei der Schülerdaten kann nicht geöffnet werden.");
  if (!work.MYAPPENDDB(*pupils, kAppendFilter, std::string(kAppendCaption)))
    return failed("Die Schülerdaten können nicht übertragen werden.");
  return work.CLOSE();
}

// Each delivered pupil record as the import takes it: only records of kind "2", school type, sex,
// religious instruction, profile and elective texts filled.
Status Merge::prepareWorkTable() {
  auto work = openIn(build_, masterDataWorkTable(), true);
  if (!work) return failed("Die Arbeitsdatei BestandX kann nicht geöffnet werden.");
  DBSERVER& w = *work;
  // The look-ups open their table for every call; their answers do not change during the pass, so
  // each class and definition is looked up once.
  std::map<int64_t, std::string> schoolTypes, definitions;
  auto schoolTypeOf = [&schoolTypes](int64_t id) {
    auto it = schoolTypes.find(id);
    return it != schoolTypes.end() ? it->second : (schoolTypes[id] = GETSCHULART(id));
  };
  auto definition = [&definitions](int64_t id) {
    auto it = definitions.find(id);
    return it != definitions.end() ? it->second : (definitions[id] = GMS_DEFINITION(id));
  };
  for (w.GOTOP(); !w.EOF(); w.SKIP()) {
    if (w.DELETED()) continue;
    // A record of another kind is only marked here and gets none of the texts below; the PACK at
    // the end removes it.
    if (fieldText(w, "DATEI") != "2") {
      if (Status s = w.DELETE(); !s.isOk()) return s;
      continue;
    }
    const std::string schoolType = schoolTypeOf(fieldInt(w, "ID_KLASSE"));
    // The new values are collected first and written together at the end of the pass, so the
    // conditions below still see the delivered contents.
    std::vector<std::pair<const char*, std::string>> texts = {{"SCHULART", schoolType}};
    if (platform::ALLTRIM(fieldText(w, "GESCHLECHT")).empty()) {
      static const char* const kSex[] = {"m", "w", "d", "x"};
      const int64_t sex = fieldInt(w, "Sex");
      // Sex serves as an index: 0 gives "m", 1 "w", 2 "d", 3 "x". A delivered GESCHLECHT has
      // precedence, and with any other number the field stays blank.
      if (sex >= 0 && sex <= 3) texts.emplace_back("GESCHLECHT", kSex[sex]);
    }
    const std::string religion = fieldText(w, "RELUNTER");
    const std::string trimmed = platform::ALLTRIM(religion);
    // The two sources differ. From the administration program the code is rewritten each time:
    // empty, "ke" and "eth" in any case become "---", and "RK" becomes "rk". From the export just
    // an empty code or exactly "ke" is replaced; anything else stays as delivered.
    if (administration()) {
      const std::string lower = platform::LOWER(trimmed);
      texts.emplace_back("RELUNTER", (lower.empty() || lower == "ke" || lower == "eth") ? "---" : platform::LOWER(religion));
    } else if (trimmed.empty() || trimmed == "ke") {
      texts.emplace_back("RELUNTER", "---");
    }
    texts.emplace_back("RELIGION_U", definition(fieldInt(w, "RELUNT_ID")));
    texts.emplace_back("PROFIL", definition(fieldInt(w, "PROFGMSID")));
    std::string elective = definition(fieldInt(w, "PROFIL_ID"));
    // For this one combination the definition text is replaced by a language chosen from the first
    // one: SPRACHE1 "Englisch" gives "Französisch", any other value gives "Englisch".
    if (schoolType == "3" && fieldInt(w, "PROFIL_ID") == 9211)
      elective = platform::ALLTRIM(fieldText(w, "SPRACHE1")) == "Englisch" ? "Französisch" : "Englisch";
    texts.emplace_back("WAHLPF", elective);
    for (const auto& [field, value] : texts)
      if (Status s = w.FIELDPUT(field, Usual(value)); !s.isOk()) return s;
  }
  if (Status s = w.PACK(); !s.isOk()) return s;
  return w.CLOSE();
}

// Pupils without BARCODE are left out (and named); a BARCODE delivered twice refuses the import.
Status Merge::checkBarcodes() {
  auto work = openIn(build_, masterDataWorkTable(), true);
  if (!work) return failed("Die Arbeitsdatei BestandX kann nicht geöffnet werden.");
  std::map<std::string, std::vector<std::string>> byBarcode;
  for (work->GOTOP(); !work->EOF(); work->SKIP()) {
    if (work->DELETED()) continue;
    // The trimmed code is the key, so two codes that differ in surrounding blanks alone count as
    // the same.
    const std::string code = platform::ALLTRIM(fieldText(*work, "BARCODE"));
    if (code.empty()) {
      // The names are collected in the outcome and shown by the command after a complete import;
      // they do not stop it.
      outcome_.leftOut.push_back(pupilName(*work));
      if (Status s = work->DELETE(); !s.isOk()) return s;
      continue;
    }
    byBarcode[code].push_back(pupilName(*work));
  }
  for (const auto& [code, names] : byBarcode)
    if (names.size() > 1) {
      std::string line = code + ":";
      for (const std::string& n : names) line += " " + n + ";";
      // Each name was added with a semicolon behind it, so the last one is taken off: the code
      // 4711 with pupils A and B gives "4711: A; B".
      line.pop_back();
      duplicates_.push_back(line);
    }
  if (!duplicates_.empty()) {
    // The text below is complete, so step() must hand it over as it is instead of wrapping it in
    // the general error message.
    plainMessage_ = true;
    std::string text = "Folgende Barcodes wurden mehrfach geliefert:\r\n";
    for (const std::string& d : duplicates_) text += d + "\r\n";
    return failed(text + "\r\nEinlesen der Daten nicht möglich. Es wurde nichts geändert.");
  }
  if (Status s = work->PACK(); !s.isOk()) return s;
  return work->CLOSE();
}

Status Merge::mergePupils() {
  const std::string pupils = inBuild(pupilTable());
  // Type 0 rebuilds: empty pupil table, delivered classes. Type 1 adds: existing pupils stay, KILL
  // leaves the new ones in the work table, classes are joined. Any other type synchronises: empty
  // pupil table, joined classes, grades brought back later by restoreGrades.
  if (request_.importType == 1) {
    if (Status s = KILL(); !s.isOk()) return s;
  }
  if (request_.importType != 0) {
    if (Status s = CREATEKLASSENEU(); !s.isOk()) return s;
  }
  // Opened exclusively, which ZAP requires, and only after KILL has finished reading the same
  // table.
  MYDBSERVER target(pupils, false);
  if (!target.USED()) return target.STATUS();
  // Rebuilding and synchronising both start from an empty pupil table: synchronising gets the grades
  // of the pupils who stay back from the safety copy afterwards.
  if (request_.importType != 1) {
    if (Status s = target.ZAP(); !s.isOk()) return s;
  }
  DBSERVER work(inBuild(masterDataWorkTable()), true);
  if (!work.USED()) return work.STATUS();
  if (!target.MYAPPENDDB(work, kAppendFilter, std::string(kAppendCaption)))
    return failed("Die Schülerdaten können nicht übertragen werden.");
  return target.CLOSE();
}

Status Merge::checkStructures() {
  for (const auto& [table, cls] : {std::pair{pupilTable(), "DBSCHUELER"}, std::pair{classTable(), "DBKLASSEN"}})
    if (CheckReport r = DBCHECK(inBuild(table), platform::Symbol(cls)); r.failed || r.inUse)
      return failed("Die Datei " + std::string(table) + " kann nicht geprüft werden.");
  return Status::ok();
}

// Classes without pupils go; every class and pupil gets the report date.
Status Merge::classesAndDates() {
  // Asked after the pupils are merged and under the redirect, so the answer describes the staged
  // pupils. Run earlier, it would drop the classes of pupils still to come.
  const std::vector<int64_t> ids = GETEXISTKLASSEN2_ID();
  const std::set<int64_t> used(ids.begin(), ids.end());
  // A setting that is not in the form DD.MM.YYYY gives the empty date, and that is then written to
  // the classes and pupils as well.
  const platform::Date date = reportDateOf(request_.reportDate);
  {
    auto classes = openDeclaredTable<DBKLASSEN_VO>(inBuild(classTable()), true);
    if (!classes) return failed("Klassen.dbf kann nicht geöffnet werden.");
    for (; !classes->EOF(); classes->SKIP()) {
      if (classes->DELETED()) continue;
      if (!used.count(classes->ID_KLASSE())) {
        if (Status s = classes->DELETE(); !s.isOk()) return s;
        continue;
      }
      classes->Z_DATUM(date);
    }
    if (Status s = classes->PACK(); !s.isOk()) return s;
    if (Status s = classes->CLOSE(); !s.isOk()) return s;
  }
  auto pupils = openDeclaredTable<DBSCHUELER_VO>(inBuild(pupilTable()), true);
  if (!pupils) return failed("Schueler.dbf kann nicht geöffnet werden.");
  for (; !pupils->EOF(); pupils->SKIP()) pupils->Z_DATUM(date);
  return pupils->CLOSE();
}

// With all eight files: the class teacher's short name, "V. Zuname", from the delivered teachers.
Status Merge::classTeachers() {
  // Eight means that all four tables arrived with their indexes. With fewer files the step
  // succeeds without touching the short names.
  if (run_.count() != 8) return Status::ok();
  std::map<int64_t, std::string> shortNames;
  {
    auto teachers = openIn(build_, teacherTable(), false);
    if (!teachers) return failed("Lehrer.dbf kann nicht geöffnet werden.");
    for (teachers->GOTOP(); !teachers->EOF(); teachers->SKIP()) {
      if (teachers->DELETED()) continue;
      // The number is read as floating point and rounded, here and for LEHRER1_ID below, so both
      // sides give the same whole-number key.
      const int64_t id = static_cast<int64_t>(std::llround(fieldFloat(*teachers, "LEHRER_ID")));
      // If a LEHRER_ID occurs twice, the first record that is not deleted decides the name.
      if (!shortNames.count(id))
        shortNames[id] = firstCharacter(fieldText(*teachers, "VORNAME")) + ". " +
                         platform::ALLTRIM(fieldText(*teachers, "ZUNAME"));
    }
  }
  auto classes = openDeclaredTable<DBKLASSEN_VO>(inBuild(classTable()), true);
  if (!classes) return failed("Klassen.dbf kann nicht geöffnet werden.");
  for (; !classes->EOF(); classes->SKIP()) {
    const auto teacher = static_cast<int64_t>(std::llround(classes->LEHRER1_ID()));
    // A class without a teacher number keeps the short name it has; a number that is not among the
    // delivered teachers clears it.
    if (teacher == 0) continue;
    const auto found = shortNames.find(teacher);
    classes->KUERZEL1(found == shortNames.end() ? std::string() : found->second);
  }
  return classes->CLOSE();
}

Status Merge::restoreGrades() {
  // A rebuild takes no earlier grades over. Otherwise RESTORENOTEN works from the safety copy that
  // prepare made in the staging folder before the pupil table was changed.
  if (request_.importType == 0) return Status::ok();
  return RESTORENOTEN();
}

// The teacher mail table made anew from its declaration and filled from the delivered teachers, each
// with the e-mail address of the delivered address table.
Status Merge::teacherMail() {
  const std::string path = inBuild(teacherMailTable());
  // No mail table was copied into the staging folder, so the check has to create one; if it
  // reports that it did not, the step fails.
  if (CheckReport r = DBCHECK(path, platform::Symbol("DBLEHRER_MAIL")); r.failed || !r.created)
    return failed("Lehrer_Mail.dbf kann nicht angelegt werden.");
  // Without delivered teachers the new table stays empty, and it still replaces the live one in
  // swap().
  if (!run_.delivered(teacherTable())) return Status::ok();
  // Addresses are looked up when both the table and its index have arrived; otherwise EMAIL is
  // written empty for each teacher.
  const bool addresses = run_.delivered(addressTable()) && run_.delivered(base(addressTable()) + ".cdx");
  auto mail = openDeclaredTable<DBLEHRER_MAIL>(path, true);
  if (!mail) return failed("Lehrer_Mail.dbf kann nicht geöffnet werden.");
  {
    DBSERVER teachers(fileIn(build_, teacherTable()), true, true);
    if (!teachers.USED()) return teachers.STATUS();
    if (Status s = mail->APPENDFROM(teachers); !s.isOk()) return s;
  }
  for (mail->GOTOP(); !mail->EOF(); mail->SKIP()) {
    const auto address = static_cast<int64_t>(std::llround(mail->ADRESSE_ID()));
    mail->EMAIL(addresses ? GETMAILADRESSE(address) : std::string());
    mail->AUSWAHL(true);
  }
  return mail->CLOSE();
}

Status Merge::gradeTypes() {
  // Nothing is returned to test here; a failure of the table engine inside it reaches step()
  // through the recorder.
  NOTENART_EINTRAG();
  if (CheckReport r = DBCHECK(inBuild(classTable()), platform::Symbol("DBKLASSEN")); r.failed || r.inUse)
    return failed("Die Klassendatei kann nicht geprüft werden.");
  return Status::ok();
}

// A rebuild of the direct import empties the verbal texts of the period: a dated copy of the live table
// with memo and index is kept in the data folder first, then the new empty table is made.
Status Merge::verbalTexts() {
  if (!rebuildsTexts()) return Status::ok();
  // Taken once before the loop, so table, memo and index carry the same stamp and remain a
  // matching set, for example "Verbal_05_03_2024__14_07_09.dbf" with its ".fpt" and ".cdx".
  const std::string stamp = timeStamp();
  const std::string stem = base(verbalTable());
  // The copy is made in the staging folder and moves into the data folder with the new tables.
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    const std::string from = fileIn(live_, stem + ext);
    const std::string copy = stem + "_" + stamp + ext;
    if (!existsFile(from)) continue;
    if (!copyChecked(from, inBuild(copy)))
      return failed("Von Verbal" + std::string(ext) + " kann keine Sicherungskopie angelegt werden.");
    // swap() moves just the names in this list into the data folder; a copy not entered here would
    // stay behind in the staging folder.
    datedCopies_.push_back(copy);
  }
  if (CheckReport r = DBCHECK(inBuild(verbalTable()), platform::Symbol("DBGESAMTVERBAL")); r.failed || !r.created)
    return failed("Verbal.dbf kann nicht angelegt werden.");
  return Status::ok();
}

// The staged tables take the place of the live ones, in one journaled replacement with the delivered
// copies and the dated copy of the verbal texts. Every live table is held exclusively first (a table
// another program has open refuses the replacement); each live file is moved aside before its new one
// moves in, and any failure moves everything back.
Status Merge::swap() {
  // Each message of this step is already a full text for the user, so step() passes it on
  // unchanged.
  plainMessage_ = true;
  const std::string nothingChanged = "\r\nEs wurde nichts geändert.";
  // The building phase's recorder is gone by now. This one answers quietly when a live table is in
  // use, so the user gets the message below and not the error dialog.
  FailureRecorder quiet;
  std::vector<std::unique_ptr<DBSERVER>> held;
  for (const std::string& table : swappedTables()) {
    const std::string path = fileIn(live_, table);
    if (!existsFile(path)) continue;
    auto t = std::make_unique<DBSERVER>(path, false);
    if (!t->USED())
      return failed("Die Datei " + table +
                    " wird gerade von einem anderen Programm benutzt.\r\nEinlesen der Daten im Moment nicht möglich. "
                    "Es wurde nichts geändert.");
    // The handles are kept until the replacement has been carried out. Closing them right after
    // the test would let another program open a table in between.
    held.push_back(std::move(t));
  }
  const fs::path aside = platform::nativePath(build_) / "Alt";
  platform::Replacement replacement(platform::nativePath(live_));
  replacement.addStaging(run_.staging());
  // The new file takes the live file's spelling, so no second spelling of it arises.
  auto prepare = [&](const std::string& name) {
    const std::string livePath = fileIn(live_, name);
    const std::string staged = fileIn(build_, name);
    const std::string target = existsFile(livePath) ? livePath : live_ + name;
    // With no staged file the live one is still put aside. Otherwise an old memo or index would
    // remain beside a new table that it does not belong to.
    if (existsFile(staged)) replacement.replace(platform::nativePath(staged), platform::nativePath(target), aside / name);
    else replacement.putAside(platform::nativePath(target), aside / name);
  };
  for (const std::string& table : swappedTables()) {
    const std::string stem = base(table);
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
      const std::string name = stem + ext;
      // The test seam gets a name for each staged file, such as "Tausch:Klassen.dbf", so that a
      // failure in the middle of the exchange can be played through.
      if (stepHook() && existsFile(fileIn(build_, name)) && !stepHook()("Tausch:" + name, build_))
        return failed("Die Datei " + name + " kann nicht ersetzt werden." + nothingChanged);
      prepare(name);
    }
  }
  // The delivered tables and the work tables stay in the data folder after a complete import, as the
  // administration program's copies always did; the class table is the merged one.
  for (const std::string& name : deliveredCopies())
    if (existsFile(fileIn(build_, name))) prepare(name);
  for (const std::string& name : datedCopies_) prepare(name);
  if (Status s = replacement.carryOut(); !s.isOk()) return failed(s.message() + nothingChanged);
  held.clear();
  return Status::ok();
}

std::vector<std::string> Merge::deliveredCopies() const {
  std::vector<std::string> files;
  for (const std::string& name : countedFiles(run_.source()))
    if (run_.delivered(name) && !platform::sameFileName(base(name), base(classTable()))) files.push_back(name);
  if (administration())
    for (const std::string& memo : kAdministrationMemos) files.push_back(memo);
  // The class import table exists just when CREATEKLASSENEU ran, that is, not for type 0; swap()
  // tests for the file before it enters it.
  for (std::string_view work : {masterDataWorkTable(), classImportTable()}) {
    files.emplace_back(work);
    files.push_back(base(work) + ".cdx");
  }
  return files;
}

MergeOutcome Merge::run() {
  {
    // Recorder and redirect live for this block alone. The exchange after it must see the real
    // data folder again, and the earlier way out on a failed step restores it too.
    FailureRecorder recorder;
    recorder_ = &recorder;
    DataFolderRedirect redirect(build_);
    // The chain stops at the first failed step, and its order is binding: the work table is
    // filled, completed and checked for BARCODEs before pupils are merged, classes are thinned out
    // after that, and grades return last of the pupil data. Up to here just staged files are
    // written, so a failure leaves the live tables alone.
    const bool built =
        step("Vorbereitung", [this] { return prepare(); }) &&
        (!administration() || step("Religion", [this] { return NACHTRAGENRU(build_, request_.sourceFolder); })) &&
        step("Arbeitstabelle", [this] { return fillWorkTable(); }) &&
        step("Aufbereitung", [this] { return prepareWorkTable(); }) &&
        step("Barcodes", [this] { return checkBarcodes(); }) && step("Schueler", [this] { return mergePupils(); }) &&
        step("Struktur", [this] { return checkStructures(); }) &&
        step("Klassen", [this] { return classesAndDates(); }) &&
        step("Klassenlehrer", [this] { return classTeachers(); }) && step("Noten", [this] { return restoreGrades(); }) &&
        step("Lehrer_Mail", [this] { return teacherMail(); }) && step("Notenart", [this] { return gradeTypes(); }) &&
        step("Verbal", [this] { return verbalTexts(); });
    // Cleared before the recorder goes out of scope, because the "Tausch" step below asks this
    // pointer again.
    recorder_ = nullptr;
    if (!built) return outcome_;
  }
  if (!step("Tausch", [this] { return swap(); })) return outcome_;
  outcome_.done = true;
  return outcome_;
}

}  // namespace

MergeOutcome mergeMasterData(MasterDataRun& run, const MergeRequest& request) {
  if (!run.ready()) {
    MergeOutcome outcome;
    outcome.message = "Im Datenverzeichnis kann kein Arbeitsordner angelegt werden.\r\nEinlesen der Daten nicht möglich.";
    return outcome;
  }
  // No redirect is in force yet, so this makes the safety copy of the live pupil table in the real
  // data folder. The copy made in prepare is a separate one that serves the staged tables.
  if (Status s = SAVENOTEN(); !s.isOk()) {
    MergeOutcome outcome;
    outcome.message = "Die Sicherungskopie der Schülerdatei kann nicht angelegt werden:\r\n" + s.message() +
                      "\r\n\r\nEs wurde nichts geändert.";
    return outcome;
  }
  return Merge(run, request).run();
}

}  // namespace mv
