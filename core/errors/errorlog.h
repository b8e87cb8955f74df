// The error log "VOERROR.LOG": one entry per error that reached the handler, appended in the default
// folder (the data folder in use). The file is written in code page 1252 like the other files the
// program shares with Windows tools; rows end in CR LF. An entry:
//   60 "*" + "Fehler :" + error count            (the header; the next row ends its line)
//   "Datum: DD.MM.YYYY  Uhrzeit: HH:MM:SS", empty row
//   "Programmname: ", "Erstellungsdatum: ", "Programmdatei: ", "Betriebssystem: ", "Prozessortyp: ",
//   "Arbeitsspeicher: a MB / b MB", empty row
//   the rows of ERRORMESSAGE, an empty row, "Callstack: ", one row "NAME (Zeile: n)" per level.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors/errorhandler.h"

namespace mv {

inline constexpr std::string_view kErrorLogName = "VOERROR.LOG";

// An open error log; closes its file when destroyed.
class ErrorLogFile {
 public:
  explicit ErrorLogFile(std::FILE* f) : file_(f) {}
  ~ErrorLogFile();
  ErrorLogFile(const ErrorLogFile&) = delete;
  ErrorLogFile& operator=(const ErrorLogFile&) = delete;
  std::FILE* file() const { return file_; }

 private:
  std::FILE* file_;
};

// The folder the log is written to: the default folder, or the current folder when none is set or the
// default folder does not exist.
std::string errorLogFolder();
// Opens the log for appending (created when absent) and writes the entry header without line end;
// null when the file cannot be opened.
std::unique_ptr<ErrorLogFile> OPENERRORLOG();
// Writes text unchanged (converted to code page 1252). False when the write failed.
bool WRITEERRORLOG(ErrorLogFile& log, std::string_view text);

// What the log says about the machine.
struct SystemFacts {
  std::string os;          // e.g. "Linux 6.1.0 x86_64"
  int processorType = 0;   // 386, 486, 586 for 32-bit x86, 8664 for x86-64, 0 unknown
  uint64_t memTotal = 0;   // physical memory, bytes
  uint64_t memFree = 0;    // available physical memory, bytes
};
SystemFacts systemFacts();

// The body of an entry after the header (from the row that ends the header line to the last call-stack
// row), with time, facts and texts given. Secrets are masked.
std::string errorLogBody(const ErrorInfo& error, std::string_view date, std::string_view time,
                         const SystemFacts& facts);
// "NAME (Zeile: n)" per level up to (without) the first level whose line is 0.
std::vector<std::string> callStackRows(const std::vector<CallLevel>& stack);

}  // namespace mv
