// Where the family's school-administration program keeps its data: HOLEXQDATENPFAD reads the data
// folder from that program's settings file "VELMARK.INI", which it writes per computer and user into
// the common application-data folder. The look-up only reads; it shows nothing and a missing file or
// key gives "".
#pragma once

#include <string>

namespace mv {

// The folder of "VELMARK.INI" for this computer and user: the common application-data folder
// (special folder 35: MEROVISTA_COMMON_APPDATA or the folder set for it, else $XDG_DATA_HOME) +
// "Halvoris/XQ/001/User_" + computer + "_" + user + "_01/". Names are found in any letter case.
std::string adminSettingsFolder();

// [Setup] "Datenverzeichnis" of "VELMARK.INI" in adminSettingsFolder(), as written there (a Windows
// path reaches its folder through the drive-letter mapping of platform/os); "" when the file or the
// key is missing. No closing separator is added.
std::string HOLEXQDATENPFAD();

}  // namespace mv
