// Building the report-card print table (see print_table.h).
#include "printing/print_table.h"

#include <QDebug>
#include <QString>

#include <filesystem>
#include <map>
#include <system_error>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "datacheck/deletion_list.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

// The holds of this process by table path (upper case), so that a new build of a table can end the
// hold of the build before it.
std::map<std::string, std::weak_ptr<PrintTableHold>>& ownHolds() {
  // Made on the first call and kept until the process ends. The pointers are weak, so this map
  // never keeps a table open; that is up to the owners of the hold. There is no lock, since all
  // calls belong to the GUI thread.
  static std::map<std::string, std::weak_ptr<PrintTableHold>> holds;
  return holds;
}

}  // namespace

// Closes the table even while other copies of the hold exist; these copies then answer false from
// held(). The upper-cased key makes spellings that differ only in letter case find the same entry.
void releaseOwnPrintTableHold(const std::string& path) {
  auto& holds = ownHolds();
  auto it = holds.find(platform::UPPER(path));
  if (it == holds.end()) return;
  // lock() gives null when the last owner is already gone; then only the stale entry is left to
  // erase.
  if (std::shared_ptr<PrintTableHold> hold = it->second.lock()) hold->release();
  holds.erase(it);
}

namespace {

// A table of the data folder that a print-table builder made: it begins with the pupil's barcode and
// names, as every print table does.
bool isPrintShaped(const DBSERVER& table) {
  const platform::DbStruct fields = table.DBSTRUCT();
  const platform::DbStruct& head = printTableHead();
  // Guards the loop below, which reads three fields by position.
  if (fields.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    // Names are compared without regard to letter case, type and length exactly. A table that
    // begins with Barcode C 10 instead of C 8 therefore does not count as a print table.
    if (platform::UPPER(fields[i].name) != platform::UPPER(head[i].name) || fields[i].type != head[i].type ||
        fields[i].length != head[i].length)
      return false;
  }
  return true;
}

void removeIfThere(const std::string& path) {
  if (!platform::fileExists(path)) return;
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove(platform::nativePath(path), ec);
}

// The class record as the builder reads it.
struct ClassFacts {
  std::string name;
  int64_t level = 0;
  int64_t track = 0;
  std::string teacher;
  bool centred = false;
  bool crest = false;
};

// The outcome's table stays empty, so callers must look at the result before they dereference it.
BuildOutcome refusal(BuildResult result, std::string message, std::string caption) {
  BuildOutcome outcome;
  outcome.result = result;
  outcome.message = std::move(message);
  outcome.caption = std::move(caption);
  return outcome;
}

void writeParameters(const PrintParameters& p) {
  const std::string ini = editionIniFile();
  iniWriteString(ini, "TEMP", "Klassenlehrer", p.Klassenlehrer);
  iniWriteString(ini, "TEMP", "Klassenstufe", std::to_string(p.Klassenstufe));
  iniWriteString(ini, "TEMP", "BildungsgangID", std::to_string(p.BildungsgangID));
  iniWriteString(ini, "TEMP", "Zentriert", p.Zentriert ? "1" : "0");
  iniWriteString(ini, "TEMP", "Wappen", p.Wappen ? "1" : "0");
}

}  // namespace

void storePrintLayoutKeys(const PrintLayout& layout) {
  Usual positions = Usual::makeArray();
  Usual memos = Usual::makeArray();
  Usual names = Usual::makeArray();
  // These two entries stand for grade positions that belong to no subject. With 5 graded subjects
  // positions gets 7 entries but names only 5, so the two arrays do not share an index.
  positions.asArray()->push_back(Usual(true));
  positions.asArray()->push_back(Usual(true));
  for (const SubjectColumns& g : layout.graded) {
    positions.asArray()->push_back(Usual(true));
    names.asArray()->push_back(Usual(g.BEZEICH));
  }
  for (const SubjectColumns& v : layout.verbal) {
    // Takes the column name from the layout, where it has already been cut and made unique, so it
    // names the field that the table really has.
    memos.asArray()->push_back(Usual::makeArray({Usual(v.ID_FACH), Usual(v.column)}));
  }
  SETGLOBAL(key::GLPOSITION, positions);
  SETGLOBAL(key::GLMEMOTEXT, memos);
  SETGLOBAL(key::GLAFAECHER, names);
}

