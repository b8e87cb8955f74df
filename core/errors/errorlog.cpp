// Writing "VOERROR.LOG". The entry is built as one UTF-8 text, masked, converted to code page 1252 and
// appended in one write, so a failing disk leaves at most a cut entry, never a damaged earlier one.
#include "core/errors/errorlog.h"

#include <filesystem>
#include <system_error>

#include "core/startup/conventions.h"
#include "core/settings/globals.h"
#include "core/settings/secrets.h"
#include "core/common/utilities.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#endif

namespace mv {

// Appends error entries to the log file and gathers the machine facts they carry. OPENERRORLOG
// picks the folder, opens the file and writes the header through WRITEERRORLOG; the caller then
// writes the text of errorLogBody to the same ErrorLogFile, whose destructor closes the handle.
// The header has no line end and the body starts with one, so they must be written in this order.
ErrorLogFile::~ErrorLogFile() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string errorLogFolder() {
  std::string folder = defaultFolder();
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, which leads to
  // the current folder.
  if (!folder.empty() && std::filesystem::is_directory(platform::nativePath(folder), ec)) return folder;
  return std::filesystem::current_path(ec).string();
}

std::unique_ptr<ErrorLogFile> OPENERRORLOG() {
  std::filesystem::path file =
      platform::nativePath(CHECKPATH(errorLogFolder()) + std::string(kErrorLogName));
  // Binary append keeps the CR LF pairs as they are and adds behind earlier entries.
  std::FILE* f = std::fopen(file.string().c_str(), "ab");
  if (f == nullptr) return nullptr;
  auto log = std::make_unique<ErrorLogFile>(f);
  WRITEERRORLOG(*log, std::string(60, '*') + "Fehler :" + std::to_string(errorCount()));
  return log;
}

bool WRITEERRORLOG(ErrorLogFile& log, std::string_view text) {
  std::string bytes = platform::utf8ToCp1252(text);
  if (bytes.empty()) return true;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), log.file()) == bytes.size();
  // The flush comes first in the expression so that it also runs after a short write; it brings
  // out errors that buffering would hide until the file is closed.
  return std::fflush(log.file()) == 0 && ok;
}

SystemFacts systemFacts() {
  // A query that fails leaves its fields at their defaults, and the entry is still written.
  SystemFacts f;
#ifdef _WIN32
  f.os = "Windows";
  SYSTEM_INFO si;
  GetNativeSystemInfo(&si);
  f.processorType = si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? 8664
                                                                              : static_cast<int>(si.dwProcessorType);
  MEMORYSTATUSEX ms;
  ms.dwLength = sizeof ms;
  if (GlobalMemoryStatusEx(&ms)) {
    f.memTotal = ms.ullTotalPhys;
    f.memFree = ms.ullAvailPhys;
  }
#else
  struct utsname u;
  if (uname(&u) == 0) {
    f.os = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::string machine = u.machine;
    if (machine == "x86_64") f.processorType = 8664;
    else if (machine == "i686" || machine == "i586") f.processorType = 586;
    else if (machine == "i486") f.processorType = 486;
    else if (machine == "i386") f.processorType = 386;
  }
  struct sysinfo si;
  if (sysinfo(&si) == 0) {
    // The kernel counts memory in blocks of mem_unit bytes. Widening before the multiplication
    // avoids overflow where unsigned long has 32 bits.
    f.memTotal = static_cast<uint64_t>(si.totalram) * si.mem_unit;
    f.memFree = static_cast<uint64_t>(si.freeram + si.bufferram) * si.mem_unit;
  }
#endif
  return f;
}

std::vector<std::string> callStackRows(const std::vector<CallLevel>& stack) {
  std::vector<std::string> rows;
  for (const CallLevel& level : stack) {
    // Ends the list instead of skipping the level, so levels further out are dropped too.
    if (level.line == 0) break;
    rows.push_back(level.name + " (Zeile: " + std::to_string(level.line) + ")");
  }
  return rows;
}

std::string errorLogBody(const ErrorInfo& error, std::string_view date, std::string_view time,
                         const SystemFacts& facts) {
  const std::string crlf = "\r\n";
  // Whole megabytes plus one, so the figure is never 0: 0 bytes give 1, and 1048576 bytes give 2.
  auto megabytes = [](uint64_t bytes) { return std::to_string(bytes / 1048576 + 1); };
  std::string t = crlf;
  t += "Datum: " + std::string(date) + "  Uhrzeit: " + std::string(time) + crlf + crlf;
  t += "Programmname: " + globalString(key::XQPRGNAME) + " " + globalString(key::XQVERSION) + crlf;
  t += "Erstellungsdatum: " + globalString(key::ERSTELLUNGSDATUM) + crlf;
  t += "Programmdatei: " + globalString(key::XQEXE) + crlf;
  t += "Betriebssystem: " + facts.os + crlf;
  t += "Prozessortyp: " + std::to_string(facts.processorType) + crlf;
  t += "Arbeitsspeicher: " + megabytes(facts.memTotal) + " MB" + " / " + megabytes(facts.memFree) + " MB" +
       crlf + crlf;
  t += ERRORMESSAGE(error) + crlf;
  t += "Callstack: " + crlf;
  for (const std::string& row : callStackRows(error.callStack)) t += row + crlf;
  // Masking the finished text covers the program facts and stack rows as well as the message.
  return maskSecrets(t);
}

}  // namespace mv
