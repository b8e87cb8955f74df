// Entry of the shortcut creator merovistalink: the application object for its boxes, then APP:START
// (tools/shortcut/shortcut_creator.h), which writes the entries of the programs of its own folder.
#include "platform/gui/app.h"
#include "tools/shortcut/shortcut_creator.h"

int main(int argc, char** argv) {
  mv::platform::gui::APP app(argc, argv);
  return mv::MEROVISTALINK_START();
}
