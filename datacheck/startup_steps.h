// Registration of the start-up data steps with the start-up sequence: the corrections, the update-table
// merge and the wording-library checks are provided under their step names.
#pragma once

namespace mv {

// Provides CLEANRELUNTER, CHECKWRS, CHECKNOTENWORTE, CHECK_NEUDBFS, CHECK_DEFBEREICHE and
// CHECKDEFBEREICHE to StepRegistry; each runs its step and lets the sequence go on. Call once at start.
void registerDataSteps();

}  // namespace mv
