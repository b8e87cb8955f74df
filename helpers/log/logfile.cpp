// LOGFILE and WINDLLVERSION (see logfile.h).
#include "helpers/log/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "helpers/core_services.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/registry.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Usual;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kOpenAttempts = 10;

std::mutex& programPathMutex() {
  static std::mutex m;
  return m;
}
std::string& programPathOverride() {
  static std::string p;
  return p;
}

std::string programPath() {
  {
    std::lock_guard lock(programPathMutex());
    if (!programPathOverride().empty()) return programPathOverride();
  }
  return platform::executablePath().string();
}

size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// The position of the extension's dot, searched in the file-name part only.
size_t extensionDot(std::string_view path) {
  // In "C:\logs.old\app" the last dot belongs to the folder, so the name has no extension; without
  // this check withExtension would cut the path inside the folder name.
  const size_t sep = lastSeparator(path);
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return std::string_view::npos;
  return dot;
}

std::string withExtension(std::string_view path, std::string_view extension) {
  const size_t dot = extensionDot(path);
  if (dot == std::string_view::npos) return std::string(path) + "." + std::string(extension);
  return std::string(path.substr(0, dot + 1)) + std::string(extension);
}

// The web server's log folder from the registry store; "" without a web server.
std::string webServerLogFolder() {
  using namespace platform;
  RegKey key;
  if (regOpenKey(kHkeyLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters", kKeyQueryValue,
                 &key) != kRegOk) {
    return {};
  }
  std::string buffer(260, '\0');
  uint32_t type = 0;
  uint32_t size = 260;
  const uint32_t rc = regQueryValue(key, "LogFileDirectory", &type, buffer.data(), &size);
  regCloseKey(key);
  // The text ends at its first zero byte or at size, whichever comes first. A failed query leaves
  // it empty, and INIT then falls back to the program's folder.
  buffer.resize(rc == kRegOk ? std::min<size_t>(buffer.find('\0'), size) : 0);
  const std::string value = cp1252ToUtf8(buffer);
  // An empty value would mean the Windows system folder + "\LogFiles"; there is none here.
  if (value.empty()) return {};
  const std::string placeholder = "%SystemRoot%";
  const size_t at = value.find(placeholder);
  if (at == std::string::npos) return value;
  const char* root = std::getenv("SystemRoot");
  return std::string(root ? root : "c:\\\\winnt") + value.substr(at + placeholder.size());
}

// A file with no write bit at all is refused here even for root, whom open itself would let
// through.
bool hasWriteBits(const fs::path& file) {
  std::error_code ec;
  const fs::perms p = fs::status(file, ec).permissions();
  if (ec) return true;  // a missing file is created
  return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) != fs::perms::none;
}

// An open log file, closed when it goes.
class OpenLog {
 public:
  // The difference matters to INIT: Conflict leaves file logging on, since another writer's lock
  // will pass, while Failed turns it off.
  enum class Outcome { Opened, Conflict, Failed };

