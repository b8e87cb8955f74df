// Fixture of the print-table tests: the school tree of the look-up tests (data folder, settings file,
// deleted records hidden, tables shared), every box answered from the test's script, and a small
// school: the class table, the grade words, the active report period, helpers for canon, pupils and
// verbal texts, and readers for the tables and settings files the print tables write.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/testing.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "datacheck/deletion_list.h"
#include "printing/print_fill.h"
#include "printing/print_table.h"
#include "tests/data/lookup_fixture.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

// One canon subject of the fixture's track 590, level 7 unless given.
struct Subject {
  int64_t id;
  const char* kurz;
  const char* typ;
  const char* name;
  int64_t noteNr;
  int64_t track = 590;
  int64_t level = 7;
};

// One field as a test expects it.
struct Field {
  std::string name;
  char type;
  int length;
  int decimals;
  friend bool operator==(const Field&, const Field&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Field& f) {
  return out << f.name << " " << f.type << " " << f.length << "." << f.decimals;
}

// The expected fields with names as the table stores them (upper case).
inline std::vector<Field> upperNames(std::vector<Field> fields) {
  for (Field& f : fields) f.name = platform::UPPER(f.name);
  return fields;
}

class PrintTest : public LookupTree {
 protected:
  void SetUp() override {
    LookupTree::SetUp();
    boxes_.emplace();
    gradeWords();
  }
  void TearDown() override {
    boxes_.reset();
    LookupTree::TearDown();
  }

  platform::gui::testing::BoxScript& boxes() { return *boxes_; }

  std::string data(const std::string& name) const { return dir("001/MRVDaten") + name; }

