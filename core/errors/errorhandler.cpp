// MYDEFERROR and its parts: the error object of a platform failure, the German error text, the quiet
// path for lock and sharing failures, logging and the dialog answer. The call stack is a per-thread list
// of CallFrame marks. Global switches (logging, dialog, terminate function) sit behind one mutex; the
// dialog and terminate functions are copied out before they run, so they may raise errors themselves.
#include "core/errors/errorhandler.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/startup/conventions.h"
#include "core/errors/errorlog.h"
#include "core/settings/secrets.h"
#include "core/common/utilities.h"
#include "platform/runtime/strings.h"

namespace mv {

// Shows DLGERROR through the window library (dlgerror.cpp).
int showErrorDialog(const ErrorDialogRequest& request);

namespace {

// Turns a platform failure or a plain value into an ErrorInfo and decides what the failing
// operation does next. Data runs from errorFromFailure or errorFromValue into MYDEFERROR, which
// sends quiet errors straight back and otherwise builds the text, writes the log and then asks the
// dialog; answerFailure narrows the reply to Retry or Fail for the platform layers. The counter,
// the flags and the two replaceable functions are shared by the whole process, while the call
// stack and the innermost RecoveryScope belong to one thread.
struct HandlerState {
  std::mutex mutex;
  ErrorDialogFn dialog;
  TerminateFn terminate;
};

// Allocated once and never deleted, so the mutex and both functions still exist when an error is
// raised during static destruction.
HandlerState& state() {
  static HandlerState* s = new HandlerState;
  return *s;
}

// Process-wide, unlike the call stack: a quiet failure on one thread is visible to NETERR on every
// other. Each value stands alone, so atomics do without the mutex.
std::atomic<bool> gNetErr{false};
std::atomic<bool> gLogging{false};
std::atomic<int> gErrorCount{0};

thread_local std::vector<CallLevel> tCallStack;  // outermost first
// Innermost live scope of this thread; null means that abort ends the program.
thread_local RecoveryScope* tRecovery = nullptr;

const char* const kCrLf = "\r\n";

}  // namespace

// ERRORMESSAGE puts this text in upper case into its first row. A code without a case keeps its
// number, so 3 gives "Laufzeitfehler 3".
std::string standardErrorText(int genCode) {
  switch (genCode) {
    case kGenNone: return "";
    case kGenArg: return "Ungültiges Argument";
    case kGenBound: return "Bereichsüberschreitung";
    case kGenNumOverflow: return "Numerischer Überlauf";
    case kGenZeroDiv: return "Division durch Null";
    case kGenSyntax: return "Syntaxfehler";
    case kGenMem: return "Speicher erschöpft";
    case kGenNoFunc: return "Funktion nicht vorhanden";
    case kGenNoMethod: return "Methode nicht vorhanden";
    case kGenNoVar: return "Variable nicht vorhanden";
    case kGenCreate: return "Fehler beim Anlegen";
    case kGenOpen: return "Fehler beim Öffnen";
    case kGenClose: return "Fehler beim Schließen";
    case kGenRead: return "Lesefehler";
    case kGenWrite: return "Schreibfehler";
    case kGenPrint: return "Druckfehler";
    case kGenWrongClass: return "Falsche Klasse";
    case kGenUnsupported: return "Nicht unterstützt";
    case kGenCorruption: return "Datei beschädigt";
    case kGenDataType: return "Falscher Datentyp";
    case kGenDataWidth: return "Wert zu breit";
    case kGenNoTable: return "Keine Tabelle geöffnet";
    case kGenNoOrder: return "Keine Sortierung";
    case kGenShared: return "Exklusiver Zugriff erforderlich";
    case kGenUnlocked: return "Satz nicht gesperrt";
    case kGenReadOnly: return "Nur Lesezugriff";
    case kGenAppendLock: return "Sperre beim Anfügen fehlgeschlagen";
    case kGenLock: return "Sperre fehlgeschlagen";
    default: return "Laufzeitfehler " + std::to_string(genCode);
  }
}

std::string typeName(int typeCode) {
  static const char* const names[] = {"NIL",   "STRING", "INTEGER", "FLOAT", "DATE",
                                      "LOGIC", "ARRAY",  "SYMBOL",  "OBJECT"};
  // Codes start at 1 because 0 means no type: 2 reads names[1], "STRING". Codes outside the table
  // stay visible as a number, so 10 gives "TYP 10".
  if (typeCode >= 1 && typeCode <= 9) return names[typeCode - 1];
  if (typeCode == 18) return "PTR";
  return "TYP " + std::to_string(typeCode);
}

// The name is copied, so the caller's text need not outlive the frame.
CallFrame::CallFrame(std::string_view name, int line) {
  tCallStack.push_back(CallLevel{std::string(name), line});
}

// Removes the last entry without looking whose it is. This fits as long as frames are local
// objects, destroyed in reverse order on the thread that made them.
CallFrame::~CallFrame() {
  if (!tCallStack.empty()) tCallStack.pop_back();
}

// Frames are stored outermost first, so the copy runs backwards: A calling B gives B, A.
std::vector<CallLevel> currentCallStack() {
  return std::vector<CallLevel>(tCallStack.rbegin(), tCallStack.rend());
}

ErrorInfo errorFromFailure(const platform::Failure& failure) {
  ErrorInfo e;
  e.osCode = failure.osCode;
  e.subCode = failure.subCode;
  e.subSystem = "DBFCDX";
  e.description = failure.description;
  e.operation = failure.operation;
  e.fileName = failure.file;
  // Makes the dialog offer ignore for every platform failure that is not quiet.
  e.canDefault = true;
  using namespace platform;
  switch (failure.kind) {
    case FailureKind::Sharing:
      e.genCode = kGenOpen;
      // isQuietError recognizes a sharing failure by kGenOpen together with this OS code, so a
      // layer that reports none gets it filled in here. Without it the failure would reach the log
      // and the dialog.
      if (e.osCode == 0) e.osCode = kOsSharingViolation;
      break;
    case FailureKind::Lock:
      e.genCode = kGenAppendLock;
      break;
    case FailureKind::General:
      switch (failure.subCode) {
        case kSubOpen: e.genCode = kGenOpen; break;
        case kSubCreate: e.genCode = kGenCreate; break;
        case kSubRead: e.genCode = kGenRead; break;
        case kSubWrite: e.genCode = kGenWrite; break;
        case kSubCorrupt: e.genCode = kGenCorruption; break;
        case kSubDataType: e.genCode = kGenDataType; break;
        case kSubDataWidth: e.genCode = kGenDataWidth; break;
        case kSubNoField: e.genCode = kGenNoVar; break;
        case kSubLockFailed: e.genCode = kGenLock; break;
        case kSubReadOnly: e.genCode = kGenReadOnly; break;
        case kSubExclusive: e.genCode = kGenShared; break;
        case kSubNotOpen: e.genCode = kGenNoTable; break;
        case kSubFilter: e.genCode = kGenSyntax; break;
        case kSubMemoMissing: e.genCode = kGenOpen; break;
        // An unlisted sub-code with an OS code counts as an open failure and so becomes retryable.
        // Without an OS code it becomes kGenNone, and the description takes the place of the
        // standard text.
        default: e.genCode = failure.osCode ? kGenOpen : kGenNone; break;
      }
      break;
  }
  // Decided from the general code just chosen, so it must follow the mapping above.
  switch (e.genCode) {
    case kGenOpen: case kGenCreate: case kGenRead: case kGenWrite: case kGenLock: case kGenAppendLock:
      e.canRetry = true;
      break;
    default:
      break;
  }
  return e;
}

// canDefault, canRetry and canSubstitute keep their false defaults, so the dialog for a plain
// value offers abort alone.
ErrorInfo errorFromValue(const platform::Usual& value) {
  ErrorInfo e;
  e.genCode = kGenWrongClass;
  e.severity = 2;
  e.funcSym = "DEFERROR";
  if (value.isString()) {
    e.arg = value.asString();
  } else if (value.isNumber()) {
    e.arg = platform::NTRIM(value);
  } else if (value.isLogic()) {
    e.arg = value.asLogic() ? ".T." : ".F.";
  } else if (value.isDate()) {
    e.arg = dateToText(value.asDate());
  } else if (value.isSymbol()) {
    e.arg = value.asSymbol().name();
  } else {
    e.arg = platform::VALTYPE(value);
  }
  // Shifts the value's type to the codes of typeName, where NIL is 1, because 0 would suppress the
  // type row in ERRORMESSAGE.
  e.argType = static_cast<int>(value.type()) + 1;
  return e;
}

// An open failure is quiet with the sharing code only; the two lock codes are quiet whatever the
// OS code says.
bool isQuietError(const ErrorInfo& error) {
  return (error.genCode == kGenOpen && error.osCode == platform::kOsSharingViolation) ||
         error.genCode == kGenAppendLock || error.genCode == kGenLock;
}

std::string ERRORMESSAGE(const ErrorInfo& e) {
  std::string t = e.severity == 1 ? "Warnung : " : "Fehlermeldung:";
  t += ' ';
  if (e.genCode == kGenNone) {
    t += e.description;
  } else {
    t += platform::UPPER(standardErrorText(e.genCode));
    if (!e.description.empty()) t += kCrLf + e.description;
  }
  t += kCrLf;
  if (!e.subSystem.empty()) t += "Subsystem: " + e.subSystem + kCrLf;
  if (e.subCode != 0) {
    t += "Error Subcode: " + std::to_string(e.subCode);
    if (!e.subCodeText.empty()) t += " (" + e.subCodeText + ")";
    t += kCrLf;
  }
  if (!e.operation.empty()) t += "Operation: " + e.operation + kCrLf;
  if (!e.funcSym.empty()) t += "Funktion: " + e.funcSym + kCrLf;
  if (!e.fileName.empty()) {
    std::string name = platform::ALLTRIM(e.fileName);
    // Accepts both separators and leaves the last one with the folder: "C:\DATA\KUNDEN.DBF" gives
    // "KUNDEN.DBF" and "C:\DATA\". A bare name gives an empty path row.
    size_t cut = name.find_last_of("\\/");
    std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    t += "Datei: " + base + kCrLf;
    t += "Pfad: " + folder + kCrLf;
  }
  if (!e.arg.empty()) {
    t += "Argument: " + e.arg + kCrLf;
    if (e.argType != 0) t += "Typ: " + typeName(e.argType) + kCrLf;
  }
  if (e.argNum != 0) t += std::to_string(e.argNum) + ". Argument " + kCrLf;
  // The expected type is worth a row only when it differs from the type the argument has.
  if (e.argTypeReq != 0 && e.argTypeReq != e.argType) {
    t += "Erwarteter Typ: " + typeName(e.argTypeReq) + kCrLf;
  }
  if (!e.description.empty()) t += "Erläuterung: " + e.description + kCrLf;
  return t;
}

bool NETERR() { return gNetErr.load(); }
void setNetErr(bool value) { gNetErr.store(value); }
int errorCount() { return gErrorCount.load(); }
void setErrorLogging(bool on) { gLogging.store(on); }
bool errorLogging() { return gLogging.load(); }

ErrorDialogFn setErrorDialog(ErrorDialogFn dialog) {
  std::lock_guard lock(state().mutex);
  // Handing back the old function lets the caller restore it later. Setting an empty one brings
  // back DLGERROR.
  return std::exchange(state().dialog, std::move(dialog));
}

TerminateFn setTerminate(TerminateFn terminate) {
  std::lock_guard lock(state().mutex);
  return std::exchange(state().terminate, std::move(terminate));
}

// Scopes form a chain through outer_, and the destructor makes the enclosing one current again.
// They must end in reverse order on the thread that made them.
RecoveryScope::RecoveryScope() : outer_(tRecovery) { tRecovery = this; }
RecoveryScope::~RecoveryScope() { tRecovery = outer_; }

ErrorReply MYDEFERROR(const ErrorInfo& given) {
  // Counted before the quiet test, so log numbers can have gaps: after entry 1, two quiet failures
  // make the next entry number 4.
  gErrorCount.fetch_add(1);
  if (isQuietError(given)) {
    setNetErr(true);
    return ErrorReply::Fail;
  }
  ErrorInfo e = given;
  if (e.callStack.empty()) e.callStack = currentCallStack();
  // Done before the caption and text are built, so a pointer substitute is never presented as a
  // warning.
  if (e.substituteType == 18) e.severity = 3;
  // Overrides the caller's flag and must come before request.retry is copied from it.
  if (e.genCode == kGenNoVar) e.canRetry = false;

  ErrorDialogRequest request;
  request.caption = e.severity == 1 ? "Warnung" : "Fehler";
  request.text = maskSecrets(ERRORMESSAGE(e));
  for (const std::string& row : callStackRows(e.callStack)) request.callStack.push_back(maskSecrets(row));
  request.ignore = e.canDefault || e.canSubstitute;
  request.retry = e.canRetry;
  request.abort = true;

  if (errorLogging()) {
    // Logged before the dialog, so the entry exists even if the user's answer ends the program.
    // The file is closed at the end of this block and is not held open while the dialog waits.
    if (std::unique_ptr<ErrorLogFile> log = OPENERRORLOG()) {
      platform::Date today = platform::Date::today();
      WRITEERRORLOG(*log, errorLogBody(e, dateToText(today), timeOfDay(), systemFacts()));
    }
  }

  ErrorDialogFn dialog;
  {
    std::lock_guard lock(state().mutex);
    dialog = state().dialog;
  }
  int answer = dialog ? dialog(request) : showErrorDialog(request);
  // An answer counts only if its button was offered. A 1 for an error that can neither default nor
  // substitute falls through to the abort path, as do 3 and 0.
  if (answer == 1 && request.ignore) return e.canSubstitute ? ErrorReply::Substitute : ErrorReply::Fail;
  if (answer == 2 && request.retry) return ErrorReply::Retry;

  // Marks the innermost scope only; outer scopes stay unmarked. The caller has to unwind by
  // itself, since nothing is thrown.
  if (tRecovery != nullptr) {
    tRecovery->aborted_ = true;
    return ErrorReply::Abort;
  }
  TerminateFn terminate;
  {
    std::lock_guard lock(state().mutex);
    terminate = state().terminate;
  }
  if (terminate) {
    terminate(e.genCode);
    return ErrorReply::Fail;  // a terminate function for tests returns
  }
  // std::exit runs static destructors but does not unwind the stack, so local objects of the
  // callers are not destroyed.
  std::exit(e.genCode);
}

ErrorReply MYDEFERROR(const platform::Usual& value) { return MYDEFERROR(errorFromValue(value)); }

// Substitute and Abort both arrive at the platform layer as Fail. Code that must tell an abort
// from an ordinary failure asks its RecoveryScope.
platform::FailureAnswer answerFailure(const platform::Failure& failure) {
  return MYDEFERROR(errorFromFailure(failure)) == ErrorReply::Retry ? platform::FailureAnswer::Retry
                                                                    : platform::FailureAnswer::Fail;
}

std::unique_ptr<platform::ScopedErrorHandler> INSTALLERRORHANDLER() {
  return std::make_unique<platform::ScopedErrorHandler>(&answerFailure);
}

}  // namespace mv
