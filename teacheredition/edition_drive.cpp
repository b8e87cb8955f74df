// The teacher edition's drive (see edition_drive.h).
#include "teacheredition/edition_drive.h"

#include <cctype>
#include <filesystem>

#include "data/school_files.h"
#include "platform/os/paths.h"

namespace mv {

namespace fs = std::filesystem;

namespace {
std::optional<char> packageDrive;

// True when inner lies in (or is) outer, both made absolute and normal.
bool within(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  auto i = a.begin();
  for (auto o = b.begin(); o != b.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing separator's empty part
    if (i == a.end() || *i != *o) return false;
  }
  return true;
}
}  // namespace

void setPackageDrive(char letter) { packageDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }
void forgetPackageDrive() { packageDrive.reset(); }

std::optional<char> editionDrive() {
  if (packageDrive && *packageDrive != 'C') return packageDrive;
  const std::string program = programFolder();
  if (program.empty()) return std::nullopt;
  const fs::path native = platform::toNativePath(program);
  // The drive with the deepest folder that holds the program folder.
  std::optional<char> best;
  size_t depth = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto root = platform::driveRoot(letter);
    if (!root || root->empty() || !within(native, *root)) continue;
    const size_t d = static_cast<size_t>(std::distance(root->begin(), root->end()));
    if (!best || d > depth) {
      best = letter;
      depth = d;
    }
  }
  if (!best || *best == 'C') return std::nullopt;
  return best;
}

}  // namespace mv
