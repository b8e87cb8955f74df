// The directory tree of both editions, resolved at start-up into the path keys of the settings store.
// Every folder ends in exactly one separator.
//
// School edition: the school root is the folder named by [Setup] "IniPfad" of "MerovistaStart.ini" in
// the program folder, followed by the school number, when that file names one (MEROVISTASTARTDA true);
// otherwise the common application-data folder + "Halvoris/Merovista/" + school number. The data
// folder is [Setup] "Datenverzeichnis" of the school's "Merovista.ini"; when that key is empty, the
// school's first data folder "MRVDaten" (a blank key must not make the file-system root the data
// folder). Report, forms, update and temporary folders lie in the school root.
//
// Teacher edition: everything is relative to the program folder (the current folder at start): data
// folder "MRVDATEN", school root the program folder; when [Setup] "Datenverzeichnis" of the program
// folder's "Tessaron.ini" is set, that is the data folder and its parent the school root. The update
// folder lies in the data folder.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// The names of the folders of a school tree below the school root and of the installation around it.
// They are spelled here once: the start-up lays the tree out with them and data/school_files.h builds
// every folder path of the running school from them and the path keys.
inline constexpr std::string_view kFirstDataFolderName = "MRVDaten";       // first data folder
inline constexpr std::string_view kTeacherDataFolderName = "MRVDATEN";     // teacher edition's data folder
inline constexpr std::string_view kFormsFolderName = "Formulare";
inline constexpr std::string_view kReportFolderName = "Report";
inline constexpr std::string_view kWordingFolderName = "Formulierungen";   // wording library
inline constexpr std::string_view kIndexCardFolderName = "NKK";            // grade index cards
inline constexpr std::string_view kUpdateFolderName = "Update";
inline constexpr std::string_view kTempFolderName = "Temp";
inline constexpr std::string_view kTemplateSchool = "000";                 // template school beside the others
// The school list of the installation root. The start-up adds a school to it before any school data
// is open, so it is named here, below the school-data layer, which takes the name from here.
inline constexpr std::string_view kSchoolListFileName = "MerovistaSchulen.dbf";

struct Directories {
  std::string program;   // CPRGPFAD
  std::string root;      // CINIPFAD
  std::string data;      // CDATPFAD
  std::string reports;   // CREPPFAD
  std::string forms;     // CFORMPFAD
  std::string update;    // CUPDATEPFAD
  std::string temp;      // CTEMPPFAD
  bool startIniNamedRoot = false;  // MEROVISTASTARTDA
  std::string mainIni;   // XQINIDATEI: "Merovista.ini", the teacher edition's "Tessaron.ini"
};

// The school edition's tree. programFolder and commonAppData as the system gives them (the latter
// without trailing separator); school the three-digit number.
Directories resolveSchoolDirectories(std::string_view programFolder, std::string_view school,
                                     std::string_view commonAppData);
// The teacher edition's tree for the program folder.
Directories resolveTessaronDirectories(std::string_view programFolder);
// Stores the tree under its keys and makes its data folder the runtime's default folder.
void applyDirectories(const Directories& dirs);

}  // namespace mv
