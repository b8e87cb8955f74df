// Start-up pieces: fixed keys, the teacher password in CWP, and the waiting-update decision with the
// check of the downloaded set's signed manifest.
#include "core/startup/startup.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "core/startup/conventions.h"
#include "core/startup/directories.h"
#include "core/errors/errorhandler.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/settings/secrets.h"
#include "core/settings/settingsfiles.h"
#include "core/common/utilities.h"
#include "controls/display_settings.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_fixture.h"

namespace mv {

using platform::kPathSeparator;

namespace {

using mv::testing::writeFile;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(pk_, sk_);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, pk_, sizeof pk_);
    prog_ = folder_.withSep() + "prog" + kPathSeparator;
    writeFile(prog_ + "Installation.ini",
              std::string("[Installation]\r\nStandardpasswort=Start#2024\r\nZipPasswort=Abcde12\r\n"
                          "ZipPasswortExport=x9!Y8?z7.W6,v5;U\r\nUpdateSchluessel=") + hex + "\r\n");
    readInstallationSettings(prog_);
    update_ = folder_.withSep() + "Update" + kPathSeparator;
    SETGLOBAL(key::CPRGPFAD, prog_);
    SETGLOBAL(key::CINIPFAD, folder_.withSep());
    SETGLOBAL(key::CUPDATEPFAD, update_);
    SETGLOBAL(key::XQVERSION, "9.2.006");
  }
  void TearDown() override {
    clearAddedSecrets();
    readInstallationSettings(folder_.withSep() + "keine");
    AXITGLOBAL();
  }
  // Writes the updater into a downloaded set beside the info file already there: "filelist.inf"
  // lists it, and the manifest names the info file (as "version.inf"), the list and the updater; when
  // signed, the manifest's signature is written; tamper changes the updater afterwards.
  void updater(const std::string& name, bool sign, bool tamper = false, const std::string& infoFile = "version.inf") {
    const std::string body = "#!/bin/sh\necho update\n";
    const std::string list = name + ";" + std::to_string(body.size()) + "\r\n";
    writeFile(update_ + name, body);
    writeFile(update_ + "filelist.inf", list);
    const std::string manifest = mv::testing::sha256Hex(mv::testing::readFile(update_ + infoFile)) +
                                 "  version.inf\n" + mv::testing::sha256Hex(list) + "  filelist.inf\n" +
                                 mv::testing::sha256Hex(body) + "  " + name + "\n";
    writeFile(update_ + "Update.sha256", manifest);
    if (sign) {
      unsigned char sig[crypto_sign_BYTES];
      crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(),
                           sk_);
      writeFile(update_ + "Update.sha256.sig", std::string(reinterpret_cast<char*>(sig), sizeof sig));
    }
    if (tamper) writeFile(update_ + name, body + "x");
  }

  mv::testing::TempFolder folder_;
  unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk_[crypto_sign_SECRETKEYBYTES];
  std::string prog_, update_;
};

