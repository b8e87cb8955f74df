// Path, drive and temporary-file helpers (see path_helpers.h).
#include "utility/path_helpers.h"

#include "platform/os/drives.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"

namespace mv {

using platform::kPathSeparator;

std::string JOINPATH(std::string_view folderIn, std::string_view fileIn) {
  std::string folder = platform::normalizeSeparators(folderIn);
  std::string file = platform::normalizeSeparators(fileIn);
  bool folderEnds = !folder.empty() && folder.back() == kPathSeparator;
  std::string out;
  if (!file.empty() && file.front() == kPathSeparator) {
    out = folderEnds ? folder + file.substr(1) : folder + file;
  } else if (folderEnds) {
    out = folder + file;
  } else if (folder.find_first_not_of(' ') == std::string::npos) {
    out = file;
  } else {
    out = folder + kPathSeparator + file;
  }
  if (out.size() > 1 && out.back() == kPathSeparator && out[out.size() - 2] != ':') out.pop_back();
  return out;
}

platform::Usual GETDRIVELIST(bool namesOnly) {
  platform::Usual list = platform::Usual::makeArray();
  for (const platform::DriveInfo& d : platform::listDrives()) {
    if (namesOnly) {
      list.arrayAppend(platform::Usual::makeArray({d.root}));
    } else {
      list.arrayAppend(platform::Usual::makeArray({d.root, static_cast<int>(d.type)}));
    }
  }
  return list;
}

bool MAKETEMPFILENAME(std::string& result, std::string_view prefix, std::string_view folder) {
  if (folder.size() >= 260) return false;
  platform::Result<std::filesystem::path> file = platform::makeTempFile(folder, prefix);
  if (!file) return false;
  result = file->string();
  return true;
}

int32_t PACKWORDS(uint16_t low, uint16_t high) {
  return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

}  // namespace mv
