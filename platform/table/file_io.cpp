// TableFile on POSIX (open-file-description locks) and Windows (LockFileEx), and the case-insensitive
// path look-up. Every system call's failure is turned into a Windows-style code, which the failure
// records carry.
#include "platform/table/file_io.h"

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/win_errors.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> gCalls{0}, gLockCalls{0};

fs::path toPath(const std::string& utf8) {
#ifdef _WIN32
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return fs::path(utf8);
#endif
}

std::string fromPath(const fs::path& p) {
  std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace

uint64_t tableSystemCalls() { return gCalls.load(std::memory_order_relaxed); }
uint64_t tableLockCalls() { return gLockCalls.load(std::memory_order_relaxed); }
void noteTableSystemCall(bool lock) {
  gCalls.fetch_add(1, std::memory_order_relaxed);
  if (lock) gLockCalls.fetch_add(1, std::memory_order_relaxed);
}

TableFile::~TableFile() { close(); }

TableFile::TableFile(TableFile&& other) noexcept { *this = std::move(other); }

TableFile& TableFile::operator=(TableFile&& other) noexcept {
  if (this != &other) {
    close();
#ifdef _WIN32
    handle_ = other.handle_;
    other.handle_ = nullptr;
#else
    fd_ = other.fd_;
    other.fd_ = -1;
#endif
    writable_ = other.writable_;
    lastOsCode_ = other.lastOsCode_;
  }
  return *this;
}

#ifdef _WIN32

namespace {
std::wstring widen(const std::string& s) {
  return toPath(s).wstring();
}
bool openWith(const std::string& path, DWORD access, DWORD disposition, TableFile::Mode, void*& h, int* os) {
  HANDLE r = CreateFileW(widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (r == INVALID_HANDLE_VALUE) {
    if (os) *os = static_cast<int>(GetLastError());
    return false;
  }
  h = r;
  return true;
}
}  // namespace

bool TableFile::open(const std::string& path, Mode mode, TableFile& out, int* osCode) {
  out.close();
  DWORD access = mode == Mode::Read ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
  if (!openWith(path, access, OPEN_EXISTING, mode, out.handle_, osCode)) return false;
  out.writable_ = mode == Mode::ReadWrite;
  return true;
}
bool TableFile::openOrCreate(const std::string& path, TableFile& out, int* osCode) {
  out.close();
  if (!openWith(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, Mode::ReadWrite, out.handle_, osCode)) return false;
  out.writable_ = true;
  return true;
}
bool TableFile::createNew(const std::string& path, TableFile& out, int* osCode) {
  out.close();
  if (!openWith(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, Mode::ReadWrite, out.handle_, osCode)) return false;
  out.writable_ = true;
  return true;
}
bool TableFile::isOpen() const { return handle_ != nullptr; }
void TableFile::close() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}
namespace {
OVERLAPPED at(uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}
}  // namespace
int64_t TableFile::readSome(uint64_t offset, void* buffer, size_t n) const {
  OVERLAPPED o = at(offset);
  DWORD got = 0;
  if (!ReadFile(static_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(n), &got, &o)) {
    DWORD e = GetLastError();
    if (e == ERROR_HANDLE_EOF) return 0;
    lastOsCode_ = static_cast<int>(e);
    return -1;
  }
  return got;
}
bool TableFile::writeAll(uint64_t offset, const void* buffer, size_t n) {
  OVERLAPPED o = at(offset);
  DWORD put = 0;
  if (!WriteFile(static_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(n), &put, &o) || put != n) {
    lastOsCode_ = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}
int64_t TableFile::size() const {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(static_cast<HANDLE>(handle_), &s)) return -1;
  return s.QuadPart;
}
bool TableFile::truncate(uint64_t size) {
  FILE_END_OF_FILE_INFO info;
  info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileEndOfFileInfo, &info, sizeof info);
}
bool TableFile::sync() { return FlushFileBuffers(static_cast<HANDLE>(handle_)); }
// Windows: the other engines use share modes there, which the open already honours.
bool TableFile::tryWholeFileLock(LockKind) { return true; }

bool TableFile::tryLock(uint64_t offset, uint64_t length, LockKind kind) {
  // LockFileEx does not convert a held range; release it first (the caller holds it, nobody else can).
  OVERLAPPED o = at(offset);
  UnlockFileEx(static_cast<HANDLE>(handle_), 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
               static_cast<DWORD>(length >> 32), &o);
  o = at(offset);
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (!LockFileEx(static_cast<HANDLE>(handle_), flags, 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                  static_cast<DWORD>(length >> 32), &o)) {
    lastOsCode_ = 33;
    return false;
  }
  return true;
}
void TableFile::unlock(uint64_t offset, uint64_t length) {
  OVERLAPPED o = at(offset);
  UnlockFileEx(static_cast<HANDLE>(handle_), 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
               static_cast<DWORD>(length >> 32), &o);
}

#else  // POSIX

