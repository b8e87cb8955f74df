// The work tables of a promotion check (see promotion_tables.h).
#include "assessment/promotion_tables.h"

#include <QString>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/common/utilities.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "data/lookups_grades.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/deletion_list.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printing/print_layout.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::DbStruct;
using platform::RTRIM;
using platform::Usual;

namespace {

// Record fields are numbered from 1 but DbStruct entries from 0, so the first grade column is
// field 12 and entry 11. The number must match the entries of pupilHead, and kFirstSubjectField in
// promotion_run.cpp builds on it as well.
constexpr int kFixedFields = 11;  // Barcode ... Ethik; grade column k is field 11 + k
// The length also serves as a mark: FILLVERSETZUNGDBF recognises grade columns by type C and this
// length. "Niveau" with length 1 is therefore not counted, and "RelUnter", also C 20, lies before
// the point where counting starts.
constexpr int kCellLength = 20;
constexpr size_t kFieldNameLength = 10;

// These names are used for reading as well: the fill copies each field from the pupil table's
// field of the same name, so a name added here must exist there too.
const DbStruct& pupilHead() {
  static const DbStruct head = {
      {"Barcode", 'C', 8, 0, ""},     {"Zuname_s", 'C', 50, 0, ""},   {"Vorname_s", 'C', 100, 0, ""},
      {"Geschlecht", 'C', 1, 0, ""},  {"Geb_Datum", 'D', 8, 0, ""},   {"Geburtsort", 'C', 100, 0, ""},
      {"RelUnter", 'C', 20, 0, ""},   {"Schnitt", 'N', 5, 2, ""},     {"Lob", 'L', 1, 0, ""},
      {"Preis", 'L', 1, 0, ""},       {"Ethik", 'L', 1, 0, ""},
  };
  return head;
}

const DbStruct& notPromotedFields() {
  static const DbStruct fields = {
      {"Barcode", 'C', 8, 0, ""},    {"Zuname_s", 'C', 50, 0, ""},  {"Vorname_s", 'C', 50, 0, ""},
      {"Geschlecht", 'C', 1, 0, ""}, {"Geb_Datum", 'D', 8, 0, ""},  {"Geburtsort", 'C', 20, 0, ""},
      {"Grund", 'C', 100, 0, ""},
  };
  return fields;
}

constexpr const char* kLevelField = "Niveau";

std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// A valid field name for the wanted one, unique among the names taken (upper case).
std::string uniqueField(std::string_view wanted, std::set<std::string>& taken) {
  const std::string fit = fieldNameFor(wanted);
  std::string name = fit;
  // Names are compared in upper case, and the base is shortened to leave room for the number: a
  // second "Mathematik" becomes "Mathemati1", a third "Mathemati2". From 10 on, two characters
  // give way.
  for (int n = 1; taken.count(platform::UPPER(name)) != 0; ++n) {
    const std::string suffix = std::to_string(n);
    name = fit.substr(0, std::min(fit.size(), kFieldNameLength - suffix.size())) + suffix;
  }
  taken.insert(platform::UPPER(name));
  return name;
}

struct ClassFacts {
  bool any = false;    // "Klassen.dbf" holds a class
  bool found = false;  // ... with that id
  std::string name;    // KLASSE, trimmed
  int64_t track = 0;
  int64_t level = 0;
};

// Stops at the wanted class, but any is set by the first record read, so a caller can tell an
// empty class table from an unknown id. A table that can't be opened looks like an empty one.
ClassFacts classFacts(int64_t classId) {
  ClassFacts facts;
  DBKLASSEN classes;
  if (!classes.USED()) return facts;
  for (bool ok = classes.GOTOP(); ok && !classes.EOF(); ok = classes.SKIP(1)) {
    facts.any = true;
    if (classes.ID_KLASSE() != classId) continue;
    facts.found = true;
    facts.name = ALLTRIM(classes.KLASSE());
    facts.track = classes.ID_BILD();
    facts.level = classes.STUFE();
    break;
  }
  return facts;
}

std::vector<PromotionColumn> columnsOf(const ClassFacts& facts) {
  // These two must stay in front: the fill treats columns 0 and 1 specially, and the run starts
  // reading behind them.
  std::vector<PromotionColumn> columns = {{"Verhalten", "NOTE01", "Verhalten", false, false},
                                          {"Mitarbeit", "NOTE02", "Mitarbeit", false, false}};
  if (!facts.found) return columns;
  std::set<std::string> taken;
  // The fixed names are taken from the start, so a subject with the short name "Ethik" gets the
  // column "Ethik1" instead of doubling a pupil field.
  for (const platform::FieldStruct& f : pupilHead()) taken.insert(platform::UPPER(f.name));
  for (const char* fixed : {"Verhalten", "Mitarbeit", kLevelField}) taken.insert(platform::UPPER(fixed));
  DBFAECHERKANON canon;
  if (!canon.USED() || !canon.SETORDER("FACH_NR")) return columns;
  for (bool ok = canon.GOTOP(); ok && !canon.EOF(); ok = canon.SKIP(1)) {
    if (canon.ID_BILD() != facts.track || canon.STUFE() != facts.level) continue;
    if (ALLTRIM(canon.TYP()) != "N") continue;
    PromotionColumn c;
    c.field = uniqueField(withoutBlanks(ALLTRIM(canon.KURZ())), taken);
    c.source = gradeFieldOf(canon.NOTE_NR());
    c.name = ALLTRIM(canon.BEZEICH());
    c.core = canon.KERNFACH();
    c.notCounted = canon.NOTCOUNTED();
    columns.push_back(std::move(c));
  }
  return columns;
}

// The positions cover all columns but the names only the subjects: 10 columns give 10 positions
// and 8 names.
void storeLayoutKeys(const std::vector<PromotionColumn>& columns) {
  Usual positions = Usual::makeArray();
  Usual names = Usual::makeArray();
  for (size_t i = 0; i < columns.size(); ++i) {
    positions.asArray()->push_back(Usual(true));
    if (i >= 2) names.asArray()->push_back(Usual(columns[i].name));
  }
  SETGLOBAL(key::GLPOSITION, positions);
  SETGLOBAL(key::GLMEMOTEXT, Usual::makeArray());
  SETGLOBAL(key::GLAFAECHER, names);
}

void removeIfThere(const std::string& path) {
  if (!platform::fileExists(path)) return;
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing. The failure is not passed on, so
  // the caller goes by the result of the DBCREATE that follows.
  std::filesystem::remove(platform::nativePath(path), ec);
}

// The wait window and the wait cursor for the time of a fill.
class Waiting {
 public:
  // Tied to the object's life, so each early return of the fill closes the window and restores the
  // cursor.
  Waiting() {
    SANDUHR(0);
    window_.CAPTION(QString::fromUtf8("Noten"));
    window_.SHOW();
    window_.ANZEIGE("Die Datei wird zum Überprüfen aufbereitet!");
  }
  ~Waiting() {
    window_.ENDDIALOG();
    SANDUHR(1);
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

 private:
  DLGANZEIGE window_;
};

bool namesMatch(const DBSCHUELER_VO& pupil, const PupilFilter& filter) {
  if (!filter.byName) return true;
  // Only trailing blanks are ignored, as table fields may be padded with them; leading blanks and
  // upper or lower case do count.
  return RTRIM(pupil.ZUNAME_S()) == RTRIM(filter.surname) && RTRIM(pupil.VORNAME_S()) == RTRIM(filter.firstName);
}

}  // namespace

std::vector<PromotionColumn> promotionColumns(int64_t classId) { return columnsOf(classFacts(classId)); }

// The level goes last so that grade column k keeps its place at field 12 + k, however many
// subjects there are.
DbStruct promotionTableFields(const std::vector<PromotionColumn>& columns) {
  DbStruct fields = pupilHead();
  for (const PromotionColumn& c : columns) fields.push_back({c.field, 'C', kCellLength, 0, ""});
  fields.push_back({kLevelField, 'C', 1, 0, ""});
  return fields;
}

// Trimming first makes a padded and a trimmed class name lead to the same file, and so to the same
// lock.
std::string promotionBaseName(std::string_view className) { return REPLACESLASH(ALLTRIM(className)) + "_Versetzung"; }
std::string promotionTablePath(std::string_view className) { return inDataFolder(promotionBaseName(className) + ".dbf"); }
std::string notPromotedBaseName(std::string_view className) {
  return REPLACESLASH(ALLTRIM(className)) + "_NichtVersetzung";
}
std::string notPromotedTablePath(std::string_view className) {
  return inDataFolder(notPromotedBaseName(className) + ".dbf");
}

std::string gradeValueText(double value) {
  char buffer[32];
  // Two decimals are always printed and then stripped: 2.5 goes from "2.50" to "2.5", and 2 from
  // "2.00" over "2." to "2".
  std::snprintf(buffer, sizeof buffer, "%.2f", std::round(value * 100.0) / 100.0);
  std::string text(buffer);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -0.001 rounds to "-0.00", which the stripping leaves as "-0".
  if (text == "-0") text = "0";
  return text;
}

// Reading the sign is what lets the run use the cell marker: "+2.5" gives 2.5, " 2" gives 2 and
// "-3" gives -3. Reading ends at the first character that doesn't fit, so "2-3" gives 2 and a text
// that begins with a letter gives 0.
double gradeValueOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) value += (text[i] - '0') * scale;
  }
  return sign * value;
}

