// FileSpec: a path taken apart into drive, folder, file name and extension, as the declarations' opening
// settles which file a table is. Paths are in program form (Windows-style or native; see
// platform/os/paths.h); nothing here touches the file system except exists() and the current folder.
#pragma once

#include <string>
#include <string_view>

namespace mv {

struct FileSpec {
  std::string drive;      // "C:" or "" (UNC paths keep "\\server\share" in the folder)
  std::string folder;     // from the first separator up to and including the last one, or ""
  std::string name;       // file name without extension
  std::string extension;  // with its dot, or ""

  static FileSpec of(std::string_view path);
  // drive + folder + name + extension, exactly as held.
  std::string fullPath() const;
  // Whether the file exists (found without regard to case).
  bool exists() const;
};

// The drive of the current folder: "C:" style on Windows; "" on Linux, where absolute paths carry no
// drive letter.
std::string currentDrive();
// The current folder without its drive and without its leading separator, with a trailing separator
// ("work/main/" on Linux); "" when it is the root.
std::string currentDirectory();

}  // namespace mv
