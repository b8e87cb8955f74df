// The single-instance check: one running copy of the program per user and computer. A second start
// while the first runs is refused with a German message. The lock is a lock file that carries the
// process id and computer name; a file left behind by a program that crashed is taken over (the
// process no longer runs). Several users of one terminal server each run their own copy, so the lock
// lies in the user's own temporary folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class QLockFile;

namespace mv {

class SingleInstance {
 public:
  // Takes the lock of the edition ("Merovista" / "Tessaron") in folder (the user's temporary folder
  // when empty). Null when another running copy holds it.
  static std::unique_ptr<SingleInstance> acquire(std::string_view edition, std::string_view folder = {});
  ~SingleInstance();
  const std::string& lockFile() const { return file_; }

 private:
  SingleInstance() = default;
  std::unique_ptr<QLockFile> lock_;
  std::string file_;
};

// The refusal of a second start; caption the program name.
std::string secondStartText(std::string_view programName);

}  // namespace mv
