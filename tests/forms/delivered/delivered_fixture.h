// Fixture of the tests of the delivered report-card forms: the print engine's school tree with the
// delivered forms folder copied in, the delivered canon in "FaecherKanon.dbf", the delivered catalogue
// in "Formulare.dbf", and helpers for a test class of any track and level with its pupils.
#pragma once

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// The rows of a delivered table text (first line the field names, tab-separated), and what is wrong
// with the text: a missing file, a line whose count of values is not the count of fields.
struct ParsedTsv {
  std::vector<TsvRow> rows;
  std::vector<std::string> problems;
};
inline ParsedTsv parseTsv(const std::string& path) {
  ParsedTsv parsed;
  std::ifstream in(path, std::ios::binary);
  if (!in.good()) parsed.problems.push_back(path + " cannot be read");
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
    if (values.size() != names.size())
      parsed.problems.push_back(path + ": " + line + "\n" + std::to_string(values.size()) + " values for " +
                                std::to_string(names.size()) + " fields");
    TsvRow row;
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) row[names[i]] = values[i];
    parsed.rows.push_back(row);
  }
  return parsed;
}

// The rows of a delivered table text. The delivered tables do not change while the tests run and are
// read several times per case, so each is parsed once; what is wrong with one fails every read.
inline std::vector<TsvRow> readTsv(const std::string& path) {
  static std::map<std::string, ParsedTsv> parsed;
  auto [it, fresh] = parsed.try_emplace(path);
  if (fresh) it->second = parseTsv(path);
  for (const std::string& problem : it->second.problems) ADD_FAILURE() << problem;
  return it->second.rows;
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
  // its field. The delivered canon has some 800 rows, and appending them one by one with the index is
  // most of a case's set-up: the first test of the program builds each table, later ones get a copy of
  // the files it wrote (same class, file name and rows, so the same bytes).
  void tsvTable(const char* cls, const std::string& path, const std::vector<TsvRow>& rows) {
    namespace fs = std::filesystem;
    static std::map<std::string, std::map<std::string, std::string>> built;  // key → file name → bytes
    std::string key = std::string(cls) + '\n' + fs::path(path).filename().string();
    for (const TsvRow& r : rows)
      for (const auto& [name, value] : r) key += '\n' + name + '\t' + value;
    const fs::path folder = fs::path(path).parent_path();
    const std::string stem = platform::UPPER(fs::path(path).stem().string());
    // The table's files: the table, its index and memo, whatever their case.
    auto filesOfTable = [&] {
      std::vector<fs::path> out;
      for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (platform::UPPER(e.path().stem().string()) == stem) out.push_back(e.path());
      return out;
    };
    if (auto hit = built.find(key); hit != built.end()) {
      for (const fs::path& f : filesOfTable()) fs::remove(f);
      for (const auto& [name, bytes] : hit->second) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << (folder / name);
      }
      return;
    }
    buildTsvTable(cls, path, rows);
    if (::testing::Test::HasFatalFailure()) return;
    std::map<std::string, std::string>& files = built[key];
    for (const fs::path& f : filesOfTable()) {
      std::ifstream in(f, std::ios::binary);
      files[f.filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  void buildTsvTable(const char* cls, const std::string& path, const std::vector<TsvRow>& rows) {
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