bool CREATEVERSETZUNGDBF(int64_t classId) {
  const ClassFacts facts = classFacts(classId);
  if (!facts.any) {
    SHOWINFO("Es wurden noch keine Klassen aus VELMARKISTE eingelesen!", "Info");
    return false;
  }
  const std::vector<PromotionColumn> columns = columnsOf(facts);
  // The name comes from the class table here, while the later steps are given className; both must
  // lead to the same base name, or the fill won't find this table.
  const std::string base = promotionBaseName(facts.name);
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) removeIfThere(inDataFolder(base + ext));
  const std::string path = inDataFolder(base + ".dbf");
  if (!DBSERVER::DBCREATE(path, promotionTableFields(columns))) return false;
  {
    DBSERVER table(path, /*shared=*/true);
    if (!table.USED()) return false;
    const std::string bag = inDataFolder(base + ".cdx");
    if (!table.ORDCREATE(bag, "Bestand1", "geschlecht+zuname_s+vorname_s") ||
        !table.ORDCREATE(bag, "Bestand2", "zuname_s+vorname_s"))
      return false;
    // The table is closed again before the fill and the run open it for themselves.
    table.CLOSE();
  }
  // The globals are set only once the table and its orders exist, so a failed build leaves the
  // former values in place.
  storeLayoutKeys(columns);
  return listForDeletion({base + ".dbf", base + ".cdx", base + ".fpt"});
}

