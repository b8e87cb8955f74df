// The start-up data steps are provided to the start-up sequence under their step names.
#include "datacheck/startup_steps.h"

#include <gtest/gtest.h>

#include "core/sequencer.h"

namespace mv {
namespace {

TEST(DataSteps, EveryStepIsProvidedAndInTheStartSequence) {
  StepRegistry::instance().clear();
  registerDataSteps();
  auto names = stepNames(Sequence::Merovista);
  for (const char* step : {"CLEANRELUNTER", "CHECKWRS", "CHECKNOTENWORTE", "CHECK_NEUDBFS", "CHECK_DEFBEREICHE",
                           "CHECKDEFBEREICHE"}) {
    EXPECT_NE(StepRegistry::instance().provided(step), nullptr) << step;
    EXPECT_NE(std::find(names.begin(), names.end(), step), names.end()) << step;
  }
  StepRegistry::instance().clear();
}

}  // namespace
}  // namespace mv
