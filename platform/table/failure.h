// Failure records of the platform layers and the process-wide "error handler in force".
//
// A layer that meets a failure (a file that does not open, a lock that cannot be had, a damaged file)
// builds a Failure, hands it to raiseFailure() and returns a failed Status to its caller; nothing is
// thrown. The handler in force is the innermost one installed with ScopedErrorHandler; without any, the
// failure is only returned. Lock and sharing failures carry kind Lock / Sharing so that a handler can
// answer them quietly. Handlers run on the calling thread; installing and removing them is meant for the
// GUI thread (the stack is guarded, but a handler sees failures of every thread).
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/status.h"

namespace mv::platform {

// Sub-codes of the table engine (the operating-system code travels beside them).
enum TableSubCode : int {
  kSubNone = 0,
  kSubOpen = 1001,          // the table file does not open
  kSubCreate = 1004,        // a file cannot be created
  kSubRead = 1010,          // a read failed or came back short
  kSubWrite = 1011,         // a write failed
  kSubCorrupt = 1012,       // the file's structure is damaged
  kSubDataType = 1020,      // a value of the wrong kind for the field
  kSubDataWidth = 1021,     // a value does not fit the field
  kSubNoField = 1022,       // no field of that name or position
  kSubLockFailed = 1023,    // a record, file or header lock is held by another
  kSubReadOnly = 1024,      // writing to a table opened read-only
  kSubExclusive = 1025,     // the operation needs the table opened exclusively
  kSubNotOpen = 1026,       // the server has no open table
  kSubFilter = 1027,        // a filter expression does not compile or evaluate
  kSubMemoMissing = 2035,   // the memo file of a table with memo fields is missing
};

// Operating-system codes used in failure records (Windows numbering, which the program's handler knows).
enum OsCode : int {
  kOsNone = 0,
  kOsFileNotFound = 2,
  kOsPathNotFound = 3,
  kOsAccessDenied = 5,
  kOsSharingViolation = 32,
  kOsLockViolation = 33,
};

enum class FailureKind { General, Lock, Sharing };

struct Failure {
  int osCode = 0;
  int subCode = 0;
  std::string file;         // the file concerned, as the caller named it (may be empty)
  std::string operation;    // the operation, e.g. "OPEN", "RLOCK", "FIELDPUT"
  std::string description;  // German, for the error dialog and the log
  FailureKind kind = FailureKind::General;

  bool quiet() const { return kind != FailureKind::General; }
  // The Status the operation returns: description, OS code and sub-code.
  Status toStatus() const { return Status::error(description, osCode, subCode); }
};

// What a handler wants the raising operation to do.
enum class FailureAnswer {
  Fail,   // give up: the operation returns its failed Status
  Retry,  // try the operation once more (only operations that say so retry; the others fail)
};

using ErrorHandler = std::function<FailureAnswer(const Failure&)>;

// Hands failure to the handler in force and returns its answer (Fail when none is installed).
FailureAnswer raiseFailure(const Failure& failure);

// Builds a failure, raises it and returns its Status: the usual one-liner of a failing operation.
Status raiseStatus(Failure failure);

// Installs handler for the lifetime of this object; the previous handler is in force again afterwards.
// Instances must be destroyed in reverse order of creation (scoped use).
class ScopedErrorHandler {
 public:
  explicit ScopedErrorHandler(ErrorHandler handler);
  ~ScopedErrorHandler();
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;
};

}  // namespace mv::platform
