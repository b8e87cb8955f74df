// Enciphering of the data files at rest: which files a run takes and how they are named, byte-exact
// round trips, the block layout, the keys from the installation's settings, the data lock and the
// state key during a run, the test before enciphering, and what happens when a run fails or meets
// files enciphered under another key.
#include "users/enciphering.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "platform/os/files.h"
#include "platform/runtime/crypt.h"
#include "users/cipher_key.h"
#include "users_fixture.h"

namespace mv {
namespace {

using testing::folderBytes;
using testing::readFile;

class Enciphering : public testing::UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    makeTables(data_);
    plain_ = folderBytes(data_);
  }
  std::string ini(const char* key) const { return iniString(data_ + "MerovistaUser.INI", "Benutzer", key); }
  std::map<std::string, std::string> plain_;
};

using testing::kEncipheredTables;
using testing::kPlainTables;

TEST_F(Enciphering, LogOutRunTakesThePupilAndTextTablesAndGivesThemBackByteForByte) {
  ASSERT_EQ(plain_.at("SCHUELER.DBF").size(), 1000u);
  std::vector<std::string> written;
  std::string lockDuring, stateDuring, windowText;
  setCipherStepHook([&](CipherStep step, std::string_view file) {
    if (step == CipherStep::RunStarted) {
      lockDuring = ini("Zugang");
      stateDuring = ini("Datenzustand");
    }
    if (step == CipherStep::FileWritten) written.push_back(platform::UPPER(std::string(file)));
    if (step == CipherStep::RunEnding) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8("Verschlüsselung"))
          for (QLabel* l : w->findChildren<QLabel*>()) windowText += l->text().toStdString();
    }
    return true;
  });
  ASSERT_TRUE(ZU(kEncipher));
  // The tables, the memo file, the indexes.
  EXPECT_EQ(written, (std::vector<std::string>{"SCHUELER.XQA", "VERBAL.XQA", "VERBAL.FPX", "SCHUELER.SDX", "VERBAL.SDX"}));
  EXPECT_EQ(lockDuring, "Nein");
  EXPECT_EQ(stateDuring, "verschluesseln");
  EXPECT_EQ(windowText, "Es werden Daten geschrieben    Verbal");
  EXPECT_EQ(ini("Zugang"), "Ja");
  EXPECT_EQ(ini("Datenzustand"), "verschluesselt");
  EXPECT_TRUE(dataEnciphered(data_));

  const auto enciphered = folderBytes(data_);
  for (const std::string& name : kPlainTables) EXPECT_EQ(enciphered.count(name), 0u) << name;
  for (size_t i = 0; i < kPlainTables.size(); ++i) {
    ASSERT_EQ(enciphered.count(kEncipheredTables[i]), 1u) << kEncipheredTables[i];
    EXPECT_EQ(enciphered.at(kEncipheredTables[i]).size(), plain_.at(kPlainTables[i]).size());
    EXPECT_NE(enciphered.at(kEncipheredTables[i]), plain_.at(kPlainTables[i]));
  }
  EXPECT_EQ(enciphered.at("KLASSEN.DBF"), plain_.at("KLASSEN.DBF"));  // other tables stay plain

  written.clear();
  ASSERT_TRUE(ZU(kDecipher));
  EXPECT_EQ(ini("Datenzustand"), "klar");
  EXPECT_EQ(ini("Zugang"), "Ja");
  EXPECT_FALSE(dataEnciphered(data_));
  const auto back = folderBytes(data_);
  for (const std::string& name : kPlainTables) EXPECT_EQ(back.at(name), plain_.at(name)) << name;
  for (const std::string& name : kEncipheredTables) EXPECT_EQ(back.count(name), 0u) << name;
}

