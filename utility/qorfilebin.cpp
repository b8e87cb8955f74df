// QORFILEBIN on POSIX descriptors (see qorfilebin.h).
#include "utility/qorfilebin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <functional>
#include <ctime>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/oem_codepage.h"
#include "platform/os/win_errors.h"
#include "platform/runtime/codepage.h"
#include "utility/path_helpers.h"

namespace mv {

namespace {

std::atomic<bool> ansi{true};

// Sharing is kept with OFD read locks on bytes far beyond any data: one byte per access held and per
// access denied. An open takes its own bytes first and then looks for a conflict, so of two opens that
// race at least one sees the other.
constexpr off_t kLockBase = LLONG_MAX - 16;
constexpr off_t kHasRead = kLockBase + 1;
constexpr off_t kHasWrite = kLockBase + 2;
constexpr off_t kDenyRead = kLockBase + 3;
constexpr off_t kDenyWrite = kLockBase + 4;

bool lockByte(int fd, off_t at, short type, bool wait) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when another open file holds a lock on the byte.
bool othersHold(int fd, off_t at) {
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &l) != 0) return false;
  return l.l_type != F_UNLCK;
}

}  // namespace

// A file system without OFD locks (or a descriptor open for writing only) shares without checks.
bool QORFILEBIN::takeShare(int fd, bool read, bool write, uint32_t sharing) {
  const bool denyRead = sharing == 0x10 || sharing == 0x30;
  const bool denyWrite = sharing == 0x10 || sharing == 0x20;
  const std::array<std::pair<bool, off_t>, 4> mine = {
      {{read, kHasRead}, {write, kHasWrite}, {denyRead, kDenyRead}, {denyWrite, kDenyWrite}}};
  for (const auto& [on, at] : mine) {
    if (on && !lockByte(fd, at, F_RDLCK, false)) return true;
  }
  const bool conflict = (read && othersHold(fd, kDenyRead)) || (write && othersHold(fd, kDenyWrite)) ||
                        (denyRead && othersHold(fd, kHasRead)) || (denyWrite && othersHold(fd, kHasWrite));
  if (conflict) {
    for (const auto& [on, at] : mine) {
      if (on) lockByte(fd, at, F_UNLCK, false);
    }
  }
  return !conflict;
}

namespace {

// Local time of a file time as DOS words; false outside 1980-2107.
bool toDosWords(time_t t, uint16_t* date, uint16_t* time) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  const int year = tm.tm_year + 1900;
  if (year < 1980 || year > 2107) return false;
  *date = static_cast<uint16_t>(tm.tm_mday + (tm.tm_mon + 1) * 32 + (year - 1980) * 512);
  *time = static_cast<uint16_t>(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
  return true;
}

std::optional<std::tm> statTime(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  std::tm tm{};
  if (!localtime_r(&st.st_mtime, &tm)) return std::nullopt;
  return tm;
}

std::string twoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

}  // namespace

void setAnsiMode(bool on) { ansi = on; }
bool ansiMode() { return ansi; }

size_t LineScanner::feed(const char* data, size_t size) {
  size_t taken = 0;
  while (!done() && taken < size) {
    const char c = data[taken++];
    --left_;
    if (c == '\r') {
      pendingCr_ = true;
      continue;
    }
    if (pendingCr_) {
      if (c == '\n') {
        done_ = true;
        break;
      }
      line_.push_back('\r');
      pendingCr_ = false;
    }
    line_.push_back(c);
  }
  return taken;
}

QORFILEBIN::QORFILEBIN(std::string_view path) {
  if (!path.empty()) path_ = platform::nativePath(path).string();
}

QORFILEBIN::~QORFILEBIN() { closeDescriptor(); }

