// The report-form data declaration (see report_data.h).
#include "printengine/report_data.h"

#include <QString>
#include <cctype>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "data/school_files.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/report_engine.h"
#include "printing/print_forms.h"
#include "printing/print_table.h"

namespace mv {

namespace report = platform::report;
using platform::Usual;
using report::Declared;

namespace {

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

Declared text(std::string name, std::string_view value) { return {q(name), q(value), report::kTypeText}; }
// The value is handed over as plain decimal text; the type code is what marks it as a number.
Declared number(std::string name, int64_t value) {
  return {q(name), QString::number(value), report::kTypeNumber};
}

std::string settingsFile() { return reportSettingsFile(); }

void declare(report::ReportJob& job, report::DeclKind kind, const Declared& d) { declareAs(job, kind, d); }

// The subject names left by the builder of the print table.
std::vector<std::string> subjectNames() {
  // Without a stored array the list stays empty, and declareRecord then declares no "Faecher."
  // variables. The order of the names matters, as they are handed out one by one to the grade
  // fields.
  std::vector<std::string> names;
  const Usual stored = GETGLOBAL(key::GLAFAECHER);
  if (!stored.isArray()) return names;
  for (const Usual& v : *stored.asArray()) names.push_back(platform::ASSTRING(v));
  return names;
}

// The name is compared without regard to case or outer blanks, but the type letter must be a
// capital 'D', as structureOf delivers it.
bool isReportDateField(const std::string& name, char typeLetter) {
  return typeLetter == 'D' && platform::UPPER(platform::ALLTRIM(name)) == "Z_DATUM";
}

// Empties the fixed variables of the items the imprint choice leaves out.
void applyImprint(std::vector<Declared>& fixed, const ImprintChoice& imprint) {
  // Matches the full name exactly and clears the value only. The variable stays in the list with
  // its type, so it is still declared, just empty. Variables made from the table's own fields are
  // not in this list and keep their values.
  auto blank = [&](const char* name) {
    for (Declared& d : fixed) {
      if (d.name == QLatin1String(name)) d.value.clear();
    }
  };
  // The first choice covers four variables at once, the other four choices one each.
  if (!imprint[0]) {
    for (const char* n : {"Sonstiges.Schulname_Zeile1", "Sonstiges.Schulname_Zeile2", "Sonstiges.Schulname_Zeile3",
                          "Sonstiges.SBBZ_Foerderschwerpunkt"})
      blank(n);
  }
  // This also removes a date taken from the record, because fixedVariables has already put it
  // under this name.
  if (!imprint[1]) blank("Sonstiges.Zeugnisdatum");
  if (!imprint[2]) blank("Sonstiges.Schuljahr");
  if (!imprint[3]) blank("Schuelerdaten.Klasse");
  if (!imprint[4]) blank("Sonstiges.Klassenlehrer");
}

// Declared ahead because the two public functions stand before its body. A null imprint means that
// nothing is emptied.
bool declareRecord(report::ReportJob& job, bool listFields, const TableStructure& s, const platform::DBSERVER& table,
                   std::string_view className, const ReportParameters& parameters, const ImprintChoice* imprint);

}  // namespace

// The edition flag is looked up on each call, so no path is kept that a later change of the flag
// would make stale.
std::string reportSettingsFile() {
  return inSchoolRoot(globalLogic(key::LTESSARON) ? kTessaronIni : kMerovistaIni);
}

void declareAs(report::ReportJob& job, report::DeclKind kind, const Declared& d) {
  if (kind == report::DeclKind::Field) {
    job.defineField(d.name, d.value, d.type);
  } else {
    job.defineVariable(d.name, d.value, d.type);
  }
}

// Gives the date as text only when the field is the report date and holds one; an empty result
// tells the caller to keep what it has. The position counts from 1.
std::string recordReportDate(const platform::DBSERVER& table, int pos, const std::string& name, char typeLetter) {
  if (!isReportDateField(name, typeLetter)) return {};
  const Usual date = table.FIELDGET(pos);
  if (date.isDate() && !date.asDate().isEmpty()) return platform::DTOC(date.asDate());
  return {};
}

// ---- parameters and structure ----

ReportParameters ReportParameters::of(const PrintParameters& table, const FormEntry& form) {
  // Joins two sources: the class-wide values come from the print table's parameters, font and
  // print mode from the form, through takeForm.
  ReportParameters p;
  p.Klassenlehrer = table.Klassenlehrer;
  p.Klassenstufe = table.Klassenstufe;
  p.BildungsgangID = table.BildungsgangID;
  p.Zentriert = table.Zentriert;
  p.Wappen = table.Wappen;
  p.takeForm(form);
  return p;
}

// Replaces the three form values and leaves the rest, so the same parameters can be carried over
// to another form.
void ReportParameters::takeForm(const FormEntry& form) {
  Fontname = form.FONTNAME;
  Fontsize = form.FONTSIZE;
  Ausdruck = form.AUSDRUCK;
}

// Builds four parallel arrays in which one index means one field. Types are raised to capitals
// here, and the comparisons in countFields and blockPrefixes rely on that.
TableStructure structureOf(const platform::DBSERVER& table) {
  TableStructure s;
  for (const platform::FieldStruct& f : table.DBSTRUCT()) {
    s.names.push_back(f.name);
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    s.types.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(f.type))));
    s.lengths.push_back(f.length);
    s.decimals.push_back(f.decimals);
  }
  return s;
}

