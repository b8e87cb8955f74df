// The shell commands and window classes of the class-level setup: the grade type per class
// (KLASSEN_NOTENART, DLGKLASSENNOTENART), the tracks (KLASSEN_BGANG, DLGKLASSEN_BGANG), the class
// teachers (KLASSEN_LEHRER, DLGKLASSEN_LEHRER), the class-wide languages and religion
// (KLASSEN_SPRACHEN, DLGKLASSEN_SPRACHE) and the report dates (ZEUGNISDATUM, DLGZEUGDATUM). Each
// command opens its window modally with the shell as owner; the window classes may also be opened over
// another window (the setup checklist opens the grade types and the report dates over itself). The
// menu items stand under "Bearbeiten" - "Klassen".
#pragma once

namespace mv {

class CommandRegistry;

void registerClassSetupCommands(CommandRegistry& registry);

}  // namespace mv
