// The second workstations of the school-year tests (see workstation.h).
#include "workstation.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "platform/gui/dialog_broker.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_tracks.h"
#include "schoolyear/dlgaddpupil.h"
#include "schoolyear/pupil_master_data.h"
#include "schoolyear/subject_canon.h"
#include "tests/support/child_process.h"

namespace mv::testing {

namespace {

namespace gui = platform::gui;
using platform::Usual;

// Plays one scripted workstation and leaves an account of it in a report file. The runner picks
// one of three scripts by its first argument, meets the starting test through files (it writes a
// ready file and waits for a go file), and drives the real dialogs with actions queued in the
// dialog broker. An action has to be queued before the call that opens its dialog. Outcomes become
// report lines through the name helpers, and the message boxes collected by the broker are added
// after them.
void reportBoxes(Report& report) {
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  for (const gui::ShownRecord& r : broker.shown())
    if (r.kind == gui::ShownKind::MessageBox)
      report.line("box " + r.caption.toStdString() + "|" + oneLine(r.text.toStdString()));
  // Emptied so that the next call reports just the boxes shown since: the external script reports
  // after making the class and again at the end, and would otherwise list the first box twice.
  broker.clearShown();
}

// The tests compare these words literally, for example as the line "outcome Stored", so a renamed
// text breaks them.
const char* outcomeName(PupilDataOutcome o) {
  switch (o) {
    case PupilDataOutcome::Stored: return "Stored";
    case PupilDataOutcome::Cancelled: return "Cancelled";
    case PupilDataOutcome::Locked: return "Locked";
    case PupilDataOutcome::NoPupil: return "NoPupil";
    case PupilDataOutcome::Failed: return "Failed";
  }
  return "";
}

const char* outcomeName(ExternalClassOutcome o) {
  switch (o) {
    case ExternalClassOutcome::Created: return "Created";
    case ExternalClassOutcome::Refused: return "Refused";
    case ExternalClassOutcome::Failed: return "Failed";
  }
  return "";
}

// Opens the pupil table and walks it in stored order, as order 0 switches the index off. The
// caller owns the server returned.
std::unique_ptr<DBSCHUELER_VO> pupilsAt(const std::string& data, const std::string& barcode) {
  auto p = std::make_unique<DBSCHUELER_VO>(Usual(data + "Schueler.dbf"), Usual(true), Usual(false));
  p->SETORDER(0);
  // Padding blanks are cut before comparing. An empty barcode ends the loop at once and leaves the
  // server on the first record; a barcode not found leaves it at the end of the table.
  for (p->GOTOP(); !barcode.empty() && !p->EOF() && platform::RTRIM(p->BARCODE()) != barcode;) p->SKIP();
  return p;
}

}  // namespace

// Returns 0 once a script has run and 2 for bad arguments. The first entry of argv has to be the
// mode: "external", root, data, report, "HS", ready, go, "5" makes argc 8, with the kind in a[4]
// and the count in a[7].
int runWorkstation(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::vector<std::string> a(argv, argv + argc);
  const std::string& mode = a[0];
  const std::string& data = a[2];
  Report report(a[3]);
  // These settings have to stand before the first table is opened: tables are shared with the
  // other process, and deleted records are hidden.
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  SETGLOBAL(key::CINIPFAD, a[1]);
  SETGLOBAL(key::CDATPFAD, data);
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  // A box without a queued answer leaves a line, so a test that compares the whole report notices
  // it.
  broker.setTestMode([&report](const std::string& message) { report.line("unanswered " + oneLine(message)); });

  if (mode == "edit-hold" && argc >= 7) {
    const std::string ready = a[5], go = a[6];
    auto pupils = pupilsAt(data, a[4]);
    // The action runs while EDITPUPIL is still inside its dialog, so the record stays locked
    // during the whole wait for the go file.
    broker.queueDialog([&](gui::DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGADDPUPIL&>(d);
      dialog.GEBURTSORT("Ulm");
      writeWhole(ready, "offen");
      // A wait that runs out is reported but does not end the script, so the dialog is still
      // closed and the process can finish.
      if (!waitForFile(go)) report.line("bad no go");
      dialog.oDCPSHOK().CLICK();
    });
    report.line(std::string("outcome ") + outcomeName(EDITPUPIL(nullptr, 11, *pupils).outcome));
  } else if (mode == "external" && argc >= 8) {
    // Holds the process just before the class is made, so that two of them released by one go file
    // compete for it.
    writeWhole(a[5], "bereit");
    if (!waitForFile(a[6])) report.line("bad no go");
    report.line(std::string("external ") + outcomeName(createExternalClass(a[4]).outcome));
    reportBoxes(report);
    auto pupils = pupilsAt(data, "");
    const int n = std::stoi(a[7]);
    for (int i = 0; i < n; ++i) {
      broker.queueDialog([i](gui::DIALOGWINDOW& d) {
        auto& dialog = dynamic_cast<DLGADDPUPIL&>(d);
        // Process number and index keep the surnames of two processes apart: the third pupil of
        // process 4711 is "Neu 4711-2".
        dialog.ZUNAME("Neu " + std::to_string(::getpid()) + "-" + std::to_string(i));
        dialog.GESCHLECHT("männl.");
        dialog.oDCPSHOK().CLICK();
      });
      const PupilDataResult r = ADDPUPIL(nullptr, 11, *pupils);
      report.line(r.outcome == PupilDataOutcome::Stored ? "barcode " + r.barcode
                                                        : std::string("outcome ") + outcomeName(r.outcome));
    }
  } else if (mode == "canon-add" && argc >= 7) {
    // n subjects of track 590, level 2 through the canon's own append, as the canon window adds them.
    writeWhole(a[4], "bereit");
    if (!waitForFile(a[5])) report.line("bad no go");
    DBFAECHERKANON_VO canon(Usual(data + "FaecherKanon.dbf"), Usual(true), Usual(false));
    const int n = std::stoi(a[6]);
    for (int i = 0; i < n; ++i) {
      const NewSubject subject{590, 2, 0, "Fach", "W" + std::to_string(::getpid() % 100) + std::to_string(i)};
      const AddedSubject added = appendSubject(canon, subject);
      report.line(added.outcome == AddedSubject::Outcome::Added
                      ? "added " + std::to_string(added.id) + " " + std::to_string(added.gradeNumber)
                      : "failed " + added.message);
    }
  } else {
    // Leaves without the "done" line, for an unknown mode as well as for too few arguments.
    return 2;
  }
  reportBoxes(report);
  report.line("done");
  return 0;
}

// Puts the flag in front of the arguments, which begin with the mode, and returns the process
// number that the test later hands to waitChild.
pid_t startWorkstation(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--workstation"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return startSelf("test_schoolyear", all);
}

}  // namespace mv::testing
