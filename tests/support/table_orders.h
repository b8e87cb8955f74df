// The check that a table's index is sound after a kill: every order of its production index visits as
// many records as the natural order.
#pragma once

#include <filesystem>
#include <string>

#include "platform/table/dbserver.h"

namespace mv::testing {

// "" when every order of the table's production index visits as many records as the natural order;
// otherwise what differs.
inline std::string ordersReachEveryRecord(const std::filesystem::path& table) {
  platform::DBSERVER t(table.string(), true, true);
  const auto visited = [&t] {
    int64_t n = 0;
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1)) ++n;
    return n;
  };
  const int64_t natural = visited();
  std::string problems;
  const int orders = t.ORDCOUNT();
  if (orders == 0) problems += " " + table.filename().string() + " ohne Index";
  for (int i = 1; i <= orders; ++i) {
    if (!t.SETORDER(i)) {
      problems += " Ordnung " + std::to_string(i) + " nicht wählbar";
      continue;
    }
    if (const int64_t n = visited(); n != natural)
      problems += " Ordnung " + std::to_string(i) + ": " + std::to_string(n) + " statt " + std::to_string(natural);
  }
  t.CLOSE();
  return problems;
}

}  // namespace mv::testing
