// Fuzz target for what the master-data import reads from outside: a delivery of the family's
// administration program (its pupil table "BESTAND.dbf" with "Bestand.fpt", or "XQTRANS.dbf" of its
// export archive, "Klassen.dbf", "Lehrer.dbf" with "Lehrer.fpt", "Adressen.dbf", each with its ".cdx"), any
// bytes in any of them. Each table is read as the import reads a delivery: opened shared and read-only,
// asked for the fields the import reads by name, walked in natural order and in each of its orders with
// every field read (memos included), and sought by a barcode. Besides "no crash" it checks what the
// import promises of a delivery: it is only read, so every delivered file keeps its bytes.
//
// The input is a list of files, each: one byte (which file, modulo the number of names), two bytes of
// length (little-endian), then that many bytes; a name given twice keeps the last. With
// MV_IMPORT_FUZZ_SEEDS=<dir> set, the start writes the seeds (a whole delivery and an export delivery,
// made with the table engine) into <dir>.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/school_files.h"
#include "platform/table/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using namespace mv::platform;
using namespace mv::platform::fuzz;

std::string withExtension(std::string_view table, const char* extension) {
  const std::string name(table);
  return name.substr(0, name.rfind('.')) + extension;
}

// The delivered tables and the fields the import reads from each by name.
struct Delivered {
  std::string table;
  std::vector<std::string> fields;
};

const std::vector<Delivered>& deliveredTables() {
  static const std::vector<Delivered> tables = {
      {std::string(mv::adminPupilTable()), {"BARCODE", "ID_KLASSE", "DATEI"}},
      {std::string(mv::adminExportTable()), {"BARCODE", "ID_KLASSE", "DATEI"}},
      {std::string(mv::classTable()), {"ID_KLASSE", "KLASSE", "ART", "LEHRER1_ID"}},
      {std::string(mv::teacherTable()), {"LEHRER_ID", "VORNAME", "ZUNAME"}},
      {std::string(mv::addressTable()), {"ADRESSE_ID", "EMAIL"}}};
  return tables;
}

// Every file name a delivery may hold: each table, its index, the two memo files.
const std::vector<std::string>& fileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Delivered& d : deliveredTables()) {
      out.push_back(d.table);
      out.push_back(withExtension(d.table, ".cdx"));
    }
    out.emplace_back(mv::adminPupilMemo());
    out.push_back(withExtension(mv::teacherTable(), ".fpt"));
    return out;
  }();
  return names;
}

std::map<std::string, std::string> parse(const uint8_t* data, size_t size) {
  std::map<std::string, std::string> files;
  size_t at = 0;
  while (at + 3 <= size) {
    const std::string& name = fileNames()[data[at] % fileNames().size()];
    const size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    const size_t take = std::min(length, size - at);
    files[name] = std::string(reinterpret_cast<const char*>(data + at), take);
    at += take;
  }
  return files;
}

std::string serialise(const std::map<std::string, std::string>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) {
    size_t index = 0;
    while (fileNames()[index] != name) ++index;
    for (size_t at = 0; at <= bytes.size(); at += 0xFFFF) {
      const size_t take = std::min<size_t>(0xFFFF, bytes.size() - at);
      out += static_cast<char>(index);
      out += static_cast<char>(take & 0xFF);
      out += static_cast<char>(take >> 8);
      out += bytes.substr(at, take);
      if (take < 0xFFFF) break;
    }
  }
  return out;
}

// The import's reading of one delivered table.
void readAsTheImportDoes(const Delivered& d) {
  DBSERVER t(pathOf(d.table), true, true);
  if (!t.USED()) return;
  for (const std::string& f : d.fields) t.FIELDPOS(f);
  walk(t);
  const int orders = t.ORDCOUNT();
  for (int o = 1; o <= orders && o <= 8; ++o) {
    if (!t.SETORDER(o)) continue;
    walk(t);
    t.SEEK(Usual(std::string("12345678")));
    t.SEEK(Usual(int64_t{7}));
  }
}

