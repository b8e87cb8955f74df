// VERZEICHNISNEUNETZ: a new folder beside the active data folder holding a copy of every file of the
// active data folder (CDATPFAD), as a new report period's data folder starts. The folder is the school
// root (the parent of CDATPFAD) + name. The copy shows the progress window "Es wird kopiert..." (one
// step a file); a file of the same name there already is replaced only when the replace question
// (fileutils.h) says so. Sub-folders of the data folder are not copied.
#pragma once

#include <string_view>

namespace mv {

namespace platform::gui {
class WINDOW;
}

// True when the folder exists afterwards and every file was copied. A name that is no plain folder
// name (empty, ".", "..", or holding a separator) copies nothing and gives false, as does a data
// folder that is not set.
bool VERZEICHNISNEUNETZ(std::string_view name, platform::gui::WINDOW* owner);

}  // namespace mv
