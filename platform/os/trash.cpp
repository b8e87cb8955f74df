// The freedesktop.org trash (see trash.h).
#include "platform/os/trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

std::mutex& trashMutex() {
  static std::mutex m;
  return m;
}
// Returns a reference to shared state, so a caller must hold trashMutex for as long as it uses the
// result. An empty path means that no override is set.
fs::path& trashOverride() {
  static fs::path p;
  return p;
}

std::string localNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// The n-th candidate name: the name itself, then "<stem>.<n><extension>".
std::string candidate(const fs::path& name, int n) {
  if (n == 1) return name.string();
  return name.stem().string() + "." + std::to_string(n) + name.extension().string();
}

bool writeAll(int fd, const std::string& text) { return writeAllBytes(fd, text); }

Status failed(const fs::path& p, int osCode) {
  return Status::error("\"" + p.string() + "\" kann nicht in den Papierkorb verschoben werden.", osCode);
}

}  // namespace

fs::path trashFolder() {
  {
    // The block ends the lock before the environment is read; the override is returned as a copy
    // made while the lock is held.
    std::lock_guard<std::mutex> lock(trashMutex());
    if (!trashOverride().empty()) return trashOverride();
  }
  const char* x = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the trash would otherwise depend on the current
  // directory.
  if (x && *x == '/') return fs::path(x) / "Trash";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "Trash";
}

void setTrashFolder(const fs::path& folder) {
  std::lock_guard<std::mutex> lock(trashMutex());
  trashOverride() = folder;
}

Result<fs::path> moveToTrash(const fs::path& item) {
  std::error_code ec;
  // The info file needs an absolute path to restore from. The normalisation works on the text
  // alone and follows no link, so a link is trashed itself and not what it points to.
  const fs::path source = fs::absolute(item, ec).lexically_normal();
  if (!fs::exists(fs::symlink_status(source, ec))) return failed(item, ENOENT);
  const fs::path trash = trashFolder();
  for (const char* sub : {"files", "info"}) {
    fs::create_directories(trash / sub, ec);
    if (ec) return failed(item, ec.value());
  }

  const std::string info = "[Trash Info]\nPath=" + escapeUriPath(source.string()) + "\nDeletionDate=" + localNow() + "\n";
  fs::path name = source.filename();
  // A path written with a trailing separator has an empty filename: for "/a/b/" the name "b" comes
  // from the parent path.
  if (name.empty()) name = source.parent_path().filename();
  for (int n = 1; n < 10000; ++n) {
    const std::string tried = candidate(name, n);
    const fs::path infoFile = trash / "info" / (tried + ".trashinfo");
    const fs::path target = trash / "files" / tried;
    // Creating the info file claims the name. O_EXCL makes that atomic: if another process holds
    // "Brief.txt", open gives EEXIST and the loop goes on to "Brief.2.txt".
    const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return failed(item, errno);
    }
    const bool written = writeAll(fd, info);
    ::close(fd);
    // An entry in "files" may exist without an info file. The rename could replace it, so the
    // fresh claim is withdrawn and the next number tried. A failed write also withdraws the claim
    // but ends the move.
    if (!written || fs::exists(fs::symlink_status(target, ec))) {
      fs::remove(infoFile, ec);
      if (!written) return failed(item, EIO);
      continue;
    }
    fs::rename(source, target, ec);
    // rename cannot cross file systems and reports EXDEV; other errors are final and are handled
    // further down.
    if (ec && ec.value() == EXDEV) {
      ec.clear();
      // copy_symlinks keeps links inside the tree as links, so the copy does not pull in what they
      // point to.
      fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      if (!ec) {
        // The copy is complete: a source that cannot be removed stays, and so does its copy in the trash.
        fs::remove_all(source, ec);
        if (ec) return failed(item, ec.value());
        return target;
      }
      // The code is saved first because the two clean-up calls reuse ec and would overwrite the
      // reason for the failure.
      const int code = ec.value();
      fs::remove_all(target, ec);
      fs::remove(infoFile, ec);
      return failed(item, code);
    }
    if (ec) {
      const int code = ec.value();
      fs::remove(infoFile, ec);
      return failed(item, code);
    }
    return target;
  }
  // Reached when all 9999 candidate names were taken.
  return failed(item, EEXIST);
}

}  // namespace mv::platform
