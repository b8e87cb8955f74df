// The lock between processes without waiting: a second holder is refused at once while the first has
// it, also from another handle of this process, and gets it when the first is gone.
#include "platform/os/files.h"

#include <cerrno>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;

TEST(FileLock, TryAcquireRefusesWhileHeldAndSucceedsWhenFree) {
  TempFolder dir;
  const auto lockFile = lockFileFor(dir.path() / "3a_Versetzung.dbf");
  EXPECT_EQ(lockFile.filename(), ".3a_Versetzung.dbf.lock");
  std::optional<FileLock> first;
  {
    auto taken = FileLock::tryAcquire(lockFile);
    ASSERT_TRUE(taken.isOk()) << taken.status().message();
    first.emplace(std::move(taken).value());
  }
  auto second = FileLock::tryAcquire(lockFile);
  EXPECT_FALSE(second.isOk());
  EXPECT_EQ(second.status().osCode(), EWOULDBLOCK);
  first.reset();
  EXPECT_TRUE(FileLock::tryAcquire(lockFile).isOk());
}

}  // namespace
}  // namespace mv::platform
