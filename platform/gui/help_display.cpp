#include "platform/gui/help_display.h"

#include "platform/os/launcher.h"
#include "platform/os/nocase.h"

namespace mv::platform::gui {
namespace {

HelpViewer& viewerSlot() {
  static HelpViewer viewer;
  return viewer;
}

}  // namespace

void setHelpViewer(HelpViewer viewer) { viewerSlot() = std::move(viewer); }

Status HELPDISPLAY::SHOW(std::string_view topic) const {
  if (file_.empty() || !platform::fileExists(file_))
    return Status::error("Die Hilfedatei \"" + file_ + "\" wurde nicht gefunden.");
  const HelpRequest request{file_, std::string(topic), html_};
  if (const HelpViewer& viewer = viewerSlot()) return viewer(request);
  return launcher().openWithDefault(platform::nativePath(file_).string());
}

}  // namespace mv::platform::gui
