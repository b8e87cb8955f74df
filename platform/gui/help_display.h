// The help display of a window: shows a topic of the program's help ("merovista.chm", "Tessaron.chm",
// "xqadmin.chm" as the windows name them, in the program folder). The program's help is HTML: the
// document "<name>.html" beside the named file, or the named file itself when it holds HTML. It is
// shown in the program's own help window (a QTextBrowser), scrolled to the topic's anchor
// (<a name="Topic">, compared without regard to case); a topic the document lacks shows its start.
// A help file that is no HTML goes to the desktop's default action, the topic only recorded. Tests put a
// viewer of their own in place and read what was asked.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

class QTextBrowser;

namespace mv::platform::gui {

struct HelpRequest {
  std::string file;   // the help file as given (program-form path)
  std::string topic;  // "" for the contents
  bool html = false;  // ENABLEHTMLHELP was on
};

// Shows a request; the default one shows the HTML help in the help window, any other file through the
// desktop launcher.
using HelpViewer = std::function<Status(const HelpRequest&)>;
// Puts a viewer in place (nullptr: the program's own again).
void setHelpViewer(HelpViewer viewer);

// The HTML document standing for a help file (program-form path): "<stem>.html" beside it (found
// without regard to case), else the file itself when it begins as HTML; "" when there is none.
std::string helpDocumentFor(std::string_view helpFile);
// Shows the HTML document in the help window (made once and reused; over a modal dialog it belongs to
// that dialog, so that it takes input), at the topic's anchor.
Status showHelpDocument(const std::string& document, std::string_view topic);
// The help window's browser while it is open; null otherwise.
QTextBrowser* helpBrowser();
// The anchor names of an HTML document (program-form path), in document order.
std::vector<std::string> helpAnchors(const std::string& document);

class HELPDISPLAY {
 public:
  HELPDISPLAY() = default;
  explicit HELPDISPLAY(std::string helpFile) : file_(std::move(helpFile)) {}
  const std::string& FILE() const { return file_; }
  void ENABLEHTMLHELP(bool on) { html_ = on; }
  bool ENABLEHTMLHELP() const { return html_; }
  // Shows a topic ("" the contents). Fails with a German message, showing nothing, when no help file
  // is set or neither it nor its HTML document exists (found without regard to case), or when the
  // viewer fails.
  Status SHOW(std::string_view topic = {}) const;

 private:
  std::string file_;
  bool html_ = false;
};

}  // namespace mv::platform::gui
