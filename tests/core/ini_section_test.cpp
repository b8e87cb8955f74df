// A section of a settings file read at once gives every key as iniString reads it on its own.
#include <gtest/gtest.h>

#include <string>

#include "core/settings/inifiles.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

TEST(IniSection, ReadsEveryKeyAsTheSingleRead) {
  mv::testing::TempFolder folder;
  const std::string ini = (folder.path() / "Merovista.ini").string();
  const std::string longValue(5000, 'x');
  // Bytes on disk in code page 1252: "Lämpel" with 0xE4.
  mv::testing::writeFile(folder.path() / "Merovista.ini",
                         "[Andere]\r\nSchulleiter=falsch\r\n"
                         "[setup]\r\nschulname_zeile1=  Grundschule am Markt  \r\nSchulleiter=R. L\xE4mpel\r\n"
                         "SCHULLEITER=zweiter Eintrag\r\nSchuljahr=\"2023/24\"\r\nLeer=\r\nLang=" +
                             longValue + "\r\n[Setup]\r\nVorsitzender=zweiter Abschnitt\r\n");
  const IniSection setup(ini, "Setup");
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"Schulname_Zeile1", "Grundschule am Markt"},  // other case, blanks around
      {"Schulleiter", "R. Lämpel"},                  // the first of two keys, converted to UTF-8
      {"Schuljahr", "2023/24"},                      // without its quotes
      {"Leer", ""},
      {"Fehlt", ""},
      {"Vorsitzender", ""},                          // only the first of two equal sections counts
      {"Lang", std::string(4095, 'x')},              // as much as the read's buffer holds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup.value(c.key), c.value) << c.key;
    EXPECT_EQ(setup.value(c.key), iniString(ini, "Setup", c.key)) << c.key;
  }
  EXPECT_EQ(IniSection(ini, "Fehlt").value("Schulleiter"), "");
  EXPECT_EQ(IniSection((folder.path() / "Fehlt.ini").string(), "Setup").value("Schulleiter"), "");
}

}  // namespace
}  // namespace mv
