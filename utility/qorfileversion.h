// QORFILEVERSION: the version texts of a file, named after the standard string entries of a version
// resource. A plain record; filling it is up to the caller (Linux programs carry no version resource).
#pragma once

#include <string>

namespace mv {

struct QORFILEVERSION {
  std::string FILESPEC;  // the file described (program form)
  std::string COMPANYNAME;
  std::string FILEDESCRIPTION;
  std::string FILEVERSION;
  std::string INTERNALNAME;
  std::string LEGALCOPYRIGHT;
  std::string ORIGINALFILENAME;
  std::string PRODUCTNAME;
  std::string PRODUCTVERSION;
};

}  // namespace mv
