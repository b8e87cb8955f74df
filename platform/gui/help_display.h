// The help display of a window: shows a topic of the program's help file ("Merovista.chm",
// "Tessaron.chm" in the program folder). Windows' HTML help viewer is not part of this desktop, so
// the file is handed to the desktop's default action for its kind (a CHM viewer when one is
// installed); the topic cannot be passed on and is only recorded. Tests put a viewer of their own in
// place and read what was asked.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform::gui {

struct HelpRequest {
  std::string file;   // the help file as given (program-form path)
  std::string topic;  // "" for the contents
  bool html = false;  // ENABLEHTMLHELP was on
};

// Shows a request; the default one hands the file to the desktop launcher.
using HelpViewer = std::function<Status(const HelpRequest&)>;
// Puts a viewer in place (nullptr: the desktop's again).
void setHelpViewer(HelpViewer viewer);

class HELPDISPLAY {
 public:
  HELPDISPLAY() = default;
  explicit HELPDISPLAY(std::string helpFile) : file_(std::move(helpFile)) {}
  const std::string& FILE() const { return file_; }
  void ENABLEHTMLHELP(bool on) { html_ = on; }
  bool ENABLEHTMLHELP() const { return html_; }
  // Shows a topic ("" the contents). Fails with a German message, showing nothing, when no help file
  // is set or it does not exist (found without regard to case), or when the viewer fails.
  Status SHOW(std::string_view topic = {}) const;

 private:
  std::string file_;
  bool html_ = false;
};

}  // namespace mv::platform::gui
