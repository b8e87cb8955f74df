// Entry of the program's own updater merovista-update: the application object for its window and
// boxes, then the install of the package its arguments name (update_window.h). The update key comes
// from "Installation.ini" of the updater's own folder, the program folder.
#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/updater/update_window.h"
#include "platform/gui/app.h"

int main(int argc, char** argv) {
  mv::platform::gui::APP app(argc, argv);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  mv::updater::Options options;
  options.keyFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
  return mv::updater::runUpdater(arguments, options);
}