  // Opens (creating when create) for reading and writing and locks the whole file; a lock held by
  // another writer is a sharing conflict and is tried again, 1 ms apart, at most 10 attempts.
  static OpenLog open(const std::string& programFormPath, bool create) {
    const fs::path native = platform::nativePath(programFormPath);
    OpenLog log;
    if (native.empty() || !hasWriteBits(native)) return log;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
      const int fd = ::open(native.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
      if (fd < 0) {
        log.outcome_ = (errno == EBUSY || errno == ETXTBSY) ? Outcome::Conflict : Outcome::Failed;
        if (log.outcome_ == Outcome::Failed) return log;
      } else {
        // The zeroed struct gives start 0 and length 0, which locks to the end of the file however
        // far it grows; l_pid must also be 0 for this kind of lock.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // This lock belongs to the open file description, not to the process, so two threads that
        // each open the log exclude each other too. It is advisory: it holds off only writers that
        // also ask for a lock.
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
          log.fd_ = fd;
          log.outcome_ = Outcome::Opened;
          return log;
        }
        // Read before close, which may change errno.
        const bool busy = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        log.outcome_ = busy ? Outcome::Conflict : Outcome::Failed;
        if (!busy) return log;
      }
      if (attempt < kOpenAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return log;
  }

  // The source gives up its descriptor, so only one of the two objects closes it and with it frees
  // the lock.
  OpenLog(OpenLog&& o) noexcept : fd_(std::exchange(o.fd_, -1)), outcome_(o.outcome_) {}
  OpenLog& operator=(OpenLog&&) = delete;
  ~OpenLog() {
    if (fd_ >= 0) ::close(fd_);
  }

  Outcome outcome() const { return outcome_; }
  bool isOpen() const { return fd_ >= 0; }
  bool truncate() { return ::ftruncate(fd_, 0) == 0; }
  // Appends the bytes at the end; the count written.
  size_t append(std::string_view bytes) {
    // The lock is already held, so no other locking writer can move the end between this seek and
    // the writes.
    if (::lseek(fd_, 0, SEEK_END) < 0) return 0;
    size_t done = 0;
    // write may take only part of the bytes, so the loop goes on with the rest and repeats an
    // interrupted call. Another error ends it, and the count is then short.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

 private:
  OpenLog() = default;
  int fd_ = -1;
  Outcome outcome_ = Outcome::Failed;
};

// The runtime's conversion of a value to text.
std::string textOf(const Usual& v) {
  // A null object gives "{NULL_OBJECT}" and an array of three elements "{[3]}"; the contents are
  // not written out.
  switch (v.type()) {
    case platform::UsualType::Nil: return "NIL";
    case platform::UsualType::String: return v.asString();
    case platform::UsualType::Integer: return std::to_string(v.asInteger());
    case platform::UsualType::Float: return platform::NTRIM(v);
    case platform::UsualType::Date: return platform::DTOC(v.asDate());
    case platform::UsualType::Logic: return v.asLogic() ? ".T." : ".F.";
    case platform::UsualType::Array: return "{[" + std::to_string(v.arrayLength()) + "]}";
    case platform::UsualType::Symbol: return v.asSymbol().name();
    case platform::UsualType::Object: {
      auto o = v.asObject();
      std::string out = "{";
      out += o ? o->className() : std::string_view("NULL_OBJECT");
      return out + "}";
    }
  }
  return {};
}

// Fills from the right, four bits a digit, and drops what does not fit: 26 in two digits is "1A",
// 300 (hexadecimal 12C) is "2C".
std::string hexDigits(uint64_t value, int count) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out(static_cast<size_t>(count), '0');
  for (int i = count - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kDigits[value & 15];
  return out;
}

// Hexadecimal text: a string as two digits and a blank per character, a whole number as the eight
// digits of its 32-bit value, any other float as the sixteen digits of its eight bytes.
std::string hexOf(const Usual& v) {
  if (v.isString()) {
    std::string out;
    for (unsigned char c : platform::utf8ToCp1252(v.asString())) out += hexDigits(c, 2) + " ";
    return out;
  }
  if (v.isFloat()) {
    const double d = v.asFloat();
    // The range is checked before the cast, which is undefined for a value the integer type cannot
    // hold. The step through int64_t keeps negative numbers defined: -1.0 gives "FFFFFFFF", while
    // 1.5 is not whole and gives "3FF8000000000000".
    if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483647.0 && d <= 4294967295.0) {
      return hexDigits(static_cast<uint32_t>(static_cast<int64_t>(d)), 8);
    }
    return hexDigits(std::bit_cast<uint64_t>(d), 16);
  }
  if (v.isLogic()) return hexDigits(v.asLogic() ? 1 : 0, 8);
  if (v.isDate()) return hexDigits(static_cast<uint32_t>(v.asDate().julian()), 8);
  return hexDigits(static_cast<uint32_t>(v.asInteger()), 8);
}

// The longest label, "ExceptionAddress", just fills the 16 columns, so the colons stand under one
// another.
std::string label(std::string_view name) { return platform::PADR(name, 16) + ":"; }

std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::vector<std::string> errorBlock(const LogErrorObject& e) {
  std::vector<std::string> lines = {
      "***********************ERROR********************************",
      std::string(kRuntimeVersion),
      platform::DTOC(platform::TODAY()) + " " + timeOfDay(),
      " ",
      "Error Object created:",
      "--------------------",
      label("SubSystem") + textOf(e.SUBSYSTEM),
      label("SubCode") + textOf(e.SUBCODE),
      label("GenCode") + core_services::errorText(static_cast<int>(e.GENCODE.asInteger())),
  };
  if (e.STACK) {
    const std::string stack = textOf(*e.STACK);
    // Splits the text at CR LF; the first piece gets the label "Stack", the others a blank one. A
    // closing CR LF adds no empty line, because from then equals the text's size and the loop
    // ends.
    size_t from = 0;
    bool first = true;
    while (!stack.empty() && from < stack.size()) {
      size_t end = stack.find(kCrLf, from);
      if (end == std::string::npos) end = stack.size();
      lines.push_back(label(first ? "Stack" : "") + "'" + stack.substr(from, end - from) + "'");
      first = false;
      from = end + 2;
    }
  }
  auto typeName = [](const Usual& v) { return core_services::typeName(static_cast<int>(v.asInteger())); };
  // Under this subcode the same members are printed as other things: ARGTYPE as flags in
  // hexadecimal instead of a type name, FUNCSYM as the exception info. isNumber comes first, so a
  // subcode that is no number does not reach asFloat.
  if (e.SUBCODE.isNumber() && e.SUBCODE.asFloat() == 5333.0) {  // a Windows exception
    lines.push_back(label("ExceptionCode") + hexOf(e.OSCODE));
    lines.push_back(label("ExceptionFlags") + hexOf(e.ARGTYPE));
    lines.push_back(label("ExceptionAddress") + hexOf(e.FUNCPTR));
    lines.push_back(label("ParamNumber") + textOf(e.ARGNUM));
    lines.push_back(label("ExceptionInfo") + hexOf(e.FUNCSYM));
  } else {
    lines.push_back(label("OsCode") + textOf(e.OSCODE));
    lines.push_back(label("ArgType") + typeName(e.ARGTYPE));
    lines.push_back(label("FuncPtr") + textOf(e.FUNCPTR));
    lines.push_back(label("ArgNum") + textOf(e.ARGNUM));
    lines.push_back(label("FuncSym") + textOf(e.FUNCSYM));
  }
  const std::pair<const char*, const Usual*> plain[] = {
      {"Severity", &e.SEVERITY},       {"CanDefault", &e.CANDEFAULT},   {"CanRetry", &e.CANRETRY},
      {"CanSubstitute", &e.CANSUBSTITUTE}, {"Operation", &e.OPERATION}, {"Description", &e.DESCRIPTION},
      {"FileName", &e.FILENAME},       {"Tries", &e.TRIES},             {"FileHandle", &e.FILEHANDLE},
      {"SubCodeText", &e.SUBCODETEXT}, {"Arg", &e.ARG}};
  for (const auto& [name, value] : plain) lines.push_back(label(name) + textOf(*value));
  lines.push_back(label("ArgTypeReq") + typeName(e.ARGTYPEREQ));
  lines.push_back(label("MaxSize") + textOf(e.MAXSIZE));
  lines.push_back(label("SubstituteType") + typeName(e.SUBSTITUTETYPE));
  lines.push_back(label("CallFuncSym") + textOf(e.CALLFUNCSYM));
  lines.emplace_back(20, '-');  // the closing rule, as long as the opening one
  return lines;
}

}  // namespace

