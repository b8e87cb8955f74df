// The demo school's tables and sample data (see demo_school.h).
#include "app/merovista/demo_school.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assessment/promotion_report.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/directories.h"
#include "data/lookup_tables.h"
#include "data/lookups_curriculum.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "forms/class_forms.h"
#include "printing/print_layout.h"
#include "datacheck/filecheck.h"
#include "datacheck/structure_check.h"
#include "users/user_log.h"
#include "core/common/utilities.h"
#include "platform/os/nocase.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::kPathSeparator;

namespace {

using platform::Date;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

using Row = std::vector<std::pair<std::string, Usual>>;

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

// The demo's classes: id, level, period kind of its forms.
constexpr int64_t kDemoTrack = 590;
constexpr int64_t kDemoClasses[][2] = {{1, 3}, {2, 4}};

// The subject canon of the demo's primary classes (track 590, levels 3 and 4), chosen for the
// half-year: the delivered canon of the first data folder where the template brought one, else a
// small canon of its own with a verbal subject for the remarks.
Status furnishDemoCanon() {
  const std::string delivered = firstDataFolder() + updateTableFor(canonTableMerged());
  Status s;
  if (platform::fileExists(delivered)) {
    DBSERVER canon(canonTablePath(), false);
    if (!canon.USED()) return notOpened(canonTablePath());
    s = canon.APPENDFROM(delivered);
    for (canon.GOTOP(); s && !canon.EOF(); canon.SKIP())
      if (canon.FIELDGET("ID_BILD").asInteger() == kDemoTrack)
        for (const char* f : {"AUSWAHL", "AUSWAHL1", "AUSWAHL2"}) s = canon.FIELDPUT(f, Usual(true));
    return s ? canon.COMMIT() : s;
  }
  std::vector<Row> subjects;
  struct Subject { const char* kurz; const char* name; const char* typ; };
  const Subject canon[] = {{"D", "Deutsch", "N"}, {"M", "Mathematik", "N"}, {"SU", "Sachunterricht", "N"},
                           {"E", "Englisch", "N"}, {"MU", "Musik", "N"},     {"KU", "Kunst", "N"},
                           {"SP", "Sport", "N"},  {"REL", "Religion", "N"}, {"BEM", "Bemerkungen", "V"}};
  int64_t id = 0;
  for (const auto& [classId, stufe] : kDemoClasses) {
    (void)classId;
    int64_t n = 0;
    for (const Subject& subject : canon) {
      ++n;
      subjects.push_back({{"ID_FACH", Usual(++id)}, {"FACH_NR", Usual(n)}, {"NOTE_NR", Usual(n)}, {"TYP", Usual(subject.typ)},
                          {"KURZ", Usual(subject.kurz)}, {"BEZEICH", Usual(subject.name)}, {"AUSWAHL", Usual(true)},
                          {"AUSWAHL1", Usual(true)}, {"AUSWAHL2", Usual(true)}, {"ID_BILD", Usual(kDemoTrack)},
                          {"STUFE", Usual(stufe)}, {"KERNFACH", Usual(n <= 2)}});
    }
  }
  return appendRows(canonTablePath(), subjects);
}

// One subject of a class's canon as the demo fills it.
struct DemoSubject {
  int64_t id = 0, noteNr = 0;
  std::string kurz, name;
  bool verbal = false;
};

std::vector<DemoSubject> subjectsOfLevel(int64_t level) {
  std::vector<DemoSubject> out;
  DBSERVER canon(canonTablePath(), true, true);
  for (canon.GOTOP(); canon.USED() && !canon.EOF(); canon.SKIP()) {
    if (canon.FIELDGET("ID_BILD").asInteger() != kDemoTrack || canon.FIELDGET("STUFE").asInteger() != level) continue;
    out.push_back({canon.FIELDGET("ID_FACH").asInteger(), canon.FIELDGET("NOTE_NR").asInteger(),
                   platform::ALLTRIM(canon.FIELDGET("KURZ").asString()), platform::ALLTRIM(canon.FIELDGET("BEZEICH").asString()),
                   platform::ALLTRIM(canon.FIELDGET("TYP").asString()) == "V"});
  }
  return out;
}

// Grades, conduct and participation of every pupil, a verbal text for every verbal subject (the
// remarks among them). The second pupil of 3a has poor grades in German and mathematics, so the
// promotion check of 3a lists the pupil.
Status furnishDemoGrades() {
  DBSERVER pupils(pupilTablePath(), false);
  if (!pupils.USED()) return notOpened(pupilTablePath());
  std::vector<Row> texts;
  Status s;
  // The graded subjects' grades of each pupil in subject order (repeated past the eighth subject).
  const char* const pattern[][8] = {{"2", "1", "2", "2", "1", "2", "1", "2"}, {"5", "5", "4", "3", "3", "2", "2", "3"},
                                    {"1", "2", "2", "1", "2", "1", "1", "2"}, {"2", "2", "3", "2", "1", "2", "2", "2"},
                                    {"3", "2", "2", "2", "2", "1", "2", "3"}, {"1", "1", "2", "1", "1", "2", "1", "1"}};
  int row = 0;
  for (pupils.GOTOP(); s && !pupils.EOF(); pupils.SKIP(), ++row) {
    const int64_t classId = pupils.FIELDGET("ID_KLASSE").asInteger();
    const int64_t level = classId == 1 ? 3 : 4;
    const std::string vorname = platform::ALLTRIM(pupils.FIELDGET("VORNAME_S").asString());
    const bool poor = row == 1;
    const char* const* mine = pattern[row % 6];
    s = pupils.FIELDPUT("NOTE01", Usual(row % 3 == 2 ? "2" : "1"));
    if (s) s = pupils.FIELDPUT("NOTE02", Usual(poor ? "3" : "2"));
    int k = 0;
    for (const DemoSubject& subject : subjectsOfLevel(level)) {
      if (!s) break;
      if (subject.verbal) {
        const std::string text =
            subject.kurz == "BEM" || platform::UPPER(subject.name).find("BEMERK") != std::string::npos
                ? vorname + " hat regelmäßig und mit Freude am Unterricht teilgenommen."
                : vorname + " arbeitet im Fach " + subject.name + " aufmerksam mit und bringt eigene Ideen ein.";
        texts.push_back({{"BARCODE", pupils.FIELDGET("BARCODE")}, {"ID_FACH", Usual(subject.id)},
                         {"FACH_NR", Usual(subject.noteNr)}, {"INHALT", Usual(text)}});
        continue;
      }
      const std::string field = gradeFieldOf(subject.noteNr);
      if (field.empty()) continue;
      const bool core = subject.kurz == "D" || subject.kurz == "M";
      const char* grade = mine[k++ % 8];
      s = pupils.FIELDPUT(field, Usual(poor && core ? "5" : grade));
    }
  }
  if (s) s = pupils.COMMIT();
  if (s) s = appendRows(verbalTablePath(), texts);
  return s;
}

// A fresh school takes the delivered catalogues of its forms folder as they are, as the start-up
// merge would: the school has no catalogue of its own yet.
Status takeDeliveredCatalogues() {
  for (std::string_view live : {formsTable(), coverSheetTable(), supplementSheetTable()}) {
    const std::string update = inFormsFolder(updateTableFor(live));
    const std::string target = inFormsFolder(live);
    if (!platform::fileExists(update) || platform::fileExists(target)) continue;
    std::error_code ec;
    std::filesystem::rename(platform::nativePath(update), platform::nativePath(target), ec);
    if (ec) return Status::error("Der Katalog " + target + " kann nicht angelegt werden.", ec.value());
  }
  return Status::ok();
}

// Each demo class gets the delivered annual report form of its track and level, found in the
// catalogue as the class form assignment filters it, for the class and all its pupils.
Status assignDemoForms() {
  for (const auto& [classId, level] : kDemoClasses) {
    int64_t formId = 0;
    std::string description;
    {
      DBSERVER forms(formsTablePath(), true, true);
      if (!forms.USED()) return notOpened(formsTablePath());
      setFormsFilter(forms, kDemoTrack, level, FormPeriod::Annual,
                     formsFilterText(kDemoTrack, level, FilterWay::ClassRow, FormPeriod::Annual));
      for (forms.GOTOP(); !forms.EOF() && formId == 0; forms.SKIP()) {
        if (!platform::UPPER(platform::ALLTRIM(forms.FIELDGET("DATEINAME").asString())).ends_with(".CRD")) continue;
        formId = forms.FIELDGET("ID_FORM").asInteger();
        description = platform::ALLTRIM(forms.FIELDGET("BESCHREIB").asString());
      }
    }
    if (formId == 0) continue;  // no delivered form for the level: the class is assigned by hand
    DBSERVER classes(classTablePath(), false);
    if (!classes.USED()) return notOpened(classTablePath());
    Status s;
    for (classes.GOTOP(); s && !classes.EOF(); classes.SKIP())
      if (classes.FIELDGET("ID_KLASSE").asInteger() == classId) {
        s = classes.FIELDPUT("ID_FORM", Usual(formId));
        if (s) s = classes.FIELDPUT("FORMULAR", Usual(description));
      }
    if (s) s = classes.COMMIT();
    classes.CLOSE();
    if (s) s = SCHUELERFORMULAREINTRAGEN(classId, formId);
    if (!s) return s;
  }
  return Status::ok();
}

// The grade index cards of the pupils (their data and last half-year's grades) and the assessment
// sheet's criteria of the track with a few ticks for the pupils of 3a.
Status furnishDemoCardsAndAssessments() {
  std::vector<Row> cardPupils, cardGrades, cardSubjects, criteria, ticks;
  {
    DBSERVER pupils(pupilTablePath(), true, true);
    if (!pupils.USED()) return notOpened(pupilTablePath());
    DBSERVER classes(classTablePath(), true, true);
    for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP()) {
      const Usual barcode = pupils.FIELDGET("BARCODE");
      const int64_t classId = pupils.FIELDGET("ID_KLASSE").asInteger();
      cardPupils.push_back({{"BARCODE", barcode}, {"ZUNAME_S", pupils.FIELDGET("ZUNAME_S")},
                            {"VORNAME_S", pupils.FIELDGET("VORNAME_S")}, {"GESCHLECHT", pupils.FIELDGET("GESCHLECHT")},
                            {"GEB_DATUM", pupils.FIELDGET("GEB_DATUM")}, {"GEBURTSORT", pupils.FIELDGET("GEBURTSORT")}});
      Row grades = {{"KLASSE", Usual(classId == 1 ? "3a" : "4b")}, {"ID_BILD", Usual(kDemoTrack)}, {"BARCODE", barcode},
                    {"ZEITABSCHN", Usual("2025_26-1. Halbjahr")}, {"DATUM", Usual(Date::fromYmd(2026, 1, 30))},
                    {"JAHRESZEUG", Usual(false)}};
      for (int n = 1; n <= 8; ++n)
        grades.push_back({"NOTE0" + std::to_string(n), Usual(std::to_string(1 + (n + static_cast<int>(classId)) % 3))});
      cardGrades.push_back(std::move(grades));
      if (classId == 1)
        for (int r = 1; r <= 3; ++r)
          ticks.push_back({{"BARCODE", barcode}, {"ZUNAME_S", pupils.FIELDGET("ZUNAME_S")},
                           {"VORNAME_S", pupils.FIELDGET("VORNAME_S")}, {"KLASSE", Usual("3a")}, {"R_ID", Usual("01")},
                           {"RANG", Usual("0" + std::to_string(r))}, {"CHECK" + std::string(1, static_cast<char>('0' + 1 + (r % 4))), Usual(true)}});
    }
  }
  // The card's subjects once per track and curriculum (the card heads its columns by track and
  // curriculum, not by level), in the curriculum the demo's classes fall under.
  std::set<std::pair<std::string, bool>> cardSubjectsTaken;
  for (const auto& [classId, level] : kDemoClasses) {
    const bool newCurriculum = ISTNEUERBILDUNGSPLAN(classId);
    for (const DemoSubject& subject : subjectsOfLevel(level))
      if (!subject.verbal && cardSubjectsTaken.insert({subject.kurz, newCurriculum}).second)
        cardSubjects.push_back({{"ID_BILD", Usual(kDemoTrack)}, {"ID_FACH", Usual(subject.id)}, {"KURZ", Usual(subject.kurz)},
                                {"BEZEICH", Usual(subject.name)}, {"FACH_NR", Usual(subject.noteNr)}, {"STUFE", Usual(level)},
                                {"NOTE_NR", Usual(subject.noteNr)}, {"SYSTEM", Usual(false)},
                                {"BILD_NEU", Usual(newCurriculum)}});
  }
  const char* const rubric[] = {"arbeitet konzentriert und ausdauernd", "hält Absprachen und Regeln ein",
                                "hilft anderen und arbeitet gut im Team"};
  for (int r = 1; r <= 3; ++r)
    criteria.push_back({{"BGANG_ID", Usual(kDemoTrack)}, {"R_ID", Usual("01")}, {"RUBRIK", Usual("Arbeits- und Sozialverhalten")},
                        {"RANG", Usual("0" + std::to_string(r))}, {"RTEXT", Usual(rubric[r - 1])}});
  Status s = appendRows(inIndexCardFolder(indexCardPupilTable()), cardPupils);
  if (s) s = appendRows(inIndexCardFolder(indexCardGradeTable()), cardGrades);
  if (s) s = appendRows(inIndexCardFolder(indexCardSubjectTable()), cardSubjects);
  if (s) s = appendRows(inDataFolder(assessmentTable()), criteria);
  if (s) s = appendRows(inDataFolder(assessmentSheetTable()), ticks);
  return s;
}

