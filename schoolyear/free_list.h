// The seam of the code-drawn list report RPTFREIELISTEN (print-engine layer) for the windows of the
// school-year setup: one list of records of an open table under a title, in columns. The print-engine
// layer provides the report (provideRPTFREIELISTEN); until it does, a request shows the notice of a
// function not built. Tests provide a recording stand-in. All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace mv::platform {
class DBSERVER;
}
namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

// One column: caption, the field shown and its width in pixels of the grid it came from.
struct FreeListColumn {
  QString caption;
  std::string field;
  int width = 0;
  friend bool operator==(const FreeListColumn&, const FreeListColumn&) = default;
};

// What the report is given. It prints server from its first record to its end under the server's
// filter and order (a preview when preview is true) and leaves the server at its end; the caller puts
// the record pointer back. An empty title prints as "Freie Liste".
struct FreeListRequest {
  platform::gui::WINDOW* owner = nullptr;
  bool preview = true;
  platform::DBSERVER* server = nullptr;
  std::vector<FreeListColumn> columns;
  std::string title;
  bool landscape = false;
};

using FreeListReport = std::function<void(const FreeListRequest& request)>;
// Replaces the report in force; an empty function gives the notice back.
void provideRPTFREIELISTEN(FreeListReport report);
// Runs the report in force.
void RPTFREIELISTEN(const FreeListRequest& request);

}  // namespace mv
