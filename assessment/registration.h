// The shell commands and window classes of the assessments: ALLGEMEINE_BEURTEILUNG opens the assessment
// grid DTABEURTEILUNG, BEURTEILUNG_VERWALTEN the rubric maintenance window DTABEURTEILUNG_TEXT; and
// the promotion check behind the entry window's button "Versetzung ?".
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerAssessmentCommands();

}  // namespace mv
