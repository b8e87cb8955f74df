// The program's own layout of the user log's report "!PROTOK1.RPT": a list over the records of the
// log's print copy (the header left out by the print's filter), one row per work period, under the
// name of the user who prints (the report variable "ComputerName").
#include "users/user_log.h"

#include "core/common/utilities.h"
#include "data/school_files.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"

namespace mv {

namespace {

const char* const kLayout = R"json({
  "format": "mrv-report",
  "version": 1,
  "kind": "list",
  "page": {"width": 210, "height": 297, "margins": [20, 15, 20, 15]},
  "font": {"family": "Arial", "size": 9},
  "layers": [
    {"name": "Erste Seite", "when": "=Page() = 1"},
    {"name": "Folgeseiten", "when": "=Page() > 1"}
  ],
  "objects": [
    {"id": "Titel", "type": "text", "rect": [20, 15, 170, 8], "layer": "Erste Seite", "font": {"size": 14, "bold": true},
     "text": "Benutzerprotokoll"},
    {"id": "Folgetitel", "type": "text", "rect": [20, 15, 170, 8], "layer": "Folgeseiten", "font": {"bold": true},
     "text": "Benutzerprotokoll (Fortsetzung)"},
    {"id": "Gedruckt", "type": "text", "rect": [20, 24, 170, 5], "text": "Gedruckt von: {{ComputerName}}"},
    {"id": "Tabelle", "type": "table", "rect": [20, 32, 170, 240], "repeatHeader": true,
     "banding": ["#ffffff", "#ececec"], "padding": 1, "grid": {"width": 0.1, "color": "#808080"},
     "columns": [
       {"width": 26, "header": {"text": "Wochentag", "font": {"bold": true}}, "body": {"text": "{{TAG}}"}},
       {"width": 26, "header": {"text": "Beginn", "font": {"bold": true}}, "body": {"text": "{{SDATUM}}"}},
       {"width": 16, "header": {"text": "um", "font": {"bold": true}}, "body": {"text": "{{STZEIT}}"}},
       {"width": 26, "header": {"text": "Ende", "font": {"bold": true}}, "body": {"text": "{{EDATUM}}"}},
       {"width": 16, "header": {"text": "um", "font": {"bold": true}}, "body": {"text": "{{EZEIT}}"}},
       {"width": 60, "header": {"text": "Benutzer", "font": {"bold": true}}, "body": {"text": "{{BENUTZER}}"}}
     ]},
    {"id": "Seite", "type": "text", "rect": [20, 280, 170, 5], "align": "right", "font": {"size": 8},
     "text": "Seite {{Page()}}"}
  ]
}
)json";

}  // namespace

platform::Status writeUserLogReport(std::string_view folder) {
  return platform::writeFileAtomic(platform::nativePath(CHECKPATH(folder) + std::string(userLogReport())), kLayout);
}

}  // namespace mv
