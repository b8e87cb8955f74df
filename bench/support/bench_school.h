// The school folder of a benchmark: a fresh root in the temporary folder with its data folder, the
// application, shared opening and hidden deleted records, the path keys set.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/headless_app.h"
#include "core/settings/globals.h"
#include "platform/table/table_settings.h"

namespace mv::bench {

// "<temp>/mvbench_<name>_<pid>/" made afresh with "MRVDaten/"; CINIPFAD and CDATPFAD point there.
inline std::string benchSchoolRoot(const std::string& name) {
  headlessApp("bench_exchange");
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const std::string root =
      (std::filesystem::temp_directory_path() / ("mvbench_" + name + "_" + std::to_string(::getpid()))).string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "MRVDaten");
  SETGLOBAL(key::CINIPFAD, root);
  SETGLOBAL(key::CDATPFAD, root + "MRVDaten/");
  return root;
}

}  // namespace mv::bench
