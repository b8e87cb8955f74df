// The utility tests' Qt set-up: one QApplication for the whole test program (headless unless the caller
// chose a platform) with Qt's texts in German, as the program has them. A test program that makes its
// own QApplication in main keeps it; the German texts are switched on all the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "platform/gui/app.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    mv::platform::gui::useGermanQtTexts();
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[14] = "test_utility";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const ::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
