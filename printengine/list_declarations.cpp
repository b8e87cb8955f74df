// The data declarations of lists, sheets and cards (see list_declarations.h).
#include "printengine/list_declarations.h"

#include <QString>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "data/lookups_grades.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/report_engine.h"

namespace mv {

namespace report = platform::report;
using platform::Usual;
using report::Declared;
using report::DeclKind;
using report::ReportJob;

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// These two differ only in the type they declare; both hand the value over as text.
Declared text(const std::string& name, std::string_view value) { return {q(name), q(value), report::kTypeText}; }
Declared number(const std::string& name, const QString& value) { return {q(name), value, report::kTypeNumber}; }

// Entry j (from 0) of a column array; missing entries count as the empty value.
template <typename T>
T entry(const std::vector<T>& list, size_t j) {
  // For a text list the empty value is an empty string, for a numeric list it is 0. The loops can
  // thus run to the full column count whatever the length of a list.
  return j < list.size() ? list[j] : T{};
}

// Writes a column array that is shorter than the columns it serves to the error log.
template <typename T>
void noteShortfall(const std::vector<T>& list, size_t needed, std::string_view what, std::string_view kind) {
  // A list that is too long passes without a note: the loops stop at the column count and ignore
  // the surplus.
  if (list.size() >= needed) return;
  logPrintNote(std::string(kind) + ": " + std::string(what) + " hat " + std::to_string(list.size()) + " statt " +
               std::to_string(needed) + " Einträge; die fehlenden zählen als leer.");
}

// Checks that the structure arrays are the table's own; false (and written to the error log) when not.
bool structureFits(const TableStructure& s, const platform::DBSERVER& table, std::string_view kind) {
  // The loops index all four arrays with one i and take i + 1 as the field position in the table.
  // Unequal lengths would read past an array or pair a name with another field's type, so such a
  // structure is refused before anything is declared.
  const size_t n = s.size();
  if (s.types.size() == n && s.lengths.size() == n && s.decimals.size() == n && static_cast<int>(n) == table.FCOUNT())
    return true;
  logPrintNote(std::string(kind) + ": die Feldlisten passen nicht zur Tabelle " + table.fullPath() +
               "; nichts wird an den Druck übergeben.");
  return false;
}

// The fields of the record as list fields under their bare names.
void declareFields(ReportJob& job, const TableStructure& s, const platform::DBSERVER& table) {
  for (size_t i = 0; i < s.size(); ++i) {
    // Array entries count from 0, field positions from 1.
    declareAs(job, DeclKind::Field, convertField(table, static_cast<int>(i + 1), s.names[i], s.types[i], s.decimals[i]));
  }
}

}  // namespace

// Names are built with at least two digits: 7 gives "07", 12 gives "12".
std::string columnSuffix(int j) { return j < 10 ? "0" + std::to_string(j) : std::to_string(j); }

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as "0.3". QString::number
// writes a decimal point whatever the system's language.
QString numberText(double value) { return QString::number(value, 'g', 15); }

// ---- grade list ----

bool LLDEFINEDATA_LISTE(ReportJob& job, bool listFields, const TableStructure& s, const platform::DBSERVER& table,
                        std::string_view className, const GradeListData& d) {
  // An empty structure is no error: nothing is declared and the result is true. False is kept for
  // a structure that does not match the table.
  if (s.size() == 0) return true;
  if (!structureFits(s, table, "Notenliste")) return false;
  // Fetched once ahead of the loop, as the same grade values serve every column.
  const Usual gradeValues = GETGLOBAL(key::ANOTENWERT);
  // listFields adds the record's own fields and nothing else; the column fields and the variables
  // below are declared either way.
  if (listFields) declareFields(job, s, table);
  // The headings set the number of columns, so they are indexed directly. The other lists may be
  // shorter and go through entry, after a note in the log.
  const size_t columns = d.headings.size();
  noteShortfall(d.grades, columns, "Noten", "Notenliste");
  noteShortfall(d.weights, columns, "Gewichtungen", "Notenliste");
  noteShortfall(d.badMarks, columns, "Schlecht-Markierungen", "Notenliste");
  noteShortfall(d.coreMarks, columns, "Kernfach-Markierungen", "Notenliste");
  for (size_t j = 0; j < columns; ++j) {
    const std::string suffix = columnSuffix(static_cast<int>(j + 1));
    const std::string grade = entry(d.grades, j);
    declareAs(job, DeclKind::Field, text("Kopfzeile.Kopf" + suffix, d.headings[j]));
    declareAs(job, DeclKind::Field, number("Gewichtung.Gewicht" + suffix, numberText(entry(d.weights, j))));
    declareAs(job, DeclKind::Field, text("Noten.Note" + suffix, grade));
    declareAs(job, DeclKind::Field, number("Schlecht.Schlecht" + suffix, QString::number(entry(d.badMarks, j))));
    declareAs(job, DeclKind::Field, number("Kernfach.Kernfach" + suffix, QString::number(entry(d.coreMarks, j))));
    // The value is worked out from the grade text of the same column, so the two cannot disagree.
    // A missing grade is looked up as empty text.
    declareAs(job, DeclKind::Field, number("Notenwert.Wert" + suffix, numberText(GETNOTENWERT(grade, gradeValues))));
  }
  declareAs(job, DeclKind::Variable, text("Sonstiges.Klasse", className));
  declareAs(job, DeclKind::Variable, text("Sortierung.Sortierung", d.sortDescription));
  // Written out in full because numberText returns a QString, which text() does not take.
  declareAs(job, DeclKind::Variable, {q("Sonstiges.NoteDezimale"), numberText(d.threshold), report::kTypeText});
  return true;
}

