// The help display of a window: shows a topic of the program's help ("merovista.chm", "Tessaron.chm",
// "xqadmin.chm" as the windows name them, in the program folder). The program's help is HTML: the
// document "<name>.html" beside the named file, or the named file itself when it holds HTML. It is
// shown in the program's own help window (a QTextBrowser), scrolled to the topic's anchor
// (<a name="Topic">, compared without regard to case); a topic the document lacks shows its start.
// The help window is a window of the one that opened it (its transient parent), so that the window
// manager keeps it above its opener; over an open modal dialog it belongs to that dialog, and when
// such a dialog ends the help stays open as a window of the dialog's owner.
// A help file that is no HTML goes to the desktop's default action, the topic only recorded. Tests put a
// viewer of their own in place and read what was asked.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

class QTextBrowser;
class QWidget;

namespace mv::platform::gui {

struct HelpRequest {
  std::string file;   // the help file as given (program-form path)
  std::string topic;  // "" for the contents
  bool html = false;  // ENABLEHTMLHELP was on
  QWidget* opener = nullptr;  // the window that asks for the help (OWNER), null when not given
};

// Shows a request; the default one shows the HTML help in the help window, any other file through the
// desktop launcher.
using HelpViewer = std::function<Status(const HelpRequest&)>;
// Puts a viewer in place (nullptr: the program's own again).
void setHelpViewer(HelpViewer viewer);

// The HTML document standing for a help file (program-form path): "<stem>.html" beside it (found
// without regard to case), else the file itself when it begins as HTML; "" when there is none.
std::string helpDocumentFor(std::string_view helpFile);
// Shows the HTML document in the help window, at the topic's anchor. The window is made once and
// reused while it has the same owner: an open modal dialog (so that it takes input), else the
// opener's window, else the active window.
Status showHelpDocument(const std::string& document, std::string_view topic, QWidget* opener = nullptr);
// How many times a help document has been shown in this run: who runs a step compares the count before
// and after it to know whether the step opened the help.
int helpShowings();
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
  // The window that opens the help, which the help window then stays above (null: the active window).
  void OWNER(QWidget* opener) { owner_ = opener; }
  // Shows a topic ("" the contents). Fails with a German message, showing nothing, when no help file
  // is set or neither it nor its HTML document exists (found without regard to case), or when the
  // viewer fails.
  Status SHOW(std::string_view topic = {}) const;

 private:
  std::string file_;
  bool html_ = false;
  QWidget* owner_ = nullptr;
};

}  // namespace mv::platform::gui