bool TableFile::open(const std::string& path, Mode mode, TableFile& out, int* osCode) {
  out.close();
  int fd = ::open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) {
    if (osCode) *osCode = windowsErrorFromErrno(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (osCode) *osCode = 5;
    return false;
  }
  out.fd_ = fd;
  out.writable_ = mode == Mode::ReadWrite;
  return true;
}

namespace {
bool openFlags(const std::string& path, int flags, int& fdOut, int* osCode) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (osCode) *osCode = windowsErrorFromErrno(errno);
    return false;
  }
  fdOut = fd;
  return true;
}
}  // namespace

bool TableFile::openOrCreate(const std::string& path, TableFile& out, int* osCode) {
  out.close();
  out.writable_ = openFlags(path, O_RDWR | O_CREAT, out.fd_, osCode);
  return out.writable_;
}

bool TableFile::createNew(const std::string& path, TableFile& out, int* osCode) {
  out.close();
  out.writable_ = openFlags(path, O_RDWR | O_CREAT | O_EXCL, out.fd_, osCode);
  return out.writable_;
}

bool TableFile::isOpen() const { return fd_ >= 0; }

void TableFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int64_t TableFile::readSome(uint64_t offset, void* buffer, size_t n) const {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < n) {
    noteTableSystemCall();
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      lastOsCode_ = windowsErrorFromErrno(errno);
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

bool TableFile::writeAll(uint64_t offset, const void* buffer, size_t n) {
  size_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < n) {
    noteTableSystemCall();
    ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      lastOsCode_ = windowsErrorFromErrno(errno);
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

int64_t TableFile::size() const {
  noteTableSystemCall();
  struct stat st;
  if (fstat(fd_, &st) != 0) {
    lastOsCode_ = windowsErrorFromErrno(errno);
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool TableFile::truncate(uint64_t size) {
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    lastOsCode_ = windowsErrorFromErrno(errno);
    return false;
  }
  return true;
}

bool TableFile::sync() {
#ifdef __APPLE__
  return fsync(fd_) == 0;
#else
  return fdatasync(fd_) == 0;
#endif
}

namespace {
bool setLock(int fd, short type, uint64_t offset, uint64_t length) {
  noteTableSystemCall(true);
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
#ifdef F_OFD_SETLK
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
#else
  return fcntl(fd, F_SETLK, &fl) == 0;
#endif
}
}  // namespace

bool TableFile::tryLock(uint64_t offset, uint64_t length, LockKind kind) {
  if (setLock(fd_, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, offset, length)) return true;
  lastOsCode_ = (errno == EAGAIN || errno == EACCES) ? 33 : windowsErrorFromErrno(errno);
  return false;
}

void TableFile::unlock(uint64_t offset, uint64_t length) { setLock(fd_, F_UNLCK, offset, length); }

bool TableFile::tryWholeFileLock(LockKind kind) {
  noteTableSystemCall(true);
  if (flock(fd_, (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
  lastOsCode_ = errno == EWOULDBLOCK ? 32 : windowsErrorFromErrno(errno);
  return false;
}

#endif

bool TableFile::readExact(uint64_t offset, void* buffer, size_t n) const {
  int64_t got = readSome(offset, buffer, n);
  if (got < 0) return false;
  if (static_cast<size_t>(got) != n) {
    lastOsCode_ = 38;  // reached the end of the file
    return false;
  }
  return true;
}

bool TableFile::lockBriefly(uint64_t offset, uint64_t length, LockKind kind, int waitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (int round = 0;; ++round) {
    if (tryLock(offset, length, kind)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(round < 20 ? 50 : 1000));
  }
}

// ---- paths ----

std::string programToNative(std::string_view path) { return fromPath(toNativePath(path)); }

std::string resolvePath(std::string_view path) { return fromPath(nativePath(path)); }

std::string foldName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 32));
    } else if (c == 0xC3 && i + 1 < name.size()) {
      // U+00E0..U+00FE (except U+00F7) are the lower-case partners of U+00C0..U+00DE.
      unsigned char d = static_cast<unsigned char>(name[i + 1]);
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>((d >= 0xA0 && d <= 0xBE && d != 0xB7) ? d - 0x20 : d));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

bool exactFileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(toPath(path), ec);
}

bool removeFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(toPath(path), ec);
}

bool replaceFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(toPath(from), toPath(to), ec);
  return !ec;
}

namespace {
size_t lastSeparator(std::string_view path) {
  size_t pos = path.find_last_of("/\\");
  return pos == std::string_view::npos ? 0 : pos + 1;
}
}  // namespace

std::string fileExtension(std::string_view path) {
  std::string_view name = path.substr(lastSeparator(path));
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot));
}

std::string fileBaseName(std::string_view path) {
  std::string_view name = path.substr(lastSeparator(path));
  size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::string withExtension(std::string_view path, std::string_view ext) {
  std::string ownExt = fileExtension(path);
  return std::string(path.substr(0, path.size() - ownExt.size())) + std::string(ext);
}

}  // namespace mv::platform