TEST_F(Enciphering, EveryBlockDeciphersOnItsOwnUnderTheKeyOfItsExtension) {
  ASSERT_TRUE(ZU(kEncipher));
  auto keys = cipherKeys();
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->fileKey().size(), 1012u);
  EXPECT_EQ(keys->memoKey(), "T" + keys->fileKey());
  // The second block of the pupil table (bytes 512..999, a partial block of 488 bytes) alone.
  std::string block = readFile(data_ + "Schueler.XQA").substr(512);
  ASSERT_EQ(block.size(), 488u);
  platform::CryptBlock(std::span(reinterpret_cast<unsigned char*>(block.data()), block.size()), 1, keys->fileKey(), "SCHUELER");
  EXPECT_EQ(block, plain_.at("SCHUELER.DBF").substr(512));
  // A memo block needs the memo and index key; the file key gives other bytes.
  const std::string memo = readFile(data_ + "Verbal.FPX").substr(0, 512);
  std::string withMemoKey = memo, withFileKey = memo;
  platform::CryptBlock(std::span(reinterpret_cast<unsigned char*>(withMemoKey.data()), 512), 0, keys->memoKey(), "VERBAL");
  platform::CryptBlock(std::span(reinterpret_cast<unsigned char*>(withFileKey.data()), 512), 0, keys->fileKey(), "VERBAL");
  EXPECT_EQ(withMemoKey, plain_.at("VERBAL.FPT").substr(0, 512));
  EXPECT_NE(withFileKey, plain_.at("VERBAL.FPT").substr(0, 512));
}

TEST_F(Enciphering, TheKeyTextIsBuiltFromTheInstallationsTwoTexts) {
  auto text = PW();
  ASSERT_TRUE(text);
  const std::string first = testing::testInstallation().at("Schluesseltext");
  const std::string second = testing::testInstallation().at("Schluesselzusatz");
  std::string base;
  for (int i = 0; i < 6; ++i) base += first;
  base += second;
  ASSERT_EQ(text->size(), 1012u);
  EXPECT_EQ(text->substr(0, 506), base);
  // Then the characters at the odd positions ("Pruefschluessel": P, u, f ...) up to the "2" of
  // "Test2025" at position 505, then those at the even positions (r, e, s ...) up to its last "5".
  EXPECT_EQ(text->substr(506, 3), "Puf");
  EXPECT_EQ((*text)[758], '2');
  EXPECT_EQ(text->substr(759, 3), "res");
  EXPECT_EQ((*text)[1011], '5');

  // The same settings give the same key on every run; another seed another one.
  const std::string fileKey = cipherKeys()->fileKey();
  EXPECT_EQ(cipherKeys()->fileKey(), fileKey);
  auto other = testing::testInstallation();
  other["Schluesselstart"] = "4712";
  installation(other);
  EXPECT_NE(cipherKeys()->fileKey(), fileKey);
}

TEST_F(Enciphering, WithoutTheKeySettingsNothingIsEnciphered) {
  struct Case {
    const char* key;
    const char* value;
    const char* named;
  };
  const Case cases[] = {{"Schluesseltext", "", "Schluesseltext"},
                        {"Schluesseltext", "zu kurz", "Schluesseltext"},
                        {"Schluesselzusatz", "Test20256", "Schluesselzusatz"},
                        {"Schluesselstart", "vier", "Schluesselstart"},
                        {"Schluesselfaktor", "0", "Schluesselfaktor"},
                        {"Schluesselzeichen", "", "Schluesselzeichen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string("=") + c.value);
    auto settings = testing::testInstallation();
    settings[c.key] = c.value;
    installation(settings);
    const platform::Status s = ZU(kEncipher);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find(c.named), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("Installation.ini"), std::string::npos);
    EXPECT_EQ(folderBytes(data_), plain_);  // not even the data lock was written
  }
}

TEST_F(Enciphering, PeriodSwitchRunTakesEveryTableOfTheFolder) {
  ASSERT_TRUE(ZU_SWITCH(kEncipher, data_));
  const auto enciphered = folderBytes(data_);
  for (const auto& [name, bytes] : plain_) EXPECT_EQ(enciphered.count(name), 0u) << name;
  EXPECT_EQ(enciphered.count("KLASSEN.XQA"), 1u);
  EXPECT_EQ(ini("Datenzustand"), "verschluesselt");
  ASSERT_TRUE(ZU_SWITCH(kDecipher, data_.substr(0, data_.size() - 1)));  // without its separator
  const auto back = folderBytes(data_);
  for (const auto& [name, bytes] : plain_) EXPECT_EQ(back.at(name), bytes) << name;
}

