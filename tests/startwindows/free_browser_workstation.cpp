// The free table browser's test tables and its second workstation (see free_browser_workstation.h).
#include "tests/startwindows/free_browser_workstation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "startwindows/dtwfreebrowser.h"
#include "tests/support/child_process.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {

// Makes the tables for the free table browser's tests, reads a field back through Python's
// dbfread, and plays the second workstation in a process of its own. Both tables are created,
// filled and closed before a test opens them. The workstation keeps step with the test through
// files: it starts its edit, writes the held file, waits for the go file and then ends the edit.
// What went wrong there is told by lines in the report, which the test compares.
void writeFreeBrowserPupils(const std::string& file) {
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(file, {{"ZUNAME", 'C', 20, 0, ""}, {"VORNAME", 'C', 20, 0, ""}, {"AKTIV", 'L', 1, 0, ""}}));
  platform::DBSERVER t(file, false);
  const struct {
    const char* name;
    const char* first;
    bool active;
  } rows[] = {{"Abel", "Anna", true}, {"Berg", "Ben", false}};
  for (const auto& r : rows) {
    ASSERT_TRUE(t.APPEND());
    t.FIELDPUT("ZUNAME", r.name);
    t.FIELDPUT("VORNAME", r.first);
    t.FIELDPUT("AKTIV", r.active);
  }
  t.CLOSE();
}

void writeFreeBrowserStock(const std::string& file) {
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(file, {{"NAME", 'C', 20, 0, ""}, {"BEREICH", 'C', 4, 0, ""}}));
  platform::DBSERVER t(file, false);
  // Appended as B, then A, so that order "Bereich" differs from the order of the records: by
  // BEREICH, record 2 comes first.
  for (const char* area : {"B", "A"}) {
    ASSERT_TRUE(t.APPEND());
    t.FIELDPUT("NAME", std::string("Bestand ") + area);
    t.FIELDPUT("BEREICH", area);
  }
  // The index lies beside the table. Its name is spelled "Bestand" whatever the case of the
  // table's own name, which is "BESTAND.DBF" in the test.
  const std::string bag = std::filesystem::path(file).parent_path().string() + "/Bestand.cdx";
  ASSERT_TRUE(t.ORDCREATE(bag, "Bereich", "BEREICH"));
  t.CLOSE();
}

// The import alone decides: Python ends with an error code when the module is not there.
bool haveDbfread() { return commandSucceeds(systemPython() + " -c 'import dbfread'"); }

std::string dbfreadField(const std::string& file, int record, const std::string& field) {
  // The path and the field name go unescaped into a Python text inside a quoted shell command, so
  // neither may hold quotes. rstrip() needs a text value, which limits this to character fields.
  const std::string script = "import dbfread; t = list(dbfread.DBF('" + file + "', encoding='cp1252')); print(t[" +
                             std::to_string(record) + "]['" + field + "'].rstrip())";
  // Error output is taken along, so a failed read shows Python's message in the comparison instead
  // of an empty value.
  std::string out = commandOutput(systemPython() + " -c \"" + script + "\" 2>&1");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

int runFreeBrowserWorkstation(int argc, char** argv) {
  // Seven arguments, a[0] to a[6], are needed; a[0] is the word "edit" and not the program's name.
  // Too few, or another word, end with 2.
  if (argc < 7) return 2;
  const std::vector<std::string> a(argv, argv + argc);
  Report report(a[3]);
  platform::setExclusiveDefault(false);
  SETGLOBAL(key::CINIPFAD, a[1]);
  SETGLOBAL(key::CDATPFAD, a[2]);
  SETGLOBAL(key::CPRGPFAD, a[1]);
  SETGLOBAL(key::ADMIN, true);
  platform::gui::DialogBroker& broker = platform::gui::DialogBroker::instance();
  // Nobody sits at this process to answer a box. Its text goes into the report, where the extra
  // line makes the test fail.
  broker.setTestMode([&report](const std::string& message) { report.line("unanswered " + oneLine(message)); });
  if (a[0] != "edit") return 2;
  WINSHELL shell(ShellMode::Admin);
  auto browser = createFreeBrowser(&shell);
  // Here the browser is built and given its server directly, without the command and its file
  // dialog.
  auto server = std::make_shared<platform::DBSERVER>(a[2] + "Schueler.dbf", true);
  if (!browser || !server->USED() || !browser->USE(server)) {
    report.line("bad not opened");
    return 1;
  }
  server->GOTOP();
  platform::gui::BBROWSER& grid = browser->BROWSER();
  grid.CURRENTCOLUMN(2);
  // A failed edit is noted and the run goes on, so the held file is still written and the test
  // does not wait for it in vain.
  if (!grid.EDIT()) report.line("bad no edit");
  // Must come after EDIT(): the file tells the test that the record is taken.
  writeWhole(a[4], "gehalten");
  if (!waitForFile(a[5])) report.line("bad no go");
  // There is no edit control if the edit was refused.
  if (grid.EDITCONTROL()) grid.EDITCONTROL()->TEXTVALUE(QString::fromStdString(a[6]));
  report.line(grid.EDITCLOSE() ? "written" : "bad not written");
  // Also returned after a failed edit, so the caller has to read the report as well as the exit
  // code.
  return 0;
}

}  // namespace mv::testing