  // The class table with these classes: {id, name, level, track, art, grade type}.
  struct Klasse {
    int64_t id;
    const char* name;
    int64_t level = 7;
    int64_t track = 590;
    const char* art = "3";
    const char* notentyp = "Ganze Noten";
  };
  void classes(const std::vector<Klasse>& list) {
    std::vector<Row> rows;
    for (const Klasse& k : list)
      rows.push_back({{"ID_KLASSE", Usual(k.id)}, {"KLASSE", Usual(k.name)}, {"STUFE", Usual(k.level)},
                      {"ID_BILD", Usual(k.track)}, {"ART", Usual(k.art)}, {"KUERZEL1", Usual("  Lämpel ")},
                      {"ZENTRIERT", Usual(true)}, {"WAPPEN", Usual(false)}, {"NOTENTYP", Usual(k.notentyp)},
                      {"Z_DATUM", Usual(ymd(2024, 7, 24))}});
    declared("DBKLASSEN", klassen(), rows);
  }
  void canon(const std::vector<Subject>& subjects) {
    std::vector<Row> rows;
    int64_t nr = 0;
    for (const Subject& s : subjects)
      rows.push_back({{"ID_FACH", Usual(s.id)}, {"FACH_NR", Usual(++nr)}, {"KURZ", Usual(s.kurz)},
                      {"TYP", Usual(s.typ)}, {"BEZEICH", Usual(s.name)}, {"NOTE_NR", Usual(s.noteNr)},
                      {"ID_BILD", Usual(s.track)}, {"STUFE", Usual(s.level)}});
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), rows);
  }
  // Grade words of the types G (whole grades), V (conduct) and I (information grades).
  void gradeWords() {
    std::vector<Row> rows;
    auto word = [&](int64_t nr, const char* note, const char* text, const char* type) {
      rows.push_back({{"NR", Usual(nr)}, {"NOTE", Usual(note)}, {"NOTENWORT", Usual(text)}, {"NOTENTYP", Usual(type)}});
    };
    word(1, "1", "sehr gut", "G");
    word(2, "2", "gut", "G");
    word(3, "3", "befriedigend", "G");
    word(1, "1", "vorbildlich", "V");
    word(2, "2", "lobenswert", "V");
    word(1, "1", "eins (I)", "I");
    word(2, "2", "zwei (I)", "I");
    declared("DBNOTENWORTE", data("NotenWorte.dbf"), rows);
  }
  void activePeriod() {
    declared("DBZEITABSCHNITT", file("001/Zeitabschnitt.dbf"),
             {{{"ABSCHNITT", Usual("2023/24 2. Halbjahr")}, {"AKTIV", Usual(true)}, {"Z_DATUM", Usual(ymd(2024, 7, 24))}}});
  }
  void pupils(const std::vector<Row>& rows) { declared("DBSCHUELER", schueler(), rows); }
  void texts(const std::vector<Row>& rows) { declared("DBGESAMTVERBAL", data("Verbal.dbf"), rows); }

  // The fields of a table as it stands on disk.
  static std::vector<Field> fieldsOf(const std::string& path) {
    std::vector<Field> fields;
    platform::DBSERVER t(path, true, true);
    for (const platform::FieldStruct& f : t.DBSTRUCT()) fields.push_back({f.name, f.type, f.length, f.decimals});
    return fields;
  }
  // Every record's value of a field, trimmed text, in record order.
  std::vector<std::string> texts(const std::string& path, const char* field) {
    std::vector<std::string> out;
    for (const Usual& v : column(path, field)) out.push_back(platform::ALLTRIM(platform::ASSTRING(v)));
    return out;
  }
  // The key=value lines of one section of a settings file, in file order.
  static std::vector<std::string> section(const std::string& path, const std::string& name) {
    std::vector<std::string> lines;
    std::string text = platform::cp1252ToUtf8(readFile(path)), line;
    bool inside = false;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\n') {
        if (text[i] != '\r') line += text[i];
        continue;
      }
      if (!line.empty() && line.front() == '[') {
        inside = line == "[" + name + "]";
      } else if (inside && !line.empty()) {
        lines.push_back(line);
      }
      line.clear();
    }
    return lines;
  }

  // The caption and text of the wait window while a fill runs (seen when it lets messages run).
  struct WaitSeen {
    std::string caption, text;
    bool cursor = false;
  };
  std::shared_ptr<WaitSeen> watchWaitWindow() {
    auto seen = std::make_shared<WaitSeen>();
    QTimer::singleShot(0, [seen] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        seen->caption = w->windowTitle().toStdString();
        for (QLabel* label : w->findChildren<QLabel*>()) seen->text = label->text().toStdString();
      }
      seen->cursor = QGuiApplication::overrideCursor() != nullptr;
    });
    return seen;
  }

  std::optional<platform::gui::testing::BoxScript> boxes_;
};

// The outside reader of dBASE files (python3-dbfread): the fields and records of a table as JSON lines.
inline std::string python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
inline bool haveDbfread() { return commandSucceeds(python() + " -c 'import dbfread'"); }
inline std::string dbfDump(const std::string& path) {
  std::string out;
  const std::string command =
      python() + " " + std::string(MEROVISTA_SOURCE_DIR) + "/tests/printing/dbf_dump.py '" + path + "'";
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The first columns of the print table, as the format fixes them.
inline const std::vector<Field> kPrintTableHead = {
    {"Barcode", 'C', 8, 0},     {"Zuname_s", 'C', 50, 0}, {"Vorname_s", 'C', 100, 0}, {"Geschlecht", 'C', 1, 0},
    {"Geb_Datum", 'D', 8, 0},   {"Geburtsort", 'C', 100, 0}, {"RelUnter", 'C', 20, 0}, {"Schnitt", 'N', 5, 2},
    {"Lob", 'L', 1, 0},         {"Preis", 'L', 1, 0},     {"Ethik", 'L', 1, 0},       {"Verhalten", 'C', 20, 0},
    {"Mitarbeit", 'C', 20, 0}};

// The texts of an array value ({} when it is not an array).
inline std::vector<std::string> strings(const platform::Usual& array) {
  std::vector<std::string> out;
  if (array.isArray())
    for (const Usual& v : *array.asArray()) out.push_back(platform::ASSTRING(v));
  return out;
}

}  // namespace mv::testing