TEST_F(Enciphering, FilesOfEveryLengthKeepTheirLength) {
  const std::string key(1013, 'k');
  for (size_t length : {size_t{1}, size_t{511}, size_t{512}, size_t{1024}, size_t{1500}}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    testing::writeFile(data_ + "Probe.fpt", bytes);
    ASSERT_TRUE(ZUMACH_SWITCH("Probe.fpt", kEncipher, ".FPT", key, data_));
    EXPECT_FALSE(std::filesystem::exists(data_ + "Probe.fpt"));
    EXPECT_EQ(readFile(data_ + "Probe.FPX").size(), length);
    ASSERT_TRUE(ZUMACH_SWITCH("Probe.FPX", kDecipher, ".FPX", key, data_));
    EXPECT_EQ(readFile(data_ + "Probe.FPT"), bytes);
    std::filesystem::remove(data_ + "Probe.FPT");
  }
  // An empty file leaves no file at all.
  testing::writeFile(data_ + "Leer.cdx", "");
  ASSERT_TRUE(ZUMACH_SWITCH("Leer.cdx", kEncipher, ".CDX", key, data_));
  EXPECT_FALSE(std::filesystem::exists(data_ + "Leer.cdx"));
  EXPECT_FALSE(std::filesystem::exists(data_ + "Leer.SDX"));
  // A file that is not there is no failure.
  EXPECT_TRUE(ZUMACH_SWITCH("Fehlt.DBF", kEncipher, ".DBF", key, data_));
}

TEST_F(Enciphering, ANameThatLeavesTheFolderOrIsNoTableFileIsRefusedWithNothingTouched) {
  const std::string key(1012, 'k');
  const std::string outside = data_ + "../Aussen.dbf";
  testing::writeFile(outside, "Daten ausserhalb");
  testing::writeFile(data_ + "Notiz.txt", "Notiz");
  struct Case {
    const char* file;
    const char* extension;
  };
  for (const Case& c : {Case{"../Aussen.dbf", ".DBF"}, Case{"..", ".DBF"}, Case{"Notiz.txt", ".TXT"},
                        Case{"Notiz.txt", ".DBF"}, Case{"", ".DBF"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + c.extension);
    const platform::Status s = ZUMACH_SWITCH(c.file, kEncipher, c.extension, key, data_);
    ASSERT_FALSE(s);
    EXPECT_NE(s.message().find("keine Datei des Datenordners"), std::string::npos) << s.message();
  }
  EXPECT_EQ(readFile(outside), "Daten ausserhalb");
  EXPECT_FALSE(std::filesystem::exists(data_ + "../Aussen.XQA"));
  EXPECT_EQ(readFile(data_ + "Notiz.txt"), "Notiz");
}

TEST_F(Enciphering, DecipheringAFolderWithoutEncipheredFilesOnlyTakesAndFreesTheLock) {
  installation({});  // no key is needed for nothing
  std::string lockDuring;
  setCipherStepHook([&](CipherStep step, std::string_view) {
    if (step == CipherStep::RunStarted) lockDuring = ini("Zugang");
    return true;
  });
  EXPECT_TRUE(ZU(kDecipher));
  EXPECT_EQ(lockDuring, "Nein");
  EXPECT_EQ(ini("Zugang"), "Ja");
  EXPECT_EQ(ini("Datenzustand"), "klar");
}

TEST_F(Enciphering, TheTestBeforeEncipheringTellsMissingAndHeldTables) {
  EXPECT_EQ(CHECKDBFS(), 0);
  {
    platform::DBSERVER other(data_ + "SCHUELER.DBF", true, true);  // as another workstation holds it
    ASSERT_TRUE(other.USED());
    EXPECT_EQ(CHECKDBFS(), 1);
  }
  {
    platform::DBSERVER other(data_ + "verbal.dbf", true, true);
    EXPECT_EQ(CHECKDBFS(), 2);
  }
  std::filesystem::rename(data_ + "Verbal.dbf", data_ + "Verbal.alt");
  EXPECT_EQ(CHECKDBFS(), 6);
  ASSERT_TRUE(ZUMACH("Schueler.dbf", kEncipher, ".DBF", std::string(1012, 'k')));
  EXPECT_EQ(CHECKDBFS(), 5);  // an enciphered pupil table counts as missing
}

TEST_F(Enciphering, FilesEncipheredUnderAnotherKeyAreNotTouched) {
  ASSERT_TRUE(ZU(kEncipher));
  const auto enciphered = folderBytes(data_);
  auto other = testing::testInstallation();
  other["Schluesselfaktor"] = "123456789";
  installation(other);
  const platform::Status s = ZU(kDecipher);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("nicht entschlüsseln"), std::string::npos) << s.message();
  EXPECT_EQ(folderBytes(data_), enciphered);
  EXPECT_EQ(ini("Datenzustand"), "verschluesselt");
}

