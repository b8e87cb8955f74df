// One step of a start-up sequence run as the program runs it: the plan's own step (or the one a
// subsystem provides), found by its name in the plan, for the tests that check what the next start
// makes of a folder.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "core/startup/sequencer.h"
#include "platform/gui/dialog_broker.h"

namespace mv::testing {

// Runs the step; every box it shows is answered with OK and counted into *boxes (when given).
inline StepOutcome runStartupStep(Sequence sequence, std::string_view name, int* boxes = nullptr) {
  namespace gui = platform::gui;
  for (const StepPlan& plan : sequencePlan(sequence)) {
    if (plan.name != name) continue;
    gui::DialogBroker& broker = gui::DialogBroker::instance();
    broker.clearTestMode();
    broker.setTestMode([](const std::string&) {});
    for (int i = 0; i < 8; ++i) broker.queueReply(gui::BOXREPLYOKAY);
    StepContext context;
    const StepFunction* provided = StepRegistry::instance().provided(name);
    const StepOutcome outcome = provided ? (*provided)(context) : plan.builtIn(context);
    if (boxes) *boxes = static_cast<int>(broker.shown().size());
    broker.clearTestMode();
    return outcome;
  }
  ADD_FAILURE() << "no step " << name;
  return StepOutcome::End;
}

}  // namespace mv::testing