// One table of the administration program's data folder, as our engine writes its layout: created,
// filled and given its order.
Status writeAdministrationTable(const std::string& path, const platform::DbStruct& fields, const std::vector<Row>& rows,
                                const char* order) {
  Status s = DBSERVER::DBCREATE(path, fields);
  if (s) s = appendRows(path, rows);
  if (!s) return s;
  DBSERVER table(path, false);
  if (!table.USED()) return notOpened(path);
  if (!table.ORDCREATE("", order, order)) return Status::error("Der Index von " + path + " kann nicht angelegt werden.");
  return table.CLOSE();
}

// The master data of the next school year, as the school-administration program leaves them for the
// direct import: pupils ("BESTAND.dbf", records of kind "2"), classes, teachers and addresses, each
// with its index. Class 4a holds the pupils of 3a, moved up; class 3a three new pupils. Nothing here
// comes from that program.
Status furnishDemoAdministration(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(platform::nativePath(folder), ec);
  if (ec) return Status::error("Der Ordner " + folder + " kann nicht angelegt werden.", ec.value());
  struct NextPupil {
    const char* barcode;
    int64_t classId;
    const char* klasse;
    const char* zuname;
    const char* vorname;
    const char* geschlecht;
    Date geboren;
    const char* relunter;
  };
  const NextPupil pupils[] = {
      {"26000001", 3, "4a", "Mustermann", "Erika", "w", Date::fromYmd(2016, 3, 7), "ev"},
      {"26000002", 3, "4a", "Özdemir", "Emre", "m", Date::fromYmd(2016, 5, 21), "eth"},
      {"26000003", 3, "4a", "Schäfer", "Lena", "w", Date::fromYmd(2016, 11, 2), "rk"},
      {"26000004", 4, "3a", "Hoffmann", "Paul", "m", Date::fromYmd(2017, 4, 12), "ev"},
      {"26000005", 4, "3a", "Kaya", "Elif", "w", Date::fromYmd(2017, 9, 3), "eth"},
      {"26000006", 4, "3a", "Wagner", "Greta", "w", Date::fromYmd(2017, 1, 25), "rk"},
  };
  std::vector<Row> rows;
  for (const NextPupil& p : pupils)
    rows.push_back({{"BARCODE", Usual(p.barcode)}, {"KLASSE", Usual(p.klasse)}, {"ID_KLASSE", Usual(p.classId)},
                    {"ZUNAME_S", Usual(p.zuname)}, {"VORNAME_S", Usual(p.vorname)}, {"VORNAMEN_S", Usual(p.vorname)},
                    {"GESCHLECHT", Usual(p.geschlecht)}, {"Sex", Usual(int64_t{std::string(p.geschlecht) == "w" ? 2 : 1})},
                    {"GEB_DATUM", Usual(p.geboren)}, {"GEBURTSORT", Usual("Musterstadt")}, {"RELUNTER", Usual(p.relunter)},
                    {"DATEI", Usual("2")}});
  Status s = writeAdministrationTable(
      folder + std::string(adminPupilTable()),
      {{"BARCODE", 'C', 8, 0, ""},    {"KLASSE", 'C', 14, 0, ""},    {"KL_NR", 'N', 2, 0, ""},
       {"ZUNAME_S", 'C', 30, 0, ""},  {"VORNAME_S", 'C', 30, 0, ""}, {"VORNAMEN_S", 'C', 240, 0, ""},
       {"GESCHLECHT", 'C', 1, 0, ""}, {"Sex", 'N', 1, 0, ""},       {"GEB_DATUM", 'D', 8, 0, ""},
       {"GEBURTSORT", 'C', 30, 0, ""}, {"ID_KLASSE", 'N', 16, 0, ""}, {"RELUNTER", 'C', 8, 0, ""},
       {"DATEI", 'C', 1, 0, ""}},
      rows, "BARCODE");
  auto klasse = [](int64_t id, const char* name, int64_t stufe, int64_t teacher) {
    return Row{{"ID_KLASSE", Usual(id)}, {"KLASSE", Usual(name)},       {"ES_KLASSE", Usual(name)},
               {"STUFE", Usual(stufe)},  {"ART", Usual("1")},           {"ID_BILD", Usual(int64_t{590})},
               {"BILDGANG", Usual("Grundschule")}, {"LEHRER1_ID", Usual(teacher)}};
  };
  if (s)
    s = writeAdministrationTable(folder + std::string(classTable()),
                                 {{"ID_KLASSE", 'N', 16, 0, ""}, {"KLASSE", 'C', 14, 0, ""}, {"ES_KLASSE", 'C', 14, 0, ""},
                                  {"STUFE", 'N', 2, 0, ""}, {"ART", 'C', 1, 0, ""}, {"ID_BILD", 'N', 8, 0, ""},
                                  {"BILDGANG", 'C', 80, 0, ""}, {"LEHRER1_ID", 'N', 16, 0, ""}},
                                 {klasse(3, "4a", 4, 101), klasse(4, "3a", 3, 102)}, "ID_KLASSE");
  auto teacher = [](int64_t id, const char* zuname, const char* vorname, const char* kuerzel) {
    return Row{{"LEHRER_ID", Usual(id)}, {"ZUNAME", Usual(zuname)}, {"VORNAME", Usual(vorname)},
               {"KUERZEL", Usual(kuerzel)}, {"ADRESSE_ID", Usual(id + 500)}};
  };
  if (s)
    s = writeAdministrationTable(folder + std::string(teacherTable()),
                                 {{"LEHRER_ID", 'N', 16, 0, ""}, {"ZUNAME", 'C', 30, 0, ""}, {"VORNAME", 'C', 30, 0, ""},
                                  {"KUERZEL", 'C', 10, 0, ""}, {"ADRESSE_ID", 'N', 16, 0, ""}},
                                 {teacher(101, "Lämpel", "Hedwig", "LAE"), teacher(102, "Bolte", "Karl", "BOL"),
                                  teacher(103, "Sommer", "Anna", "SOM")},
                                 "LEHRER_ID");
  auto address = [](int64_t id, const char* email) { return Row{{"ADRESSE_ID", Usual(id)}, {"EMAIL", Usual(email)}}; };
  if (s)
    s = writeAdministrationTable(folder + std::string(addressTable()),
                                 {{"ADRESSE_ID", 'N', 16, 0, ""}, {"EMAIL", 'C', 100, 0, ""}},
                                 {address(601, "hedwig.laempel@example.org"), address(602, "karl.bolte@example.org"),
                                  address(603, "anna.sommer@example.org")},
                                 "ADRESSE_ID");
  return s;
}

}  // namespace