// NICHTVERSETZT only appends, so each run needs an empty list to start from, or pupils of an
// earlier run would show up again.
bool CREATEVERSETZUNGDBF2(std::string_view className) {
  const std::string base = notPromotedBaseName(className);
  if (!DBSERVER::DBCREATE(inDataFolder(base + ".dbf"), notPromotedFields())) return false;
  return listForDeletion({base + ".dbf"});
}

int FILLVERSETZUNGDBF(std::string_view className, int64_t classId, const PupilFilter& filter) {
  Waiting waiting;
  const std::string gradeType = GETNOTENTYP(classId);
  // This is a second read of the canon after the one that built the table, which is why the column
  // names are compared below before a cell is written.
  const std::vector<PromotionColumn> columns = promotionColumns(classId);
  const GradeValues values = GET_ANOTENWERT(classId);
  DBSERVER table(promotionTablePath(className), /*shared=*/true);
  if (!table.USED()) return 0;
  // The table's grade columns: from field 12 on, the C 20 fields. They are the planned ones unless the
  // canon changed since the build; then only the columns both agree on are filled.
  const DbStruct fields = table.DBSTRUCT();
  int count = 0;
  for (size_t i = kFixedFields; i < fields.size(); ++i)
    if (fields[i].type == 'C' && fields[i].length == kCellLength) ++count;
  const int filled = std::min<int>(count, static_cast<int>(columns.size()));
  for (int k = 0; k < filled; ++k)
    if (platform::UPPER(fields[static_cast<size_t>(kFixedFields + k)].name) != platform::UPPER(columns[k].field))
      return count;  // not the table these columns were planned for: left without pupils

  DBSCHUELER pupils;
  if (!pupils.USED() || !pupils.SETORDER("KLASSE_SEX")) return count;
  // The order is searched by the class id as text, right-aligned in 8 places: id 42 becomes six
  // blanks and "42". The same prefix as lower and upper bound limits the walk to this class.
  const Usual prefix(platform::STR(Usual(classId), 8, 0));
  if (!pupils.ORDSCOPE(0, prefix) || !pupils.ORDSCOPE(1, prefix)) return count;
  for (bool ok = pupils.GOTOP(); ok && !pupils.EOF(); ok = pupils.SKIP(1)) {
    if (pupils.ID_KLASSE() != classId || !namesMatch(pupils, filter)) continue;
    // A failed append ends the fill, but the pupils written so far stay and are committed below.
    if (!table.APPEND()) break;
    for (const platform::FieldStruct& f : pupilHead()) table.FIELDPUT(f.name, pupils.FIELDGET(f.name));
    table.FIELDPUT(kLevelField, pupils.FIELDGET("NIVEAU"));
    for (int k = 0; k < filled; ++k) {
      const PromotionColumn& c = columns[static_cast<size_t>(k)];
      const std::string grade = c.source.empty() ? std::string() : ALLTRIM(pupils.FIELDGET(c.source).asString());
      std::string cell;
      // The text kept here need not be a number, which does no harm to the rules because the run
      // starts reading at field 14.
      if (k < 2 && gradeType == "G") {
        cell = " " + grade;
      } else {
        const std::string number = gradeValueText(GETNOTENWERT(grade, values));
        // Not counted wins over core, so a subject with both flags gets "-" and stays out of both
        // grade lists. A counted core subject with the value 2.5 is stored as "+2.5".
        cell = (c.notCounted ? "-" : c.core ? "+" : " ") + number;
      }
      // k = 0 writes field 12 and k = 2 field 14, the first subject field of the run.
      table.FIELDPUT(kFixedFields + 1 + k, Usual(cell));
    }
  }
  table.COMMIT();
  table.CLOSE();
  return count;
}

