// The school folder of a benchmark: a fresh root in the temporary folder with its data folder, the
// application, shared opening and hidden deleted records, the path keys set.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/scratch_folder.h"
#include "bench/support/headless_app.h"
#include "core/settings/globals.h"
#include "platform/table/table_settings.h"

namespace mv::bench {

// "<temp>/mvbench_<name>_<pid>/001/" made afresh with "MRVDaten/" (the installation root above it, so
// the school list stays inside; removed at the program's end); CINIPFAD and CDATPFAD point there.
inline std::string benchSchoolRoot(const std::string& name) {
  headlessApp("bench_exchange");
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const std::string root =
      (scratchFolder("mvbench_" + name + "_") / "001").string() + "/";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "MRVDaten");
  SETGLOBAL(key::CINIPFAD, root);
  SETGLOBAL(key::CDATPFAD, root + "MRVDaten/");
  return root;
}

}  // namespace mv::bench
