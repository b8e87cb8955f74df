// The start-up and shut-down sequences as ordered lists of named steps. The order, the condition of
// each step and the subsystem that owns it are fixed here, in one place; what a step does comes from
//   1. a function a subsystem provides for the step (StepRegistry::provide with its name from
//      namespace step below, so that a misspelt step does not compile), else
//   2. the core's own implementation of the step, else
//   3. nothing: the step is recorded as not built yet (its owner named), and the sequence goes on.
// So a subsystem above the core plugs in its step from its registration, without touching the
// sequencer, and the core never calls a feature by name. Every run records the steps it reached in
// order (trace), with whether something ran.
// A step ends the program by returning End (or LoginFailed, after which the core shows the closing
// box); the runner then releases the settings store (AXITGLOBAL) on the start-up sequences.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv {

class MYAPP;
class WINSHELL;

enum class Sequence { Merovista, Tessaron, ShutdownMerovista, ShutdownTessaron };

// What a step hands to the next one.
enum class StepOutcome {
  Continue,
  End,          // the program ends (the step has told the user why)
  LoginFailed,  // the login was cancelled or failed three times: the closing box, then the end
};

// Where a step runs: the application object (null in shut-down tests without one), the shell (null
// before it exists) and the argument the plan gives the step (NIL for most).
struct StepContext {
  MYAPP* app = nullptr;
  WINSHELL* shell = nullptr;
  platform::Usual argument;
};

using StepFunction = std::function<StepOutcome(StepContext& context)>;

struct StepPlan {
  std::string name;     // the step's name (unique within the sequence)
  std::string owner;    // who builds it (German, for the "not built" record)
  platform::Usual argument;                        // handed to the step in StepContext::argument
  std::function<bool(StepContext&)> when;          // null: always
  StepFunction builtIn;                            // the core's own implementation, or null
};

// The name of a step that a subsystem above the core provides.
struct StepName {
  std::string_view text;
};

// The steps the core leaves to other subsystems, with the subsystem that provides each.
namespace step {
// Table structure and data checks (datacheck/)
inline constexpr StepName DBCHECK_FORMULARVERSION{"DBCHECK_FORMULARVERSION"};
inline constexpr StepName STARTWARTUNG{"STARTWARTUNG"};
inline constexpr StepName CLEANRELUNTER{"CLEANRELUNTER"};
inline constexpr StepName CHECKWRS{"CHECKWRS"};
inline constexpr StepName CHECKNOTENWORTE{"CHECKNOTENWORTE"};
inline constexpr StepName CHECK_NEUDBFS{"CHECK_NEUDBFS"};
inline constexpr StepName CHECK_DEFBEREICHE{"CHECK_DEFBEREICHE"};
inline constexpr StepName CHECKDEFBEREICHE{"CHECKDEFBEREICHE"};
inline constexpr StepName KILLTEMP{"KILLTEMP"};
// School-year setup (schoolyear/)
inline constexpr StepName GETFORMULARVERSION{"GETFORMULARVERSION"};
inline constexpr StepName GETFORMULARVERSION_2{"GETFORMULARVERSION_2"};
inline constexpr StepName GETFORMULARVERSION_3{"GETFORMULARVERSION_3"};
inline constexpr StepName HOLEKLASSEN{"HOLEKLASSEN"};
inline constexpr StepName LGMS{"LGMS"};
// Data exchange (exchange/): finishes the reading of teacher entries that a kill interrupted.
inline constexpr StepName TESSARONEINLESEN{"TESSARONEINLESEN"};
// Start window and settings (startwindows/)
inline constexpr StepName SPLASHSCREEN{"SPLASHSCREEN"};
inline constexpr StepName OSVERSION{"OSVERSION"};
// Users and network (users/)
inline constexpr StepName PASSWORT{"PASSWORT"};
inline constexpr StepName LOGIN{"LOGIN"};
inline constexpr StepName ANMELDUNG{"ANMELDUNG"};
inline constexpr StepName ZUTRITT{"ZUTRITT"};
inline constexpr StepName ABMELDUNG{"ABMELDUNG"};
inline constexpr StepName LOGAUS{"LOGAUS"};
// Internet services (internet/)
inline constexpr StepName VOLLUPDATE{"VOLLUPDATE"};
inline constexpr StepName CHECKUPDATESTART{"CHECKUPDATESTART"};
inline constexpr StepName CHECKUPDATEFORMULARESTART{"CHECKUPDATEFORMULARESTART"};
inline constexpr StepName CHECKXQNACHRICHTEN{"CHECKXQNACHRICHTEN"};
inline constexpr StepName VERSIONSDATEI{"VERSIONSDATEI"};
// Print engine layer (printengine/) and report printing (printing/)
inline constexpr StepName HJOB{"HJOB"};
inline constexpr StepName HJOB_SCHLIESSEN{"HJOB_SCHLIESSEN"};
inline constexpr StepName ARBEITSTABELLEN{"ARBEITSTABELLEN"};
// Teacher-input edition (teacheredition/)
inline constexpr StepName ANMELDUNG_TSR{"ANMELDUNG_TSR"};
inline constexpr StepName FILECHECK_TSR{"FILECHECK_TSR"};
inline constexpr StepName REORGANISATIONSTART_TSR{"REORGANISATIONSTART_TSR"};
inline constexpr StepName FILECHECK_TSR_2{"FILECHECK_TSR_2"};
inline constexpr StepName NEUSTART_TSR{"NEUSTART_TSR"};
inline constexpr StepName CHECKINFO{"CHECKINFO"};
inline constexpr StepName EXPORT_MEROVISTA{"EXPORT_MEROVISTA"};
inline constexpr StepName ABMELDUNG_TSR{"ABMELDUNG_TSR"};
inline constexpr StepName USBHINWEIS{"USBHINWEIS"};
}  // namespace step

