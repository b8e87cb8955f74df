// Live registrations for the records of a test's user table: a test that puts workstations into
// "MerovistaUser.dbf" holds their live locks as running programs would, so the counts see them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/user_count.h"
#include "platform/table/dbserver.h"

namespace mv::testing {

// One live lock per record of the table at path that is checked in (records without the field count
// as checked in), for its USER on its PFAD; held while the returned objects live.
inline std::vector<std::unique_ptr<LiveRegistration>> holdRegistrations(const std::string& path) {
  std::vector<std::unique_ptr<LiveRegistration>> held;
  platform::DBSERVER users(path, true, true);
  const int user = users.FIELDPOS("USER"), folder = users.FIELDPOS("PFAD"), in = users.FIELDPOS("CHECKED_IN");
  for (bool more = users.GOTOP(); more && !users.EOF(); more = users.SKIP(1)) {
    if (in > 0 && !users.FIELDGET(in).asLogic()) continue;
    auto taken = LiveRegistration::take(user > 0 ? users.FIELDGET(user).asString() : "",
                                        folder > 0 ? users.FIELDGET(folder).asString() : "");
    if (taken) held.push_back(std::move(taken).value());
  }
  return held;
}

}  // namespace mv::testing
