// The second workstation of the grade-entry tests (see entry_workstation.h).
#include "entry_workstation.h"

#include <chrono>
#include <thread>

#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "data/all_declarations.h"
#include "entry/texts/verbal_records.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/app.h"
#include "platform/gui/dialog_broker.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "tests/support/child_process.h"

namespace mv::testing {

namespace {

namespace gui = platform::gui;
using platform::Usual;

// The boxes shown since the last call, one report line each.
void reportShown(Report& report) {
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  for (const gui::ShownRecord& shown : broker.shown())
    report.line("box " + shown.caption.toStdString() + "|" + oneLine(shown.text.toStdString()));
  // Clearing keeps a box from being reported twice, since the hold mode calls this before its wait
  // and again at the end.
  broker.clearShown();
}

// The entry window on the first class with grade entry switched on at the pupil of that row.
void switchOnAt(DTAZEUGNIS& window, int row, Report& report) {
  window.SHOW();
  for (int i = 0; i < row; ++i) window.SKIPNEXT();
  window.page1().oDCPSHEINGABE().CLICK();
  report.line(std::string("editor ") + (window.page1().BROWSER().EDITCONTROL() ? "yes" : "no"));
}

}  // namespace

// Expects the arguments without program name and switch, so argv[0] is already the mode. Returns 2
// for too few arguments or an unknown mode, otherwise 0, even when a grade was refused or a lock
// not taken; the caller has to read the report for the outcome.
int runEntryWorkstation(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::vector<std::string> a(argv, argv + argc);
  const std::string& mode = a[0];
  Report report(a[3]);
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  SETGLOBAL(key::CINIPFAD, a[1]);
  SETGLOBAL(key::CPRGPFAD, a[1]);
  setDataFolder(a[2]);
  gui::DialogBroker::instance().setTestMode([](const std::string&) {});
  HOLEKLASSEN();

  if (mode == "grade" && argc >= 9) {
    DTAZEUGNIS window(nullptr);
    switchOnAt(window, std::stoi(a[4]), report);
    gui::BBROWSER& grid = window.page1().BROWSER();
    // Switching on may put the editor on another column. That editor is then abandoned without
    // storing, and a new one is opened on the wanted column.
    if (grid.EDITCONTROL() && grid.CURRENTCOLUMN() != std::stoi(a[5])) {
      grid.EDITABANDON();
      grid.CURRENTCOLUMN(std::stoi(a[5]));
      grid.EDIT();
    }
    // The ready file is written only after the editor has been moved, so the test can act between
    // this point and the typing. If the go file does not come, the run notes "no go" and types all
    // the same.
    writeWhole(a[7], "bereit");
    if (!waitForFile(a[8])) report.line("no go");
    if (grid.EDITCONTROL()) {
      grid.EDITCONTROL()->TEXTVALUE(QString::fromStdString(a[6]));
      report.line(grid.EDITCLOSE() ? "stored" : "refused");
    }
    window.PSHCLOSE();
  } else if (mode == "hold" && argc >= 6) {
    DTAZEUGNIS window(nullptr);
    switchOnAt(window, std::stoi(a[4]), report);
    // Reported before the ready file, because a killed process does not reach the call at the end.
    reportShown(report);
    writeWhole(a[5], "bereit");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    report.line("not killed");
  } else if (mode == "lock" && argc >= 5) {
    DBSCHUELER_VO pupils(Usual(a[2] + "Schueler.dbf"), Usual(true), Usual(false));
    for (pupils.GOTOP(); !pupils.EOF() && platform::RTRIM(pupils.ZUNAME_S()) != a[4];) pupils.SKIP();
    // A surname that is not found leaves the server at EOF and is also reported as refused.
    report.line(!pupils.EOF() && pupils.RLOCK(pupils.RECNO()) ? "lock taken" : "lock refused");
  } else if (mode == "text" && argc >= 7) {
    const std::string text = platform::newTextRtf("Arial", 10, a[6]);
    const TextWrite done = writeVerbalText(
        a[4], std::stoll(a[5]), [&text](const VerbalText&, bool&) -> std::optional<std::string> { return text; }, false,
        "", "");
    report.line(done == TextWrite::Written ? "text stored" : "text not stored");
  } else {
    return 2;
  }
  reportShown(report);
  // A killed run or a usage error leaves this line out, so its presence tells the test that the
  // run came to its end.
  report.line("done");
  return 0;
}

pid_t startEntryWorkstation(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--workstation"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return startSelf("test_entry", all);
}

}  // namespace mv::testing
