// QORWININIFILE: the configuration store on WIN.INI of the folder that stands for the Windows directory
// (platform/os/folders.h). Unlike QORINIFILE its reads write nothing back, and GETINT gives the stored
// number as an unsigned 32-bit value (a stored -1 reads as 4294967295).
#pragma once

#include "utility/qorinifile.h"

namespace mv {

class QORWININIFILE : public QORINIFILE {
 public:
  QORWININIFILE();

  std::string GETSTRING(std::string_view section, std::string_view entry,
                        std::optional<std::string_view> defaultValue = std::nullopt) override;
  int64_t GETINT(std::string_view section, std::string_view entry, int64_t defaultValue = 0) override;
};

}  // namespace mv