FieldCounts countFields(const TableStructure& s) {
  FieldCounts c;
  c.n = static_cast<int>(s.size());
  int text20 = 0;
  // Index 11 is field position 12; the fields before it belong to fixed blocks and do not count.
  for (size_t i = 11; i < s.size(); ++i) {
    if (s.types[i] == 'C' && i < s.lengths.size() && s.lengths[i] == 20) ++text20;
    if (s.types[i] == 'M') ++c.M;
  }
  // Four of the length-20 texts are not part of G: 14 such fields give G = 10. Fewer than four
  // make G negative, which refusedStructure turns down.
  c.G = text20 - 4;
  return c;
}

std::string refusedStructure(const TableStructure& s, const platform::DBSERVER& table) {
  const size_t n = s.size();
  // The sizes are compared first, since countFields indexes the types without a check of its own.
  // The result is a clause that declareRecord sets into its log sentence; an empty one means
  // accepted.
  if (s.types.size() != n || s.lengths.size() != n || s.decimals.size() != n ||
      static_cast<int>(n) != table.FCOUNT()) {
    return "die Feldlisten passen nicht zur Tabelle";
  }
  // blockPrefixes treats the last 20 positions as a block starting at n - 19, which needs at least
  // 20 fields to begin at position 1 or later.
  if (n < 20) return "sie hat zu wenige Felder (" + std::to_string(n) + " statt mindestens 20)";
  if (countFields(s).G < 0) return "sie hat ab Feld 12 weniger als vier Textfelder der Länge 20";
  return {};
}

// Works out the blocks a position belongs to; they can overlap, and a field is then declared once
// under each prefix. With G = 10, M = 10 and n = 83, a text field at position 30 gets "Noten." and
// "Texte.", a memo there only "Texte.". Position 63 gets "Noten.", position 64 "Sonstiges.".
std::vector<std::string> blockPrefixes(int k, char typeLetter, const FieldCounts& c) {
  std::vector<std::string> prefixes;
  const bool memo = typeLetter == 'M';
  const int G2 = 2 * c.G, M3 = 3 * c.M;
  if (k >= 1 && k <= 6) prefixes.emplace_back("Schuelerdaten.");
  if (k >= 7 && k <= 11) prefixes.emplace_back("Sonstiges.");
  if (k >= 12 && k <= 13) prefixes.emplace_back("Kopfnoten.");
  if (k >= 14 && k <= 10 + G2 && !memo) prefixes.emplace_back("Noten.");
  // The block spans 3 * M positions, so with no memo fields its end lies before its start and it
  // stays empty.
  if (k >= 10 + G2 && k <= 9 + G2 + M3) prefixes.emplace_back("Texte.");
  if (k >= 10 + G2 + M3 && k <= 13 + G2 + M3) prefixes.emplace_back("Noten.");
  if (k >= c.n - 19 && k <= c.n) prefixes.emplace_back("Sonstiges.");
  return prefixes;
}

