// Fixture of the look-up tests: the school tree of the declaration tests plus helpers that write small
// tables with our table engine (declared tables from their declaration, other tables from a field
// list with one order), settings-file keys, and deleted records hidden as at start-up.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/order_port.h"
#include "data_fixture.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"

namespace mv::testing {

using platform::Date;
using platform::Symbol;
using platform::Usual;

// One record: field name → value; the name "*" with true marks the record deleted.
using Row = std::vector<std::pair<std::string, Usual>>;

class LookupTree : public SchoolTree {
 protected:
  void SetUp() override {
    SchoolTree::SetUp();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
  }

  // Creates the declared table of class cls at path (with its own index) and appends rows.
  void declared(const char* cls, const std::string& path, const std::vector<Row>& rows) {
    const TableClassEntry* e = findTableClass(Symbol(cls));
    ASSERT_NE(e, nullptr) << cls;
    ASSERT_TRUE(createDeclaredTable(*e->info, path)) << path;
    append(path, rows);
  }
  // Creates a plain table with the fields and, when orderName is given, one order in its own index.
  void plain(const std::string& path, const platform::DbStruct& fields, const std::vector<Row>& rows,
             const char* orderName = nullptr, const char* orderKey = nullptr) {
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(path, fields));
    append(path, rows);
    if (orderName) {
      platform::DBSERVER t(path, false);
      ASSERT_TRUE(t.ORDCREATE("", orderName, orderKey));
    }
  }
  void append(const std::string& path, const std::vector<Row>& rows) {
    platform::DBSERVER t(path, false);
    ASSERT_TRUE(t.USED()) << path;
    for (const Row& row : rows) {
      ASSERT_TRUE(t.APPEND());
      bool deleted = false;
      for (const auto& [name, value] : row) {
        if (name == "*") {
          deleted = value.asLogic();
          continue;
        }
        ASSERT_TRUE(t.FIELDPUT(name, value)) << name;
      }
      if (deleted) {
        ASSERT_TRUE(t.DELETE());
      }
    }
    ASSERT_TRUE(t.COMMIT());
  }
  // Field values of every record in record order (deleted included).
  std::vector<Usual> column(const std::string& path, const char* field) {
    std::vector<Usual> values;
    platform::DBSERVER t(path, true, true);
    for (int64_t r = 1; r <= t.RECCOUNT(); ++r) {
      t.GOTO(r);
      values.push_back(t.FIELDGET(field));
    }
    return values;
  }
  void setting(const char* key, const char* value) {
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", key, value));
  }

  std::string klassen() const { return file("001/MRVDaten/Klassen.dbf"); }
  std::string schueler() const { return file("001/MRVDaten/Schueler.dbf"); }
};

inline Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

}  // namespace mv::testing
