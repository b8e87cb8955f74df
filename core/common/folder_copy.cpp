// The copy of the data folder into a new folder beside it (see folder_copy.h).
#include "core/common/folder_copy.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "helpers/progreswin.h"
#include "platform/gui/app.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/usual.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

bool plainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return platform::isPathSeparator(c); });
}

}  // namespace

bool VERZEICHNISNEUNETZ(std::string_view name, platform::gui::WINDOW* owner) {
  const std::string data = globalString(key::CDATPFAD);
  if (!plainName(name) || data.empty()) return false;
  const std::string source = CHECKPATH(data);
  const std::string target = GETROOT(source) + std::string(name) + platform::kPathSeparator;
  std::error_code ec;
  if (!platform::folderExists(target)) fs::create_directories(platform::nativePath(target), ec);
  if (!platform::folderExists(target)) return false;

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(platform::nativePath(source), ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  if (ec) return false;
  std::sort(files.begin(), files.end());

  CALLPROGRESWIN progress(owner, QStringLiteral("Es wird kopiert..."), QString());
  progress.SHOW();
  bool all = true;
  for (size_t i = 0; i < files.size(); ++i) {
    progress.MESSAGE(platform::Usual(files[i].filename().string()));
    progress.PERCENT(platform::Usual(static_cast<int64_t>(100 * i / files.size())));
    platform::gui::APP::pumpPendingEvents();
    if (!_SHCOPY(files[i].string(), target)) all = false;
  }
  progress.PERCENT(platform::Usual(int64_t{100}));
  progress.ENDDIALOG();
  return all;
}

}  // namespace mv
