// Registration of the assessments' commands (see registration.h).
#include "assessment/registration.h"

#include "core/shell/registry.h"

namespace mv {

void registerAssessmentCommands() {
  CommandRegistry::instance().registerCommand("ALLGEMEINE_BEURTEILUNG", windowOpener("DTABEURTEILUNG"));
}

}  // namespace mv
