// Fixture of the tests that talk to an update server: a server of the test on 127.0.0.1 over a folder
// holding "updates/<folder>/", a key pair made in the test and named as "UpdateSchluessel" of the
// installation together with the server as "UpdateServer", short HTTP time-outs, the school's update
// folder CUPDATEPFAD and the installed version 9.2.006, and the internet services' commands registered
// as the program registers them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/installation.h"
#include "internet/registration.h"
#include "platform/gui/controls.h"
#include "platform/net/http_client.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/command_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/update_fixture.h"

namespace mv::testing {

// The user clicks the button.
inline void click(platform::gui::PUSHBUTTON& b) { b.button()->click(); }

// Shows the next message box for real, saves its picture and closes it with its escape button (No).
class BoxPicture {
 public:
  explicit BoxPicture(std::string name) : name_(std::move(name)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      timer_.stop();
      text_ = box->text().toStdString();
      saved_ = mv::testing::saveScreenshot(box, name_);
      box->reject();
    });
    timer_.start(20);
  }
  bool saved() const { return saved_; }
  const std::string& text() const { return text_; }

 private:
  std::string name_;
  QTimer timer_;
  bool saved_ = false;
  std::string text_;
};

class UpdateServerTest : public CommandTest {
 public:  // the cases of a table reach the fixture through a reference
  void SetUp() override {
    CommandTest::SetUp();
    registerInternetCommands();
    ASSERT_TRUE(server_.started());
    limits_ = net::httpLimits();
    net::setHttpLimits({2000, 2});
    installation(server_.base(), key_.publicHex);
    update_ = folder_.withSep() + "Update/";
    std::filesystem::create_directories(update_);
    SETGLOBAL(key::CUPDATEPFAD, update_);
    SETGLOBAL(key::XQVERSION, "9.2.006");
  }
  void TearDown() override {
    net::setHttpLimits(limits_);
    readInstallationSettings(folder_.withSep() + "keine/");
    CommandTest::TearDown();
  }
  // "Installation.ini" with the server's address and the key (either may be "").
  void installation(const std::string& server, const std::string& key) {
    writeFile(folder_.path() / "prog/Installation.ini",
              "[Installation]\r\nUpdateServer=" + server + "\r\nUpdateSchluessel=" + key + "\r\n");
    readInstallationSettings(folder_.withSep() + "prog/");
  }
  // The server's folder "/updates/<folder>/".
  std::filesystem::path servedFolder(const char* folder) const { return root_.path() / "updates" / folder; }
  // The names in the update folder, sorted.
  std::vector<std::string> updateFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(update_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  TempFolder root_;
  HttpTestServer server_{root_.path()};
  UpdateKey key_ = makeUpdateKey();
  net::HttpLimits limits_;
  std::string update_;
};

}  // namespace mv::testing
