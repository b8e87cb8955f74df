// The one application of a benchmark program, for the code that needs one.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <string>

namespace mv::bench {

// On the offscreen platform unless another is set. Never destroyed: Qt's devices must not outlive
// their application at process exit.
inline QApplication& headlessApp(const char* name) {
  if (auto* running = qobject_cast<QApplication*>(QApplication::instance())) return *running;
  static int argc = 1;
  static std::string programName = name;
  static char* argv[] = {programName.data(), nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

}  // namespace mv::bench
