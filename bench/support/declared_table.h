// Empty tables made from their declarations, for the benchmarks' schools.
#pragma once

#include <string>

#include "data/order_port.h"
#include "data/tables.h"

namespace mv::bench {

// An empty table at `path` as the table class `cls` declares it.
inline void declared(const char* cls, const std::string& path) {
  mv::createDeclaredTable(*mv::findTableClass(platform::Symbol(cls))->info, path);
}

}  // namespace mv::bench
