// Fixture of the master-data import tests: a school tree whose tables the table check creates, an
// active report period, the report date in "Merovista.ini", and a school that already has two classes,
// three pupils with grades and form ids, and verbal texts. The administration program's side is made
// by our engine from the layouts its tables have (extra fields included, memo files beside the pupil
// and teacher tables): its data folder "Velmarkiste/Daten" with "BESTAND.dbf", "Klassen.dbf",
// "Lehrer.dbf", "Adressen.dbf" and their indexes, and "Velmarkiste/XQSystem/XQ_Werteliste.dbf".
// Nothing here is a real file of that program.
#pragma once

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "data/all_declarations.h"
#include "datacheck/filecheck.h"
#include "datacheck/structure_check.h"
#include "exchange/registration.h"
#include "platform/gui/testing.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "tests/support/command_fixture.h"
#include "users/moving.h"

namespace mv::testing {

namespace fs = std::filesystem;
using platform::Date;
using platform::DBSERVER;
using platform::Symbol;
using platform::Usual;

// One delivered pupil of the administration program.
struct AdminPupil {
  std::string barcode;
  int64_t classId = 0;
  std::string klasse;
  std::string surname;
  std::string first;
  std::string geschlecht;   // "" leaves the letter to Sex
  int sex = 0;
  std::string relunter;
  int64_t reluntId = 0;
  std::string sprache1;
  int64_t profilId = 0;
  std::string datei = "2";
};

struct AdminClass {
  int64_t id;
  std::string name;
  std::string art;
  int64_t teacher;  // LEHRER1_ID
};

// What a live table holds, field by field, for comparisons.
using Row = std::map<std::string, std::string>;

// The texts of the message boxes a script has seen, in order.
inline std::vector<std::string> texts(const platform::gui::testing::BoxScript& script) {
  std::vector<std::string> out;
  for (const auto& shown : script.shown())
    if (shown.kind == platform::gui::ShownKind::MessageBox) out.push_back(shown.text.toStdString());
  return out;
}

class ExchangeTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    for (const char* sub : {"Formulare", "Formulierungen", "Report", "NKK"}) fs::create_directories(folder_.path() / sub);
    SETGLOBAL(key::CFORMPFAD, folder_.withSep() + "Formulare/");
    SETGLOBAL(key::CREPPFAD, folder_.withSep() + "Report/");
    SETGLOBAL(key::ADMIN, true);
    FILECHECK();
    registerExchangeCommands();
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Zeugnisdatum", "20.07.2026"));
    {
      DBZEITABSCHNITT_VO t(Usual(root("Zeitabschnitt.dbf")));
      ASSERT_TRUE(t.USED());
      ASSERT_TRUE(t.APPEND());
      t.PFAD("MRVDaten");
      t.ABSCHNITT("2025/26 2. Halbjahr");
      t.NOTENTYP("Ganze Noten");
      t.AKTIV(true);
      t.CLOSE();
    }
    admin_ = folder_.withSep() + "Velmarkiste/Daten/";
    fs::create_directories(admin_);
    fs::create_directories(folder_.path() / "Velmarkiste" / "XQSystem");
    appData_ = folder_.path() / "AppData";
    platform::setSpecialFolder(35, appData_);
    forgetSavedTablesForTesting();
    writeDefinitions();
    writeValueList();
    writeSchool();
  }
  void TearDown() override {
    platform::DBSERVER::closeAll();
    platform::setSpecialFolder(35, {});
    CommandTest::TearDown();
  }

  std::string root(const std::string& file) const { return folder_.withSep() + file; }
  std::string data(const std::string& file) const { return data_ + file; }

  static void makeTable(const std::string& path, const platform::DbStruct& fields,
                        const std::vector<std::map<std::string, Usual>>& rows,
                        const std::vector<std::pair<std::string, std::string>>& orders = {}) {
    ASSERT_TRUE(DBSERVER::DBCREATE(path, fields)) << path;
    DBSERVER t(path, false);
    ASSERT_TRUE(t.USED()) << path;
    for (const auto& r : rows) {
      ASSERT_TRUE(t.APPEND());
      for (const auto& [name, value] : r) ASSERT_TRUE(t.FIELDPUT(name, value)) << name;
    }
    const std::string bag = path.substr(0, path.size() - 4) + ".cdx";
    for (const auto& [tag, key] : orders) ASSERT_TRUE(t.ORDCREATE(bag, tag, key)) << tag;
    ASSERT_TRUE(t.CLOSE());
  }

  // The community-school definitions (GMS_DEFINITION) in the school root.
  void writeDefinitions() {
    makeTable(root("Def_GMS.dbf"), {{"ID", 'N', 8, 0, ""}, {"TEXT", 'C', 80, 0, ""}},
              {{{"ID", Usual(int64_t{501})}, {"TEXT", Usual("Evangelische Religion")}},
               {{"ID", Usual(int64_t{601})}, {"TEXT", Usual("Profil Naturwissenschaft")}},
               {{"ID", Usual(int64_t{9211})}, {"TEXT", Usual("Wahlpflicht Sprache")}},
               {{"ID", Usual(int64_t{9300})}, {"TEXT", Usual("Technik")}}},
              {{"ID", "ID"}});
  }
  // The administration program's value list beside its data folder.
  void writeValueList() {
    makeTable(folder_.withSep() + "Velmarkiste/XQSystem/XQ_Werteliste.dbf",
              {{"LISTE_ID", 'N', 8, 0, ""}, {"KUERZEL", 'C', 10, 0, ""}},
              {{{"LISTE_ID", Usual(int64_t{501})}, {"KUERZEL", Usual("EV")}},
               {{"LISTE_ID", Usual(int64_t{502})}, {"KUERZEL", Usual("eth")}}},
              {{"Liste_ID", "LISTE_ID"}});
  }

  // The school before the import: classes 5a (id 100) and 6b (id 200), pupils 1001 and 1002 in 5a and
  // 2001 in 6b, each with grades and a form id, and one verbal text per pupil.
  void writeSchool() {
    {
      DBKLASSEN_VO k(Usual(data("Klassen.dbf")));
      ASSERT_TRUE(k.USED());
      for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{{100, "5a"}, {200, "6b"}}) {
        ASSERT_TRUE(k.APPEND());
        k.ID_KLASSE(id);
        k.KLASSE(name);
        k.ART("2");
        k.ID_FORM(77);
        k.KUERZEL1("Alt");
      }
      k.CLOSE();
    }
    DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
    ASSERT_TRUE(s.USED());
    for (const auto& [code, cls, name] : std::vector<std::tuple<std::string, int, std::string>>{
             {"1001", 100, "Alt"}, {"1002", 100, "Bleibt"}, {"2001", 200, "Weg"}}) {
      ASSERT_TRUE(s.APPEND());
      s.BARCODE(code);
      s.ID_KLASSE(cls);
      s.ZUNAME_S(name);
      s.VORNAME_S("Vor" + code);
      s.ID_FORM(40 + cls / 100);
      ASSERT_TRUE(s.FIELDPUT("NOTE01", Usual("2")));
      ASSERT_TRUE(s.FIELDPUT("NOTE02", Usual(code.substr(3))));
    }
    s.CLOSE();
    DBGESAMTVERBAL_VO v(Usual(data("Verbal.dbf")));
    ASSERT_TRUE(v.USED());
    for (const char* code : {"1001", "1002", "2001"}) {
      ASSERT_TRUE(v.APPEND());
      v.BARCODE(code);
      v.ID_FACH(1);
      v.INHALT(std::string("{\\rtf1 Text ") + code + "}");
    }
    v.CLOSE();
  }

  // The subject canon of the data folder: ids and names.
  void writeCanon(const std::vector<std::pair<int, std::string>>& subjects) {
    DBFAECHERKANON_VO canon(Usual(data("FaecherKanon.dbf")), Usual(false));
    ASSERT_TRUE(canon.USED());
    for (const auto& [id, name] : subjects) {
      ASSERT_TRUE(canon.APPEND());
      canon.ID_FACH(id);
      canon.BEZEICH(name);
    }
    canon.CLOSE();
  }

  // The school as before the import again (tables of an earlier case removed).
  void resetSchool() {
    platform::DBSERVER::closeAll();
    for (const char* t : {"Schueler.dbf", "Schueler.cdx", "Klassen.dbf", "Klassen.cdx", "Verbal.dbf", "Verbal.fpt",
                          "Verbal.cdx", "Lehrer_Mail.dbf", "Lehrer_Mail.cdx"})
      fs::remove(data(t));
    FILECHECK();
    writeSchool();
    forgetSavedTablesForTesting();
  }

  // The administration program's tables in folder: pupils, classes, teachers (with memo file) and
  // addresses, each with extra fields the import does not know and with an index.
  static void writeAdministration(const std::string& folder, const std::vector<AdminPupil>& pupils,
                                  const std::vector<AdminClass>& classes, const std::string& pupilFile = "BESTAND.dbf") {
    std::vector<std::map<std::string, Usual>> rows;
    for (const AdminPupil& p : pupils)
      rows.push_back({{"BARCODE", Usual(p.barcode)}, {"KLASSE", Usual(p.klasse)}, {"ID_KLASSE", Usual(p.classId)},
                      {"ZUNAME_S", Usual(p.surname)}, {"VORNAME_S", Usual(p.first)},
                      {"GESCHLECHT", Usual(p.geschlecht)}, {"Sex", Usual(int64_t{p.sex})},
                      {"RELUNTER", Usual(p.relunter)}, {"RELUNT_ID", Usual(p.reluntId)},
                      {"SPRACHE1", Usual(p.sprache1)}, {"PROFIL_ID", Usual(p.profilId)},
                      {"PROFGMSID", Usual(int64_t{601})}, {"DATEI", Usual(p.datei)},
                      {"GEB_DATUM", Usual(Date::fromYmd(2014, 3, 9))}, {"STRASSE", Usual("Hauptstr. 1")}});
    // The administration program keeps a memo with its pupil table; its export table has none.
    const bool memo = platform::sameFileName(pupilFile, "BESTAND.dbf");
    if (memo)
      for (auto& r : rows) r["NOTIZ"] = Usual("Notiz des Sekretariats");
    platform::DbStruct fields = {
        {"BARCODE", 'C', 8, 0, ""},   {"KLASSE", 'C', 14, 0, ""},    {"KL_NR", 'N', 2, 0, ""},
        {"ZUNAME_S", 'C', 40, 0, ""}, {"VORNAME_S", 'C', 40, 0, ""}, {"GESCHLECHT", 'C', 1, 0, ""},
        {"Sex", 'N', 1, 0, ""},       {"GEB_DATUM", 'D', 8, 0, ""},  {"ID_KLASSE", 'N', 16, 0, ""},
        {"RELUNTER", 'C', 8, 0, ""},  {"SPRACHE1", 'C', 20, 0, ""},  {"RELUNT_ID", 'N', 8, 0, ""},
        {"PROFGMSID", 'N', 8, 0, ""}, {"PROFIL_ID", 'N', 8, 0, ""},  {"DATEI", 'C', 1, 0, ""},
        {"STRASSE", 'C', 40, 0, ""}};
    if (memo) fields.push_back({"NOTIZ", 'M', 10, 0, ""});
    makeTable(folder + pupilFile, fields, rows, {{"BARCODE", "BARCODE"}});
    rows.clear();
    for (const AdminClass& c : classes)
      rows.push_back({{"ID_KLASSE", Usual(c.id)}, {"KLASSE", Usual(c.name)}, {"ES_KLASSE", Usual(c.name)},
                      {"ART", Usual(c.art)}, {"LEHRER1_ID", Usual(c.teacher)}, {"STUFE", Usual(int64_t{5})},
                      {"VM_RAUM", Usual("R12")}});
    makeTable(folder + "Klassen.dbf",
              {{"ID_KLASSE", 'N', 16, 0, ""}, {"KLASSE", 'C', 14, 0, ""}, {"ES_KLASSE", 'C', 14, 0, ""},
               {"STUFE", 'N', 2, 0, ""}, {"ART", 'C', 1, 0, ""}, {"LEHRER1_ID", 'N', 16, 0, ""},
               {"VM_RAUM", 'C', 10, 0, ""}},
              rows, {{"ID_KLASSE", "ID_KLASSE"}});
    platform::DbStruct teacherFields = {{"LEHRER_ID", 'N', 16, 0, ""}, {"VORNAME", 'C', 30, 0, ""},
                                        {"ZUNAME", 'C', 30, 0, ""},    {"KUERZEL", 'C', 10, 0, ""},
                                        {"ADRESSE_ID", 'N', 16, 0, ""}};
    std::vector<std::map<std::string, Usual>> teachers = {
        {{"LEHRER_ID", Usual(int64_t{7})}, {"VORNAME", Usual("Max")}, {"ZUNAME", Usual("Muster")},
         {"KUERZEL", Usual("MU")}, {"ADRESSE_ID", Usual(int64_t{70})}},
        {{"LEHRER_ID", Usual(int64_t{8})}, {"VORNAME", Usual("Özlem")}, {"ZUNAME", Usual("Yilmaz  ")},
         {"KUERZEL", Usual("YI")}, {"ADRESSE_ID", Usual(int64_t{80})}}};
    if (memo) {
      teacherFields.push_back({"BEMERKUNG", 'M', 10, 0, ""});
      teachers[0]["BEMERKUNG"] = Usual("Fachleitung Mathematik");
    }
    makeTable(folder + "Lehrer.dbf", teacherFields, teachers, {{"LEHRER_ID", "LEHRER_ID"}});
    makeTable(folder + "Adressen.dbf",
              {{"ADRESSE_ID", 'N', 16, 0, ""}, {"EMAIL", 'C', 100, 0, ""}, {"ORT", 'C', 30, 0, ""}},
              {{{"ADRESSE_ID", Usual(int64_t{70})}, {"EMAIL", Usual("max.muster@schule.de")}, {"ORT", Usual("Ulm")}}},
              {{"Adresse_ID", "ADRESSE_ID"}});
  }

  // The usual delivery: 1001 stays (surname changed), 1002 stays, 2001 is no longer delivered, 3001 is
  // new in the new class 7c (id 300, teacher 7); class 5a's teacher is 8, 6b's is unknown (99).
  static std::vector<AdminPupil> usualPupils() {
    return {{"1001", 100, "5a", "Neu", "Anna", "", 1},
            {"1002", 100, "5a", "Bleibt", "Ben", "m", 0},
            {"3001", 300, "7c", "Neuling", "Cem", "", 0}};
  }
  static std::vector<AdminClass> usualClasses() {
    return {{100, "5a", "2", 8}, {200, "6b", "2", 99}, {300, "7c", "3", 7}};
  }

  // "VELMARK.INI" of this computer and user naming folder as the data folder.
  void pointSettingsAt(const std::string& folder) {
    const fs::path dir = appData_ / "Halvoris" / "XQ" / "001" /
                         ("User_" + platform::computerName() + "_" + platform::userName() + "_01");
    fs::create_directories(dir);
    ASSERT_TRUE(iniWriteString((dir / "VELMARK.INI").string(), "Setup", "Datenverzeichnis", folder));
  }

  // Every live record of a table, non-empty fields only (trimmed).
  static std::vector<Row> rows(const std::string& path) {
    std::vector<Row> out;
    DBSERVER t(path, true, true);
    if (!t.USED()) return out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      if (t.DELETED()) continue;
      Row r;
      for (int i = 1; i <= t.FCOUNT(); ++i) {
        const Usual v = t.FIELDGET(i);
        std::string text;
        if (v.isString()) text = platform::ALLTRIM(v.asString());
        else if (v.isDate()) text = v.asDate().isEmpty() ? "" : std::to_string(v.asDate().year()) + "-" +
                                        std::to_string(v.asDate().month()) + "-" + std::to_string(v.asDate().day());
        else if (v.isLogic()) text = v.asLogic() ? "T" : "";
        else if (v.isNumber()) text = v.asFloat() == 0 ? "" : std::to_string(static_cast<int64_t>(v.asFloat()));
        if (!text.empty()) r[t.FIELDNAME(i)] = text;
      }
      out.push_back(r);
    }
    return out;
  }
  // One field of every live record, in record order.
  static std::vector<std::string> column(const std::string& path, const std::string& field) {
    std::vector<std::string> out;
    for (const Row& r : rows(path)) out.push_back(r.count(field) ? r.at(field) : "");
    return out;
  }

  // The bytes of every file of the data folder's live tables (name → hash).
  std::map<std::string, std::string> liveTables() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(data_)) {
      const std::string name = platform::UPPER(e.path().filename().string());
      for (const char* stem : {"SCHUELER.", "KLASSEN.", "LEHRER_MAIL.", "VERBAL."})
        if (name.rfind(stem, 0) == 0) out[e.path().filename().string()] = hashOf(e.path());
    }
    return out;
  }
  // Every file below folder (relative name → hash).
  static std::map<std::string, std::string> tree(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = hashOf(e.path());
    return out;
  }
  static std::string hashOf(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return "?";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
  }

  std::string admin_;
  fs::path appData_;
};

