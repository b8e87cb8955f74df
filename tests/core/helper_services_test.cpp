// The runtime conventions hand the helper classes the core's services: settings, paths, the error
// texts and the error log.
#include <gtest/gtest.h>

#include "core/errors/errorhandler.h"
#include "core/errors/errorlog.h"
#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "core/startup/startup.h"
#include "helpers/core_services.h"
#include "platform/runtime/codepage.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

// Checks that applyRuntimeConventions connects the core_services functions to the core: values set
// through the core are read back through the helper side, and a log text written there is looked
// up in the file. At the end the services are taken away, and the same calls must fall back to
// defaults.
TEST(HelperServices, TheStartUpInstallsTheCoresServices) {
  mv::testing::TempFolder dir;
  auto handler = applyRuntimeConventions();
  setDataFolder(dir.withSep());
  SETGLOBAL(key::CPRGPFAD, "/opt/merovista/");
  EXPECT_EQ(core_services::globalString(key::CPRGPFAD), "/opt/merovista/");
  EXPECT_EQ(core_services::globalString(key::CDATPFAD), dir.withSep());
  // The result is the parent folder, again with a final separator.
  EXPECT_EQ(core_services::getRoot("/a/b/c/"), "/a/b/");
  EXPECT_TRUE(core_services::dirExists(dir.withSep()));
  EXPECT_FALSE(core_services::dirExists(dir.file("fehlt")));
  EXPECT_EQ(core_services::errorText(21), "Fehler beim Öffnen");
  EXPECT_EQ(core_services::typeName(2), "STRING");
  core_services::writeLog("Übernahme: 1 Wert angepasst\r\nFeld NAME, Quellsatz 1, Zielsatz 1: gekürzt.");
  // The log is stored in code page 1252, so it is converted before the comparison with UTF-8
  // literals.
  const std::string log = platform::cp1252ToUtf8(mv::testing::readFile(dir.path() / std::string(kErrorLogName)));
  EXPECT_NE(log.find("Fehler :"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nÜbernahme: 1 Wert angepasst\r\nFeld NAME, Quellsatz 1, Zielsatz 1: gekürzt.\r\n"),
            std::string::npos)
      << log;
  // Must follow the other checks, since an empty set of services disconnects them.
  setCoreServices({});
  EXPECT_EQ(core_services::globalString(key::CPRGPFAD), "") << "without the core: no settings";
  EXPECT_FALSE(core_services::copyFile(dir.file("a"), dir.file("b")));
  setDefaultFolder("");
  AXITGLOBAL();
}

}  // namespace
}  // namespace mv