Declared convertField(const platform::DBSERVER& table, int pos, const std::string& name, char typeLetter,
                      int decimals) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(typeLetter)));
  // A field of any other type is still declared under its name, as empty text, and its value is
  // not read.
  if (letter != 'N' && letter != 'D' && letter != 'L' && letter != 'C' && letter != 'M') {
    return text(name, "");
  }
  const Usual value = table.FIELDGET(pos);
  // Decimals matter for numeric fields only; the others pass -1 in their place.
  Declared d = report::fieldValue(q(name), value, letter, letter == 'N' ? decimals : -1);
  // An empty value keeps the field's type, so that a form reads an empty date as no date.
  if (value.isNil()) {
    d.type = letter == 'N' ? report::kTypeNumber : letter == 'D' ? report::kTypeDate
             : letter == 'L' ? report::kTypeLogic : report::kTypeText;
    // An empty logic field gets an explicit false, where the other types keep the value that the
    // conversion gave.
    if (letter == 'L') d.value = QStringLiteral("FALSE");
  }
  return d;
}

// ---- fixed variables ----

const std::vector<LanguageLevel>& languageLevels() {
  // Built on the first call and shared afterwards. Each entry pairs the long variable name with
  // the short settings key, such as "HS_Englisch_1" with "HS_E1". HS, RS and GM give six entries
  // each and WR two, 20 in all.
  static const std::vector<LanguageLevel> levels = [] {
    struct Language {
      const char* name;
      char letter;
    };
    const Language all[] = {{"Englisch", 'E'}, {"Französisch", 'F'}, {"Spanisch", 'S'}};
    std::vector<LanguageLevel> out;
    for (const char* type : {"HS", "WR", "RS", "GM"}) {
      // WR takes only the first language of the array, so Englisch has to stay in front. The
      // string_view makes this a comparison of text, not of pointers.
      const int languages = std::string_view(type) == "WR" ? 1 : 3;
      for (int l = 0; l < languages; ++l) {
        for (int level = 1; level <= 2; ++level) {
          out.push_back({std::string(type) + "_" + all[l].name + "_" + std::to_string(level),
                         std::string(type) + "_" + all[l].letter + std::to_string(level)});
        }
      }
    }
    return out;
  }();
  return levels;
}

std::vector<Declared> fixedVariables(const ReportParameters& p, std::string_view className,
                                     std::string_view reportDate) {
  // Both sections are read once for all their keys: a card run declares them for every pupil.
  const std::string ini = settingsFile();
  const IniSection setupKeys(ini, "Setup"), levelKeys(ini, "Sprachniveau");
  // The settings key and the part of the variable name after "Sonstiges." are the same word, so
  // renaming one means renaming the other.
  auto setup = [&](const char* key) { return text(std::string("Sonstiges.") + key, setupKeys.value(key)); };
  std::vector<Declared> v;
  v.push_back(setup("Schulname_Zeile1"));
  v.push_back(setup("Schulname_Zeile2"));
  v.push_back(setup("Schulname_Zeile3"));
  v.push_back(setup("SBBZ_Foerderschwerpunkt"));
  v.push_back(setup("Schulleiter"));
  v.push_back(text("Sonstiges.Klassenlehrer", p.Klassenlehrer));
  v.push_back(number("Sonstiges.Klassenstufe", p.Klassenstufe));
  v.push_back(setup("Vorsitzender"));
  // A date found in the record takes precedence; the setting is read only when the record has
  // none.
  v.push_back(reportDate.empty() ? setup("Zeugnisdatum") : text("Sonstiges.Zeugnisdatum", reportDate));
  v.push_back(setup("Schuljahr"));
  // Logic parameters are passed as the numbers 1 and 0, not as logic values.
  v.push_back(number("Sonstiges.Ausrichtung", p.Zentriert ? 1 : 0));
  v.push_back(number("Sonstiges.Wappen", p.Wappen ? 1 : 0));
  v.push_back(number("Sonstiges.Fontsize", p.Fontsize));
  v.push_back(text("Sonstiges.Fontname", p.Fontname));
  v.push_back(number("Sonstiges.Ausdruck", p.Ausdruck));
  v.push_back(number("Sonstiges.BildungsgangID", p.BildungsgangID));
  v.push_back(setup("OrtDatum_LEB"));
  for (const LanguageLevel& level : languageLevels()) {
    // The long name goes to the form, while the short key finds the value in the settings section.
    v.push_back(text("Sprachniveau." + level.name, levelKeys.value(level.key)));
  }
  v.push_back(text("Schuelerdaten.Klasse", className));
  return v;
}

