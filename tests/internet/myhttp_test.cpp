// The download clients of the wizard and the start-up checks against a server of the test on
// 127.0.0.1: the proxy file, the blocks reported to the owner, the bar, cancel, and the result
// contract of GETFILE.
#include "internet/myhttp.h"

#include <gtest/gtest.h>

#include "core/settings/globals.h"
#include "internet/dlginetupdate.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::HttpTestServer;
using mv::testing::TempFolder;
using mv::testing::readFile;
using mv::testing::writeFile;

TEST(ProxyFile, NameRuleAndBlankValues) {
  EXPECT_TRUE(LUMOINIFILE("/x/lumo").FULLPATH().ends_with("/x/lumo.INI"));
  EXPECT_TRUE(LUMOINIFILE("/x/LUMO_PC.ini").FULLPATH().ends_with("/x/LUMO_PC.ini"));
  struct Case {
    const char* content;  // nullptr: no file
    const char* proxy;
  };
  const Case cases[] = {
      {nullptr, ""},
      {"[Lumo_PC]\r\nAnders=1\r\n", ""},
      {"[Lumo_PC]\r\nProxy=   \r\n", ""},
      {"[LUMO_PC]\r\nproxy=10.0.0.1:3128\r\n", "10.0.0.1:3128"},
      {"[Setup]\r\nProxy=10.0.0.1:3128\r\n", ""},
  };
  TempFolder t;
  for (const Case& c : cases) {
    std::filesystem::remove(t.path() / "LUMO_PC.ini");
    if (c.content) writeFile(t.path() / "LUMO_PC.ini", c.content);
    EXPECT_EQ(proxyOfFolder(t.withSep()), c.proxy) << (c.content ? c.content : "(keine Datei)");
  }
  writeFile(t.path() / "LUMO_PC.ini", "[Lumo_PC]\r\nProxy=127.0.0.1:8080\r\n");
  SETGLOBAL(key::CINIPFAD, t.withSep());
  EXPECT_EQ(MYHTTP2("Internetupdate").proxy(), "127.0.0.1:8080");
  EXPECT_EQ(MYHTTP2("Internetupdate").name(), "Internetupdate");
}

// The owner as the wizard is to MYHTTP: it counts the blocks, notes the bar and can cancel.
struct Owner : DownloadOwner {
  platform::gui::PROGRESSBAR* bar = nullptr;
  std::vector<uint64_t> blocks;
  std::vector<int> barBefore;
  int cancelAt = 0;
  void BYTECOUNTER(uint64_t bytes) override {
    blocks.push_back(bytes);
    barBefore.push_back(bar->POSITION());
  }
  bool CANCEL() const override { return cancelAt && int(blocks.size()) >= cancelAt; }
};

class MyHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started());
    owner_.bar = &wizard_.PGBPROGRESS();
    writeFile(root_.path() / "LUMO_PC.ini", "[Lumo_PC]\r\nProxy= \r\n");
  }
  std::unique_ptr<MYHTTP> client() {
    auto http = std::make_unique<MYHTTP>("Internetupdate", wizard_.PGBPROGRESS(), owner_, root_.withSep());
    EXPECT_EQ(http->proxy(), "");
    EXPECT_TRUE(http->CONNECTREMOTE(server_.base()));
    http->SETCURDIR("/updates/merovista9/");
    return http;
  }
  void serve(const std::string& name, const std::string& bytes) {
    writeFile(root_.path() / "updates/merovista9" / name, bytes);
  }
  TempFolder root_;
  TempFolder out_;
  HttpTestServer server_{root_.path()};
  DLGINETUPDATE wizard_{nullptr};
  Owner owner_;
};

TEST_F(MyHttpTest, BlocksAndBar) {
  struct Case {
    size_t body;
    std::optional<uint32_t> expected;
    std::vector<uint64_t> blocks;
    std::vector<int> barBefore;  // the bar when each block is reported: it moves after the report
    int barAfter;
  };
  const Case cases[] = {
      {6000, 6000, {2500, 2500, 1000}, {0, 41, 83}, 100},
      {2500, 2500, {2500}, {0}, 100},
      {30, std::nullopt, {30}, {0}, 100},  // 10 bytes count as full: a hidden bar ends at full
      {3000, 0u, {}, {}, 0},               // listed size 0: the body is refused, the bar stays at 0
      {5000, 10000, {2500, 2500}, {0, 25}, 50},
  };
  auto http = client();
  for (const Case& c : cases) {
    owner_.blocks.clear();
    owner_.barBefore.clear();
    wizard_.PGBPROGRESS().POSITION(0);
    serve("a.dll", std::string(c.body, 'a'));
    EXPECT_TRUE(http->GETFILE("a.dll", (out_.path() / "a.dll").string(), false, c.expected));
    EXPECT_EQ(owner_.blocks, c.blocks) << c.body;
    EXPECT_EQ(owner_.barBefore, c.barBefore) << c.body;
    EXPECT_EQ(wizard_.PGBPROGRESS().POSITION(), c.barAfter) << c.body;
    EXPECT_EQ(http->expectedSize(), c.expected.value_or(10));
    EXPECT_EQ(std::filesystem::exists(out_.path() / "a.dll"), !c.blocks.empty()) << c.body;
    std::filesystem::remove(out_.path() / "a.dll");
  }
}

TEST_F(MyHttpTest, CancelInTheThirdBlockKeepsNothingButStillReportsTrue) {
  serve("a.dll", std::string(10000, 'c'));
  auto http = client();
  owner_.cancelAt = 3;
  EXPECT_TRUE(http->GETFILE("a.dll", (out_.path() / "a.dll").string(), false, 10000u));
  EXPECT_EQ(owner_.blocks, (std::vector<uint64_t>{2500, 2500, 2500}));
  EXPECT_EQ(http->lastResult().status, net::DownloadStatus::Cancelled);
  EXPECT_FALSE(std::filesystem::exists(out_.path() / "a.dll"));
  EXPECT_FALSE(std::filesystem::exists(out_.path() / "a.dll.part"));
}

TEST_F(MyHttpTest, ResultContract) {
  serve("a.dll", "neu");
  auto http = client();
  const std::string target = (out_.path() / "a.dll").string();
  EXPECT_FALSE(http->GETFILE("", target));
  EXPECT_FALSE(http->GETFILE("../a.dll", target));
  writeFile(target, "alt");
  EXPECT_FALSE(http->GETFILE("a.dll", target, true));
  EXPECT_EQ(readFile(target), "alt");
  // A missing file and an error page: true, and nothing there afterwards.
  std::filesystem::remove(target);
  EXPECT_TRUE(http->GETFILE("fehlt.dll", target));
  EXPECT_FALSE(std::filesystem::exists(target));
  server_.rule("/updates/merovista9/a.dll", "status 500");
  EXPECT_TRUE(http->GETFILE("a.dll", target));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(http->lastResult().httpCode, 500);
}

}  // namespace
}  // namespace mv