// ---- grade index card ----

bool LLDEFINEDATA_NKK(ReportJob& job, bool listFields, const TableStructure& s, const platform::DBSERVER& table,
                      std::string_view, const IndexCardData& d) {
  // The card has a fixed 35 columns, whatever the number of headings, so Kopf01 to Kopf35 are
  // declared each time and a layout can refer to them all. Columns without data get an empty
  // heading and 0 for both marks.
  constexpr size_t kColumns = 35;
  if (s.size() == 0) return true;
  if (!structureFits(s, table, "Notenkarteikarte")) return false;
  if (listFields) declareFields(job, s, table);
  noteShortfall(d.badMarks, kColumns, "Schlecht-Markierungen", "Notenkarteikarte");
  for (size_t j = 0; j < kColumns; ++j) {
    const std::string suffix = columnSuffix(static_cast<int>(j + 1));
    declareAs(job, DeclKind::Field, text("Kopfzeile.Kopf" + suffix, entry(d.headings, j)));
    declareAs(job, DeclKind::Field, number("Kernfach.Kernfach" + suffix, QString::number(entry(d.coreMarks, j))));
    declareAs(job, DeclKind::Field, number("Schlecht.Schlecht" + suffix, QString::number(entry(d.badMarks, j))));
  }
  declareAs(job, DeclKind::Variable, {q("Sonstiges.NoteDezimale"), numberText(d.threshold), report::kTypeText});
  declareAs(job, DeclKind::Variable, text("Sonstiges.SchuelerName", d.pupilName));
  return true;
}

// ---- cover and supplement sheets ----

