// Positioned file I/O and the index lock for index files, on POSIX (pread/pwrite, F_OFD_SETLK) and
// Windows (ReadFile/WriteFile with an offset, LockFileEx).
#include "platform/table/cdx_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/table/cdx_lock.h"
#include "platform/table/failure.h"
#include "platform/table/file_io.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#endif

namespace mv::platform {

namespace {
// The system's number goes into the text for the reader and into the Status as its code: code 13
// gives the words, the quoted path and "(13)".
Status ioError(const std::string& what, const std::string& path, int code) {
  return Status::error(what + " \"" + path + "\" (" + std::to_string(code) + ")", code);
}

// Default wait for CdxLock::acquire, used when the caller passes a negative timeout. Relaxed order
// is enough because the number publishes no other data.
std::atomic<int> lockWaitMs{kIndexLockWaitMs};
// Stored with release and loaded with acquire, so whatever the installing thread prepared
// beforehand is visible to the thread that calls the function. Null means no notice.
std::atomic<void (*)()> lockWaitNotice{nullptr};

void noticeWait() {
  // One load into a local: a concurrent reset to null cannot slip in between the test and the
  // call.
  if (void (*notice)() = lockWaitNotice.load(std::memory_order_acquire)) notice();
}

// The wait for the index lock ran out: a lock failure, which the caller may try again later.
Status lockedOut(const CdxFile& file) {
  // Carries fixed codes instead of the system's own number, so callers recognise a timed-out lock
  // the same way on both platforms.
  return Status::error("Der Index \"" + file.path() +
                           "\" wird von einer anderen Arbeitsstation gesperrt; bitte später noch einmal versuchen.",
                       kOsLockViolation, kSubLockFailed);
}

std::atomic<bool> headMapping{true};
}  // namespace

// Checked only when readHead is about to create a mapping; a file already mapped keeps its mapping
// after this is switched off.
void setIndexHeadMapping(bool allowed) { headMapping.store(allowed, std::memory_order_relaxed); }

int indexLockWaitMs() { return lockWaitMs.load(std::memory_order_relaxed); }
// Zero or less brings back kIndexLockWaitMs, so this cannot switch waiting off; a single try needs
// timeoutMs 0 at CdxLock::acquire.
void setIndexLockWaitMs(int ms) { lockWaitMs.store(ms > 0 ? ms : kIndexLockWaitMs, std::memory_order_relaxed); }
void setIndexLockWaitNotice(void (*notice)()) { lockWaitNotice.store(notice, std::memory_order_release); }

CdxFile::~CdxFile() { close(); }

// The temporary CdxFile supplies the platform's value for "no handle", which saves an #ifdef here.
// The source must lose both handle and mapping, otherwise its destructor would close and unmap
// what the new object now owns.
CdxFile::CdxFile(CdxFile&& other) noexcept
    : handle_(std::exchange(other.handle_, CdxFile().handle_)),
      path_(std::move(other.path_)),
      readOnly_(other.readOnly_),
      head_(std::exchange(other.head_, nullptr)),
      headLength_(std::exchange(other.headLength_, 0)),
      headTried_(std::exchange(other.headTried_, false)) {}

CdxFile& CdxFile::operator=(CdxFile&& other) noexcept {
  // Without this test, a self-assignment would close the handle before moving it onto itself.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, CdxFile().handle_);
    path_ = std::move(other.path_);
    readOnly_ = other.readOnly_;
    head_ = std::exchange(other.head_, nullptr);
    headLength_ = std::exchange(other.headLength_, 0);
    headTried_ = std::exchange(other.headTried_, false);
  }
  return *this;
}

#ifdef _WIN32

bool CdxFile::isOpen() const { return handle_ != nullptr; }

static Result<CdxFile> openWith(const std::string& path, DWORD access, DWORD disposition, bool readOnly,
                                const char* what) {
  // Sharing read and write lets other workstations keep the same index open. Delete sharing is
  // left out, so Windows refuses to delete or rename the file while it is open here.
  HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ioError(what, path, static_cast<int>(GetLastError()));
  Result<CdxFile> f = CdxFile();
  // The object owns the handle from here on, and its close() ends it.
  f->adoptNative(h, path, readOnly);
  return f;
}

Result<CdxFile> CdxFile::open(const std::string& path, bool readOnly) {
  return openWith(path, readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, readOnly,
                  "Indexdatei kann nicht geöffnet werden:");
}

// CREATE_ALWAYS empties a file that already exists under this name.
Result<CdxFile> CdxFile::create(const std::string& path) {
  return openWith(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, false,
                  "Indexdatei kann nicht angelegt werden:");
}