TEST_F(Enciphering, AFailedFileStopsTheRunAndTheNextTransitionFinishesIt) {
  int written = 0;
  setCipherStepHook([&](CipherStep step, std::string_view) { return step != CipherStep::FileWritten || ++written != 3; });
  const platform::Status s = ZU(kEncipher);
  ASSERT_FALSE(s);
  EXPECT_EQ(ini("Datenzustand"), "verschluesseln");
  EXPECT_EQ(ini("Zugang"), "Ja");
  EXPECT_TRUE(runInterrupted(data_));
  // The third file exists in both forms, each whole; a copy that a stopped workstation left half
  // written lies beside them.
  const auto midway = folderBytes(data_);
  EXPECT_EQ(midway.at("VERBAL.FPT"), plain_.at("VERBAL.FPT"));
  EXPECT_EQ(midway.count("VERBAL.FPX"), 1u);
  EXPECT_EQ(midway.count("VERBAL.DBF"), 0u);
  testing::writeFile(data_ + "Schueler.SDX.tmp", "halb");

  setCipherStepHook({});
  ASSERT_TRUE(finishInterruptedRun(data_));
  EXPECT_FALSE(runInterrupted(data_));
  EXPECT_EQ(ini("Datenzustand"), "verschluesselt");
  const auto finished = folderBytes(data_);
  EXPECT_EQ(finished.count("SCHUELER.SDX.TMP"), 0u);
  for (const std::string& name : kPlainTables) EXPECT_EQ(finished.count(name), 0u) << name;
  ASSERT_TRUE(ZU(kDecipher));
  const auto back = folderBytes(data_);
  for (const std::string& name : kPlainTables) EXPECT_EQ(back.at(name), plain_.at(name)) << name;
  EXPECT_TRUE(finishInterruptedRun(data_));  // nothing left to finish
}

// Killed with the first table's enciphered copy written whole but not yet renamed: the copy is a
// temporary file of ours beside the table, and the next transition removes it and finishes the run;
// every table is whole.
TEST_F(Enciphering, AKillBeforeACopysRenameLeavesATemporaryOfOursThatTheNextTransitionRemoves) {
  const auto oursIn = [this] {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(data_))
      n += e.path().filename().string().starts_with(platform::kTempPrefix) ? 1 : 0;
    return n;
  };
  const pid_t pid = ::fork();
  if (pid == 0) {
    platform::setTemporaryWrittenHookForTesting([](const std::filesystem::path& temp) {
      if (temp.filename().string().find(".XQA.") != std::string::npos) ::kill(::getpid(), SIGKILL);
    });
    (void)ZU(kEncipher);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(oursIn(), 1u);
  EXPECT_TRUE(runInterrupted(data_));
  ASSERT_TRUE(finishInterruptedRun(data_));
  EXPECT_EQ(oursIn(), 0u);
  EXPECT_EQ(ini("Datenzustand"), "verschluesselt");
  ASSERT_TRUE(ZU(kDecipher));
  const auto back = folderBytes(data_);
  for (const std::string& name : kPlainTables) EXPECT_EQ(back.at(name), plain_.at(name)) << name;
}

}  // namespace
}  // namespace mv
