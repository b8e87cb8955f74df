// QORMAPPEDFILE on mmap (see qormappedfile.h).
#include "utility/qormappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>


namespace mv {

QORMAPPEDFILE::~QORMAPPEDFILE() { CLOSE(); }

int64_t QORMAPPEDFILE::OPEN(uint32_t) {
  CLOSE();
  if (path_.empty()) {
    errno = ENOENT;
    noteOsResult(false);
    _UPDATEERROR();
    return -1;
  }
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  noteOsResult(fd_ >= 0);
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)) {
    errno = st.st_size == 0 && S_ISREG(st.st_mode) ? EINVAL : EACCES;
    noteOsResult(false);
    closeDescriptor();
  }
  if (fd_ >= 0 && !takeShare(fd_, true, false, 0x20)) {
    closeDescriptor();
    lastOsError_ = 32;
  }
  if (fd_ >= 0) {
    void* view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
    noteOsResult(view != MAP_FAILED);
    if (view == MAP_FAILED) {
      closeDescriptor();
    } else {
      view_ = static_cast<const char*>(view);
      mapped_ = st.st_size;
      position_ = 0;
    }
  }
  _UPDATEERROR();
  return -1;
}

int64_t QORMAPPEDFILE::CREATE(uint32_t) {
  refuse();
  return -1;
}

int32_t QORMAPPEDFILE::CLOSE() {
  if (ISOPEN()) {
    if (view_) ::munmap(const_cast<char*>(view_), static_cast<size_t>(mapped_));
    noteOsResult(::close(fd_) == 0);
  }
  fd_ = -1;
  view_ = nullptr;
  mapped_ = 0;
  position_ = 0;
  return _UPDATEERROR();
}

int32_t QORMAPPEDFILE::COMMIT() {
  refuse();
  return error_;
}

uint32_t QORMAPPEDFILE::refuse() {
  error_ = kErrWriteFault;
  return 0;
}

uint32_t QORMAPPEDFILE::available(uint64_t count) const {
  const uint64_t left = position_ < mapped_ ? static_cast<uint64_t>(mapped_ - position_) : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(count, left));
}

uint32_t QORMAPPEDFILE::READBUFFER(void* buffer, uint32_t count) {
  if (closedFails()) return 0;
  const uint32_t n = available(count);
  if (buffer && n) {
    std::memcpy(buffer, view_ + position_, n);
    position_ += n;
    lastOsError_ = 0;
    _UPDATEERROR();
  }
  return n;
}

uint32_t QORMAPPEDFILE::READBLOCK(void* buffer, uint32_t count) { return READBUFFER(buffer, count); }

std::string QORMAPPEDFILE::READSTR(uint32_t count) { return QORFILEBIN::READSTR(count); }

uint32_t QORMAPPEDFILE::READ(std::string& variable, std::optional<uint32_t> count) {
  if (closedFails()) return 0;
  const uint32_t n = available(count ? *count : (variable.empty() ? 2048 : variable.size()));
  if (n > 0) {
    variable.assign(view_ + position_, n);
    position_ += n;
  }
  lastOsError_ = 0;
  _UPDATEERROR();
  return n;
}

std::string QORMAPPEDFILE::READLINE(uint32_t maximum) {
  if (closedFails()) return {};
  LineScanner scanner(maximum);
  if (position_ < mapped_) {
    position_ += static_cast<int64_t>(scanner.feed(view_ + position_, static_cast<size_t>(mapped_ - position_)));
  }
  lastOsError_ = 0;
  _UPDATEERROR();
  return scanner.line();
}

uint32_t QORMAPPEDFILE::WRITE(std::string_view, std::optional<uint32_t>) { return refuse(); }
uint32_t QORMAPPEDFILE::WRITELINE(std::string_view, std::optional<uint32_t>) { return refuse(); }
uint32_t QORMAPPEDFILE::WRITETEXT(std::string_view, std::optional<uint32_t>) { return refuse(); }
uint32_t QORMAPPEDFILE::WRITEBLOCK(const void*, uint32_t) { return refuse(); }
uint32_t QORMAPPEDFILE::WRITEBUFFER(const void*, uint32_t) { return refuse(); }
uint32_t QORMAPPEDFILE::COPYFROM(QORFILEBIN&, uint32_t) { return refuse(); }

int64_t QORMAPPEDFILE::POSITION(int64_t position) {
  if (position >= 0 && position <= mapped_) position_ = position;
  return position_;
}

int64_t QORMAPPEDFILE::GOTO(int64_t position) {
  if (position >= 0 && position < mapped_) position_ = position;
  return TELL();
}

int64_t QORMAPPEDFILE::GOTOP() {
  position_ = 0;
  return TELL();
}

int64_t QORMAPPEDFILE::GOBOTTOM() {
  if (mapped_ > 0) position_ = mapped_ - 1;
  return TELL();
}

void QORMAPPEDFILE::REWIND() {
  if (closedFails()) return;
  position_ = 0;
  error_ = 0;
}

int64_t QORMAPPEDFILE::SEEK(int64_t offset, int origin) {
  if (closedFails()) return POSITION();
  if (origin == 0) REWIND();
  if (origin == 2) GOBOTTOM();
  POSITION(position_ + std::min(offset, mapped_ - position_));
  lastOsError_ = 0;
  _UPDATEERROR();
  return POSITION();
}

bool QORMAPPEDFILE::EOF() {
  if (closedFails()) return true;
  return position_ >= mapped_;
}

// The file is open for reading only, and the platform refuses to change a time stamp through such a
// handle.
bool QORMAPPEDFILE::_SETDATETIME(uint32_t) { return false; }

}  // namespace mv
