// The assessment-sheet and wording-list print runs (see list_prints.h).
#include "printengine/list_prints.h"

#include <QString>
#include <regex>

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/report/report_codes.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/designer_commands.h"
#include "printengine/list_declarations.h"
#include "printing/print_messages.h"

namespace mv {

namespace report = platform::report;
using platform::Usual;
using report::Declared;
using report::DeclKind;
using report::ReportJob;

namespace {

// Converts by length, because a string_view need not end in a zero byte; the bytes are read as
// UTF-8.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// This count ties three places together: the array built by defaultInternalValues, the filling in
// completeInternalValues and the numbering in LLDEFINEDATA_VERBAL. They have to change together.
constexpr size_t kInternalValues = 20;

// The internal values as the declaration takes them: the default for every entry not given.
std::vector<std::string> completeInternalValues(const std::vector<std::string>& given) {
  // Starts from the defaults and overwrites from the front, so the result has 20 entries whatever
  // the caller gives. With 12 given, entries 13 to 15 stay "FALSE" and 16 to 20 stay "0". Anything
  // beyond the twentieth is dropped.
  std::vector<std::string> values = defaultInternalValues();
  // An empty array is a valid way to ask for the defaults, so it is not logged as a shortfall.
  if (given.empty()) return values;
  if (given.size() < kInternalValues) {
    logPrintNote("Wortlisten-Druck: " + std::to_string(given.size()) +
                 " interne Werte übergeben, erwartet 20; die fehlenden haben ihren Vorgabewert.");
  }
  // A given entry replaces the default even when it is an empty text.
  for (size_t i = 0; i < kInternalValues && i < given.size(); ++i) values[i] = given[i];
  return values;
}

// Pads with one zero below 10: 1 gives "01", 16 gives "16".
std::string twoDigits(size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// ---- the assessment sheet ----

PrintOutcome LLPRINTBEURTEILUNG(WINSHELL& shell, int destination) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return PrintOutcome::notRun(report::kBadCall);
  auto table = openShared(inDataFolder(assessmentPrintTable()), true);
  if (!table) return PrintOutcome::notRun(report::kBadCall);
  // The order has to be set before GOTOP, as it decides which record counts as the first.
  table->SETORDER("Print");
  PrintRun run;
  run.projectType = report::kProjectList;
  run.project = q(inFormsFolder(assessmentSheetProject()));
  run.destination = destination == 1 ? report::kToPreview : report::kToPrinter;
  run.workingFolder = q(schoolRoot());
  run.progressText = QStringLiteral("Printing");
  platform::DBSERVER& sheet = *table;
  sheet.GOTOP();
  // Read from the first row before the run moves the table; the name serves only the failure
  // message. An empty table gives an empty name instead of a field read past the end.
  const std::string className = sheet.EOF() ? std::string() : platform::ALLTRIM(fieldText(sheet, "KLASSE"));
  // The lambda holds the local table by reference, so the run must be over before this function
  // returns. It declares whichever row the table stands on and leaves the moving to the run.
  const PrintOutcome outcome = runListPrint(
      *job, run, tableRecords(sheet, [&sheet](ReportJob& j) { LLDEFINEDATA_BEURTEILUNG(j, true, sheet); }));
  tellRunFailure(outcome, className, kUnknownFormDescription);
  return outcome;
}

// ---- the wording list ----

std::vector<std::string> defaultInternalValues() {
  // The order is a contract with LLDEFINEDATA_VERBAL, which derives name and type from the
  // position: indices 0 to 9 are texts, 10 to 14 logic values, 15 to 19 numbers.
  std::vector<std::string> values(10, std::string());
  values.insert(values.end(), 5, "FALSE");
  values.insert(values.end(), 5, "0");
  return values;
}

bool LLDEFINEDATA_VERBAL(ReportJob& job, bool listFields, const TableStructure& structure,
                         const platform::DBSERVER& table, const std::vector<std::string>& internalValues) {
  const size_t n = structure.size();
  // Checked before the first declaration, so a mismatch leaves the job untouched. The lengths are
  // not compared, because nothing below reads them.
  if (n != static_cast<size_t>(table.FCOUNT()) || structure.types.size() != n || structure.decimals.size() != n) {
    logPrintNote("Wortlisten-Druck: die Feldbeschreibung passt nicht zur Tabelle; die Zeile wird nicht übergeben.");
    return false;
  }
  const std::string address = inDataFolder(schoolAddressSettingsFile());
  const std::string family = inSchoolRoot(familySettingsFile());
  // The choice concerns the table's own fields only; everything declared after them is a variable
  // in both modes.
  const DeclKind fieldKind = listFields ? DeclKind::Field : DeclKind::Variable;
  for (size_t k = 0; k < n; ++k) {
    // Field positions in the table count from 1, the structure arrays from 0, hence k + 1 beside
    // index k.
    declareAs(job, fieldKind,
              convertField(table, static_cast<int>(k + 1), structure.names[k], structure.types[k], structure.decimals[k]));
  }
  auto text = [&job](const std::string& name, const std::string& value) {
    declareAs(job, DeclKind::Variable, Declared{q(name), q(value), report::kTypeText});
  };
  for (int i = 1; i <= 7; ++i) {
    // One key serves both sides: "Zeile3" is the settings key and also the end of
    // "Schuladresse.Zeile3".
    const std::string key = "Zeile" + std::to_string(i);
    text("Schuladresse." + key, iniString(address, "Schuladresse", key));
  }
  for (int i = 1; i <= 3; ++i) {
    // Here the two names differ: the variable has an underscore, "Etikett_Zeile1", the settings
    // key has none, "EtikettZeile1".
    text("Schuladresse.Etikett_Zeile" + std::to_string(i),
         iniString(address, "Schuladresse", "EtikettZeile" + std::to_string(i)));
  }
  text("Sonstiges.Schuljahr", iniString(family, "Setup", "Schuljahr"));
  text("Sonstiges.Klasse", "");
  text("Sonstiges.Klassenlehrer", iniString(family, "TEMP", "Klassenlehrer"));
  text("Sonstiges.Heading", iniString(family, "TEMP", "Heading"));
  // Completing again costs little and guarantees 20 entries for the loop below, even when a caller
  // passes a short array directly.
  const std::vector<std::string> values = completeInternalValues(internalValues);
  for (size_t i = 0; i < kInternalValues; ++i) {
    const size_t number = i + 1;
    // The number runs on through the three groups instead of restarting: entry 10 is
    // "Intern.cWert10", entry 11 "Intern.lWert11", entry 16 "Intern.nWert16". The type below must
    // use the same limits.
    const char* prefix = number <= 10 ? "Intern.cWert" : number <= 15 ? "Intern.lWert" : "Intern.nWert";
    const uint32_t type = number <= 10 ? report::kTypeText : number <= 15 ? report::kTypeLogic : report::kTypeNumber;
    declareAs(job, DeclKind::Variable, Declared{q(prefix + twoDigits(number)), q(values[i]), type});
  }
  return true;
}

int64_t textKindOfFilter(std::string_view filter) {
  // Built once, on the first call. The whole text has to match, so a filter with a further
  // condition after the number is refused, not read in part.
  static const std::regex pattern(R"(^\s*texte_id\s*=\s*([0-9]{1,2})\s*$)", std::regex::icase);
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(filter.begin(), filter.end(), m, pattern)) return 0;
  // At most two digits get this far, so the conversion cannot overflow. "Texte_ID=05" gives 5,
  // while "Texte_ID=13" and "Texte_ID=0" end as 0.
  const int64_t kind = std::stoll(m[1].str());
  return kind >= 1 && kind <= 12 ? kind : 0;
}

PrintOutcome LLPRINTLIST_VERBAL(WINSHELL& shell, int64_t textKind, std::string_view projectFile,
                                const std::vector<std::string>& internalValues, bool preview) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return PrintOutcome::notRun(report::kBadCall);
  // The name is checked before the table is opened, so a refused name costs no file access.
  const std::optional<std::string> bare = bareFormFile(projectFile, report::kProjectList);
  if (!bare) {
    SHOWATTENTION("Der Name der Listendatei \"" + platform::ALLTRIM(projectFile) +
                      "\" ist ungültig.\r\nErlaubt ist nur ein Dateiname im Report-Verzeichnis, ohne Ordner und ohne "
                      "\"..\".\r\n\r\nAusdruck nicht möglich.",
                  "Hinweis");
    return PrintOutcome::notRun(report::kProjectMissing);
  }
  auto table = openDeclared<DBMRVTEXTE_VO>(wordingTablePath(), true);
  if (!table) return PrintOutcome::notRun(report::kBadCall);
  const DBMRVTEXTE_VO& wordings = *table;
  // The condition ignores its record argument and reads TEXTE_ID from the table object itself, so
  // that object must outlive the filter. The text beside it states the same condition in words.
  table->SETFILTER([&wordings, textKind](const platform::ExprRecord&) { return wordings.TEXTE_ID() == textKind; },
                   "Texte_ID=" + std::to_string(textKind));
  const TableStructure structure = structureOf(*table);
  // Completed once before the run, so a short array is logged once per print and not again for
  // every row.
  const std::vector<std::string> values = completeInternalValues(internalValues);
  PrintRun run;
  run.projectType = report::kProjectList;
  run.project = q(joinPath(reportFolder(), *bare));
  run.destination = preview ? report::kToPreview : report::kToPrinter;
  run.progressText = QStringLiteral("Printing");
  platform::DBSERVER& list = *table;
  const PrintOutcome outcome =
      runListPrint(*job, run, tableRecords(list, [&](ReportJob& j) {
                     LLDEFINEDATA_VERBAL(j, true, structure, list, values);
                   }));
  // The wording list has no class, so a placeholder goes where the assessment sheet passes its
  // class name.
  tellRunFailure(outcome, "<?>", kUnknownFormDescription);
  return outcome;
}