// The fixture's school (its folder but the trials' "versuche") copied to dir, afresh.
// The dated safety copy "<dated>.dbf/.fpt/.cdx" of the text table in data after a kill: "" when all
// three are there with the bytes of the school's files before the run (in before), or none of them is
// and whole is false; else what is wrong.
inline std::string textsSafetyCopy(const fs::path& data, const fs::path& before, const std::string& dated, bool whole) {
  int copies = 0;
  std::string wrong;
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    const fs::path copy = data / (dated + ext);
    if (!fs::exists(copy)) continue;
    ++copies;
    if (readFile(copy) != readFile(before / (std::string("Verbal") + ext))) wrong += std::string(" ") + ext + " differs;";
  }
  if (copies != 0 && copies != 3) wrong += " " + std::to_string(copies) + " of its three files;";
  if (whole && copies == 0) wrong += " missing;";
  return wrong;
}

inline void copySchool(const fs::path& school, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(school))
    if (e.path().filename() != "versuche") fs::copy(e.path(), dir / e.path().filename(), fs::copy_options::recursive);
}

// The globals for a copy of the fixture's school in dir, as a kill trial's worker and its next start
// need them: the path keys, the data folder, the AppData folder, the core's and the folder's commands.
inline void useSchoolCopy(const fs::path& dir, bool admin) {
  AXITGLOBAL();
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const std::string base = (dir / "").string();
  SETGLOBAL(key::CINIPFAD, base);
  SETGLOBAL(key::CDATPFAD, base + "MRVDaten/");
  SETGLOBAL(key::CPRGPFAD, base);
  SETGLOBAL(key::CFORMPFAD, base + "Formulare/");
  SETGLOBAL(key::CREPPFAD, base + "Report/");
  SETGLOBAL(key::ADMIN, admin);
  setDataFolder(base + "MRVDaten/");
  platform::setSpecialFolder(35, dir / "AppData");
  forgetSavedTablesForTesting();
  CommandRegistry::instance().clear();
  registerCoreCommands(CommandRegistry::instance());
  registerExchangeCommands();
}

}  // namespace mv::testing