// Opens and closes the list for each pupil, so no handle stays open between calls, and the result
// tells whether the commit went through.
bool NICHTVERSETZT(std::string_view reason, std::string_view className, const NotPromotedPupil& pupil) {
  DBSERVER list(notPromotedTablePath(className), /*shared=*/true);
  if (!list.USED() || !list.APPEND()) return false;
  list.FIELDPUT("BARCODE", Usual(pupil.BARCODE));
  list.FIELDPUT("ZUNAME_S", Usual(pupil.ZUNAME_S));
  list.FIELDPUT("VORNAME_S", Usual(pupil.VORNAME_S));
  list.FIELDPUT("GESCHLECHT", Usual(pupil.GESCHLECHT));
  list.FIELDPUT("GEB_DATUM", Usual(pupil.GEB_DATUM));
  list.FIELDPUT("GEBURTSORT", Usual(pupil.GEBURTSORT));
  list.FIELDPUT("GRUND", Usual(ALLTRIM(reason)));
  const bool written = static_cast<bool>(list.COMMIT());
  list.CLOSE();
  return written;
}

std::optional<PromotionLock> PromotionLock::take(std::string_view className) {
  // The lock file is derived from the check table's path, so runs exclude each other per class.
  // The attempt doesn't wait, and a failure of any kind counts as busy.
  auto lock = platform::FileLock::tryAcquire(platform::lockFileFor(platform::nativePath(promotionTablePath(className))));
  if (!lock.isOk()) return std::nullopt;
  return PromotionLock(std::move(lock).value());
}

}  // namespace mv