// ---- the shell commands ----

namespace {

// An entry that is not a text becomes an empty one and keeps its place, since the position decides
// name and type later. Anything but an array gives an empty list, which stands for the defaults.
std::vector<std::string> textsOf(const Usual& array) {
  std::vector<std::string> out;
  if (!array.isArray()) return out;
  for (const Usual& v : *array.asArray()) out.push_back(v.isString() ? v.asString() : std::string());
  return out;
}

Usual listVerbalCommand(WINSHELL& shell, const Usual& argument) {
  auto arg = [&argument](size_t i) -> const Usual& { return argumentAt(argument, i); };
  const std::string filter = arg(0).isString() ? arg(0).asString() : std::string();
  // The filter text is reduced to a number here and never reaches the table as an expression; 0
  // ends the command before any print is prepared.
  const int64_t kind = textKindOfFilter(filter);
  if (kind == 0) {
    SHOWATTENTION("Die Auswahl der Formulierungen \"" + filter +
                      "\" ist ungültig.\r\nErwartet wird die Textart als Zahl von 1 bis 12 (Texte_ID=n).\r\n\r\n"
                      "Ausdruck nicht möglich.",
                  "Hinweis");
    return Usual(false);
  }
  // Only a real logic value can send the list to the printer; a missing argument or one of another
  // type means preview.
  const bool preview = arg(6).isLogic() ? arg(6).asLogic() : true;
  const PrintOutcome o = LLPRINTLIST_VERBAL(shell, kind, arg(1).isString() ? arg(1).asString() : std::string(),
                                            textsOf(arg(4)), preview);
  // True only for engine code 0, so a cancelled run also reports false to the calling window.
  return Usual(o.code == report::kOk);
}

Usual assessmentSheetCommand(WINSHELL& shell, const Usual& argument) {
  // Without a number the sheet goes into the preview, so a malformed call prints nothing on paper.
  const int destination = argument.isNumber() ? static_cast<int>(argument.asInteger()) : 1;
  return Usual(LLPRINTBEURTEILUNG(shell, destination).code == report::kOk);
}

}  // namespace

void registerListPrintCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("LLPRINTLIST_VERBAL", listVerbalCommand);
  r.registerCommand("LLPRINTBEURTEILUNG", assessmentSheetCommand);
}

}  // namespace mv
