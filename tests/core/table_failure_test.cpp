// Failures raised by the table engine reach MYDEFERROR: a table held exclusively by another opener fails
// quietly with the network-error flag, a missing memo file is logged to "VOERROR.LOG" and shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/startup/conventions.h"
#include "core/errors/errorhandler.h"
#include "core/settings/globals.h"
#include "platform/runtime/codepage.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

// Each test gets its own folder with a freshly created table, and a recording callback stands in
// for the error dialog, so a test can check whether a failure was shown and what it said.
class TableFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    setDataFolder(folder_.withSep());
    setErrorLogging(true);
    // The flag outlives a single test, so it is cleared here; a leftover true would let the check
    // for a network error pass by itself.
    setNetErr(false);
    // The callback captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
    previousDialog_ = setErrorDialog([this](const ErrorDialogRequest& r) {
      shown_ = r;
      ++dialogs_;
      return 1;  // ignore
    });
    handler_ = INSTALLERRORHANDLER();
    table_ = folder_.withSep() + "Verbal.dbf";
    // The 'M' column gives the table a memo file, which the missing-memo test deletes.
    platform::DbStruct rows = {{"ID_SCHUEL", 'N', 8, 0}, {"TEXT", 'M', 10, 0}};
    platform::Status created = platform::DBSERVER::DBCREATE(table_, rows);
    ASSERT_TRUE(created.isOk()) << created.message();
  }
  void TearDown() override {
    handler_.reset();
    setErrorDialog(previousDialog_);
    setDefaultFolder("");
    AXITGLOBAL();
  }
  std::filesystem::path logPath() const { return folder_.path() / "VOERROR.LOG"; }

  mv::testing::TempFolder folder_;
  std::unique_ptr<platform::ScopedErrorHandler> handler_;
  std::string table_;
  int dialogs_ = 0;
  ErrorDialogRequest shown_;
  ErrorDialogFn previousDialog_;
};

TEST_F(TableFailureTest, TableHeldExclusivelyFailsQuietly) {
  // The holder stays in scope until the test ends, so the exclusive open is still in force when
  // the second open is tried.
  platform::DBSERVER holder(table_, /*shared=*/false);
  ASSERT_TRUE(holder.USED()) << holder.STATUS().message();
  platform::DBSERVER second(table_, /*shared=*/true);
  EXPECT_FALSE(second.USED());
  EXPECT_FALSE(second.STATUS().isOk());
  EXPECT_TRUE(NETERR());
  EXPECT_EQ(dialogs_, 0);
  EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST_F(TableFailureTest, MissingMemoFileIsLoggedAndShown) {
  // This name is only a fallback; the loop takes the file's actual spelling, which matters where
  // file names are case-sensitive.
  std::filesystem::path memo = folder_.path() / "Verbal.fpt";
  for (const auto& e : std::filesystem::directory_iterator(folder_.path())) {
    if (e.path().extension() == ".fpt" || e.path().extension() == ".FPT") memo = e.path();
  }
  // remove() returns false when nothing was deleted, so a wrong name stops the test here.
  ASSERT_TRUE(std::filesystem::remove(memo));
  platform::DBSERVER server(table_);
  EXPECT_FALSE(server.USED());
  EXPECT_FALSE(NETERR());
  ASSERT_EQ(dialogs_, 1);
  EXPECT_EQ(shown_.caption, "Fehler");
  // The log is converted from code page 1252 so that the "Ö" matches the UTF-8 literal below.
  const std::string log = platform::cp1252ToUtf8(mv::testing::readFile(logPath()));
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(log.rfind(std::string(60, '*') + "Fehler :", 0), 0u) << log;
  EXPECT_NE(log.find("Fehlermeldung: FEHLER BEIM ÖFFNEN"), std::string::npos) << log;
  EXPECT_NE(log.find("Error Subcode: 2035"), std::string::npos) << log;
  EXPECT_NE(log.find("Datei: "), std::string::npos) << log;
  EXPECT_NE(log.find("Callstack: \r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace mv
