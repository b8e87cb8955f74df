// Shared pieces of the shell and start-up tests: a clean command and step registry with the core's
// commands, an empty settings store, a small dialog resource for stand-in window classes, and the
// folder where screenshots of the shell are kept as test artefacts.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <string>

#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "platform/gui/resource.h"
#include "platform/gui/window_kinds.h"

namespace mv::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
  }
  void TearDown() override {
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    AXITGLOBAL();
  }
};

// A dialog resource with one button, for stand-in window classes.
inline const platform::gui::DialogResource& standInResource() {
  static const platform::gui::DialogResource resource = [] {
    platform::gui::DialogResource d;
    d.name = "STANDIN";
    d.width = 120;
    d.height = 40;
    d.caption = "Platzhalter";
    platform::gui::ControlResource c;
    c.id = 1;
    c.kind = platform::gui::ControlKind::PushButton;
    c.name = "PSHOK";
    c.text = "OK";
    d.controls.push_back(c);
    return d;
  }();
  return resource;
}

// Where screenshots go: <build>/testwork/artefacts (not part of the sources).
inline std::filesystem::path artefactFolder() {
  std::filesystem::path folder = std::filesystem::path(MEROVISTA_BINARY_DIR) / "testwork" / "artefacts";
  std::filesystem::create_directories(folder);
  return folder;
}

// Saves the window's picture as <name>.png in the artefact folder; true when written.
inline bool saveScreenshot(QWidget* widget, const std::string& name) {
  if (!widget) return false;
  const QImage image = widget->grab().toImage();
  return !image.isNull() && image.save(QString::fromStdString((artefactFolder() / (name + ".png")).string()));
}

}  // namespace mv::testing