void CdxFile::adoptNative(Native handle, const std::string& path, bool readOnly) {
  // Frees the handle held so far, which would otherwise leak when overwritten.
  close();
  handle_ = handle;
  path_ = path;
  readOnly_ = readOnly;
}

// Splits the 64-bit offset into the two halves Windows expects: 0x100000010 becomes OffsetHigh 1
// and Offset 0x10.
static OVERLAPPED at(uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

Status CdxFile::readAt(uint64_t offset, void* buffer, size_t n) const {
  auto* p = static_cast<char*>(buffer);
  while (n > 0) {
    OVERLAPPED ov = at(offset);
    DWORD got = 0;
    // A positioned read at the end of the file fails with ERROR_HANDLE_EOF. Letting it through
    // leaves got at 0, so the next test reports a file that is too short instead of an I/O error.
    if (!ReadFile(handle_, p, static_cast<DWORD>(n), &got, &ov) && GetLastError() != ERROR_HANDLE_EOF)
      return ioError("Indexdatei kann nicht gelesen werden:", path_, static_cast<int>(GetLastError()));
    if (got == 0) return Status::error("Indexdatei ist beschädigt (zu kurz): \"" + path_ + "\"");
    p += got;
    n -= got;
    offset += got;
  }
  return Status::ok();
}

// Loops until all bytes are out, since one call may write fewer. After an error, the pieces
// written earlier stay in the file.
Status CdxFile::writeAt(uint64_t offset, const void* buffer, size_t n) {
  const auto* p = static_cast<const char*>(buffer);
  while (n > 0) {
    OVERLAPPED ov = at(offset);
    DWORD put = 0;
    if (!WriteFile(handle_, p, static_cast<DWORD>(n), &put, &ov))
      return ioError("Indexdatei kann nicht geschrieben werden:", path_, static_cast<int>(GetLastError()));
    p += put;
    n -= put;
    offset += put;
  }
  return Status::ok();
}

Result<uint64_t> CdxFile::size() const {
  LARGE_INTEGER li;
  if (!GetFileSizeEx(handle_, &li))
    return ioError("Indexdatei kann nicht gelesen werden:", path_, static_cast<int>(GetLastError()));
  return static_cast<uint64_t>(li.QuadPart);
}

Status CdxFile::truncate(uint64_t length) {
  LARGE_INTEGER li;
  li.QuadPart = static_cast<LONGLONG>(length);
  // SetEndOfFile cuts at the file pointer, so the pointer has to move first. Moving it does not
  // disturb readAt and writeAt, which pass their own offsets.
  if (!SetFilePointerEx(handle_, li, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
    return ioError("Indexdatei kann nicht gekürzt werden:", path_, static_cast<int>(GetLastError()));
  return Status::ok();
}

// No mapping is made on Windows: the head is read like any other part, and unmapHead has nothing
// to undo.
Status CdxFile::readHead(void* buffer, size_t n) const { return readAt(0, buffer, n); }
void CdxFile::unmapHead() const {}

void CdxFile::close() {
  if (handle_) CloseHandle(handle_);
  // Makes a second close harmless, such as the destructor's after an explicit one.
  handle_ = nullptr;
}

// A negative timeout takes the process-wide default. The lock is tried before the deadline is
// checked, so 0 means exactly one try.
Status CdxLock::acquire(const CdxFile& file, bool exclusive, int timeoutMs) {
  if (timeoutMs < 0) timeoutMs = indexLockWaitMs();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (bool waiting = false;; waiting = true) {
    OVERLAPPED ov = at(kCdxLockOffset);
    // Without LOCKFILE_FAIL_IMMEDIATELY the call would block inside Windows, and neither the
    // deadline nor the notice could take effect.
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(file.native(), flags, 0, 1, 0, &ov)) return Status::ok();
    if (std::chrono::steady_clock::now() >= deadline)
      return lockedOut(file);
    // Given once per acquire, after the first failed try and only if there is time left to wait.
    if (!waiting) noticeWait();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

Status CdxLock::release(const CdxFile& file) {
  // Must name the same single byte that acquire locked; Windows does not release a range that
  // differs from the locked one.
  OVERLAPPED ov = at(kCdxLockOffset);
  if (!UnlockFileEx(file.native(), 0, 1, 0, &ov))
    return ioError("Sperre der Indexdatei kann nicht aufgehoben werden:", file.path(),
                   static_cast<int>(GetLastError()));
  return Status::ok();
}

#else

// Descriptor 0 is valid, so closed is -1 and not 0.
bool CdxFile::isOpen() const { return handle_ >= 0; }

Result<CdxFile> CdxFile::open(const std::string& path, bool readOnly) {
  // O_CLOEXEC keeps the descriptor out of programs started by this process; an inherited one would
  // share the open file and could keep its lock alive after close().
  int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return ioError("Indexdatei kann nicht geöffnet werden:", path, errno);
  CdxFile f;
  f.handle_ = fd;
  f.path_ = path;
  f.readOnly_ = readOnly;
  return f;
}

Result<CdxFile> CdxFile::create(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ioError("Indexdatei kann nicht angelegt werden:", path, errno);
  CdxFile f;
  f.handle_ = fd;
  f.path_ = path;
  return f;
}

Status CdxFile::readAt(uint64_t offset, void* buffer, size_t n) const {
  auto* p = static_cast<char*>(buffer);
  while (n > 0) {
    noteTableSystemCall();
    ssize_t got = ::pread(handle_, p, n, static_cast<off_t>(offset));
    if (got < 0) {
      // A signal arrived before any byte was read; offset and n are unchanged, so the same read is
      // repeated.
      if (errno == EINTR) continue;
      return ioError("Indexdatei kann nicht gelesen werden:", path_, errno);
    }
    if (got == 0) return Status::error("Indexdatei ist beschädigt (zu kurz): \"" + path_ + "\"");
    // A short read only moves the window on: 1024 bytes wanted at offset 0 with 600 received
    // leaves 424 to read at offset 600.
    p += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return Status::ok();
}

Status CdxFile::writeAt(uint64_t offset, const void* buffer, size_t n) {
  const auto* p = static_cast<const char*>(buffer);
  while (n > 0) {
    noteTableSystemCall();
    ssize_t put = ::pwrite(handle_, p, n, static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      return ioError("Indexdatei kann nicht geschrieben werden:", path_, errno);
    }
    p += put;
    n -= static_cast<size_t>(put);
    offset += static_cast<uint64_t>(put);
  }
  return Status::ok();
}

Result<uint64_t> CdxFile::size() const {
  noteTableSystemCall();
  struct stat st;
  if (::fstat(handle_, &st) != 0) return ioError("Indexdatei kann nicht gelesen werden:", path_, errno);
  return static_cast<uint64_t>(st.st_size);
}

Status CdxFile::truncate(uint64_t length) {
  if (::ftruncate(handle_, static_cast<off_t>(length)) != 0)
    return ioError("Indexdatei kann nicht gekürzt werden:", path_, errno);
  return Status::ok();
}

void CdxFile::close() {
  // Closing a descriptor does not remove its mapping, so the head has to be unmapped separately.
  unmapHead();
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

void CdxFile::unmapHead() const {
  if (head_) ::munmap(const_cast<unsigned char*>(head_), headLength_);
  head_ = nullptr;
  headLength_ = 0;
  // Also forgets an earlier refusal, so a handle opened later in this object gets its own attempt
  // at mapping.
  headTried_ = false;
}

namespace {
#ifdef __linux__
// File systems on which every process of the machine reads and writes a file through one page cache.
bool onePageCache(int fd, bool writable) {
  struct statfs fs;
  noteTableSystemCall();
  // An unknown file system counts as unsuitable: readHead then uses pread, which costs a system
  // call but does not rely on a shared cache.
  if (::fstatfs(fd, &fs) != 0) return false;
  // The field is signed on some platforms, where a value such as 0x9123683E could come out
  // negative and miss its case without the cast.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
      return true;
    case 0x794C7630UL:  // overlayfs: a file opened for writing has been copied up to the upper layer,
      return writable;  // one opened for reading may still be the lower layer's after another copies it up
    default:
      return false;  // SMB/CIFS, NFS, FUSE and anything else: each client may cache on its own
  }
}

// A read of the mapping that finds the file cut below the mapped bytes (another process truncated it)
// faults with SIGBUS; the handler returns to the read, which then goes through the handle. Any other
// SIGBUS goes on to the handler in place before.
thread_local sigjmp_buf* mappedReadJump = nullptr;
// Filled by sigaction in busHandlerInstalled and read by onBus to pass on signals that do not come
// from copyMapped.
struct sigaction previousBusAction;

void onBus(int sig, siginfo_t* info, void* context) {
  // A fault is delivered to the thread that caused it, so the thread-local pointer tells whether
  // this thread is inside copyMapped.
  if (sigjmp_buf* jump = mappedReadJump) {
    // Cleared before the jump, because copyMapped returns right after it and the buffer on its
    // stack is gone.
    mappedReadJump = nullptr;
    siglongjmp(*jump, 1);
  }
  const struct sigaction& before = previousBusAction;
  // SA_SIGINFO decides which of the two handler fields is the valid one; they may share storage.
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction) {
    before.sa_sigaction(sig, info, context);
  } else if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
  } else {
    // as without our handler: a fault runs again and ends the process, a sent signal is raised anew
    ::signal(SIGBUS, SIG_DFL);
    if (info == nullptr || info->si_code <= 0) ::raise(SIGBUS);
  }
}

bool busHandlerInstalled() {
  // Installed once per process, even when several threads arrive together. A failure is remembered
  // too, and no head is mapped afterwards.
  static const bool installed = [] {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onBus;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER;  // not blocked after the jump out of the handler
    return ::sigaction(SIGBUS, &action, &previousBusAction) == 0;
  }();
  return installed;
}

// Copies n bytes from the mapping; false when the file no longer holds them (the read faulted).
bool copyMapped(const unsigned char* from, unsigned char* to, size_t n) {
  sigjmp_buf jump;
  // Returns 0 when set up and 1 when onBus jumps back. The signal mask is not saved, which works
  // because SA_NODEFER leaves SIGBUS unblocked.
  if (sigsetjmp(jump, 0) != 0) return false;
  // Set only after sigsetjmp has filled the buffer, so the handler cannot jump through an empty
  // one.
  mappedReadJump = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the reads stay between setting and clearing
  // A fault may leave the target partly filled; readHead then reads all n bytes again through the
  // handle.
  std::memcpy(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  mappedReadJump = nullptr;
  return true;
}
#endif
}  // namespace

Status CdxFile::readHead(void* buffer, size_t n) const {
#ifdef __linux__
  if (!head_ && !headTried_ && n <= kHeadMapped && handle_ >= 0 && headMapping.load(std::memory_order_relaxed)) {
    // mapped once the file holds the bytes asked for; a later cut is caught at the read
    if (!onePageCache(handle_, !readOnly_) || !busHandlerInstalled()) {
      // Remembers a refusal that will not change for this handle, which spares later calls the
      // checks. A file that is still too short does not set it, so the next call tries again.
      headTried_ = true;
    } else if (auto length = size(); length && *length >= kHeadMapped) {
      const long page = ::sysconf(_SC_PAGESIZE);
      noteTableSystemCall();
      // MAP_SHARED is what lets later writes by other processes show up in the mapping without a
      // new system call.
      void* at = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, handle_, 0);
      if (at == MAP_FAILED) {
        headTried_ = true;
      } else {
        head_ = static_cast<const unsigned char*>(at);
        headLength_ = static_cast<size_t>(page);
      }
    }
  }
  if (head_ && n <= kHeadMapped) {
    // whatever this process wrote before (its write calls have returned) comes before this read
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (copyMapped(head_, static_cast<unsigned char*>(buffer), n)) return Status::ok();
    unmapHead();  // the file was cut: read through the handle, mapped again once it holds the bytes
  }
#endif
  // Reached on systems other than Linux, for requests above kHeadMapped, and whenever no mapping
  // exists or its copy failed.
  return readAt(0, buffer, n);
}

static int lockOnce(int fd, short type) {
  noteTableSystemCall(true);
  struct flock fl;
  // Open-file-description locks require l_pid to be 0, or fcntl rejects the call.
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(kCdxLockOffset);
  // One byte exactly; a length of 0 would lock everything from the offset onwards.
  fl.l_len = 1;
  // The lock belongs to the open file, not the process: two CdxFile objects opened separately
  // exclude each other even within one process, and closing one leaves the other's lock in place.
  return ::fcntl(fd, F_OFD_SETLK, &fl);
}

Status CdxLock::acquire(const CdxFile& file, bool exclusive, int timeoutMs) {
  if (timeoutMs < 0) timeoutMs = indexLockWaitMs();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (bool waiting = false;; waiting = true) {
    if (lockOnce(file.native(), exclusive ? F_WRLCK : F_RDLCK) == 0) return Status::ok();
    int code = errno;
    // EAGAIN and EACCES mean someone else holds the byte, and EINTR is simply tried again. Other
    // errors return at once, as waiting would not cure them: an exclusive lock on a file opened
    // read-only fails with EBADF.
    if (code != EAGAIN && code != EACCES && code != EINTR)
      return ioError("Indexdatei kann nicht gesperrt werden:", file.path(), code);
    if (std::chrono::steady_clock::now() >= deadline)
      return lockedOut(file);
    if (!waiting) noticeWait();
    // The lock is polled, at most about five times per millisecond, so a waiter gets no place in a
    // queue.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

Status CdxLock::release(const CdxFile& file) {
  // Unlocking a byte that is not locked also succeeds, so an error here does not mean the lock was
  // missing.
  if (lockOnce(file.native(), F_UNLCK) != 0)
    return ioError("Sperre der Indexdatei kann nicht aufgehoben werden:", file.path(), errno);
  return Status::ok();
}

#endif

}  // namespace mv::platform
