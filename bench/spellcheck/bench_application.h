// The application object of the spell checker's benchmarks: one QApplication (the text area and the
// correction dialog's list need one), headless unless the caller chose a platform.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace mv::spellcheck {

inline QApplication& application() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "bench_spellcheck";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace mv::spellcheck
