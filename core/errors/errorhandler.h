// The program's error handler MYDEFERROR and the contract by which the platform layers hand it their
// failures. A layer that fails builds a platform::Failure and raises it (platform/table/failure.h); the
// handler installed with INSTALLERRORHANDLER turns it into an ErrorInfo (the runtime's error object) and
// answers:
//  - a sharing violation on opening (general code 21 with OS code 32) and a lock failure (general code
//    40, or a failure the layer marked as a lock or sharing failure) set the network-error flag and fail
//    quietly: no log entry, no dialog;
//  - every other error is appended to "VOERROR.LOG" in the default folder (when error logging is on) and
//    shown in the error dialog with print, retry, ignore and abort. Retry asks the operation to try
//    again, ignore lets it fail (or substitute an empty value), abort ends the program with the general
//    code as exit code unless a RecoveryScope encloses the failing code.
// Texts that leave the program (log, dialog) never contain a secret: they pass through maskSecrets.
// Nothing here throws.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/usual.h"
#include "platform/table/failure.h"

namespace mv {

// General error codes of the runtime. The handler tests kOpen with OS code 32, kAppendLock, kNoVar
// (never offers retry) and kWrongClass (a plain value raised instead of an error object).
enum GenCode : int {
  kGenNone = 0,         // the description says it all
  kGenArg = 1,
  kGenBound = 2,
  kGenNumOverflow = 4,
  kGenZeroDiv = 5,
  kGenSyntax = 7,
  kGenMem = 11,
  kGenNoFunc = 12,
  kGenNoMethod = 13,
  kGenNoVar = 14,
  kGenCreate = 20,
  kGenOpen = 21,
  kGenClose = 22,
  kGenRead = 23,
  kGenWrite = 24,
  kGenPrint = 25,
  kGenWrongClass = 28,
  kGenUnsupported = 30,
  kGenCorruption = 32,
  kGenDataType = 33,
  kGenDataWidth = 34,
  kGenNoTable = 35,
  kGenNoOrder = 36,
  kGenShared = 37,
  kGenUnlocked = 38,
  kGenReadOnly = 39,
  kGenAppendLock = 40,
  kGenLock = 41,
};

// The runtime's standard German text of a general code ("" for kGenNone; a generic text for an unknown
// code).
std::string standardErrorText(int genCode);
// The runtime's name of a value type (the codes of UsualType + 1; 0 = none): "NIL", "STRING", ...
std::string typeName(int typeCode);

// One level of the call stack: routine name and current source line.
struct CallLevel {
  std::string name;
  int line = 0;
};

// Marks a routine on the calling thread's call stack for the lifetime of this object, so that an error
// report can name where it happened. Use MV_CALLFRAME("WINSHELL:ZEUGNIS") at the top of a routine.
class CallFrame {
 public:
  CallFrame(std::string_view name, int line);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;
};
#define MV_CALLFRAME_CAT2(a, b) a##b
#define MV_CALLFRAME_CAT(a, b) MV_CALLFRAME_CAT2(a, b)
#define MV_CALLFRAME(name) ::mv::CallFrame MV_CALLFRAME_CAT(mvCallFrame_, __LINE__)((name), __LINE__)
// The calling thread's call stack, innermost level first.
std::vector<CallLevel> currentCallStack();

// The runtime's error object: the fields a handler reads.
struct ErrorInfo {
  int genCode = kGenNone;
  int osCode = 0;
  int subCode = 0;
  std::string subCodeText;
  std::string subSystem;
  int severity = 2;  // 1 warning, 2 error, 3 catastrophic
  std::string description;
  std::string operation;
  std::string funcSym;   // name of the failing function, "" when none
  std::string fileName;  // file concerned, "" when none
  std::string arg;       // offending argument as text
  int argType = 0;       // type code of the argument (typeName), 0 = none
  int argNum = 0;
  int argTypeReq = 0;    // expected type code, 0 = none
  bool canDefault = false;
  bool canRetry = false;
  bool canSubstitute = false;
  int substituteType = 0;  // type code of the substitute value; 18 marks a pointer (catastrophic)
  std::vector<CallLevel> callStack;  // innermost first; empty: taken from currentCallStack()
};

// The error object of a failure raised by a platform layer. Lock and sharing failures become general
// code 40 / 21 with OS code 32; the sub-code picks the general code of every other failure. Open, read,
// write and lock failures can be retried; every failure can default (the operation then fails).
ErrorInfo errorFromFailure(const platform::Failure& failure);
// The error object for a plain value raised instead of an error: general code 28, severity 2, function
// "DEFERROR", the value as text as argument.
ErrorInfo errorFromValue(const platform::Usual& value);
// True for the failures answered quietly (see the top of this file).
bool isQuietError(const ErrorInfo& error);

// The German error text: one row per field that is set, each ended by CR LF (see the handler's log
// format in docs/core.md). Secrets are not masked here; the handler masks what it writes and shows.
std::string ERRORMESSAGE(const ErrorInfo& error);

// The network-error flag of the runtime: set by a quiet lock or sharing failure; callers that test it
// clear it first.
bool NETERR();
void setNetErr(bool value);

// Count of errors that reached the handler in this process (the log numbers its entries with it).
int errorCount();

// Error logging (on by start-up).
void setErrorLogging(bool on);
bool errorLogging();

// What MYDEFERROR tells the failing operation.
enum class ErrorReply {
  Fail,        // give up: the operation returns its failed result
  Retry,       // try the operation again
  Substitute,  // go on with an empty value of the substitute type
  Abort,       // the user chose abort inside a RecoveryScope: unwind to it
};

// What the error dialog is shown with, and its answer: 1 ignore, 2 retry, 3 abort, 0 closed otherwise.
struct ErrorDialogRequest {
  std::string text;
  std::vector<std::string> callStack;
  std::string caption;
  bool ignore = false;
  bool retry = false;
  bool abort = true;
};
using ErrorDialogFn = std::function<int(const ErrorDialogRequest&)>;
// Replaces the error dialog (tests; a program without windows). Returns the previous one. With none set,
// the handler shows DLGERROR through the window library's dialog broker.
ErrorDialogFn setErrorDialog(ErrorDialogFn dialog);

// How the program ends on abort without an enclosing RecoveryScope. Default: std::exit(code).
using TerminateFn = std::function<void(int exitCode)>;
TerminateFn setTerminate(TerminateFn terminate);

// While one exists on the calling thread, abort does not end the program: MYDEFERROR returns
// ErrorReply::Abort and aborted() becomes true, so the enclosing code can unwind to this point.
class RecoveryScope {
 public:
  RecoveryScope();
  ~RecoveryScope();
  bool aborted() const { return aborted_; }
  RecoveryScope(const RecoveryScope&) = delete;
  RecoveryScope& operator=(const RecoveryScope&) = delete;

 private:
  friend ErrorReply MYDEFERROR(const ErrorInfo& error);
  RecoveryScope* outer_;
  bool aborted_ = false;
};

// The handler. Quiet errors set NETERR and give Fail. Others: logged (when logging is on and the log
// opens; a log that cannot be opened is skipped), then the dialog; ignore → Substitute when the error
// can substitute, else Fail; retry → Retry; abort or closed → Abort inside a RecoveryScope, else the
// program ends with the general code as exit code (when the terminate function returns, Fail).
ErrorReply MYDEFERROR(const ErrorInfo& error);
ErrorReply MYDEFERROR(const platform::Usual& value);

// The handler as the platform layers see it: maps the failure, asks MYDEFERROR, and answers Retry only
// for ErrorReply::Retry.
platform::FailureAnswer answerFailure(const platform::Failure& failure);

// Makes MYDEFERROR the handler in force for as long as the returned object lives (start-up keeps it
// for the life of the program; an operation may install its own handler above it for a section).
std::unique_ptr<platform::ScopedErrorHandler> INSTALLERRORHANDLER();

}  // namespace mv
