// The grade-list table (see grade_list_table.h).
#include "printing/grade_list_table.h"

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/deletion_list.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

BuildOutcome failed() {
  BuildOutcome o;
  o.result = BuildResult::Failed;
  return o;
}

// The columns of the plan that the table holds; a missing one is dropped with a note.
std::vector<const GradeListColumn*> columnsIn(const DBSERVER& table, const GradeListPlan& plan,
                                              std::vector<std::string>& notes) {
  // The result points into plan.columns rather than copying it, so the plan must stay alive and
  // its column list unchanged for as long as the pointers are used. fill keeps to this by holding
  // the plan by reference for its whole run.
  std::vector<const GradeListColumn*> present;
  for (const GradeListColumn& c : plan.columns) {
    if (table.FIELDPOS(c.field) == 0) {
      notes.push_back("Die Notenliste hat kein Feld " + c.field + "; das Fach " + c.heading + " bleibt leer.");
      continue;
    }
    present.push_back(&c);
  }
  return present;
}

// Both ways of filling end here, one with the plan stored at build time and one with a plan worked
// out anew. filled is set only on the last lines, so an early return leaves it unset, even when
// some pupils were already appended and counted.
FillOutcome fill(int64_t classId, const std::string& path, const GradeListPlan& plan) {
  FillOutcome outcome;
  // Declared before the tables, so it is destroyed after them: the wait window goes only once the
  // list and the pupil table are closed, on every return.
  FillWaiting waiting("Der Durchschnitt wird berechnet!");
  DBSERVER list(path, /*shared=*/true);
  if (!list.USED()) return outcome;
  const std::vector<const GradeListColumn*> columns = columnsIn(list, plan, outcome.notes);
  const bool conduct = plan.kind == GradeListKind::Plain;
  DBSCHUELER pupils;
  if (!pupils.USED() || !pupils.SETORDER("KLASSE_SEX")) return outcome;
  // The key is the class id as text of width 8 without decimals, since the order is searched by
  // text and not by number.
  const std::string key = platform::STR(Usual(classId), 8, 0);
  if (pupils.SEEK(Usual(key)) && pupils.FOUND()) {
    // The order keeps the pupils of a class together, so the first record of another class ends
    // the walk.
    for (; !pupils.EOF() && pupils.ID_KLASSE() == classId; pupils.SKIP(1)) {
      if (!list.APPEND()) return outcome;
      copyPupilFields(list, pupils);
      if (conduct) {
        list.FIELDPUT("Verhalten", Usual(pupilGrade(pupils, "NOTE01")));
        list.FIELDPUT("Mitarbeit", Usual(pupilGrade(pupils, "NOTE02")));
      }
      for (const GradeListColumn* c : columns) {
        // A subject without a grade field keeps its column, but nothing is written into it.
        if (!c->gradeField.empty()) list.FIELDPUT(c->field, Usual(pupilGrade(pupils, c->gradeField)));
      }
      ++outcome.pupils;
    }
  }
  list.UNLOCK();
  list.COMMIT();
  logPrintTableNotes(outcome.notes);
  // A class without pupils also gets here: the search finds nothing, the table stays empty and the
  // fill still counts as done, with no pupil counted.
  outcome.filled = true;
  return outcome;
}

// The refusal comes before the canon is read or a table is opened. The path is made from the same
// base name the refusal has checked.
FillOutcome fillByName(std::string_view className, int64_t classId, GradeListKind kind) {
  if (std::optional<FillOutcome> refused = refusedFill(className)) return *refused;
  const std::string base = printTableBaseName(className);
  const GradeListPlan plan = planGradeListOf(GETBILDUNGSGANGFROMKLASSENID(classId), GETSTUFE(classId), kind);
  return fill(classId, inDataFolder(base + ".dbf"), plan);
}

// On success the table is moved out together with its plan, and no message appears. Only a refusal
// is told to the user.
std::optional<GradeListTable> buildAndTell(int64_t classId, GradeListKind kind) {
  GradeListBuild build = buildGradeList(classId, kind);
  if (build.built) return std::move(build.built);
  tellBuildRefusal(build.outcome);
  return std::nullopt;
}

}  // namespace

// Built once on the first call, so the reference stays good for later callers. planGradeList uses
// it twice: as the list of taken names and as the start of the field list. The order of the
// entries matters, because subject columns are appended behind them.
const platform::DbStruct& gradeListHead() {
  static const platform::DbStruct head = {
      {"Barcode", 'C', 8, 0},    {"Zuname_s", 'C', 50, 0},  {"Vorname_s", 'C', 100, 0}, {"Geschlecht", 'C', 1, 0},
      {"Geb_Datum", 'D', 8, 0},  {"Geburtsort", 'C', 100, 0}, {"RelUnter", 'C', 20, 0}, {"Schnitt", 'N', 5, 2},
      {"Lob", 'L', 1, 0},        {"Preis", 'L', 1, 0},      {"Ethik", 'L', 1, 0},       {"Niveau", 'C', 1, 0},
      {"Verhalten", 'C', 20, 0}, {"Mitarbeit", 'C', 20, 0},
  };
  return head;
}

GradeListKind gradeListKindOf(int64_t classId) {
  return ISTGMSSONDERFALL(classId) || ISTGMSSONDERFALLNOTEN(classId) ? GradeListKind::CommunitySchool
                                                                      : GradeListKind::Plain;
}

