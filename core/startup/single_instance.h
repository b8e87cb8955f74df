// The single-instance check: one running copy of the program per user and computer. A second start
// while the first runs is refused with a German message. The lock is the system's advisory lock on a
// lock file, which ends with the process that holds it; the file carries the process id and computer
// name for people. A file left behind by a program that was killed is taken over whatever it holds
// (empty, cut, another computer's name). Several users of one terminal server each run their own
// copy, so the lock lies in the user's own temporary folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mv {

class SingleInstance {
 public:
  // Takes the lock of the edition ("Merovista" / "Tessaron") in folder (the user's temporary folder
  // when empty). Null when another running copy holds it.
  static std::unique_ptr<SingleInstance> acquire(std::string_view edition, std::string_view folder = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  const std::string& lockFile() const { return file_; }

 private:
  SingleInstance() = default;
  int fd_ = -1;
  std::string file_;
};

// The refusal of a second start; caption the program name.
std::string secondStartText(std::string_view programName);

}  // namespace mv
