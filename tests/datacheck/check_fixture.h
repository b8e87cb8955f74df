// Fixture of the structure-check tests: a fresh school tree per test (installation root with school
// root, data, forms, wording and NKK folders), the settings store pointing at it, the runtime settings
// of start-up (tables shared, deleted records hidden), every box answered from the test's script, and
// helpers to write old tables, read tables back and take a picture of a folder's files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "datacheck/structure_check.h"
#include "platform/gui/testing.h"
#include "platform/table/dbserver.h"
#include "platform/table/file_io.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

namespace fs = std::filesystem;
using platform::DbStruct;
using platform::DBSERVER;
using platform::Symbol;
using platform::Usual;

// One record to write: values by field name, and whether it is marked as deleted.
struct TableRecord {
  std::map<std::string, Usual> values;
  bool deleted = false;
};
using Values = std::map<std::string, Usual>;

// The declared table classes the checks name.
inline const Symbol kKlassen("DBKLASSEN");
inline const Symbol kNoten("DBNOTEN");
inline const Symbol kVerbal("DBGESAMTVERBAL");

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = freshTestFolder("mvcheck_");
    for (const char* sub : {"001/MRVDaten", "001/Formulare", "001/Formulierungen", "001/NKK"})
      fs::create_directories(base_ / sub);
    SETGLOBAL(key::CINIPFAD, Usual(dir("001")));
    SETGLOBAL(key::CDATPFAD, Usual(dir("001/MRVDaten")));
    SETGLOBAL(key::CFORMPFAD, Usual(dir("001/Formulare")));
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    boxes_.emplace();
  }
  void TearDown() override {
    boxes_.reset();
    setUpgradeStepHook({});
    setCheckWindowHook({});
    AXITGLOBAL();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  platform::gui::testing::BoxScript& boxes() { return *boxes_; }

  std::string dir(const std::string& sub) const { return (base_ / sub / "").lexically_normal().string(); }
  std::string data(const std::string& file) const { return dir("001/MRVDaten") + file; }

  // A table of these fields with these records, written as another program version left it.
  static void makeTable(const std::string& path, const DbStruct& fields, const std::vector<TableRecord>& rows) {
    ASSERT_TRUE(DBSERVER::DBCREATE(path, fields)) << path;
    DBSERVER t(path, false, false);
    ASSERT_TRUE(t.USED());
    for (const TableRecord& r : rows) {
      ASSERT_TRUE(t.APPEND());
      for (const auto& [name, value] : r.values) ASSERT_TRUE(t.FIELDPUT(name, value)) << name;
      if (r.deleted) {
        ASSERT_TRUE(t.DELETE());
      }
    }
    ASSERT_TRUE(t.CLOSE());
  }

  // Every record that is not marked as deleted, in natural order: field name → value.
  static std::vector<Values> readLive(const std::string& path) {
    std::vector<Values> out;
    DBSERVER t(path, true, true);
    EXPECT_TRUE(t.USED()) << path;
    if (!t.USED()) return out;
    t.SETORDER(0);
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      if (t.DELETED()) continue;
      Values v;
      for (int i = 1; i <= t.FCOUNT(); ++i) v[t.FIELDNAME(i)] = t.FIELDGET(i);
      out.push_back(std::move(v));
    }
    return out;
  }

  static DbStruct structOf(const std::string& path) {
    DBSERVER t(path, true, true);
    return t.USED() ? t.DBSTRUCT() : DbStruct{};
  }

  // The stored orders of a compound index file by name, "" when the file does not read.
  static std::map<std::string, StoredOrder> ordersOf(const std::string& bagPath) {
    std::map<std::string, StoredOrder> out;
    auto names = engineOrderPort().orderNames(bagPath);
    if (!names) return out;
    for (const std::string& n : *names) {
      auto o = engineOrderPort().orderInfo(bagPath, n);
      if (o) out[n] = *o;
    }
    return out;
  }

  // The declared orders of a class as the index file must hold them.
  static std::map<std::string, IndexDecl> declaredOrders(Symbol cls) {
    std::map<std::string, IndexDecl> out;
    for (const IndexDecl& d : flattenIndexList(findTableClass(cls)->info->indexList())) out[storedOrderName(d.tag)] = d;
    return out;
  }

  static void expectOrdersAsDeclared(const std::string& bagPath, Symbol cls) {
    auto stored = ordersOf(bagPath);
    auto declared = declaredOrders(cls);
    ASSERT_EQ(stored.size(), declared.size()) << bagPath;
    for (const auto& [name, d] : declared) {
      ASSERT_TRUE(stored.count(name)) << name;
      EXPECT_EQ(stored[name].key, d.key) << name;
      EXPECT_EQ(stored[name].forCond, d.forCond) << name;
      EXPECT_EQ(stored[name].unique, d.unique) << name;
      EXPECT_EQ(stored[name].descending, d.descending) << name;
    }
  }

  // The files below folder with their bytes; the date of last change in each table header (bytes 1 to
  // 3) is left out, since closing a table writes it.
  static std::map<std::string, std::string> picture(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string bytes = ss.str();
      std::string ext = e.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".dbf" && bytes.size() > 4) bytes.replace(1, 3, "\0\0\0");
      out[fs::relative(e.path(), folder).string()] = bytes;
    }
    return out;
  }

  // The files that differ between two pictures (changed, added or removed), by name.
  static std::vector<std::string> differing(const std::map<std::string, std::string>& a,
                                            const std::map<std::string, std::string>& b) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : a)
      if (auto at = b.find(name); at == b.end() || at->second != bytes) out.push_back(name);
    for (const auto& [name, bytes] : b)
      if (!a.count(name)) out.push_back(name);
    return out;
  }

  static std::vector<std::string> fixedFiles() {
    std::vector<std::string> out;
    Usual list = GETGLOBAL(key::FIXEDFILES);
    for (size_t i = 1; list.isArray() && i <= list.arrayLength(); ++i) out.push_back(list.arrayGet(i).asString());
    return out;
  }

  fs::path base_;
  std::optional<platform::gui::testing::BoxScript> boxes_;
};

}  // namespace mv::testing