// An empty path brings back the real one. INIT is what reads it, so a LOGFILE already set up keeps
// its names.
void setLogProgramPathForTesting(std::string path) {
  std::lock_guard lock(programPathMutex());
  programPathOverride() = std::move(path);
}

// ---- LOGFILE

LOGFILE& LOGFILE::INIT(const Usual& name, const Usual& serverMode, const Usual& append) {
  // INIT settles the log's name, saves and empties an old file when append is false, and opens the
  // file once to see whether it can be written. No handle is kept: each later write opens the file
  // again.
  const std::string program = programPath();
  const size_t sep = lastSeparator(program);
  serverPath_ = sep == std::string::npos ? std::string() : program.substr(0, sep + 1);
  const bool server = serverMode.isLogic() && serverMode.asLogic();

  std::string base = program;
  // A bare name goes to the program's folder and a name with a folder is taken as it stands;
  // without a name the log is called after the program.
  if (name.isString() && !name.asString().empty()) {
    base = name.asString();
    if (lastSeparator(base) == std::string::npos) base = serverPath_ + base;
  }
  // Server mode uses only the stem of the name: "D:\x\shop.exe" with the log folder "C:\W\Logs"
  // gives "C:\W\Logs\shop.log", and without a log folder "shop.log" beside the program.
  if (server) {
    const size_t baseSep = lastSeparator(base);
    const size_t dot = extensionDot(base);
    const size_t from = baseSep == std::string::npos ? 0 : baseSep + 1;
    const std::string stem = base.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    const std::string folder = webServerLogFolder();
    fileName_ = (folder.empty() ? serverPath_ : folder + "\\") + stem + ".log";
  } else {
    fileName_ = withExtension(base, "log");
  }
  append_ = append.isLogic() ? append.asLogic() : true;

  // Asked before the open below, which would create the file.
  const bool exists = platform::fileExists(fileName_);
  if (exists && !append_) {
    // A name set earlier through BACKUPNAME wins; otherwise "app.log" is saved as "app.bak", and
    // that name then stays for later INIT calls.
    if (backupName_.empty()) backupName_ = withExtension(fileName_, "bak");
    std::error_code ec;
    fs::copy_file(platform::nativePath(fileName_), platform::nativePath(backupName_),
                  fs::copy_options::overwrite_existing, ec);
  }
  OpenLog log = OpenLog::open(fileName_, true);
  if (log.isOpen() && exists && !append_) log.truncate();
  logToFile_ = log.outcome() != OpenLog::Outcome::Failed;
  return *this;
}

