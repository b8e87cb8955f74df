// Whole-file reads, atomic rewrites via temporary file and rename, and OFD lock files (see files.h).
#include "platform/os/files.h"
#include "platform/os/win_errors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

// Reads files whole, replaces them in one step and keeps processes apart with fcntl locks.
// openTempBeside creates and locks a temporary; writeFileAtomic fills it, syncs it and renames it
// with the lock still held. removeStaleTemporaries tries for the same lock and leaves a file alone
// while another holder has it. SealedCopy instead reads a file once into a memory file and seals
// that. The two atomics here and the temporary hook are process-wide state for tests.
std::atomic<int> gFailErrno{0};
std::atomic<int> gFailCount{0};

// err goes into both the text and the OS code. Callers save errno before they call close, which
// may overwrite it.
Status ioError(const std::string& what, const fs::path& file, int err) {
  return Status::error(what + " \"" + file.string() + "\": " + systemErrorText(err), err);
}

bool writeAll(int fd, const char* data, size_t size) { return writeAllBytes(fd, std::string_view(data, size)); }

// Eight hex digits and the terminator need 9 of the 16 bytes. Mixing in the process id and a
// counter helps to keep names apart, but uniqueness rests on O_EXCL in openTempBeside.
std::string randomSuffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  unsigned v = rd() ^ (static_cast<unsigned>(::getpid()) << 16) ^ counter.fetch_add(1);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// The exclusive lock of an open file, taken at once; false while another holder has it.
bool lockNow(int fd) {
  // Zeroed start and length cover the whole file, however far it grows, and the OFD commands
  // require l_pid to be 0. An error other than EAGAIN or EACCES, such as missing lock support in
  // the file system, counts as success here.
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0 || (errno != EAGAIN && errno != EACCES);
#else
  return ::fcntl(fd, F_SETLK, &l) == 0 || (errno != EAGAIN && errno != EACCES);
#endif
}

}  // namespace

