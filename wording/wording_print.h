// "&Drucken" of the wording library window: the wordings of the selected tab's kind, all areas, as the
// list project "MRVTexte.lst" of the report folder into the preview, printed by the shell command
// "LLPRINTLIST_VERBAL" of the print engine layer; and the shell command "GETLLARRAY", the twenty
// internal report values of a list print.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

// "Bemerkungen", ..., "AGs / EBAs", "GS 1: Bereich Verhalten", ... for tabs 1 to 12; "" for any other.
const char* wordingPrintTitle(int tab);

// A new array on every call: ten empty texts ("cWert01" … "cWert10"), five "FALSE" ("lWert11" …
// "lWert15"), five "0" ("nWert16" … "nWert20").
platform::Usual GETLLARRAY();

// Registers "GETLLARRAY" as a shell command.
void registerWordingPrintCommands();

}  // namespace mv
