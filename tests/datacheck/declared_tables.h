// Fixture base for tests that need the real pupil, class and verbal tables (their orders included)
// with a few records: writes a declared table and reads a field of its live records back.
#pragma once

#include <string>
#include <vector>

#include "check_fixture.h"
#include "data/order_port.h"
#include "platform/runtime/strings.h"

namespace mv::testing {

class DeclaredTablesTest : public CheckTest {
 protected:
  // The declared table of class cls at path (replacing a file there), holding rows.
  static void writeDeclared(const char* cls, const std::string& path, const std::vector<TableRecord>& rows) {
    ASSERT_TRUE(createDeclaredTable(*findTableClass(Symbol(cls))->info, path)) << path;
    DBSERVER t(path, false, false);
    ASSERT_TRUE(t.USED()) << path;
    for (const TableRecord& r : rows) {
      ASSERT_TRUE(t.APPEND());
      for (const auto& [name, value] : r.values) ASSERT_TRUE(t.FIELDPUT(name, value)) << name;
      if (r.deleted) {
        ASSERT_TRUE(t.DELETE());
      }
    }
  }

  // A field of every live record in record order: texts trimmed, numbers as whole-number text.
  static std::vector<std::string> live(const std::string& path, const char* field) {
    std::vector<std::string> out;
    for (const Values& v : readLive(path)) {
      const Usual& value = v.at(field);
      out.push_back(value.isString() ? platform::ALLTRIM(value.asString()) : std::to_string(value.asInteger()));
    }
    return out;
  }
};

}  // namespace mv::testing