int openTempBeside(const fs::path& target, unsigned mode, fs::path* temp) {
  fs::path folder = target.parent_path();
  // A bare file name has no parent path; "." then stands for the current folder.
  if (folder.empty()) folder = ".";
  // A long name is cut so that prefix and suffix still fit the file system's limit.
  const std::string name = target.filename().string().substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // With a name cut to 200 bytes the result has at most 7 + 200 + 1 + 8 + 4 = 220 bytes, below
    // the usual limit of 255.
    const fs::path candidate = folder / (std::string(kTempPrefix) + name + "." + randomSuffix() + ".tmp");
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
      // O_EXCL reports a name that is already taken, and only this error is worth another suffix.
      // Others, such as a missing folder, end the search with errno left for the caller.
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat st {};
    // A recovery may have removed the new file before the lock was taken: then another name.
    if (lockNow(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      if (temp) *temp = candidate;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

namespace {
std::function<void(const fs::path&)>& temporaryHook() {
  static std::function<void(const fs::path&)> hook;
  return hook;
}
}  // namespace

void setTemporaryWrittenHookForTesting(std::function<void(const fs::path& temp)> hook) { temporaryHook() = std::move(hook); }

// Must run after the data is written and before the rename, while the temporary path still exists.
void temporaryWritten(const fs::path& temp) {
  if (temporaryHook()) temporaryHook()(temp);
}

bool canCreateFileIn(const fs::path& folder) {
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    ::close(unnamed);
    return true;
  }
  // These errors mean that the file system or kernel offers no unnamed files, so the named probe
  // follows. Any other error, such as EACCES, already answers the question with no.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  fs::path probe;
  const int fd = openTempBeside(folder / "Schreibprobe", 0600, &probe);
  if (fd < 0) return false;
  std::error_code ec;
  // Removed before the descriptor is closed, so the lock covers the probe until its name is gone.
  fs::remove(probe, ec);
  ::close(fd);
  return true;
}

int removeStaleTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(kTempPrefix) && fs::is_regular_file(it->symlink_status(ec)))
      found.push_back(it->path());
  // The names are collected first, so the folder is not changed while the iterator walks it.
  for (const fs::path& f : found) {
    const int fd = ::open(f.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // Getting the lock shows that no running write holds the file. If a write renamed it after the
    // listing, the old name no longer exists and open or unlink fails without touching the target.
    if (lockNow(fd) && ::unlink(f.c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

bool writeAllBytes(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked: of 10 bytes with 4 taken, the next round offers the
    // remaining 6 from data + 4.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

Result<std::string> readFileBytes(const fs::path& file, uint64_t maxBytes) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ioError("Die Datei kann nicht gelesen werden", file, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return ioError("Die Datei kann nicht gelesen werden", file, e);
  }
  // Opening a folder read-only succeeds, so it has to be recognised here to give a clear EISDIR.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ioError("Die Datei kann nicht gelesen werden", file, EISDIR);
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Status::error("Die Datei \"" + file.string() + "\" ist zu groß.", EFBIG);
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return ioError("Die Datei kann nicht gelesen werden", file, e);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // Checked again while reading, because the file can grow after fstat, and files such as those
    // in /proc report size 0. A file of exactly maxBytes is accepted.
    if (out.size() > maxBytes) {
      ::close(fd);
      return Status::error("Die Datei \"" + file.string() + "\" ist zu groß.", EFBIG);
    }
  }
  ::close(fd);
  return out;
}

bool isReadOnlyFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  // The bit test also catches root, for whom access would succeed: 0444 & 0222 is 0. access adds
  // the cases where bits are set but do not help this user, such as another owner's 0644 file or a
  // read-only mount. A missing file is not read-only.
  return (st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

Status writeFileAtomic(const fs::path& file, std::string_view bytes) {
  const std::string what = "Die Datei kann nicht geschrieben werden";
  struct stat st {};
  bool existed = ::stat(file.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return ioError(what, file, EISDIR);
  if (existed && isReadOnlyFile(file)) return ioError(what, file, EACCES);
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  mode_t mode = existed ? (st.st_mode & 07777) : 0666;
  fs::path temp;
  int fd = openTempBeside(file, mode, &temp);
  if (fd < 0) return ioError(what, file, errno);
  if (existed) (void)::fchmod(fd, mode);  // the umask must not narrow the kept permissions
  int injected = 0;
  // The decrement's own result decides, so of two threads that both see a count of 1 just one is
  // made to fail.
  if (gFailCount.load() > 0 && gFailCount.fetch_sub(1) > 0) injected = gFailErrno.load();
  bool ok;
  if (injected) {
    (void)writeAll(fd, bytes.data(), bytes.size() / 2);  // the part a full disk takes; the write fails anyway
    errno = injected;
    ok = false;
  } else {
    // The sync has to succeed before the rename; otherwise a power cut could leave the new name on
    // data that never reached the disk.
    ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  }
  // Saved at once, since the hook, unlink and close may change errno. It matters only if the write
  // failed; a failed rename sets it anew.
  int err = errno;
  if (ok) temporaryWritten(temp);
  // Renamed while still open: its lock keeps a recovery elsewhere from taking it until it is in place.
  if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    if (ok) err = errno;
    ::unlink(temp.c_str());
    ::close(fd);
    return ioError(what, file, err);
  }
  ::close(fd);
  // Make the rename itself durable.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);  // the rename is done; a folder that cannot be synced only risks it at a power cut
    ::close(dfd);
  }
  return Status::ok();
}

// The lock sits on a file of its own because writeFileAtomic replaces the target: a lock on the
// target would stay with the old file after the rename.
fs::path lockFileFor(const fs::path& file) {
  return file.parent_path() / ("." + file.filename().string() + ".lock");
}

Result<FileLock> FileLock::acquire(const fs::path& lockFile, bool exclusive) {
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A lock file that may be read but not written still serves for a shared lock. An exclusive
  // request on this descriptor fails at fcntl, which needs write access for it.
  if (fd < 0 && errno == EACCES) fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ioError("Die Sperrdatei kann nicht angelegt werden", lockFile, errno);
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
    if (errno == EINTR) continue;
    int e = errno;
    ::close(fd);
    return ioError("Die Datei kann nicht gesperrt werden", lockFile, e);
  }
  return FileLock(fd);
}

Result<FileLock> FileLock::tryAcquire(const fs::path& lockFile) {
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return ioError("Die Sperrdatei kann nicht angelegt werden", lockFile, errno);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    // Both errors mean that another holder has the lock; callers get one code to test for. There
    // is no read-only fallback as in acquire, since an exclusive lock needs a writable descriptor.
    const int e = (errno == EACCES || errno == EAGAIN) ? EWOULDBLOCK : errno;
    ::close(fd);
    return ioError("Die Datei ist gesperrt", lockFile, e);
  }
  return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// Gives up the lock this object holds before it takes over the other one. The source is left with
// -1, so its destructor closes nothing.
FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

void failNextWritesForTesting(int errnoValue, int count) {
  // The errno is stored before the count, so a write that sees the new count also finds the
  // matching errno.
  gFailErrno = errnoValue;
  gFailCount = count;
}

Result<SealedCopy> SealedCopy::of(const fs::path& file, uint64_t maxBytes) {
  const int source = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (source < 0) return ioError("Die Datei kann nicht gelesen werden", file, errno);
  struct stat st {};
  if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = errno ? errno : EINVAL;
    ::close(source);
    return ioError("Die Datei kann nicht gelesen werden", file, S_ISDIR(st.st_mode) ? EISDIR : e);
  }
  const int fd = ::memfd_create("mv-sealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    const int e = errno;
    ::close(source);
    return ioError("Die Datei kann nicht gelesen werden", file, e);
  }
  // From here on copy owns fd and its destructor closes it on each early return; source still has
  // to be closed by hand.
  SealedCopy copy(fd, 0);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(source, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(source);
      return ioError("Die Datei kann nicht gelesen werden", file, e);
    }
    if (n == 0) break;
    copy.size_ += uint64_t(n);
    if (copy.size_ > maxBytes) {
      ::close(source);
      return Status::error("Die Datei \"" + file.string() + "\" ist zu groß.", EFBIG);
    }
    if (!writeAll(fd, buffer, size_t(n))) {
      const int e = errno;
      ::close(source);
      return ioError("Die Datei kann nicht gelesen werden", file, e);
    }
  }
  ::close(source);
  // Sealing comes last because it also blocks our own writes. F_SEAL_SEAL fixes the set of seals.
  if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    return ioError("Die Datei kann nicht gelesen werden", file, errno);
  return copy;
}

SealedCopy::SealedCopy(SealedCopy&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

SealedCopy& SealedCopy::operator=(SealedCopy&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

SealedCopy::~SealedCopy() {
  if (fd_ >= 0) ::close(fd_);
}

// Uses pread because the descriptor's own offset stands at the end after the copying, and so that
// reads do not disturb each other. An end before size_ counts as a failure; pieces already
// delivered are not taken back.
bool SealedCopy::read(const std::function<void(std::string_view)>& piece) const {
  char buffer[1 << 16];
  uint64_t at = 0;
  while (at < size_) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    piece(std::string_view(buffer, size_t(n)));
    at += uint64_t(n);
  }
  return true;
}

// Empty after a failed read as well as for an empty file; size() tells the two apart.
std::string SealedCopy::bytes() const {
  std::string out;
  out.reserve(size_);
  if (!read([&out](std::string_view p) { out.append(p); })) out.clear();
  return out;
}

// Valid in this process and while this object keeps the descriptor open. Opening the path gives a
// reader its own offset, starting at 0.
std::string SealedCopy::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

}  // namespace mv::platform
