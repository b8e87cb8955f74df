// Single-instance lock over an advisory lock of the system on the lock file (see single_instance.h).
#include "core/startup/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <string>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"

namespace mv {

namespace {

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

// Where the system has no advisory locks on the folder: the holder the file names runs on this
// computer. Anything else (empty, cut, another computer's name on this folder) is no holder.
bool namedHolderRuns(int fd) {
  char buffer[512] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return false;
  const std::string text(buffer, size_t(n));
  const size_t line = text.find('\n');
  if (line == std::string::npos) return false;
  const std::string pid = text.substr(0, line);
  const size_t hostEnd = text.find('\n', line + 1);
  if (hostEnd == std::string::npos || text.substr(line + 1, hostEnd - line - 1) != hostName()) return false;
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  const pid_t holder = pid_t(std::stol(pid));
  if (holder <= 0 || holder == ::getpid()) return false;
  return ::kill(holder, 0) == 0 || errno == EPERM;
}

bool sameFile(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::acquire(std::string_view edition, std::string_view folder) {
  QString dir = folder.empty() ? QDir::tempPath() : QString::fromUtf8(folder.data(), int(folder.size()));
  // The user's name is part of the file name: on a shared temporary folder every user has their own lock.
  QString user = QString::fromStdString(REPLACESLASH(SYSINFO_GETUSERNAME()));
  const std::string file = QDir(dir)
                               .filePath(QString::fromUtf8(edition.data(), int(edition.size())).toLower() + "-" +
                                         user + ".lock")
                               .toStdString();
  // The lock is the system's lock on the open file, which ends with its holder however that ends; what
  // the file holds (the holder's process id and computer) is for people only. A holder that ends
  // removes the file while it still holds the lock, so a lock taken on a file no longer named so is
  // taken again on the new one.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK || error == EINTR || namedHolderRuns(fd)) {
        ::close(fd);
        return nullptr;
      }
    }
    if (!sameFile(fd, file)) {
      ::close(fd);
      continue;
    }
    const std::string content = std::to_string(::getpid()) + "\n" + hostName() + "\n";
    // The note is for people; a failed write leaves the lock itself whole.
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(fd, content.data(), content.size(), 0);
    }
    std::unique_ptr<SingleInstance> result(new SingleInstance());
    result->fd_ = fd;
    result->file_ = file;
    return result;
  }
  return nullptr;
}

SingleInstance::~SingleInstance() {
  if (fd_ < 0) return;
  if (sameFile(fd_, file_)) ::unlink(file_.c_str());
  ::close(fd_);
}

std::string secondStartText(std::string_view programName) {
  return std::string(programName) + " ist auf diesem Computer bereits gestartet.\r\n"
         "Ein zweiter Start ist nicht möglich. Bitte benutzen Sie das schon geöffnete Programmfenster.";
}

}  // namespace mv