std::string demoAdministrationFolder(std::string_view installationRoot) {
  return CHECKPATH(installationRoot) + "Velmarkiste" + kPathSeparator + "Daten" + kPathSeparator;
}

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
  // The signature line and the place of issue of every report card.
  if (s) s = iniWriteString(ini, "Setup", "Schulleiter", "Frau Sommer");
  if (s) s = iniWriteString(ini, "Setup", "OrtDatum_LEB", "Musterstadt, den");
  if (!s) return s;
  SETGLOBAL(key::CDATPFAD, Usual(data));
  s = INIDATEI();
  if (!s) return s;

  // The period starts with the grade words the template brought and the delivered catalogues.
  for (const char* ext : {".dbf", ".cdx"}) {
    const std::string base(gradeWordsTable().substr(0, gradeWordsTable().size() - 4));
    const std::string from = firstDataFolder() + base + ext;
    if (!platform::fileExists(from)) continue;
    std::filesystem::copy_file(platform::nativePath(from), platform::nativePath(data + base + ext),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return Status::error("Die Notenworte können nicht nach " + data + " kopiert werden.", ec.value());
  }
  s = takeDeliveredCatalogues();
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
               {"KUERZEL1", Usual(lehrer)}, {"WAPPEN", Usual(true)}, {"NOTENTYP", Usual("Ganze Noten")}, {"Z_DATUM", Usual(reportDate)}};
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
  // Without a template that brought grade words the demo has the whole grades.
  if (s && recordCount(gradeWordsTablePath()) == 0) {
    std::vector<Row> words;
    const char* const wordOf[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft", "ungenügend"};
    for (int64_t g = 1; g <= 6; ++g)
      words.push_back({{"NR", Usual(g)}, {"NOTE", Usual(std::to_string(g))}, {"NOTENTYP", Usual("G")},
                       {"NOTENWERT", Usual(static_cast<double>(g))}, {"NOTENWORT", Usual(wordOf[g - 1])}});
    s = appendRows(gradeWordsTablePath(), words);
  }
  // The teachers as the master-data import leaves them in the mail table: each with an address of the
  // reserved example domain, every one ticked as a recipient.
  auto teacher = [](int64_t id, const char* zuname, const char* vorname, const char* kuerzel, const char* klasse,
                    const char* email) {
    return Row{{"LEHRER_ID", Usual(static_cast<double>(id))}, {"BARCODE", Usual("L" + std::to_string(id))},
               {"ZUNAME", Usual(zuname)}, {"VORNAME", Usual(vorname)}, {"KUERZEL", Usual(kuerzel)},
               {"KLASSE", Usual(klasse)}, {"ADRESSE_ID", Usual(static_cast<double>(id + 500))},
               {"EMAIL", Usual(email)}, {"AUSWAHL", Usual(true)}};
  };
  if (s)
    s = appendRows(data + std::string(teacherMailTable()),
                   {teacher(101, "Lämpel", "Hedwig", "LAE", "3a", "hedwig.laempel@example.org"),
                    teacher(102, "Bolte", "Karl", "BOL", "4b", "karl.bolte@example.org"),
                    teacher(103, "Sommer", "Anna", "SOM", "", "anna.sommer@example.org")});
  if (s) s = furnishDemoCanon();
  if (s) s = furnishDemoGrades();
  if (s) s = assignDemoForms();
  if (s) s = furnishDemoCardsAndAssessments();
  if (s) s = furnishDemoAdministration(demoAdministrationFolder(GETROOT(root)));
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
    // A first password that the first start has hashed into the school's store and taken out of the
    // file (its hash in its place) does not come back in the clear.
    if (iniHasKey(file, "Installation", key) || iniHasKey(file, "Installation", std::string(key) + "Hash")) continue;
    Status s = iniWriteString(file, "Installation", key, value);
    if (!s) return s;
  }
  // The key that seals the SMTP password: drawn once for this demo, never a value of the code.
  if (!iniHasKey(file, "Installation", "MailSchluessel")) {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device device;
    std::string key;
    for (int i = 0; i < 64; ++i) key += hex[device() & 15];
    if (Status s = iniWriteString(file, "Installation", "MailSchluessel", key); !s) return s;
  }
  return Status::ok();
}

std::string takeDemoFolder(int argc, char** argv, std::vector<char*>& rest) {
  std::string demo;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string(argv[i]) == "--demo" && i + 1 < argc) {
      demo = argv[++i];
      continue;
    }
    rest.push_back(argv[i]);
  }
  return demo;
}

int demoNotLaidOut(const std::string& folder, const platform::Status& why) {
  std::fprintf(stderr, "Die Demo-Installation in \"%s\" kann nicht angelegt werden: %s\n", folder.c_str(),
               why.message().c_str());
  return 1;
}

}  // namespace mv