TEST_F(StartupTest, ProgramUpdateDecision) {
  // A newer version waits: a genuine set starts the program's own updater with the package, any other
  // is broken; a set that is not newer is refused with its message, a version file alone is nothing.
  struct Case { const char* thisVersion; bool present, signed_, tamper; bool start, broken, refused; };
  const Case cases[] = {
      {"9.2.010", true, true, false, true, false, false},   {"9.2.010", false, false, false, false, true, false},
      {"9.2.006", true, true, false, false, false, true},   {"9.2.010", true, false, false, false, true, false},
      {"9.2.010", true, true, true, false, true, false},    {"10.0.0", true, true, false, true, false, false},
      {"8.0.000", true, true, false, false, false, true},   {"8.0.000", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(update_);
    writeFile(update_ + "version.inf", std::string("[VersionInfo]\r\nThisVersion=") + c.thisVersion + "\r\n");
    if (c.present) updater("mrvupdate.exe", c.signed_, c.tamper);
    UpdateDecision d = pendingProgramUpdate();
    EXPECT_EQ(d.start, c.start) << c.thisVersion << c.present << c.signed_ << c.tamper;
    EXPECT_EQ(d.broken, c.broken) << c.thisVersion << c.present << c.signed_ << c.tamper;
    EXPECT_EQ(d.refused, c.refused) << c.thisVersion << c.present << c.signed_ << c.tamper;
    if (d.start || d.broken || d.refused) {
      EXPECT_EQ(d.caption, "Hinweis zur Programmversion");
    }
    if (d.refused) {
      EXPECT_EQ(d.message, std::string("Das Update (Version ") + c.thisVersion +
                               ") ist nicht neuer als die installierte Version 9.2.006 und wird nicht übernommen.");
    }
    if (d.start) {
      EXPECT_NE(d.message.find("9.2.006"), std::string::npos);
      EXPECT_NE(d.message.find(c.thisVersion), std::string::npos);
      EXPECT_EQ(d.updater, prog_ + "merovista-update");
      ASSERT_GE(d.arguments.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(d.arguments.begin(), d.arguments.begin() + 4),
                (std::vector<std::string>{"--art", "programm", "--paket", update_ + "mrvupdate.exe"}));
    }
  }
  // A genuine set that does not list the updater lying beside it: broken.
  std::filesystem::remove_all(update_);
  writeFile(update_ + "version.inf", "[VersionInfo]\r\nThisVersion=9.2.010\r\n");
  updater("a.dll", true);
  writeFile(update_ + "mrvupdate.exe", "#!/bin/sh\n");
  EXPECT_FALSE(pendingProgramUpdate().start);
  EXPECT_TRUE(pendingProgramUpdate().broken);
  updater("mrvupdate.exe", true);
  EXPECT_TRUE(pendingProgramUpdate().start);
  // No version.inf: go on.
  std::filesystem::remove(update_ + "version.inf");
  EXPECT_FALSE(pendingProgramUpdate().start);
  EXPECT_FALSE(pendingProgramUpdate().broken);
  // The teacher edition's package is "tsrupdate.exe".
  SETGLOBAL(key::LTESSARON, true);
  writeFile(update_ + "version.inf", "[VersionInfo]\r\nThisVersion=9.3\r\n");
  EXPECT_FALSE(pendingProgramUpdate().start);  // "mrvupdate.exe" is not its package
  updater("tsrupdate.exe", true);
  UpdateDecision d = pendingProgramUpdate();
  ASSERT_TRUE(d.start);
  ASSERT_GE(d.arguments.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(d.arguments.begin(), d.arguments.begin() + 4),
            (std::vector<std::string>{"--art", "tessaron", "--paket", update_ + "tsrupdate.exe"}));
}

TEST_F(StartupTest, FormsUpdateDecision) {
  SETGLOBAL(key::CFORMULARVERSION, "2.1.0     ");
  writeFile(update_ + "Formularversion.inf", "[VersionInfo]\r\nThisVersion=2.2.0\r\n");
  EXPECT_FALSE(pendingFormsUpdate().start);
  EXPECT_TRUE(pendingFormsUpdate().broken);
  updater("mrvformulareupdate.exe", true, false, "Formularversion.inf");
  UpdateDecision d = pendingFormsUpdate();
  EXPECT_TRUE(d.start);
  EXPECT_EQ(d.caption, "Hinweis zu den Formularen");
  EXPECT_NE(d.message.find("Das Formular-Update wird dann automatisch gestartet."), std::string::npos);
  ASSERT_GE(d.arguments.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(d.arguments.begin(), d.arguments.begin() + 4),
            (std::vector<std::string>{"--art", "formulare", "--paket", update_ + "mrvformulareupdate.exe"}));
  SETGLOBAL(key::CFORMULARVERSION, "2.2.0");
  EXPECT_FALSE(pendingFormsUpdate().start);
  EXPECT_TRUE(pendingFormsUpdate().refused);
}

TEST_F(StartupTest, FixedKeysAndTeacherPassword) {
  auto handler = applyRuntimeConventions();
  EXPECT_TRUE(platform::deletedHidden());
  EXPECT_FALSE(platform::exclusiveDefault());
  EXPECT_TRUE(errorLogging());
  setFixedKeys();
  EXPECT_EQ(globalString(key::XQPRGNAME), "Merovista");
  EXPECT_EQ(globalString(key::XQVERSION), "9.2.006");
  EXPECT_EQ(globalString(key::ERSTELLUNGSDATUM).size(), 10u);
  EXPECT_EQ(globalString(key::XQTITEL), "Merovista 9.2.006");
  EXPECT_EQ(globalString(key::ZIPPW), "Abcde12");
  EXPECT_EQ(globalString(key::ZIPPWEXPORT), "x9!Y8?z7.W6,v5;U");
  EXPECT_FALSE(GETGLOBAL(key::GLUPDATERAUS).isNil());
  EXPECT_FALSE(globalLogic(key::GLUPDATERAUS));
  EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), 10);
  EXPECT_EQ(globalBrush(key::BRUSHFOCUS).color(), platform::gui::COLOR(158, 211, 253));
  EXPECT_EQ(globalBrush(key::NOTENFARBE6).color(), platform::gui::COLOR(255, 0, 0));
  EXPECT_EQ(globalFont(key::EDITFONT).FONTNAME(), "Courier New");
  EXPECT_EQ(globalFont(key::EDITFONT).POINTSIZE(), 9);
  // The standard controls read the same store from now on.
  ASSERT_TRUE(mv::editFont().has_value());
  EXPECT_EQ(mv::editFont()->FONTNAME(), "Courier New");
  EXPECT_EQ(mv::brushFocus().color(), platform::gui::COLOR(158, 211, 253));
  EXPECT_EQ(mv::brushNotFocus().color(), platform::gui::COLOR(platform::gui::COLORWHITE));
  mv::setSettingsReader(nullptr);
  // The archive passwords are secrets.
  EXPECT_EQ(maskSecrets("Abcde12"), std::string(kSecretMask));

  // The teacher edition's CWP is the log-in's: the settings file, which holds only a verifier, never
  // fills it, and neither does the default password.
  SETGLOBAL(key::CWP, std::string("alt       "));
  setTeacherPassword();
  EXPECT_EQ(globalString(key::CWP), "");
  writeFile(folder_.withSep() + "Tessaron.ini", "[Setup]\r\nPasswort=" + makePasswordVerifier("abc") + "\r\n");
  setTeacherPassword();
  EXPECT_EQ(globalString(key::CWP), "");
}

}  // namespace
}  // namespace mv
