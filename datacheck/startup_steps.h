// Registration of the start-up data steps and of the data-check commands other parts of the program
// send to the shell window: the corrections, the update-table merge and the wording-library checks.
#pragma once

namespace mv {

// Provides DBCHECK_FORMULARVERSION (the structure check of "FormularVersion.dbf" in the school root),
// CLEANRELUNTER, CHECKWRS, CHECKNOTENWORTE, CHECK_NEUDBFS, CHECK_DEFBEREICHE and
// CHECKDEFBEREICHE to StepRegistry (each runs its step and lets the sequence go on), and registers
// with CommandRegistry the shell commands of the same names together with UPDATEFAECHERKANON,
// CHECKKLASSEN, NOTENART_EINTRAG, KORREKTURFAECHERKANON, CHECK_FAECHERKANON,
// CHECK_ZEUGNISEINTRAGSCHUELER, CHECK_FORMULIERUNGEN, CHECK_FORMULIERUNGEN2 and CHECKNOTENFELD.
// Call once at start.
void registerDataSteps();

}  // namespace mv
