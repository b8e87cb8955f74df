// Update packages as the maker builds them: zip archives made by Python's zipfile (deflated), for the
// tests of the updater and of the whole update chain.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

// The bytes of a zip archive made by Python's zipfile in work from (name, content) entries; the
// content may hold any bytes. A content starting with "->" makes the entry a symbolic link to the rest.
inline std::string pythonZip(const std::filesystem::path& work,
                             const std::vector<std::pair<std::string, std::string>>& entries) {
  const auto hex = [](const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
      std::snprintf(two, sizeof two, "%02x", c);
      out += two;
    }
    return out;
  };
  std::string script =
      "import zipfile,sys\n"
      "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
  for (const auto& [name, content] : entries) {
    if (content.rfind("->", 0) == 0) {
      script += "i=zipfile.ZipInfo('" + name + "')\ni.external_attr=(0o120777<<16)\ni.create_system=3\n"
                "z.writestr(i,'" + content.substr(2) + "')\n";
    } else {
      script += "z.writestr('" + name + "',bytes.fromhex('" + hex(content) + "'))\n";
    }
  }
  script += "z.close()\n";
  writeFile(work / "mache_zip.py", script);
  const std::filesystem::path out = work / "paket.zip";
  std::filesystem::remove(out);
  EXPECT_TRUE(commandSucceeds(systemPython() + " '" + (work / "mache_zip.py").string() + "' '" + out.string() + "'"));
  std::string bytes = readFile(out);
  std::filesystem::remove(out);
  std::filesystem::remove(work / "mache_zip.py");
  return bytes;
}

}  // namespace mv::testing
