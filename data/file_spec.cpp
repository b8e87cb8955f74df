// FileSpec: splitting and joining of paths for the declarations' opening algorithm.
#include "data/file_spec.h"

#include <filesystem>
#include <system_error>

#include "platform/os/paths.h"
#include "platform/table/file_io.h"

namespace mv {

FileSpec FileSpec::of(std::string_view path) {
  platform::PathParts parts = platform::splitPath(path);
  return FileSpec{parts.drive, parts.folder, parts.name, parts.extension};
}

std::string FileSpec::fullPath() const { return drive + folder + name + extension; }

bool FileSpec::exists() const { return platform::exactFileExists(platform::resolvePath(fullPath())); }

namespace {
// The current folder split into its root name ("C:" on Windows, "" on Linux) and the rest.
std::filesystem::path currentFolder() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::filesystem::path() : cwd;
}
}  // namespace

std::string currentDrive() { return currentFolder().root_name().string(); }

std::string currentDirectory() {
  std::string rel = currentFolder().relative_path().string();
  return rel.empty() ? rel : platform::withTrailingSeparator(rel);
}

}  // namespace mv