// A delivery as the administration program writes one (a few pupils, classes, teachers, addresses),
// every table with its production index and the memo files.
void writeSeeds(const char* dir) {
  quietHandler();
  const std::string folder = pathOf("seed");
  fs::create_directories(folder);
  auto make = [&](std::string_view table, const DbStruct& layout, const char* order, const char* key,
                  const std::function<void(DBSERVER&, int)>& fill) {
    const std::string path = folder + "/" + std::string(table);
    DBSERVER::DBCREATE(path, layout);
    DBSERVER db(path, false);
    for (int i = 0; i < 6; ++i) {
      db.APPEND();
      fill(db, i);
    }
    db.COMMIT();
    db.ORDCREATE("", order, key);
    db.CLOSE();
  };
  auto pupils = [](DBSERVER& db, int i) {
    static const char* names[] = {"Müller", "Özdemir", "Übel", "Strauß", "Adler", "Zander"};
    db.FIELDPUT("BARCODE", std::to_string(12345670 + i));
    db.FIELDPUT("ID_KLASSE", int64_t{1 + i % 3});
    db.FIELDPUT("DATEI", std::string("S") + std::to_string(i));
    db.FIELDPUT("ZUNAME", names[i]);
    db.FIELDPUT("GEBURTSTAG", Date::fromYmd(2014 + i % 3, 1 + i, 3 + i));
    db.FIELDPUT("BEMERKUNG", std::string(static_cast<size_t>(20 + 40 * i), 'a'));
  };
  const DbStruct pupilLayout = {{"BARCODE", 'C', 8, 0},  {"ID_KLASSE", 'N', 8, 0}, {"DATEI", 'C', 8, 0},
                                {"ZUNAME", 'C', 30, 0}, {"GEBURTSTAG", 'D', 8, 0}, {"BEMERKUNG", 'M', 10, 0}};
  make(mv::adminPupilTable(), pupilLayout, "BARCODE", "BARCODE", pupils);
  // The export carries no memo file.
  DbStruct exportLayout = pupilLayout;
  exportLayout.pop_back();
  make(mv::adminExportTable(), exportLayout, "BARCODE", "BARCODE", [&](DBSERVER& db, int i) {
    db.FIELDPUT("BARCODE", std::to_string(12345670 + i));
    db.FIELDPUT("ID_KLASSE", int64_t{1 + i % 3});
    db.FIELDPUT("DATEI", std::string("S") + std::to_string(i));
  });
  make(mv::classTable(), {{"ID_KLASSE", 'N', 8, 0}, {"KLASSE", 'C', 14, 0}, {"ART", 'N', 2, 0}, {"LEHRER1_ID", 'N', 8, 0}},
       "KLASSE", "upper(KLASSE)", [](DBSERVER& db, int i) {
         db.FIELDPUT("ID_KLASSE", int64_t{1 + i});
         db.FIELDPUT("KLASSE", std::to_string(1 + i % 4) + "a");
         db.FIELDPUT("ART", int64_t{i % 2});
         db.FIELDPUT("LEHRER1_ID", int64_t{10 + i});
       });
  make(mv::teacherTable(),
       {{"LEHRER_ID", 'N', 8, 0}, {"VORNAME", 'C', 30, 0}, {"ZUNAME", 'C', 30, 0}, {"NOTIZ", 'M', 10, 0}}, "NAME",
       "upper(ZUNAME)+VORNAME", [](DBSERVER& db, int i) {
         db.FIELDPUT("LEHRER_ID", int64_t{10 + i});
         db.FIELDPUT("VORNAME", std::string("Anna"));
         db.FIELDPUT("ZUNAME", std::string("Sommer") + std::to_string(i));
         db.FIELDPUT("NOTIZ", std::string("Klassenleitung"));
       });
  make(mv::addressTable(), {{"ADRESSE_ID", 'N', 8, 0}, {"EMAIL", 'C', 60, 0}}, "ADRESSE", "ADRESSE_ID",
       [](DBSERVER& db, int i) {
         db.FIELDPUT("ADRESSE_ID", int64_t{10 + i});
         db.FIELDPUT("EMAIL", "sommer" + std::to_string(i) + "@schule.example");
       });
  std::map<std::string, std::string> whole, exported;
  for (const std::string& name : fileNames()) {
    const std::string bytes = readFile(folder + "/" + name);
    if (bytes.empty()) continue;
    const bool exportFile = name.rfind(withExtension(mv::adminExportTable(), ""), 0) == 0;
    const bool adminFile = name.rfind(withExtension(mv::adminPupilTable(), ""), 0) == 0 ||
                           name.rfind(withExtension(mv::adminPupilMemo(), ""), 0) == 0;
    if (!exportFile) whole[name] = bytes;
    if (!adminFile) exported[name] = bytes;
  }
  fs::create_directories(dir);
  std::ofstream(std::string(dir) + "/delivery", std::ios::binary) << serialise(whole);
  std::ofstream(std::string(dir) + "/export", std::ios::binary) << serialise(exported);
  fs::remove_all(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quietHandler();
  if (const char* dir = std::getenv("MV_IMPORT_FUZZ_SEEDS"); dir && *dir) writeSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  removeAll();
  const std::map<std::string, std::string> files = parse(data, size);
  for (const auto& [name, bytes] : files) writeFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  for (const Delivered& d : deliveredTables())
    if (files.count(d.table)) readAsTheImportDoes(d);
  // The delivery is only read.
  for (const auto& [name, bytes] : files)
    if (readFile(pathOf(name)) != bytes) std::abort();
  return 0;
}
