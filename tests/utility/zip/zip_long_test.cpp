// One entry over 4 GiB: the engine writes zip64 fields, the directory reader lists the real sizes,
// and unzip and 7z accept the archive. The source is a sparse file of zeros, so the test costs
// compression time, not disk space.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"
#include "tests/utility/zip/zip_test_owner.h"
#include "utility/zip/qorzipfile.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

TEST(ZipLong, AnEntryOverFourGigabytes) {
  mv::testing::TempFolder dir;
  constexpr uint64_t kSize = (uint64_t{4} << 30) + (1 << 20) + 7;
  const fs::path big = dir.path() / "gross.dat";
  mv::testing::writeFile(big, "");
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kSize)), 0);
  mv::testing::writeFile(dir.path() / "klein.txt", "klein");

  mv::testing::RecordingZipOwner owner;
  QORZIPFILE zip("", &owner);
  zip.UNATTENDED(true);
  zip.ROOTDIR(dir.path().string());
  zip.FILENAME(dir.file("gross.zip"));
  zip.COMPRESSIONLEVEL(platform::Usual(1));
  (void)zip.FILESARG().ADD(platform::Usual("gross.dat"));
  (void)zip.FILESARG().ADD(platform::Usual("klein.txt"));
  ASSERT_TRUE(zip.ADD());
  ASSERT_EQ(zip.FILESOPERATED(), 2u) << zip.MESSAGE();
  ASSERT_EQ(zip.FILESCOUNT(), 2u);
  EXPECT_EQ(zip.CONTENTS()[0].UNCOMPRESSEDSIZE(), kSize);
  EXPECT_LT(zip.CONTENTS()[0].COMPRESSEDSIZE(), uint64_t{64} << 20);
  EXPECT_EQ(zip.CONTENTS()[1].FILENAME(), "klein.txt");
  EXPECT_EQ(zip.CONTENTS()[1].UNCOMPRESSEDSIZE(), 5u);

  (zip.EXTRACTOPTIONS.TEST)(true);
  (void)zip.FILESARG().ADD(platform::Usual("*"));
  EXPECT_TRUE(zip.EXTRACT());
  EXPECT_EQ(zip.FILESOPERATED(), 2u) << zip.MESSAGE();
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(zip.FILENAME()));
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(zip.FILENAME()));
}

}  // namespace
}  // namespace mv
