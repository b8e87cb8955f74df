// The backups a program update keeps of the school's tables before it delivers new ones: "MRV_Bkp_"
// and the table's file name, beside the table or in the folder given for it; the wording library's in
// the school root's folder "MRV_Bkp_Formulierungen". The next full data update takes the school's own
// entries back from them and keeps them under a dated name ("MRV_Bkp_<stem>_<date><extension>"). The
// one place that spells these names: the updater writes the backups (app/updater/installer.cpp), the
// full data update reads them (internet/full_update.cpp).
#pragma once

#include <string>
#include <string_view>

namespace mv {

inline constexpr std::string_view kUpdateBackupPrefix = "MRV_Bkp_";
inline constexpr std::string_view kWordingBackupFolder = "MRV_Bkp_Formulierungen";

// "MRV_Bkp_" + file ("Faecherkanon.dbf" gives "MRV_Bkp_Faecherkanon.dbf").
inline std::string updateBackupName(std::string_view file) { return std::string(kUpdateBackupPrefix) + std::string(file); }
// "MRV_Bkp_" + stem + "_" + date + extension ("Faecherkanon", "01.02.2026", ".dbf").
inline std::string datedUpdateBackupName(std::string_view stem, std::string_view date, std::string_view extension) {
  return std::string(kUpdateBackupPrefix) + std::string(stem) + "_" + std::string(date) + std::string(extension);
}

}  // namespace mv