uint32_t QORFILEBIN::transfer(uint32_t count, const std::function<ssize_t(size_t at, size_t n)>& call) {
  size_t done = 0;
  bool ok = true;
  do {
    const ssize_t n = call(done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  } while (done < count);
  noteOsResult(ok);
  return static_cast<uint32_t>(done);
}

int64_t QORFILEBIN::seekRaw(int64_t offset, int origin) {
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return ::lseek(fd_, offset, whence);
}

void QORFILEBIN::noteOsResult(bool ok) { lastOsError_ = ok ? 0 : platform::windowsErrorFromErrno(errno); }

bool QORFILEBIN::closedFails() {
  if (ISOPEN()) return false;
  error_ = kErrInvalidHandle;
  return true;
}

bool QORFILEBIN::readRefused() {
  if (!writeOnly_) return false;
  lastOsError_ = 5;
  _UPDATEERROR();
  return true;
}

int64_t QORFILEBIN::fileLength() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

void QORFILEBIN::closeDescriptor() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

int32_t QORFILEBIN::_UPDATEERROR() {
  error_ = lastOsError_;
  return error_;
}

int64_t QORFILEBIN::_UPDATESIZE() {
  size_ = fileLength();
  return size_;
}

int64_t QORFILEBIN::OPEN(uint32_t mode) {
  CLOSE();
  const uint32_t access = mode & 0x3;
  const bool read = access != 1;
  const bool write = access != 0;
  if (path_.empty()) {
    errno = ENOENT;
    noteOsResult(false);
  } else if (write && platform::isReadOnlyFile(path_)) {
    errno = EACCES;
    noteOsResult(false);
  } else {
    // A write-only open takes a read-write descriptor where it can, for the sharing locks; its reads are
    // refused all the same.
    fd_ = ::open(path_.c_str(), (access == 0 ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0 && access == 1 && errno == EACCES) fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    writeOnly_ = access == 1;
    noteOsResult(fd_ >= 0);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      closeDescriptor();
      errno = EACCES;
      noteOsResult(false);
    }
    if (fd_ >= 0 && !takeShare(fd_, read, write, mode & 0x70)) {
      closeDescriptor();
      lastOsError_ = 32;
    }
  }
  _UPDATEERROR();
  _UPDATESIZE();
  return FILEHANDLE();
}

int64_t QORFILEBIN::CREATE(uint32_t attributes) {
  CLOSE();
  writeOnly_ = false;
  if (path_.empty()) {
    errno = ENOENT;
    noteOsResult(false);
  } else if (platform::isReadOnlyFile(path_)) {
    errno = EACCES;
    noteOsResult(false);
  } else {
    const mode_t perms = (attributes & 0x01) ? 0444 : 0666;
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, perms);
    noteOsResult(fd_ >= 0);
    if (fd_ >= 0 && !takeShare(fd_, true, true, 0)) {
      closeDescriptor();
      lastOsError_ = 32;
    } else if (fd_ >= 0) {
      // cut only once the file is ours to share
      noteOsResult(::ftruncate(fd_, 0) == 0);
      if (attributes & 0x01) ::fchmod(fd_, 0444);
    }
  }
  _UPDATEERROR();
  _UPDATESIZE();
  return FILEHANDLE();
}

int32_t QORFILEBIN::CLOSE() {
  if (ISOPEN()) noteOsResult(::close(fd_) == 0);
  fd_ = -1;
  size_ = 0;
  return _UPDATEERROR();
}

int32_t QORFILEBIN::COMMIT() {
  if (closedFails()) return error_;
  noteOsResult(::fsync(fd_) == 0);
  return _UPDATEERROR();
}

uint32_t QORFILEBIN::READBUFFER(void* buffer, uint32_t count) {
  if (closedFails() || readRefused()) return 0;
  const uint32_t done = transfer(count, [&](size_t at, size_t n) { return ::read(fd_, static_cast<char*>(buffer) + at, n); });
  _UPDATEERROR();
  return done;
}

uint32_t QORFILEBIN::READBLOCK(void* buffer, uint32_t count) {
  if (closedFails()) return 0;
  return count == 0 ? 0 : READBUFFER(buffer, count);
}

uint32_t QORFILEBIN::READ(std::string& variable, std::optional<uint32_t> count) {
  if (closedFails()) return 0;
  uint32_t n = count ? *count : static_cast<uint32_t>(variable.empty() ? 2048 : variable.size());
  std::string bytes(n, '\0');
  n = n ? READBLOCK(bytes.data(), n) : 0;
  bytes.resize(n);
  variable = std::move(bytes);
  return n;
}

