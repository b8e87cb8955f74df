// The forms update over the internet: WINSHELL:INETUPDATEFORMULARE, the menu item "Formulare-Updates"
// of "Hilfe" / "Updates über Internet" and the forms check's offer at start-up. It prepares the update
// folder as the program update does (backup question, folder emptied but for "XQNachrichten.inf"),
// opens the update wizard "Formular-Update" on "/updates/zformulare9/" for CFORMULARVERSION and, however
// the wizard ended, renames its "version.inf" to "Formularversion.inf", the mark the next start looks
// for. A download that was cancelled or failed is not installed: the next start checks the whole set
// (core/startup/update_install.h) and empties a broken one. When the installed version cannot be read
// (formsVersionReadable, schoolyear/class_cache.h) the update is refused with a box and nothing runs.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// Returns false.
platform::Usual INETUPDATEFORMULARE(WINSHELL& shell);

}  // namespace mv