// The data lock that step ZUGANG waits for, as the user registration knows it. locked(admin) is true
// while the start-up must wait (the Retry/Cancel box of the step); releaseLeftOver, in administrator
// mode after the wait, frees a lock that nobody holds any more and is true when it did (the step then
// says "Zugang wieder frei gegeben."). Without a provider the step reads [Benutzer] "Zugang" of the
// data folder's "MerovistaUser.INI" alone (dataLocked, releaseDataLock).
struct DataLockProvider {
  std::function<bool(bool admin)> locked;
  std::function<bool()> releaseLeftOver;
};

struct StepRecord {
  std::string name;
  bool built = true;   // false: nothing implements the step yet
  friend bool operator==(const StepRecord&, const StepRecord&) = default;
};

class StepRegistry {
 public:
  static StepRegistry& instance();
  // A subsystem's implementation of a step.
  void provide(StepName step, StepFunction function) { provide(step.text, std::move(function)); }
  // The same by the step's name as the plans spell it, for tests that stand in for any step (the
  // core's own included: a provided step replaces it).
  void provide(std::string_view step, StepFunction function);
  const StepFunction* provided(std::string_view step) const;
  void provideDataLock(DataLockProvider provider) { dataLock_ = std::move(provider); }
  const DataLockProvider& dataLock() const { return dataLock_; }
  // Forgets every provided step, the data lock and the trace.
  void clear();

  std::vector<StepRecord>& trace() { return trace_; }
  // The names in the trace, in order ("NAME" for a step that ran, "NAME-" for one not built).
  std::vector<std::string> traceNames() const;

 private:
  StepRegistry() = default;
  std::unordered_map<std::string, StepFunction> provided_;
  DataLockProvider dataLock_;
  std::vector<StepRecord> trace_;
};

// The plan of a sequence, in order.
const std::vector<StepPlan>& sequencePlan(Sequence sequence);
// The step names of a sequence, in order.
std::vector<std::string> stepNames(Sequence sequence);

// Runs a sequence from its first step; returns End (or LoginFailed) as soon as a step does, Continue
// when every step ran. Appends to the registry's trace.
StepOutcome runSequence(Sequence sequence, StepContext& context);

// The closing box after a failed login: caption "Passwort-Eingabe".
std::string loginFailedText();

// The box of the data-lock wait (caption "Programm-Start", Retry and Cancel): true on Retry; on
// Cancel it shows "Programm wird nun beendet." (caption "MEROVISTA") and is false. The user
// registration shows it too while it waits for the lock.
bool askDataLockRetry();

}  // namespace mv
