// The program's own list reports (see list_report.h).
#include "core/common/list_report.h"

#include "core/common/utilities.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"

namespace mv {

namespace {

// The text as a JSON string literal.
std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string listReportLayout(const ListReport& r) {
  std::string lineFont = r.lineFontSize > 0 ? ", \"font\": {\"size\": " + std::to_string(r.lineFontSize) + "}" : "";
  std::string s =
      "{\n"
      "  \"format\": \"mrv-report\",\n"
      "  \"version\": 1,\n"
      "  \"kind\": \"list\",\n"
      "  \"page\": {\"width\": 210, \"height\": 297, \"margins\": [20, 15, 20, 15]},\n"
      "  \"font\": {\"family\": \"Arial\", \"size\": " + std::to_string(r.fontSize) + "},\n"
      "  \"layers\": [\n"
      "    {\"name\": \"Erste Seite\", \"when\": \"=Page() = 1\"},\n"
      "    {\"name\": \"Folgeseiten\", \"when\": \"=Page() > 1\"}\n"
      "  ],\n"
      "  \"objects\": [\n"
      "    {\"id\": \"Titel\", \"type\": \"text\", \"rect\": [20, 15, 170, 8], \"layer\": \"Erste Seite\", \"font\": {\"size\": 14, \"bold\": true},\n"
      "     \"text\": " + jsonText(r.title) + "},\n"
      "    {\"id\": \"Folgetitel\", \"type\": \"text\", \"rect\": [20, 15, 170, 8], \"layer\": \"Folgeseiten\", \"font\": {\"bold\": true},\n"
      "     \"text\": " + jsonText(r.title + " (Fortsetzung)") + "},\n"
      "    {\"id\": " + jsonText(r.lineId) + ", \"type\": \"text\", \"rect\": [20, 24, 170, " + std::to_string(r.lineHeight) + "]" +
      lineFont + ",\n"
      "     \"text\": " + jsonText(r.line) + "},\n"
      "    {\"id\": \"Tabelle\", \"type\": \"table\", \"rect\": [20, " + std::to_string(r.tableTop) + ", 170, 240], \"repeatHeader\": true,\n"
      "     \"banding\": [" + jsonText(r.bandFirst) + ", " + jsonText(r.bandSecond) + "], \"padding\": 1, \"grid\": {\"width\": 0.1, \"color\": \"#808080\"},\n"
      "     \"columns\": [\n";
  for (size_t i = 0; i < r.columns.size(); ++i) {
    const ListReportColumn& c = r.columns[i];
    s += "       {\"width\": " + std::to_string(c.width) + ", \"header\": {\"text\": " + jsonText(c.header) +
         ", \"font\": {\"bold\": true}}, \"body\": {\"text\": " + jsonText("{{" + c.field + "}}") + "}}" +
         (i + 1 < r.columns.size() ? ",\n" : "\n");
  }
  s +=
      "     ]},\n"
      "    {\"id\": \"Seite\", \"type\": \"text\", \"rect\": [20, 280, 170, 5], \"align\": \"right\", \"font\": {\"size\": 8},\n"
      "     \"text\": \"Seite {{Page()}}\"}\n"
      "  ]\n"
      "}\n";
  return s;
}

platform::Status writeListReport(std::string_view folder, std::string_view fileName, const ListReport& report) {
  return platform::writeFileAtomic(platform::nativePath(CHECKPATH(folder) + std::string(fileName)), listReportLayout(report));
}

}  // namespace mv
