// The start-up trace: with MEROVISTA_STARTTRACE=1 in the environment the program writes to stderr,
// one line each, every step of the start-up and shut-down sequences as it ends (when it began and how
// long it took) and every top-level window as it is first shown, all timed from the moment the
// program was loaded. Without the variable nothing is measured or written.
//
// Lines (times in milliseconds, one decimal):
//   step   <began> <took> <NAME>
//   window <shown> <class> <object name, "-" for none> "<caption>"
#pragma once

#include <string_view>

namespace mv {

// Whether the trace is on.
bool startTraceOn();
// Milliseconds since the program was loaded.
double startTraceNow();
// A step begins: its time, for traceStartStep (0 when the trace is off); windows are watched from the
// first step on that runs with the application in place.
double traceStepBegins();
// Writes the line of a step that began at began and ends now. Nothing when the trace is off.
void traceStartStep(std::string_view name, double began);

}  // namespace mv
