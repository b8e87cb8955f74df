// The second workstations of the assessment tests (see workstation.h).
#include "workstation.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "assessment/promotion_run.h"
#include "core/settings/globals.h"
#include "data/school_files.h"
#include "platform/gui/dialog_broker.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/child_process.h"

namespace mv::testing {

// Cuts each row at fixed positions: "01/03:x..x" gives R_ID "01", RANG "03" and the checks true,
// false, false, true. The separators themselves are not examined, and an empty text gives no rows.
std::vector<AssessmentTick> ticksFrom(const std::string& text) {
  std::vector<AssessmentTick> rows;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ';');) {
    // A full row has 2+1+2+1+4 = 10 characters. Anything shorter, such as the empty piece between
    // two semicolons, is passed over, which keeps the fixed positions below inside the string.
    if (item.size() < 10) continue;
    AssessmentTick t;
    t.R_ID = item.substr(0, 2);
    t.RANG = item.substr(3, 2);
    for (size_t i = 0; i < 4; ++i) t.CHECK[i] = item[6 + i] == 'x';
    rows.push_back(t);
  }
  return rows;
}

bool fileArrives(const std::string& file) {
  // The steady clock keeps the limit at one minute even when the system time is changed meanwhile.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void putFile(const std::string& file) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the rename.
  std::ofstream(file + ".part") << "da";
  std::filesystem::rename(file + ".part", file);
}

// Returns 2 for a command line it cannot use, otherwise 0, even when the work went wrong; success
// has to be read from the report. The first argument must already be the mode, so the caller
// strips the program name and "--workstation".
int runWorkstation(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::vector<std::string> a(argv, argv + argc);
  Report report(a[3]);
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  SETGLOBAL(key::CINIPFAD, a[1]);
  SETGLOBAL(key::CDATPFAD, a[2]);
  platform::gui::DialogBroker& broker = platform::gui::DialogBroker::instance();
  broker.setTestMode([&report](const std::string& message) { report.line("unanswered " + oneLine(message)); });

  if (a[0] == "hold" && argc >= 6) {
    platform::DBSERVER held(inDataFolder(assessmentSheetTable()), true, false);
    if (!held.USED()) report.line("bad not opened");
    putFile(a[4]);
    if (!fileArrives(a[5])) report.line("bad no go");
  } else if (a[0] == "save" && argc >= 8) {
    bool paused = false;
    // The hook must be set before saveTicks runs. It refers to local variables here, which live
    // until the function returns.
    setTickSaveHook([&](TickSaveStep step) {
      // Only the first append stops; without the flag every further row would write the ready file
      // and wait again.
      if (step == TickSaveStep::Append && !paused) {
        paused = true;
        putFile(a[6]);
        if (!fileArrives(a[7])) report.line("bad no go");
      }
      return true;
    });
    const TickSaveResult r = saveTicks({a[4], "Kind", "Zweite", "5a"}, ticksFrom(a[5]));
    report.line(std::string("saved ") + (r.status ? "ok" : "failed") + " packed " + (r.packed ? "1" : "0"));
  } else if (a[0] == "promote" && argc >= 6) {
    const auto prepared = preparePromotionCheck(std::stoll(a[4]), a[5], {});
    report.line(std::string("prepared ") + (prepared ? "1" : "0"));
  } else {
    // Leaves without "done", so a reader can tell a refused command line from a finished run.
    return 2;
  }
  // Message boxes are listed after the mode's work, hence after its own result lines.
  for (const platform::gui::ShownRecord& r : broker.shown())
    if (r.kind == platform::gui::ShownKind::MessageBox)
      report.line("box " + r.caption.toStdString() + "|" + oneLine(r.text.toStdString()));
  report.line("done");
  return 0;
}

pid_t startWorkstation(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--workstation"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return startSelf("test_assessment", all);
}

}  // namespace mv::testing