// Makes no check of the name or of use by others, so the caller answers for baseName. The earlier
// hold must end before the files are deleted, because it has the same table open.
std::shared_ptr<PrintTableHold> createHeldPrintTable(const std::string& baseName, const platform::DbStruct& fields) {
  const std::string path = inDataFolder(baseName + ".dbf");
  releaseOwnPrintTableHold(path);
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) removeIfThere(inDataFolder(baseName + ext));
  if (!DBSERVER::DBCREATE(path, fields)) return nullptr;
  auto server = std::make_unique<DBSERVER>(path, /*shared=*/true);
  // Both orders must exist before the table is registered as held; on a failure the server goes
  // with its unique_ptr and no hold is left behind.
  if (!server->USED() || !server->ORDCREATE("", "Bestand1", "geschlecht+zuname_s+vorname_s") ||
      !server->ORDCREATE("", "Bestand2", "zuname_s+vorname_s"))
    return nullptr;
  auto hold = std::make_shared<PrintTableHold>(std::move(server));
  // Only a weak entry is stored, so the returned pointer is the sole owner: a caller that drops it
  // closes the table.
  ownHolds()[platform::UPPER(path)] = hold;
  return hold;
}

// ---- the hold ----

PrintTableHold::PrintTableHold(std::unique_ptr<DBSERVER> server) : server_(std::move(server)) {}

// Closes the table on every way out, also when a run returns early without calling release().
PrintTableHold::~PrintTableHold() { release(); }

bool PrintTableHold::held() const { return server_ && server_->USED(); }

// Can be called repeatedly: the reset leaves server_ null, so a later call, such as the
// destructor's, returns at once.
void PrintTableHold::release() {
  if (!server_) return;
  server_->CLOSE();
  server_.reset();
}

void logPrintTableNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) qInfo().noquote() << "Drucktabelle:" << QString::fromStdString(note);
}

// ---- names ----

std::string printTableBaseName(std::string_view className) { return REPLACESLASH(ALLTRIM(className)); }

// Tests the name alone first and opens a file only when both name tests pass. An empty return
// means that the name may be used.
std::string refusedBaseName(std::string_view className, std::string_view baseName) {
  const std::string text = "Die Klasse " + ALLTRIM(className) + " kann nicht gedruckt werden: ihre Drucktabelle hieße " +
                           std::string(baseName) +
                           ".dbf wie eine Tabelle des Datenverzeichnisses, die dabei ersetzt würde.\r\n"
                           "Bitte geben Sie der Klasse einen anderen Namen.";
  if (isDataFolderTableName(baseName)) return text;
  // "Temp" is the sample table of the form and sheet designers, rebuilt by every preview.
  if (platform::UPPER(baseName) == platform::UPPER(kSampleTableBase)) return text;
  const std::string path = inDataFolder(std::string(baseName) + ".dbf");
  if (!platform::fileExists(path)) return std::string();
  // A table that does not open (damaged, in use) cannot be told apart; the build then meets it itself.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  DBSERVER existing;
  // An empty text here lets the build go on, although the shape of the table is not known.
  if (!existing.open(path, /*shared=*/true, /*readOnly=*/true)) return std::string();
  // For class "7/1" a 7_1.dbf from an earlier build passes and may be replaced; a table of another
  // shape under that name gives the refusal text.
  return isPrintShaped(existing) ? std::string() : text;
}

// ---- canon ----

std::vector<PrintCanonSubject> readClassCanon(int64_t track, int64_t level, std::string_view order) {
  std::vector<PrintCanonSubject> subjects;
  DBFAECHERKANON canon;
  // An empty list can mean that the canon could not be opened or ordered, or that no subject
  // matches; the caller cannot tell these apart.
  if (!canon.USED() || !canon.SETORDER(order)) return subjects;
  for (bool ok = canon.GOTOP(); ok && !canon.EOF(); ok = canon.SKIP(1)) {
    // The whole canon is read and filtered. The order is the caller's choice, so matching records
    // need not lie together and the loop cannot stop at the first mismatch.
    if (canon.ID_BILD() != track || canon.STUFE() != level) continue;
    subjects.push_back({canon.ID_FACH(), canon.KURZ(), canon.TYP(), canon.BEZEICH(), canon.NOTE_NR(),
                        canon.GEWICHTUNG(), canon.KERNFACH()});
  }
  return subjects;
}

// ---- the build ----