std::string QORFILEBIN::READSTR(uint32_t count) {
  std::string out;
  if (closedFails()) return out;
  READ(out, count);
  return out;
}

uint32_t QORFILEBIN::READTEXT(std::string& variable, uint32_t count) {
  if (closedFails()) return 0;
  std::string bytes;
  const uint32_t n = READ(bytes, count);
  variable = ansiMode() ? platform::cp1252ToUtf8(bytes) : platform::oemToUtf8(bytes);
  return n;
}

std::string QORFILEBIN::READLINE(uint32_t maximum) {
  if (closedFails() || readRefused()) return {};
  const int64_t start = TELL();
  LineScanner scanner(maximum == 0 ? kLineMaximum : maximum);
  int64_t taken = 0;
  char chunk[4096];
  bool ok = true;
  while (!scanner.done()) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    taken += static_cast<int64_t>(scanner.feed(chunk, static_cast<size_t>(n)));
  }
  noteOsResult(ok);
  ::lseek(fd_, start + taken, SEEK_SET);
  _UPDATEERROR();
  return scanner.line();
}

uint8_t QORFILEBIN::READBYTE() {
  const std::string s = READSTR(1);
  return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

int16_t QORFILEBIN::READSHORT() {
  std::string s = READSTR(2);
  s.resize(2, '\0');
  return static_cast<int16_t>(static_cast<uint8_t>(s[0]) | (static_cast<uint8_t>(s[1]) << 8));
}

int32_t QORFILEBIN::READLONG() {
  std::string s = READSTR(4);
  s.resize(4, '\0');
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

uint32_t QORFILEBIN::WRITEBUFFER(const void* buffer, uint32_t count) {
  if (closedFails()) return 0;
  const uint32_t done =
      transfer(count, [&](size_t at, size_t n) { return ::write(fd_, static_cast<const char*>(buffer) + at, n); });
  _UPDATEERROR();
  _UPDATESIZE();
  return done;
}

uint32_t QORFILEBIN::WRITEBLOCK(const void* buffer, uint32_t count) {
  if (closedFails()) return 0;
  return count == 0 ? 0 : WRITEBUFFER(buffer, count);
}

uint32_t QORFILEBIN::WRITE(std::string_view text, std::optional<uint32_t> count) {
  if (closedFails()) return 0;
  const size_t n = std::min<size_t>(count.value_or(UINT32_MAX), text.size());
  return WRITEBUFFER(text.data(), static_cast<uint32_t>(n));
}

uint32_t QORFILEBIN::WRITELINE(std::string_view text, std::optional<uint32_t> count) {
  if (closedFails()) return 0;
  std::string line(text.substr(0, std::min<size_t>(count.value_or(UINT32_MAX), text.size())));
  line += "\r\n";
  return WRITEBUFFER(line.data(), static_cast<uint32_t>(line.size()));
}

uint32_t QORFILEBIN::WRITETEXT(std::string_view text, std::optional<uint32_t> count) {
  if (closedFails()) return 0;
  const std::string bytes = ansiMode() ? platform::utf8ToCp1252(text) : platform::utf8ToOem(text);
  return WRITE(bytes, count);
}

uint32_t QORFILEBIN::COPYFROM(QORFILEBIN& source, uint32_t count) {
  if (!source.ISOPEN()) return 0;
  std::vector<char> buffer(kCopyBuffer);
  uint32_t remaining = count;
  while (remaining > 0 && !source.EOF()) {
    const uint32_t read = source.READBLOCK(buffer.data(), std::min(kCopyBuffer, remaining));
    if (read == 0) break;  // a source that delivers nothing before its end would never end the loop
    const uint32_t written = WRITEBLOCK(buffer.data(), read);
    remaining -= written;
    if (written != read) break;
  }
  return count - remaining;
}

int64_t QORFILEBIN::SEEK(int64_t offset, int origin) {
  if (closedFails()) return 0;
  const int64_t at = seekRaw(offset, origin);
  if (at < 0) {
    lastOsError_ = kErrSeek;
    _UPDATEERROR();
    return -1;
  }
  lastOsError_ = 0;
  _UPDATEERROR();
  return at;
}

int64_t QORFILEBIN::TELL() {
  if (closedFails()) return 0;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  return at < 0 ? 0 : at;
}

void QORFILEBIN::REWIND() {
  if (closedFails()) return;
  noteOsResult(::lseek(fd_, 0, SEEK_SET) == 0);
  _UPDATEERROR();
}

bool QORFILEBIN::EOF() {
  if (closedFails()) return true;
  return TELL() >= fileLength();
}

std::string QORFILEBIN::ERRSTRING() const {
  if (error_ == 256) return "Disk Full";
  if (error_ == 257) return "EOF was already reached when a read was tried";
  return platform::windowsErrorText(error_);
}

bool QORFILEBIN::EXIST() const {
  struct stat st {};
  return !path_.empty() && ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

platform::Date QORFILEBIN::DATECHANGED() const {
  const std::optional<std::tm> tm = statTime(path_);
  return tm ? platform::Date::fromYmd(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday) : platform::Date();
}

std::string QORFILEBIN::TIMECHANGED() const {
  const std::optional<std::tm> tm = statTime(path_);
  if (!tm) return {};
  return twoDigits(tm->tm_hour) + ":" + twoDigits(tm->tm_min) + ":" + twoDigits(tm->tm_sec);
}

platform::Date QORFILEBIN::DATECHANGED(platform::Date date) {
  if (path_.empty()) return {};
  const bool wasOpen = ISOPEN();
  if (!wasOpen) OPEN(0);
  if (!ISOPEN()) return {};
  _SETDATETIME2(dosDate(date), dosTime(TIMECHANGED()));
  if (!wasOpen) CLOSE();
  return DATECHANGED();
}

std::string QORFILEBIN::TIMECHANGED(std::string_view time) {
  if (path_.empty()) return {};
  const bool wasOpen = ISOPEN();
  if (!wasOpen) OPEN(0);
  if (!ISOPEN()) return {};
  _SETDATETIME2(dosDate(DATECHANGED()), dosTime(time));
  if (!wasOpen) CLOSE();
  return TIMECHANGED();
}

uint32_t QORFILEBIN::_GETDATETIME() {
  struct stat st {};
  uint16_t date = 0, time = 0;
  if (!ISOPEN() || ::fstat(fd_, &st) != 0 || !toDosWords(st.st_mtime, &date, &time)) return 0;
  return static_cast<uint32_t>(PACKWORDS(time, date));
}

bool QORFILEBIN::_SETDATETIME(uint32_t dateTime) {
  if (!ISOPEN()) return false;
  const uint16_t date = static_cast<uint16_t>(dateTime >> 16);
  const uint16_t time = static_cast<uint16_t>(dateTime & 0xFFFF);
  std::tm tm{};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = (time >> 11) & 0x1F;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  tm.tm_isdst = -1;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) {
    return false;
  }
  const time_t t = std::mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
  return ::futimens(fd_, times) == 0;
}

bool QORFILEBIN::_SETDATETIME2(uint16_t dosDateWord, uint16_t dosTimeWord) {
  return _SETDATETIME(static_cast<uint32_t>(PACKWORDS(dosTimeWord, dosDateWord)));
}

uint16_t QORFILEBIN::dosDate(platform::Date date) {
  if (date.isEmpty() || date.year() < 1980) return 0;
  return static_cast<uint16_t>(date.day() + date.month() * 32 + (date.year() - 1980) * 512);
}

uint16_t QORFILEBIN::dosTime(std::string_view time) {
  auto number = [&](size_t at) {
    int n = 0;
    for (size_t i = at; i < at + 2 && i < time.size(); ++i) {
      if (time[i] >= '0' && time[i] <= '9') n = n * 10 + (time[i] - '0');
    }
    return n;
  };
  return static_cast<uint16_t>(number(0) * 2048 + number(3) * 32 + number(6) / 2);
}

}  // namespace mv
