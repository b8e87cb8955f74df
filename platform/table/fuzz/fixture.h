// The fixture files of the index and memo fuzz targets, made once per process: a pupil-shaped table
// of 40 records with memos and its production index (German key order), kept as bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/table/fuzz/fuzz_support.h"
#include "platform/table/table_settings.h"

namespace mv::platform::fuzz {

struct Fixture {
  std::string dbf, fpt, cdx;
};

inline const Fixture& fixture() {
  static const Fixture f = [] {
    quietHandler();
    setKeyCollation(CdxCollation::German);
    const std::string dir = pathOf("fixture");
    std::filesystem::create_directories(dir);
    const std::string table = dir + "/t.dbf";
    DBSERVER::DBCREATE(table, fixtureStruct());
    {
      DBSERVER db(table, false);
      fillFixture(db, 40);
      createOrders(db);
      db.CLOSE();
    }
    Fixture out{readFile(table), readFile(dir + "/t.fpt"), readFile(dir + "/t.cdx")};
    std::filesystem::remove_all(dir);
    return out;
  }();
  return f;
}

// With MV_TABLE_FUZZ_SEEDS=<dir> set, writes seed as <dir>/<name> (how the seeds in the tree were made).
inline void writeSeed(const std::string& name, const std::string& seed) {
  const char* dir = std::getenv("MV_TABLE_FUZZ_SEEDS");
  if (!dir || !*dir) return;
  std::filesystem::create_directories(dir);
  std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << seed;
}

// Writes the table's files for one input and runs the work on them, shared when the input says so.
inline void runOn(const std::string& dbf, const std::string& fpt, const std::string* cdx, uint8_t choice) {
  auto put = [](const std::string& name, const std::string& bytes) {
    writeFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  put("t.dbf", dbf);
  put("t.fpt", fpt);
  if (cdx) put("t.cdx", *cdx);
  else std::filesystem::remove(pathOf("t.cdx"));
  {
    DBSERVER db(pathOf("t.dbf"), (choice & 8) != 0);
    if (db.USED()) exercise(db, choice);
  }
  DBSERVER::closeAll();
}

}  // namespace mv::platform::fuzz