BuildOutcome preparePrintTableBuild(int64_t classId) {
  // The facts are copied out so that the class table is needed only inside the block below.
  ClassFacts facts;
  {
    DBKLASSEN classes;
    if (!classes.USED() || !classes.SETORDER("ID_KLASSE")) return refusal(BuildResult::Failed, "", "");
    // Tested before the seek, so that an empty table brings the hint about reading in classes and
    // not the message about an unknown number.
    if (!classes.GOTOP() || classes.EOF())
      return refusal(BuildResult::NoClasses, "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!", "Info");
    if (!classes.SEEK(Usual(classId)) || !classes.FOUND())
      return refusal(BuildResult::UnknownClass,
                     "Die gewählte Klasse (Nummer " + std::to_string(classId) + ") gibt es nicht mehr.", "Info");
    facts.name = ALLTRIM(classes.KLASSE());
    facts.level = classes.STUFE();
    facts.track = classes.ID_BILD();
    facts.teacher = ALLTRIM(classes.KUERZEL1());
    facts.centred = classes.ZENTRIERT();
    facts.crest = classes.WAPPEN();
  }
  if (facts.name.empty())
    return refusal(BuildResult::NoName, "Die gewählte Klasse hat keinen Namen und kann nicht gedruckt werden.", "Hinweis");
  const std::string base = printTableBaseName(facts.name);
  if (std::string why = refusedBaseName(facts.name, base); !why.empty())
    return refusal(BuildResult::ReservedName, why, "Hinweis");
  const std::string path = inDataFolder(base + ".dbf");
  // Ends this process's own hold before the in-use test, so that an earlier build here is not what
  // the test meets. The hold is gone even if the build is then refused.
  releaseOwnPrintTableHold(path);
  if (tableInUseElsewhere(path))
    return refusal(BuildResult::InUse,
                   "Die Drucktabelle der Klasse " + facts.name +
                       " wird gerade an einem anderen Arbeitsplatz benutzt.\r\nBitte versuchen Sie es später noch einmal.",
                   "Hinweis");

  PrintTable table;
  table.classId = classId;
  table.className = facts.name;
  table.baseName = base;
  table.path = path;
  // The values go in by position and must follow the member order of PrintParameters. Level and
  // track have the same type, so swapping them would compile without a word.
  table.parameters = {facts.teacher, facts.level, facts.track, facts.centred, facts.crest};
  BuildOutcome outcome;
  outcome.result = BuildResult::Built;
  outcome.table = std::move(table);
  return outcome;
}

// The memo and order files go together with the table, so that no old ones lie beside a newly
// created .dbf.
void removePrintTableFiles(std::string_view baseName) {
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) removeIfThere(inDataFolder(std::string(baseName) + ext));
}

// table.path must be set before the call, since it is the key under which a later build finds this
// hold.
void holdPrintTable(PrintTable& table, std::unique_ptr<DBSERVER> server) {
  table.hold = std::make_shared<PrintTableHold>(std::move(server));
  ownHolds()[platform::UPPER(table.path)] = table.hold;
}

void tellBuildRefusal(const BuildOutcome& outcome) {
  // A Failed outcome carries no message and so shows no box here.
  if (outcome.result == BuildResult::Built || outcome.message.empty()) return;
  if (outcome.caption == "Info")
    SHOWINFO(outcome.message, outcome.caption);
  else
    SHOWATTENTION(outcome.message, outcome.caption);
}

// The checks come first; only then are the parameters written, the layout planned and the old
// files deleted. A failure after that returns a fresh outcome without a table, but the parameters
// stay written.
BuildOutcome buildPrintTable(int64_t classId, PrintTableKind kind) {
  BuildOutcome outcome = preparePrintTableBuild(classId);
  if (outcome.result != BuildResult::Built) return outcome;
  PrintTable& table = *outcome.table;
  writeParameters(table.parameters);
  // readClassCanon takes the track before the level, the reverse of their order in
  // PrintParameters.
  table.layout = planPrintTable(readClassCanon(table.parameters.BildungsgangID, table.parameters.Klassenstufe), kind);

  const std::string& base = table.baseName;
  removePrintTableFiles(base);
  if (!DBSERVER::DBCREATE(table.path, table.layout.fields)) return refusal(BuildResult::Failed, "", "");
  auto server = std::make_unique<DBSERVER>(table.path, /*shared=*/true);
  if (!server->USED() || !server->ORDCREATE("", "Bestand1", "geschlecht+zuname_s+vorname_s") ||
      !server->ORDCREATE("", "Bestand2", "zuname_s+vorname_s"))
    return refusal(BuildResult::Failed, "", "");
  holdPrintTable(table, std::move(server));

  // Set only once the table and both orders stand, so a failed build leaves the keys as they were.
  storePrintLayoutKeys(table.layout);
  // A failed entry in the deletion list does not fail the build. The note is added before the
  // notes are logged, so it appears in the log too.
  if (!listForDeletion({base + ".dbf", base + ".cdx", base + ".fpt"}))
    table.layout.notes.push_back("Die Dateien von " + base + " konnten nicht in die Löschliste eingetragen werden.");
  logPrintTableNotes(table.layout.notes);
  return outcome;
}

namespace {

std::optional<PrintTable> buildAndTell(int64_t classId, PrintTableKind kind) {
  BuildOutcome outcome = buildPrintTable(classId, kind);
  if (outcome.result == BuildResult::Built) return std::move(outcome.table);
  tellBuildRefusal(outcome);
  return std::nullopt;
}

}  // namespace

std::optional<PrintTable> CREATEZEUGDBF(int64_t classId) { return buildAndTell(classId, PrintTableKind::ReportCard); }

std::optional<PrintTable> CREATEZEUGDBF_GMS(int64_t classId) {
  return buildAndTell(classId, PrintTableKind::CommunitySchool);
}

}  // namespace mv
