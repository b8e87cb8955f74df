// The demo school's tables and sample data (see demo_school.h).
#include "app/merovista/demo_school.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "assessment/promotion_report.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/directories.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "datacheck/filecheck.h"
#include "datacheck/structure_check.h"
#include "users/user_log.h"
#include "core/common/utilities.h"
#include "platform/os/nocase.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::kPathSeparator;

namespace {

using platform::Date;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

using Row = std::vector<std::pair<const char*, Usual>>;

Status notOpened(const std::string& path) { return Status::error("Die Tabelle " + path + " kann nicht geöffnet werden."); }

// Writes the row's values into the current record.
Status putRow(DBSERVER& table, const Row& row) {
  Status s;
  for (const auto& [name, value] : row)
    if (s) s = table.FIELDPUT(name, value);
  return s;
}

Status appendRows(const std::string& path, const std::vector<Row>& rows) {
  DBSERVER table(path, false);
  if (!table.USED()) return notOpened(path);
  for (const Row& row : rows) {
    Status s = table.APPEND();
    if (s) s = putRow(table, row);
    if (!s) return s;
  }
  return table.COMMIT();
}

struct Pupil {
  const char* zuname;
  const char* vorname;
  const char* geschlecht;
  Date geboren;
  int64_t klasse;
};

Status appendPupils(const std::string& path, const std::vector<Pupil>& pupils) {
  DBSERVER table(path, false);
  if (!table.USED()) return notOpened(path);
  for (const Pupil& p : pupils) {
    auto barcode = appendPupilWithNewBarcode(table);
    if (!barcode) return barcode.status();
    Status s = putRow(table, {{"ZUNAME_S", Usual(p.zuname)},
                              {"VORNAME_S", Usual(p.vorname)},
                              {"VORNAMEN_S", Usual(p.vorname)},
                              {"GESCHLECHT", Usual(p.geschlecht)},
                              {"GEB_DATUM", Usual(p.geboren)},
                              {"GEBURTSORT", Usual("Musterstadt")},
                              {"STAATSANGE", Usual("deutsch")},
                              {"ID_KLASSE", Usual(p.klasse)}});
    if (s) s = table.COMMIT();
    table.UNLOCK(0);
    if (!s) return s;
  }
  return Status::ok();
}

// The subjects of the demo's primary classes (track 590, levels 3 and 4), chosen for the half-year
// and graded, and the whole grades with their words, so that the report-card entry shows its grade
// columns; a few grades of the first class, one of them poor.
Status furnishDemoGrades() {
  std::vector<Row> subjects;
  const std::pair<const char*, const char*> canon[] = {{"D", "Deutsch"}, {"M", "Mathematik"}, {"SU", "Sachunterricht"},
                                                       {"E", "Englisch"}, {"MU", "Musik"},     {"KU", "Kunst"},
                                                       {"SP", "Sport"},  {"REL", "Religion"}};
  int64_t id = 0;
  for (int64_t stufe : {3, 4}) {
    int64_t n = 0;
    for (const auto& [kurz, name] : canon) {
      ++n;
      subjects.push_back({{"ID_FACH", Usual(++id)}, {"FACH_NR", Usual(n)}, {"NOTE_NR", Usual(n)}, {"TYP", Usual("N")},
                          {"KURZ", Usual(kurz)}, {"BEZEICH", Usual(name)}, {"AUSWAHL", Usual(true)},
                          {"AUSWAHL1", Usual(true)}, {"AUSWAHL2", Usual(true)}, {"ID_BILD", Usual(int64_t(590))},
                          {"STUFE", Usual(stufe)}, {"KERNFACH", Usual(n <= 2)}});
    }
  }
  Status s = appendRows(canonTablePath(), subjects);
  std::vector<Row> words;
  const char* const wordOf[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft", "ungenügend"};
  for (int64_t g = 1; g <= 6; ++g)
    words.push_back({{"NR", Usual(g)}, {"NOTE", Usual(std::to_string(g))}, {"NOTENTYP", Usual("G")},
                     {"NOTENWERT", Usual(static_cast<double>(g))}, {"NOTENWORT", Usual(wordOf[g - 1])}});
  if (s) s = appendRows(gradeWordsTablePath(), words);
  if (!s) return s;
  DBSERVER pupils(pupilTablePath(), false);
  if (!pupils.USED()) return notOpened(pupilTablePath());
  // D, M and SU (NOTE03 to NOTE05) of the pupils of class 3a in record order; D and M are the core
  // subjects, so the promotion check of 3a lists the second pupil.
  const char* const grades[][3] = {{"2", "1", "2"}, {"5", "5", "4"}, {"1", "2", "2"}};
  int row = 0;
  for (pupils.GOTOP(); s && !pupils.EOF() && row < 3; pupils.SKIP()) {
    if (pupils.FIELDGET("ID_KLASSE").asInteger() != 1) continue;
    for (int k = 0; k < 3 && s; ++k) s = pupils.FIELDPUT("NOTE0" + std::to_string(k + 3), Usual(grades[row][k]));
    ++row;
  }
  if (s) s = pupils.COMMIT();
  return s;
}

}  // namespace

Status furnishDemoSchool() {
  const std::string root = schoolRoot();
  const std::string periodFolder = "2025_26-2. Halbjahr";
  const std::string data = root + periodFolder + kPathSeparator;
  std::error_code ec;
  std::filesystem::create_directories(platform::nativePath(data), ec);
  if (ec) return Status::error("Der Ordner " + data + " kann nicht angelegt werden.", ec.value());

  // The period is active and its folder is the data folder, as the period's activation leaves it.
  const std::string ini = schoolIniFile();
  const Date reportDate = Date::fromYmd(2026, 7, 24);
  Status s = iniWriteString(ini, "Setup", "Datenverzeichnis", data);
  if (s) s = iniWriteString(ini, "Setup", "Zeitabschnitt", periodFolder);
  if (s) s = iniWriteString(ini, "Setup", "Schuljahr", "2025/26");
  if (s) s = iniWriteString(ini, "Setup", "Zeugnisdatum", platform::DTOC(reportDate));
  if (!s) return s;
  SETGLOBAL(key::CDATPFAD, Usual(data));
  s = INIDATEI();
  if (!s) return s;

  for (const CheckedTable& table : checkedTables()) {
    if (DBCHECK(checkedPath(table), table.tableClass).failed)
      return Status::error("Die Tabelle " + checkedPath(table) + " kann nicht angelegt werden.");
  }

  s = appendRows(periodTablePath(),
                 {{{"ABSCHNITT", Usual("2. Halbjahr")}, {"AKTIV", Usual(true)}, {"DATUM", Usual(Date::fromYmd(2026, 2, 2))},
                   {"NOTENTYP", Usual("Ganze Noten")}, {"SCHULJAHR", Usual("2025_26")}, {"Z_DATUM", Usual(reportDate)},
                   {"PFAD", Usual(periodFolder)}, {"F_KANON", Usual(2)}}});
  auto klasse = [&](int64_t id, const char* name, int64_t stufe, const char* lehrer) {
    return Row{{"KLASSE", Usual(name)}, {"ES_KLASSE", Usual(name)}, {"STUFE", Usual(stufe)}, {"ART", Usual("1")},
               {"ID_KLASSE", Usual(id)}, {"ID_BILD", Usual(590)}, {"BILDGANG", Usual("Grundschule")},
               {"KUERZEL1", Usual(lehrer)}, {"NOTENTYP", Usual("Ganze Noten")}, {"Z_DATUM", Usual(reportDate)}};
  };
  if (s) s = appendRows(classTablePath(), {klasse(1, "3a", 3, "Frau Lämpel"), klasse(2, "4b", 4, "Herr Bolte")});
  if (s)
    s = appendPupils(pupilTablePath(),
                     {{"Mustermann", "Erika", "w", Date::fromYmd(2016, 3, 7), 1},
                      {"Özdemir", "Emre", "m", Date::fromYmd(2016, 5, 21), 1},
                      {"Schäfer", "Lena", "w", Date::fromYmd(2016, 11, 2), 1},
                      {"Weiß", "Jonas", "m", Date::fromYmd(2015, 8, 30), 2},
                      {"Krüger", "Sophie", "w", Date::fromYmd(2015, 1, 14), 2},
                      {"Nguyen", "Minh", "m", Date::fromYmd(2015, 6, 9), 2}});
  if (s) s = furnishDemoGrades();
  // The user log's report, for this school and for the schools made from the template later.
  if (s) s = writeUserLogReport(root + std::string(kReportFolderName));
  if (s) s = writeUserLogReport(GETROOT(root) + std::string(kTemplateSchool) + kPathSeparator + std::string(kReportFolderName));
  if (s) s = writePromotionReport(root + std::string(kReportFolderName));
  if (s) s = writePromotionReport(GETROOT(root) + std::string(kTemplateSchool) + kPathSeparator + std::string(kReportFolderName));
  return s;
}

Status writeDemoInstallationSettings(std::string_view folder) {
  const std::string file = CHECKPATH(folder) + std::string(kInstallationIni);
  const std::pair<const char*, const char*> settings[] = {
      {"Lehrkraftpasswort", "lehrer"},
      {"Adminpasswort", "admin"},
      {"Standardpasswort", "lehrer"},
      {"Schluesseltext", "Schluessel der Merovista-Demoschule - nur zum Ausprobieren, nie fuer echte Daten!!!"},
      {"Schluesselzusatz", "Demo2025"},
      {"Schluesselstart", "20250801"},
      {"Schluesselfaktor", "1000000000"},
      {"Schluesselzeichen", "D"},
      {"ZipPasswort", "Demos26"},
  };
  for (const auto& [key, value] : settings) {
    if (iniHasKey(file, "Installation", key)) continue;
    Status s = iniWriteString(file, "Installation", key, value);
    if (!s) return s;
  }
  return Status::ok();
}

}  // namespace mv