bool LLDEFINEDATA_BEIBLATT(ReportJob& job, bool listFields, const TableStructure& s, const platform::DBSERVER& table,
                           std::string_view className, const ReportParameters& p) {
  if (s.size() == 0) return true;
  if (!structureFits(s, table, "Beiblatt")) return false;
  const std::string ini = reportSettingsFile();
  auto setup = [&](const char* key) { return iniString(ini, "Setup", key); };
  // The date from the settings is the fallback. The loop below replaces it with each date the
  // record yields, so the last one that is not empty wins; the variable may be declared only after
  // the loop.
  std::string reportDate = setup("Zeugnisdatum");
  // The grade columns: C 20 fields from position 26 on.
  int n = 0;
  // Index 25 is position 26. The count n sets where the text fields begin: they follow position 32
  // + n.
  for (size_t i = 25; i < s.size(); ++i) {
    if (s.types[i] == 'C' && s.lengths[i] == 20) ++n;
  }
  // k is the field position and i the matching array index. The prefixes go by position, so
  // inserting or moving a field in the table changes the names under which a layout finds the
  // values.
  for (int k = 1; k <= static_cast<int>(s.size()); ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const char letter = s.types[i];
    const Declared value = convertField(table, k, s.names[i], letter, s.decimals[i]);
    if (std::string date = recordReportDate(table, k, s.names[i], letter); !date.empty()) reportDate = date;
    // As list fields the values go out once, under their bare names, and the prefixes are skipped.
    // The test stands after the date lookup, so the report date is found in both modes.
    if (listFields) {
      declareAs(job, DeclKind::Field, value);
      continue;
    }
    // A field may be declared under several prefixes or none. Position 27 goes out under
    // "Sonstiges." and "Noten.", position 30 under neither. With n = 10, a C field at 43 gets
    // "Noten." and "Texte.", while a memo there gets "Texte." alone.
    std::vector<const char*> prefixes;
    if (k <= 6) prefixes.push_back("Schuelerdaten.");
    if (k >= 7 && k <= 29) prefixes.push_back("Sonstiges.");
    if (k == 31 || k == 32) prefixes.push_back("Kopfnoten.");
    if (k > 32 && letter != 'M') prefixes.push_back("Noten.");
    if (k > 32 + n) prefixes.push_back("Texte.");
    if (k >= 26 && k <= 29) prefixes.push_back("Noten.");
    for (const char* prefix : prefixes) {
      declareAs(job, DeclKind::Variable, {QString::fromLatin1(prefix) + value.name, value.value, value.type});
    }
  }
  // Built after the loop because it takes the final reportDate. School data comes from the
  // settings file, while teacher, font, centring and crest come from the parameters of this run.
  // The two switches are passed as 1 or 0.
  const std::vector<Declared> fixed = {
      text("Sonstiges.Schulname_Zeile1", setup("Schulname_Zeile1")),
      text("Sonstiges.Schulname_Zeile2", setup("Schulname_Zeile2")),
      text("Sonstiges.Schulname_Zeile3", setup("Schulname_Zeile3")),
      text("Sonstiges.SBBZ_Foerderschwerpunkt", setup("SBBZ_Foerderschwerpunkt")),
      text("Sonstiges.Schulleiter", setup("Schulleiter")),
      text("Sonstiges.Klassenlehrer", p.Klassenlehrer),
      text("Sonstiges.Vorsitzender", setup("Vorsitzender")),
      text("Sonstiges.Zeugnisdatum", reportDate),
      text("Sonstiges.Schuljahr", setup("Schuljahr")),
      number("Sonstiges.Ausrichtung", QString::number(p.Zentriert ? 1 : 0)),
      number("Sonstiges.Wappen", QString::number(p.Wappen ? 1 : 0)),
      number("Sonstiges.Fontsize", QString::number(p.Fontsize)),
      text("Sonstiges.Fontname", p.Fontname),
      number("Sonstiges.Ausdruck", QString::number(p.Ausdruck)),
      text("Sonstiges.OrtDatum_LEB", setup("OrtDatum_LEB")),
      text("Schuelerdaten.Klasse", className),
  };
  for (const Declared& d : fixed) declareAs(job, DeclKind::Variable, d);
  return true;
}

// ---- assessment sheet ----

bool LLDEFINEDATA_BEURTEILUNG(ReportJob& job, bool listFields, const platform::DBSERVER& table) {
  // The structure is read from the table itself, so it needs no comparison with the table as the
  // passed-in structures of the other declarations do.
  const TableStructure s = structureOf(table);
  if (s.size() == 0) return true;
  const std::string ini = reportSettingsFile();
  auto setup = [&](const char* key) { return iniString(ini, "Setup", key); };
  // The head data as stored, trailing blanks kept.
  auto stored = [&](const char* field) {
    // FIELDPOS gives 0 for a field the table lacks; the variable is then declared empty, so the
    // layout still finds its name.
    const int pos = table.FIELDPOS(field);
    return pos > 0 ? platform::ASSTRING(table.FIELDGET(pos)) : std::string();
  };
  if (listFields) declareFields(job, s, table);
  // These head variables are declared with and without list fields. The pupil's names and class
  // come from the current record, the rest from the settings.
  const std::vector<Declared> fixed = {
      text("Sonstiges.OrtDatum_LEB", setup("OrtDatum_LEB")),
      text("Kopfbereich.Zuname", stored("ZUNAME_S")),
      text("Kopfbereich.Vorname", stored("VORNAME_S")),
      text("Kopfbereich.Klasse", stored("KLASSE")),
      text("Kopfbereich.Schulname_Zeile1", setup("Schulname_Zeile1")),
      text("Kopfbereich.Schulname_Zeile2", setup("Schulname_Zeile2")),
      text("Kopfbereich.Schulname_Zeile3", setup("Schulname_Zeile3")),
      text("Kopfbereich.Zeugnisdatum", setup("Zeugnisdatum")),
      text("Kopfbereich.Schuljahr", setup("Schuljahr")),
  };
  for (const Declared& d : fixed) declareAs(job, DeclKind::Variable, d);
  return true;
}

// Gathers the four functions under the slots through which the design side calls them. Each must
// keep the signature of its slot, which is why some take parameters they leave unnamed.
DesignDeclarations listDeclarations() {
  DesignDeclarations d;
  d.list = LLDEFINEDATA_LISTE;
  d.indexCard = LLDEFINEDATA_NKK;
  d.sheet = LLDEFINEDATA_BEIBLATT;
  d.assessment = LLDEFINEDATA_BEURTEILUNG;
  return d;
}

}  // namespace mv
