// The start-up and shut-down sequences as ordered lists of named steps. The order, the condition of
// each step and the subsystem that owns it are fixed here, in one place; what a step does comes from
//   1. a function a subsystem provides for the step name (StepRegistry::provide), else
//   2. the core's own implementation of the step, else
//   3. the shell command the step sends, when that command is registered, else
//   4. nothing: the step is recorded as not built yet (its owner named), and the sequence goes on.
// So a later subsystem plugs in its step by providing it, without touching the sequencer. Every run
// records the steps it reached in order (trace), with whether something ran.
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

// Where a step runs: the application object (null in shut-down tests without one) and the shell
// (null before it exists).
struct StepContext {
  MYAPP* app = nullptr;
  WINSHELL* shell = nullptr;
};

using StepFunction = std::function<StepOutcome(StepContext& context)>;

struct StepPlan {
  std::string name;     // the step's name (unique within the sequence)
  std::string owner;    // who builds it (German, for the "not built" record)
  std::string command;  // shell command the step sends by default ("" for none)
  platform::Usual argument;                        // its argument
  std::function<bool(StepContext&)> when;          // null: always
  StepFunction builtIn;                            // the core's own implementation, or null
};

struct StepRecord {
  std::string name;
  bool built = true;   // false: nothing implements the step yet
  friend bool operator==(const StepRecord&, const StepRecord&) = default;
};

class StepRegistry {
 public:
  static StepRegistry& instance();
  // A subsystem's implementation of a step; replaces the core's own and the default command.
  void provide(std::string_view step, StepFunction function);
  const StepFunction* provided(std::string_view step) const;
  // Forgets every provided step and the trace.
  void clear();

  std::vector<StepRecord>& trace() { return trace_; }
  // The names in the trace, in order ("NAME" for a step that ran, "NAME-" for one not built).
  std::vector<std::string> traceNames() const;

 private:
  StepRegistry() = default;
  std::unordered_map<std::string, StepFunction> provided_;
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

}  // namespace mv
