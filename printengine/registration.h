// The print engine layer's part of the start-up, the shut-down and the shell: the steps "HJOB" (the
// shell's report-engine job opened) and "HJOB_SCHLIESSEN" (closed), and the menu item ZEUGNISEDIT
// ("Bearbeiten - Formulare - Zeugnisse"), which opens the report-form designer for a chosen class
// until the form dialogs take it over; it installs the declarations of lists, sheets, index cards and
// assessment sheets for the designer commands; the list prints LLPRINTLIST_VERBAL and LLPRINTBEURTEILUNG
// for the windows below this layer; NACHDRUCK ("Drucken - Abschlusszeugnisse nachdrucken" of the
// administrator menu), which opens the reprint window DLGNACHDRUCK.
#pragma once

namespace mv {

// Registers them with the step and command registries; the program's entry calls it once at start-up.
void registerPrintEngineCommands();

}  // namespace mv
