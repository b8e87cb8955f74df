// The program's own layout of "versetzung.rpt" (see promotion_report.h).
#include "assessment/promotion_report.h"

#include <string>

#include "assessment/dlgversetzung.h"
#include "core/common/utilities.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"

namespace mv {

namespace {

const char* const kLayout = R"json({
  "format": "mrv-report",
  "version": 1,
  "kind": "list",
  "page": {"width": 210, "height": 297, "margins": [20, 15, 20, 15]},
  "font": {"family": "Arial", "size": 10},
  "layers": [
    {"name": "Erste Seite", "when": "=Page() = 1"},
    {"name": "Folgeseiten", "when": "=Page() > 1"}
  ],
  "objects": [
    {"id": "Titel", "type": "text", "rect": [20, 15, 170, 8], "layer": "Erste Seite", "font": {"size": 14, "bold": true},
     "text": "Nicht versetzte Schülerinnen und Schüler"},
    {"id": "Folgetitel", "type": "text", "rect": [20, 15, 170, 8], "layer": "Folgeseiten", "font": {"bold": true},
     "text": "Nicht versetzte Schülerinnen und Schüler (Fortsetzung)"},
    {"id": "Klasse", "type": "text", "rect": [20, 24, 170, 6], "font": {"size": 11},
     "text": "Klasse: {{Klasse}}"},
    {"id": "Tabelle", "type": "table", "rect": [20, 33, 170, 240], "repeatHeader": true,
     "banding": ["#c5f0ff", "#ffffff"], "padding": 1, "grid": {"width": 0.1, "color": "#808080"},
     "columns": [
       {"width": 40, "header": {"text": "Zuname", "font": {"bold": true}}, "body": {"text": "{{ZUNAME_S}}"}},
       {"width": 40, "header": {"text": "Vorname", "font": {"bold": true}}, "body": {"text": "{{VORNAME_S}}"}},
       {"width": 90, "header": {"text": "Grund", "font": {"bold": true}}, "body": {"text": "{{GRUND}}"}}
     ]},
    {"id": "Seite", "type": "text", "rect": [20, 280, 170, 5], "align": "right", "font": {"size": 8},
     "text": "Seite {{Page()}}"}
  ]
}
)json";

}  // namespace

platform::Status writePromotionReport(std::string_view folder) {
  return platform::writeFileAtomic(platform::nativePath(CHECKPATH(folder) + std::string(kPromotionReportFile)), kLayout);
}

}  // namespace mv