// Works in two passes. The first picks the subjects and gathers their headings, the second gives
// out field names once all headings are known, since a name can depend on the others. Entry i of
// wanted, names and plan.columns belongs to the same subject throughout.
GradeListPlan planGradeList(const std::vector<PrintCanonSubject>& canon, GradeListKind kind) {
  GradeListPlan plan;
  plan.kind = kind;
  std::vector<std::string> wanted;
  for (const PrintCanonSubject& s : canon) {
    // Trimmed because the type is compared as a whole: a stored "V " would otherwise not equal
    // "V".
    const std::string typ = ALLTRIM(s.TYP);
    const std::string heading = ALLTRIM(s.KURZ);
    const bool listed = kind == GradeListKind::Plain ? typ != "V" : typ == "V" && !isCommunitySpecialKind(heading);
    if (!listed) continue;
    GradeListColumn c;
    c.ID_FACH = s.ID_FACH;
    c.heading = heading;
    c.gradeField = gradeFieldOf(s.NOTE_NR);
    c.weight = s.GEWICHTUNG;
    c.core = s.KERNFACH;
    // The column is kept with a note rather than dropped, so the subject still shows under its
    // heading.
    if (c.gradeField.empty()) {
      plan.notes.push_back("Fach " + heading + ": die Notennummer " + std::to_string(s.NOTE_NR) +
                           " nennt kein Notenfeld der Schülertabelle, die Spalte bleibt leer.");
    }
    plan.columns.push_back(std::move(c));
    wanted.push_back(heading);
  }
  // The head names go in as taken, so that a subject with the short name "Lob", for example, does
  // not claim the head field of that name.
  std::vector<std::string> reserved;
  for (const platform::FieldStruct& f : gradeListHead()) reserved.push_back(f.name);
  const std::vector<std::string> names = columnNames(reserved, wanted, plan.notes);
  plan.fields = gradeListHead();
  for (size_t i = 0; i < plan.columns.size(); ++i) {
    plan.columns[i].field = names[i];
    plan.fields.push_back({names[i], 'C', 20, 0});
  }
  return plan;
}

GradeListPlan planGradeListOf(int64_t track, int64_t level, GradeListKind kind) {
  return planGradeList(readClassCanon(track, level, "STUFE"), kind);
}

// A refusal returns before anything is changed. After that the order is settings, removal of the
// old files, new table, orders, hold. A failure from DBCREATE on returns Failed with built left
// empty, and by then the settings are written and the old files are gone.
GradeListBuild buildGradeList(int64_t classId, GradeListKind kind) {
  GradeListBuild build;
  build.outcome = preparePrintTableBuild(classId);
  if (build.outcome.result != BuildResult::Built) return build;
  GradeListTable list;
  list.table = std::move(*build.outcome.table);
  // Moving out of an optional leaves it engaged with a moved-from value, so it is reset to hold
  // nothing.
  build.outcome.table.reset();
  // table, p and base all refer into list. They may be used only until list is moved into
  // build.built at the end.
  PrintTable& table = list.table;
  const PrintParameters& p = table.parameters;
  const std::string ini = editionIniFile();
  iniWriteString(ini, "TEMP", "Klassenlehrer", p.Klassenlehrer);
  iniWriteString(ini, "TEMP", "Zentriert", p.Zentriert ? "1" : "0");
  iniWriteString(ini, "TEMP", "Wappen", p.Wappen ? "1" : "0");
  list.plan = planGradeListOf(p.BildungsgangID, p.Klassenstufe, kind);

  removePrintTableFiles(table.baseName);
  if (!DBSERVER::DBCREATE(table.path, list.plan.fields)) {
    build.outcome = failed();
    return build;
  }
  // Opened shared because the fill opens the same path a second time while this hold is still in
  // place.
  auto server = std::make_unique<DBSERVER>(table.path, /*shared=*/true);
  // The orders are made while the table is empty, and the chain stops at the first one that fails.
  // On failure the unique_ptr closes the table on return; only a complete table is handed to
  // holdPrintTable.
  if (!server->USED() || !server->ORDCREATE("", "Bestand1", "geschlecht+zuname_s+vorname_s") ||
      !server->ORDCREATE("", "Bestand2", "zuname_s+vorname_s") || !server->ORDCREATE("", "Schnitt", std::string(kSchnittOrderKey))) {
    build.outcome = failed();
    return build;
  }
  holdPrintTable(table, std::move(server));
  const std::string& base = table.baseName;
  // A failed entry in the deletion list does not undo the build; it only adds a note.
  if (!listForDeletion({base + ".dbf", base + ".cdx"}))
    list.plan.notes.push_back("Die Dateien von " + base + " konnten nicht in die Löschliste eingetragen werden.");
  logPrintTableNotes(list.plan.notes);
  build.built = std::move(list);
  return build;
}

std::optional<GradeListTable> CREATEZEUGDBF_LISTE(int64_t classId) { return buildAndTell(classId, GradeListKind::Plain); }

std::optional<GradeListTable> CREATEZEUGDBF_LISTEGMS9(int64_t classId) {
  return buildAndTell(classId, GradeListKind::CommunitySchool);
}

// Takes class id, path and plan from the build, so the canon is not read again and the columns are
// those the table was made with.
FillOutcome FILLZEUGNISDBF_LISTE(const GradeListTable& table) {
  return fill(table.table.classId, table.table.path, table.plan);
}

FillOutcome FILLZEUGNISDBF_LISTE(std::string_view className, int64_t classId) {
  return fillByName(className, classId, GradeListKind::Plain);
}

FillOutcome FILLZEUGNISDBF_LISTEGMS9(std::string_view className, int64_t classId) {
  return fillByName(className, classId, GradeListKind::CommunitySchool);
}

}  // namespace mv
