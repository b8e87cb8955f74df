// LOGFILE keeps a text log named after the program (or a given name) with the extension ".log": debug
// lines (DEBUGMSG) and full dumps of runtime error objects (DUMPERROR) in a fixed block of labelled
// lines. No window or command of the program creates one (its error log is "VOERROR.LOG" of the core);
// the class belongs to the helper library. WINDLLVERSION reports the version of a system library the
// way the owner-drawn menus ask for the common controls' version.
//
// Guarantees of LOGFILE:
//  - Lines end in CR LF; text is written in code page 1252, as the program's other logs.
//  - Each write opens the file, appends at its end and closes it again. Opening takes a lock on the
//    file for the length of the write; while another writer holds it (the sharing conflict of Windows)
//    the open is tried again after 1 ms, at most 10 attempts in all; any other failure gives up at once.
//    A file without write permission bits counts as one that cannot be opened, also for a process that
//    could override the bits.
//  - Nothing is raised. A log that cannot be created leaves LOG2FILE false and debug lines go to the
//    debug output channel (qDebug); an error block that cannot be written is dropped; a failed backup
//    copy does not stop the fresh start.
//  - Extensions are found in the file-name part only: a dot in a folder name ("C:\Prog.2\App") is no
//    extension, so the log lies beside the program and not one folder up.
//  - Server mode: the web server's log folder is the store's HKEY_LOCAL_MACHINE value
//    "SYSTEM\CurrentControlSet\Services\W3SVC\Parameters" "LogFileDirectory" ("%SystemRoot%" replaced
//    by the environment variable SystemRoot, "c:\\winnt" without it). Without a web server (always on
//    Linux) the log falls back to the program folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

// The runtime's version text, the second line of an error block.
inline constexpr std::string_view kRuntimeVersion = "Merovista C++ Runtime 1.0";

// The members DUMPERROR reads by name from a runtime error object, as the runtime holds them.
struct LogErrorObject {
  platform::Usual SUBSYSTEM, SUBCODE, GENCODE, OSCODE, ARGTYPE, FUNCPTR, ARGNUM, FUNCSYM, SEVERITY, CANDEFAULT,
      CANRETRY, CANSUBSTITUTE, OPERATION, DESCRIPTION, FILENAME, TRIES, FILEHANDLE, SUBCODETEXT, ARG, ARGTYPEREQ,
      MAXSIZE, SUBSTITUTETYPE, CALLFUNCSYM;
  std::optional<platform::Usual> STACK;  // nothing: the object has no STACK member
};

class LOGFILE {
 public:
  // The fields before INIT: no file, LOG2FILE false, APPEND true.
  LOGFILE() = default;

  // Chooses the file and opens or creates it. name: a non-empty string (used as it stands when it
  // holds a separator, else below the program folder), otherwise the program's own path; the
  // extension becomes "log". serverMode: true puts the log into the web server's log folder. append:
  // false backs an existing log up (".bak" beside it, replacing an earlier backup) and starts it
  // empty; anything but a logic value counts as true.
  LOGFILE& INIT(const platform::Usual& name = {}, const platform::Usual& serverMode = {},
                const platform::Usual& append = {});

  // The ASSIGN members take only a value of their type and return the field.
  const std::string& FNAME() const { return fileName_; }
  const std::string& FNAME(const platform::Usual& value);
  const std::string& BACKUPNAME() const { return backupName_; }
  const std::string& BACKUPNAME(const platform::Usual& value);
  bool LOG2FILE() const { return logToFile_; }
  bool LOG2FILE(const platform::Usual& value);
  bool APPEND() const { return append_; }
  bool APPEND(const platform::Usual& value);
  // The program folder with its trailing separator.
  const std::string& SERVERPATH() const { return serverPath_; }
  // The file name up to, not including, its last separator (the whole name without one).
  std::string LOGPATH() const;

  // Appends the text as one line (LOG2FILE) or sends it to the debug output. True when something was
  // written: bytes to the file, or a non-empty text to the debug output.
  bool DEBUGMSG(std::string_view text);
  // Appends the error block; nothing when the file cannot be opened.
  LOGFILE& DUMPERROR(const LogErrorObject& error);

 private:
  std::string fileName_;
  std::string backupName_;
  std::string serverPath_;
  bool logToFile_ = false;
  bool append_ = true;
};

// The program path LOGFILE:INIT starts from; empty: the running executable. For tests.
void setLogProgramPathForTesting(std::string path);

class WINDLLVERSION {
 public:
  // INIT: assigns DLL (nothing is read for an empty name).
  explicit WINDLLVERSION(std::string_view dll = {});

  // The DLL's name; the assignment stores it and reads the version of that library when the process
  // has it: here the common controls "COMCTL32" (any case, ".DLL" or not) report version 6.10 on the
  // NT platform, so 32-bit colour images are used. For any other name the numbers keep their values.
  const std::string& DLL() const { return CDLLNAME; }
  const std::string& DLL(std::string_view name);
  // PLATFORMID = 2 (DLLVER_PLATFORM_NT).
  bool ISWINNT() const { return PLATFORMID == 2; }

  std::string CDLLNAME;
  uint32_t MAJORVERSION = 0;
  uint32_t MINORVERSION = 0;
  uint32_t BUILD = 0;
  uint32_t PLATFORMID = 0;
};

}  // namespace mv
