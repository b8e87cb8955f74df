// The desktop launcher: the file address it hands over, the file manager's ShowItems call with its
// fallback to the folder, opening a file, and a replacement launcher for tests. dbus-send and
// xdg-open are played by small scripts on PATH that write down how they were called.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/os/launcher.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;
namespace fs = std::filesystem;

// PATH set to a folder with stand-ins for the desktop's programs, for the lifetime of the object.
class DesktopPrograms {
 public:
  explicit DesktopPrograms(const TempFolder& folder, int dbusExitCode) : log_(folder.path() / "aufrufe.txt") {
    const fs::path bin = folder.path() / "bin";
    fs::create_directories(bin);
    for (const char* program : {"dbus-send", "xdg-open"}) {
      const int code = std::string(program) == "dbus-send" ? dbusExitCode : 0;
      const fs::path script = bin / program;
      TempFolder::write(script, "#!/bin/sh\nprintf '%s\\n' '" + std::string(program) + "' \"$@\" '--' >> '" +
                                    log_.string() + "'\nexit " + std::to_string(code) + "\n");
      fs::permissions(script, fs::perms::owner_all);
    }
    const char* old = std::getenv("PATH");
    oldPath_ = old ? old : "";
    ::setenv("PATH", (bin.string() + ":/bin:/usr/bin").c_str(), 1);
  }
  ~DesktopPrograms() { ::setenv("PATH", oldPath_.c_str(), 1); }
  // Each call as its program and arguments, one per line, closed by "--".
  std::string calls() const { return TempFolder::read(log_); }
  // Waits until a call has been written down (programs started without waiting); bounded.
  std::string callsOnceWritten() const {
    for (int i = 0; i < 500 && calls().find("--\n") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return calls();
  }

 private:
  fs::path log_;
  std::string oldPath_;
};

TEST(Launcher, FileAddressEncodesEverythingButPlainCharacters) {
  EXPECT_EQ(fileUri("/home/lehrer/Merovista/MerovistaLink.exe"), "file:///home/lehrer/Merovista/MerovistaLink.exe");
  EXPECT_EQ(fileUri("/tmp/Neue Schule/Prüfung,1'&x"), "file:///tmp/Neue%20Schule/Pr%C3%BCfung%2C1'%26x");
}

TEST(Launcher, ShowsTheFileSelectedOrElseOpensItsFolder) {
  struct Case {
    int dbusExit;
    const char* expected;
  };
  const TempFolder probe;
  const std::string file = probe.file("Programm/MerovistaLink.exe");
  const std::string uri = fileUri(file);
  const std::string dbus = "dbus-send\n--session\n--print-reply\n--reply-timeout=10000\n"
                           "--dest=org.freedesktop.FileManager1\n/org/freedesktop/FileManager1\n"
                           "org.freedesktop.FileManager1.ShowItems\narray:string:" + uri + "\nstring:\n--\n";
  const Case cases[] = {
      {0, ""},                                          // the file manager answered
      {1, "xdg-open\nPROGRAMM\n--\n"},                  // none on the bus: the folder
  };
  for (const Case& c : cases) {
    TempFolder folder;
    DesktopPrograms programs(folder, c.dbusExit);
    EXPECT_TRUE(DesktopLauncher::showSelectedAndWait(file));
    std::string expected = dbus + c.expected;
    const size_t at = expected.find("PROGRAMM");
    if (at != std::string::npos) expected.replace(at, 8, probe.file("Programm"));
    EXPECT_EQ(programs.calls(), expected) << c.dbusExit;
  }
}

TEST(Launcher, OpensAFileWithTheDefaultActionWithoutWaiting) {
  TempFolder folder;
  DesktopPrograms programs(folder, 0);
  TempFolder::write(folder.path() / "Setup" / "XQLibZeugClient.msi", "msi");
  // The name is found without regard to case.
  EXPECT_TRUE(launcher().openWithDefault(folder.file("setup/xqlibzeugclient.MSI")));
  EXPECT_EQ(programs.callsOnceWritten(), "xdg-open\n" + folder.file("Setup/XQLibZeugClient.msi") + "\n--\n");
}

// A document whose opener ends with a failure at once (xdg-open's "no method" code 3, where no program
// for the kind is set up) is reported through the callback; one that is opened is not.
TEST(Launcher, ADocumentThatNoProgramOpensIsReported) {
  for (const int code : {3, 0}) {
    SCOPED_TRACE(code);
    TempFolder folder;
    const fs::path bin = folder.path() / "bin";
    TempFolder::write(bin / "xdg-open", "#!/bin/sh\nexit " + std::to_string(code) + "\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* old = std::getenv("PATH");
    const std::string oldPath = old ? old : "";
    ::setenv("PATH", bin.c_str(), 1);
    std::promise<void> failed;
    std::future<void> reported = failed.get_future();
    DesktopLauncher desktop;
    TempFolder::write(folder.path() / "Handbuch.pdf", "%PDF-1.4");
    ASSERT_TRUE(desktop.openWithDefaultWatched(folder.file("handbuch.PDF"), [&failed] { failed.set_value(); }));
    ::setenv("PATH", oldPath.c_str(), 1);
    if (code != 0) {
      EXPECT_EQ(reported.wait_for(std::chrono::seconds(kOpenerFailureWindowSeconds)), std::future_status::ready);
    } else {
      // The opener's end is awaited through a second, failing opener started after it (of its own
      // folder, so the first one's script stays as it is): once its report is in, the first has had
      // its time to end.
      const fs::path failing = folder.path() / "bin3";
      TempFolder::write(failing / "xdg-open", "#!/bin/sh\nexit 3\n");
      fs::permissions(failing / "xdg-open", fs::perms::owner_all);
      ::setenv("PATH", failing.c_str(), 1);
      std::promise<void> second;
      std::future<void> secondReported = second.get_future();
      ASSERT_TRUE(desktop.openWithDefaultWatched(folder.file("handbuch.PDF"), [&second] { second.set_value(); }));
      ::setenv("PATH", oldPath.c_str(), 1);
      EXPECT_EQ(secondReported.wait_for(std::chrono::seconds(kOpenerFailureWindowSeconds)), std::future_status::ready);
      EXPECT_EQ(reported.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "an opened file is not reported";
    }
  }
}

TEST(Launcher, WithoutTheDesktopsProgramsNothingCanBeHandedOver) {
  TempFolder folder;
  const char* old = std::getenv("PATH");
  const std::string oldPath = old ? old : "";
  ::setenv("PATH", folder.withSep().c_str(), 1);
  EXPECT_FALSE(launcher().showSelected(folder.file("x.exe")));
  EXPECT_FALSE(launcher().openWithDefault(folder.file("x.msi")));
  ::setenv("PATH", oldPath.c_str(), 1);
}

TEST(Launcher, AReplacementTakesEveryCall) {
  struct Fake : Launcher {
    Status showSelected(std::string_view f) override { calls.push_back("zeigen " + std::string(f)); return Status::ok(); }
    Status openWithDefault(std::string_view f) override { calls.push_back("öffnen " + std::string(f)); return Status::ok(); }
    std::vector<std::string> calls;
  } fake;
  setLauncher(&fake);
  EXPECT_TRUE(launcher().showSelected("/a/b.exe"));
  EXPECT_TRUE(launcher().openWithDefault("/a/c.msi"));
  setLauncher(nullptr);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"zeigen /a/b.exe", "öffnen /a/c.msi"}));
  EXPECT_NE(&launcher(), &fake);
}

}  // namespace
}  // namespace mv::platform