// ---- the declaration ----

bool LLDEFINEDATA(report::ReportJob& job, bool listFields, const TableStructure& s, const platform::DBSERVER& table,
                  std::string_view className, const ReportParameters& parameters) {
  return declareRecord(job, listFields, s, table, className, parameters, nullptr);
}

bool LLDEFINEDATA_EINDRUCK(report::ReportJob& job, bool listFields, const TableStructure& s,
                           const platform::DBSERVER& table, std::string_view className,
                           const ReportParameters& parameters, const ImprintChoice& imprint) {
  return declareRecord(job, listFields, s, table, className, parameters, &imprint);
}

namespace {

bool declareRecord(report::ReportJob& job, bool listFields, const TableStructure& s, const platform::DBSERVER& table,
                   std::string_view className, const ReportParameters& parameters, const ImprintChoice* imprint) {
  // Refuses before anything is declared, so the job never holds part of a record from a table that
  // does not fit.
  if (const std::string why = refusedStructure(s, table); !why.empty()) {
    logPrintNote("Die Drucktabelle " + table.fullPath() + " der Klasse " + std::string(className) +
                 " wird nicht an den Druck übergeben: " + why + ".");
    return false;
  }
  const FieldCounts counts = countFields(s);
  const std::vector<std::string> subjects = subjectNames();
  std::string reportDate;
  size_t subject = 0;
  for (int k = 1; k <= counts.n; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    const char letter = s.types[i];
    const Declared value = convertField(table, k, s.names[i], letter, s.decimals[i]);
    // Done before the branch for list fields, so both modes find the date. If several fields
    // qualify, the last one with a date wins.
    if (std::string date = recordReportDate(table, k, s.names[i], letter); !date.empty()) reportDate = date;
    if (listFields) {
      declare(job, report::DeclKind::Field, value);
      // In list mode a field goes out once under its bare name, with neither block prefixes nor
      // subject names.
      continue;
    }
    for (const std::string& prefix : blockPrefixes(k, letter, counts)) {
      declare(job, report::DeclKind::Variable, {q(prefix) + value.name, value.value, value.type});
    }
    // Subject names are handed out in order to the non-memo fields from position 14 to n - 8: the
    // first such field gets the first name, the next the second. A memo in between uses up no
    // name, and once the names run out no more of these variables are declared.
    if (k >= 14 && k <= counts.n - 8 && letter != 'M' && subject < subjects.size()) {
      declare(job, report::DeclKind::Variable, text("Faecher." + s.names[i], subjects[subject]));
      ++subject;
    }
  }
  // The fixed variables after the fields: the values every field pass would leave last.
  std::vector<Declared> fixed = fixedVariables(parameters, className, reportDate);
  // Has to follow fixedVariables and precede the loop below: the emptied values are the ones that
  // must reach the job.
  if (imprint) applyImprint(fixed, *imprint);
  for (const Declared& d : fixed) declare(job, report::DeclKind::Variable, d);
  return true;
}

}  // namespace

}  // namespace mv