const std::string& LOGFILE::FNAME(const Usual& value) {
  // A new name creates nothing. DEBUGMSG and DUMPERROR open without creating, so the file has to
  // exist before they can write to it.
  if (value.isString()) fileName_ = value.asString();
  return fileName_;
}

const std::string& LOGFILE::BACKUPNAME(const Usual& value) {
  if (value.isString()) backupName_ = value.asString();
  return backupName_;
}

bool LOGFILE::LOG2FILE(const Usual& value) {
  if (value.isLogic()) logToFile_ = value.asLogic();
  return logToFile_;
}

bool LOGFILE::APPEND(const Usual& value) {
  if (value.isLogic()) append_ = value.asLogic();
  return append_;
}

std::string LOGFILE::LOGPATH() const {
  const size_t sep = lastSeparator(fileName_);
  return sep == std::string::npos ? fileName_ : fileName_.substr(0, sep);
}

bool LOGFILE::DEBUGMSG(std::string_view text) {
  // Without file logging the text goes to Qt's debug output and an empty one answers false; the
  // file branch below writes an empty text as a bare line end.
  if (!logToFile_) {
    if (text.empty()) return false;
    qDebug().noquote() << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return true;
  }
  // Opened for this one message, so the lock is held only briefly. When another writer keeps the
  // file through all attempts, the message is dropped and the answer is false.
  OpenLog log = OpenLog::open(fileName_, false);
  if (!log.isOpen()) return false;
  return log.append(platform::utf8ToCp1252(text) + kCrLf) > 0;
}

LOGFILE& LOGFILE::DUMPERROR(const LogErrorObject& error) {
  OpenLog log = OpenLog::open(fileName_, false);
  if (!log.isOpen()) return *this;
  std::string block;
  // The block is collected first and written under one lock, so no other locking writer's lines
  // get in between. logToFile_ is not asked here.
  for (const std::string& line : errorBlock(error)) block += line + kCrLf;
  log.append(platform::utf8ToCp1252(block));
  return *this;
}

// ---- WINDLLVERSION

WINDLLVERSION::WINDLLVERSION(std::string_view dll) { DLL(dll); }

const std::string& WINDLLVERSION::DLL(std::string_view name) {
  CDLLNAME = std::string(name);
  // " comctl32.dll " and "COMCTL32" both come to "COMCTL32", while CDLLNAME keeps the name as
  // given.
  std::string module = platform::UPPER(platform::ALLTRIM(name));
  if (module.size() > 4 && module.ends_with(".DLL")) module.resize(module.size() - 4);
  // The libraries this program stands in for, with the version they report.
  if (module == "COMCTL32") {
    // For a different module name the version members keep the values they had.
    MAJORVERSION = 6;
    MINORVERSION = 10;
    BUILD = 0;
    PLATFORMID = 2;
  }
  return CDLLNAME;
}

}  // namespace mv
