// The start-up data steps are provided to the start-up sequence under their step names, and the
// data-check commands other parts of the program send are registered with the shell's commands.
#include "datacheck/startup_steps.h"

#include <gtest/gtest.h>

#include "core/shell/registry.h"
#include "core/startup/sequencer.h"

namespace mv {
namespace {

TEST(DataSteps, EveryStepIsProvidedAndInTheStartSequence) {
  StepRegistry::instance().clear();
  CommandRegistry::instance().clear();
  registerDataSteps();
  auto names = stepNames(Sequence::Merovista);
  for (const char* step : {"DBCHECK_FORMULARVERSION", "CLEANRELUNTER", "CHECKWRS", "CHECKNOTENWORTE", "CHECK_NEUDBFS", "CHECK_DEFBEREICHE",
                           "CHECKDEFBEREICHE"}) {
    EXPECT_NE(StepRegistry::instance().provided(step), nullptr) << step;
    EXPECT_NE(std::find(names.begin(), names.end(), step), names.end()) << step;
  }
  for (const char* command :
       {"CLEANRELUNTER", "CHECKWRS", "CHECKNOTENWORTE", "UPDATEFAECHERKANON", "CHECKKLASSEN", "NOTENART_EINTRAG",
        "KORREKTURFAECHERKANON", "CHECK_FAECHERKANON", "CHECK_ZEUGNISEINTRAGSCHUELER", "CHECK_NEUDBFS",
        "CHECK_FORMULIERUNGEN", "CHECK_FORMULIERUNGEN2", "CHECK_DEFBEREICHE", "CHECKDEFBEREICHE", "CHECKNOTENFELD"})
    EXPECT_NE(CommandRegistry::instance().command(platform::Symbol(command)), nullptr) << command;
  StepRegistry::instance().clear();
  CommandRegistry::instance().clear();
}

}  // namespace
}  // namespace mv
