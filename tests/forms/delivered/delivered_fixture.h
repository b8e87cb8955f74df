// Fixture of the tests of the delivered report-card forms: the print engine's school tree with the
// delivered forms folder copied in, the delivered canon in "FaecherKanon.dbf", the delivered catalogue
// in "Formulare.dbf", and helpers for a test class of any track and level with its pupils.
#pragma once

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/lookups_classes.h"
#include "tests/printengine/engine_fixture.h"

namespace mv::testing {

inline const std::string kDelivered = MEROVISTA_SOURCE_DIR "/forms/delivered/";

// One line of a delivered table: field name → value as written.
using TsvRow = std::map<std::string, std::string>;

// The rows of a delivered table text (first line the field names, tab-separated).
inline std::vector<TsvRow> readTsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::vector<TsvRow> rows;
  std::vector<std::string> names;
  std::string line;
  auto split = [](const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, '\t')) parts.push_back(part);
    if (!text.empty() && text.back() == '\t') parts.emplace_back();
    return parts;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (names.empty()) {
      names = split(line);
      continue;
    }
    if (line.empty()) continue;
    const std::vector<std::string> values = split(line);
    EXPECT_EQ(values.size(), names.size()) << path << ": " << line;
    TsvRow row;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) row[names[i]] = values[i];
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<TsvRow> deliveredCatalogue() { return readTsv(kDelivered + "tables/Formulare/Neu_Formulare.tsv"); }
inline std::vector<TsvRow> deliveredCanon() { return readTsv(kDelivered + "tables/MRVDaten/Neu_FaecherKanon.tsv"); }
inline int64_t num(const TsvRow& row, const char* field) { return std::stoll(row.at(field)); }

// The canon rows of a track and level, in FACH_NR order as delivered.
inline std::vector<TsvRow> canonOf(int64_t track, int64_t level) {
  std::vector<TsvRow> out;
  for (const TsvRow& r : deliveredCanon())
    if (num(r, "ID_BILD") == track && num(r, "STUFE") == level) out.push_back(r);
  return out;
}

// The school-type code of a track of GETBILDUNGSGAENGE ("" for an unknown track).
inline std::string schoolTypeOf(int64_t track) {
  for (const Bildungsgang& b : GETBILDUNGSGAENGE())
    if (b.id == track) return b.schoolType;
  return "";
}

class DeliveredForms : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    schoolSettings(schoolIniFile());
    copyDeliveredForms();
    tsvTable("DBFAECHERKANON", data("FaecherKanon.dbf"), deliveredCanon());
    tsvTable("DBFORMULARE", formsTablePath(), deliveredCatalogue());
  }

  // The delivered forms folder copied into the school's forms folder, as the installation does. The
  // crest is delivered on its own; where this tree holds none yet, a plain crest stands in for it.
  void copyDeliveredForms() {
    namespace fs = std::filesystem;
    const fs::path target = dir("001/Formulare");
    for (const fs::directory_entry& e : fs::directory_iterator(kDelivered + "Formulare")) {
      std::error_code ec;
      fs::copy_file(e.path(), target / e.path().filename(), fs::copy_options::overwrite_existing, ec);
      ASSERT_FALSE(ec) << e.path();
    }
    if (!fs::exists(target / "WappenCL3.jpg")) {
      QImage crest(120, 144, QImage::Format_RGB32);
      crest.fill(QColor(200, 0, 0));
      ASSERT_TRUE(crest.save(QString::fromStdString((target / "WappenCL3.jpg").string()), "JPG"));
    }
  }

  // A declared table at path with the rows of a delivered table, each value converted by the type of
  // its field.
  void tsvTable(const char* cls, const std::string& path, const std::vector<TsvRow>& rows) {
    declared(cls, path, {});
    std::map<std::string, platform::FieldStruct> fields;
    {
      platform::DBSERVER t(path, true, true);
      for (const platform::FieldStruct& f : t.DBSTRUCT()) fields[platform::UPPER(f.name)] = f;
    }
    std::vector<Row> out;
    for (const TsvRow& r : rows) {
      Row row;
      for (const auto& [name, value] : r) {
        auto f = fields.find(platform::UPPER(name));
        ASSERT_NE(f, fields.end()) << name << " is no field of " << path;
        switch (f->second.type) {
          case 'N':
            if (value.empty()) continue;
            row.emplace_back(name, f->second.decimals > 0 ? Usual(std::stod(value)) : Usual(int64_t(std::stoll(value))));
            break;
          case 'L': row.emplace_back(name, Usual(value == "T")); break;
          case 'D':
            if (value.size() == 8)
              row.emplace_back(name, Usual(ymd(std::stoi(value.substr(0, 4)), std::stoi(value.substr(4, 2)),
                                               std::stoi(value.substr(6, 2)))));
            break;
          default: row.emplace_back(name, Usual(value));
        }
      }
      out.push_back(row);
    }
    append(path, out);
  }

  // A test class of the track: id, name, level; class teacher "Lämpel", grades centred or not, crest.
  struct TestClass {
    int64_t id;
    std::string name;
    int64_t level;
    int64_t track;
    bool centred = true;
    bool crest = false;
  };
  void testClasses(const std::vector<TestClass>& list) {
    std::vector<Row> rows;
    for (const TestClass& k : list)
      rows.push_back({{"ID_KLASSE", Usual(k.id)}, {"KLASSE", Usual(k.name)}, {"STUFE", Usual(k.level)},
                      {"ID_BILD", Usual(k.track)}, {"ART", Usual(schoolTypeOf(k.track))},
                      {"KUERZEL1", Usual("Lämpel")}, {"ZENTRIERT", Usual(k.centred)}, {"WAPPEN", Usual(k.crest)},
                      {"NOTENTYP", Usual("Ganze Noten")}, {"Z_DATUM", Usual(ymd(2024, 7, 24))}});
    declared("DBKLASSEN", klassen(), rows);
  }
};

}  // namespace mv::testing
