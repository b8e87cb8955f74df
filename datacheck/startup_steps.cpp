// The start-up data steps provided to the start-up sequence (see startup_steps.h).
#include "datacheck/startup_steps.h"

#include <functional>

#include "core/sequencer.h"
#include "core/winshell.h"
#include "datacheck/corrections.h"
#include "datacheck/update_merge.h"
#include "datacheck/wording_checks.h"

namespace mv {

void registerDataSteps() {
  auto provide = [](const char* name, std::function<void(StepContext&)> run) {
    StepRegistry::instance().provide(name, [run](StepContext& c) {
      run(c);
      return StepOutcome::Continue;
    });
  };
  provide("CLEANRELUNTER", [](StepContext&) { CLEANRELUNTER(); });
  provide("CHECKWRS", [](StepContext&) { CHECKWRS(); });
  provide("CHECKNOTENWORTE", [](StepContext&) { CHECKNOTENWORTE(); });
  provide("CHECK_NEUDBFS", [](StepContext& c) { CHECK_NEUDBFS(c.shell); });
  provide("CHECK_DEFBEREICHE", [](StepContext&) { CHECK_DEFBEREICHE(); });
  provide("CHECKDEFBEREICHE", [](StepContext&) { CHECKDEFBEREICHE(); });
}

}  // namespace mv
