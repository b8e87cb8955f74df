// The drive format dialog: which drives it would format, the drive number and options it asks the
// system dialog for, and its answer "cannot format" where no system dialog exists.
#include "utility/qorformatdialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "tests/support/temp_folder.h"
#include "utility/qorinputdlg_vo.h"

namespace mv {
namespace {

// Tests QORFORMATDIALOG without formatting anything: a replaced system dialog records each request
// as an Asked and returns a chosen code. The fixture sets up a mount table and media folders so
// that the drive letters have known kinds. SHOW passes a drive that qualifies on to the dialog and
// keeps the answer for LASTRETURNCODE and SUCCESS; for other drives the dialog is not reached.
// These settings lie outside the fixture, so TearDown undoes them.
struct Asked {
  QWidget* owner;
  int drive;
  int formatId;
  int options;
};

// C: fixed, D: a stick, E: a CD-ROM, F: a network share.
class QorFormatDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path media = dir_.path() / "media";
    for (const char* name : {"STICK", "CD"}) std::filesystem::create_directories(media / name);
    std::filesystem::create_directories(dir_.path() / "net");
    platform::setMediaFoldersForTesting({media});
    platform::setMountTableForTesting("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + (media / "STICK").string() +
                                      " vfat rw 0 0\n/dev/sr0 " + (media / "CD").string() + " iso9660 ro 0 0\n" +
                                      "server:/x " + (dir_.path() / "net").string() + " nfs4 rw 0 0\n");
  }
  void TearDown() override {
    setFormatDriveDialogForTesting({});
    for (char l : {'D', 'E', 'F'}) platform::setDriveRoot(l, {});
    platform::setMountTableForTesting("");
    platform::setMediaFoldersForTesting({});
  }
  void answer(int32_t code) {
    // The function captures this, so it must not outlive the fixture; TearDown puts an empty one
    // in its place.
    setFormatDriveDialogForTesting([this, code](QWidget* owner, int drive, int id, int options) {
      asked_.push_back({owner, drive, id, options});
      return code;
    });
  }
  mv::testing::TempFolder dir_;
  std::vector<Asked> asked_;
};

TEST_F(QorFormatDialogTest, AsksOnlyForRemovableAndFixedDrives) {
  struct Case {
    const char* drive;
    bool quick;
    bool system;
    // Counts from A = 0, so C is 2 and D is 3. Only the first character decides: "C:\Daten" gives
    // 2, while the leading blank in " C" is not skipped.
    int driveNumber;  // -1: the dialog is not asked
    // 1 with neither flag, 2 with SYSTEM alone and 0 with QUICKFORMAT, which wins when both are
    // set.
    int options;
  };
  const std::vector<Case> cases = {
      {"c", false, false, 2, 1},      {"C:\\Daten", true, false, 2, 0}, {"D", false, true, 3, 2},
      {"d:", true, true, 3, 0},       {"E", false, false, -1, 0},       {"F:\\", false, false, -1, 0},
      {"Q", false, false, -1, 0},     {"", false, false, -1, 0},        {" C", false, false, -1, 0},
  };
  for (const Case& c : cases) {
    // The fixture lasts for the whole loop, so without this the requests of earlier cases would
    // spoil the count of one.
    asked_.clear();
    answer(0);
    QORFORMATDIALOG dialog(nullptr, platform::Usual(c.drive));
    dialog.QUICKFORMAT = c.quick;
    dialog.SYSTEM = c.system;
    const bool shown = dialog.SHOW();
    if (c.driveNumber < 0) {
      EXPECT_FALSE(shown) << c.drive;
      EXPECT_TRUE(asked_.empty()) << c.drive;
      continue;
    }
    EXPECT_TRUE(shown) << c.drive;
    ASSERT_EQ(asked_.size(), 1u) << c.drive;
    EXPECT_EQ(asked_[0].drive, c.driveNumber) << c.drive;
    EXPECT_EQ(asked_[0].formatId, 0);
    EXPECT_EQ(asked_[0].options, c.options) << c.drive;
  }
}

TEST_F(QorFormatDialogTest, ReturnCodesAndSuccess) {
  struct Case {
    int32_t code;
    bool success;
  };
  // The last row shows that the sign alone does not decide: 0x10000 is positive and still a
  // failure.
  const std::vector<Case> cases = {{0, true}, {7, true}, {-1, false}, {-2, false}, {-3, false}, {0x10000, false}};
  for (const Case& c : cases) {
    answer(c.code);
    QORFORMATDIALOG dialog(nullptr, platform::Usual("C"));
    EXPECT_EQ(dialog.SHOW(), c.success) << c.code;
    EXPECT_EQ(dialog.LASTRETURNCODE(), c.code);
    EXPECT_EQ(dialog.SUCCESS(), c.success) << c.code;
  }
}

TEST_F(QorFormatDialogTest, WithoutASystemDialogTheAnswerIsCannotFormat) {
  QORINPUTDLG_VO owner(nullptr, false);
  QORFORMATDIALOG dialog(&owner, platform::Usual(5));
  EXPECT_EQ(dialog.DRIVE, "A") << "no text gives drive A";
  EXPECT_EQ(dialog.owner(), owner.widget());
  dialog.DRIVE = "d";
  EXPECT_FALSE(dialog.SHOW());
  EXPECT_EQ(dialog.LASTRETURNCODE(), kFormatNotPossible);
  dialog.DRIVE = "E";
  // This dialog would answer 0, so an unchanged code shows that E never reached it.
  answer(0);
  EXPECT_FALSE(dialog.SHOW());
  EXPECT_EQ(dialog.LASTRETURNCODE(), kFormatNotPossible) << "a drive that is not asked for keeps the last code";
}

}  // namespace
}  // namespace mv
