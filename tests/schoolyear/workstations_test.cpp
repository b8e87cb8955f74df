// Two workstations on one data folder, the second a process of its own (workstation.h): editing one
// pupil at the same time, and making the class for external candidates and new pupils at the same time.
#include <algorithm>
#include <set>

#include "schoolyear/dlgaddpupil.h"
#include "schoolyear/pupil_master_data.h"
#include "class_setup_fixture.h"
#include "tests/support/child_process.h"
#include "workstation.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Checks that two processes on one school folder neither lose an edit nor make the same class or
// barcode twice. The tests build the argument list from the fixture's folders, start the child
// processes, wait for their ready files and release them by writing the go file. A child's report
// and the tables it changed are read only after waitChild has seen it end, since before that they
// may be incomplete.
class Workstations : public ClassSetupTest {
 protected:
  // School root first, then data folder: the child reads them by position, right after the mode.
  std::vector<std::string> common() const { return {dir("001"), dir("001/MRVDaten")}; }
  // The name is appended without a separator, so the folder has to end with one.
  std::string file(const std::string& name) const { return dir("001") + name; }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(Workstations, TheSecondEditOfAPupilIsToldItIsLockedAndNoEditIsLost) {
  std::vector<std::string> args = {"edit-hold"};
  for (const std::string& a : common()) args.push_back(a);
  for (const std::string& a : {file("edit.txt"), std::string("0000001"), file("ready"), file("go")}) args.push_back(a);
  const pid_t other = startWorkstation(args);
  // The ready file is written from inside the open dialog, so from here on the other process holds
  // the record.
  ASSERT_TRUE(waitForFile(file("ready"))) << "the other workstation's dialog did not open";

  // Here, while the other workstation's dialog is open.
  DBSCHUELER_VO server(Usual(pupils()), Usual(true), Usual(false));
  server.SETORDER(0);
  server.GOTOP();  // 0000001
  // The answer is queued first, because the edit shows its box before it returns.
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(EDITPUPIL(nullptr, 11, server).outcome, PupilDataOutcome::Locked);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(), kPupilLockedText);

  writeWhole(file("go"), "los");
  EXPECT_EQ(waitChild(other), 0);
  const std::vector<std::string> lines = fileLines(file("edit.txt"));
  // Comparing the whole report also rules out stray "unanswered", "box" and "bad no go" lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"outcome Stored", "done"}));

  // Now this workstation edits on top of the other's edit.
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGADDPUPIL&>(d);
    // The server was opened before the other process saved, so this value shows that the record is
    // read again for the edit.
    EXPECT_EQ(dlg.GEBURTSORT(), "Ulm") << "the other workstation's edit is shown";
    dlg.WPF("Technik");
    dlg.oDCPSHOK().CLICK();
  });
  EXPECT_EQ(EDITPUPIL(nullptr, 11, server).outcome, PupilDataOutcome::Stored);
  // Both fields are checked because a save that wrote back an older copy of the record would lose
  // the birthplace.
  EXPECT_EQ(pupilText("0000001", "GEBURTSORT"), "Ulm");
  EXPECT_EQ(pupilText("0000001", "WAHLPF"), "Technik");
}

TEST_F(Workstations, TwoWorkstationsMakeOneExternalClassAndDistinctBarcodes) {
  constexpr int kPupilsEach = 5;
  std::vector<pid_t> others;
  for (const char* name : {"a", "b"}) {
    std::vector<std::string> args = {"external"};
    for (const std::string& a : common()) args.push_back(a);
    for (const std::string& a : {file(std::string(name) + ".txt"), std::string("HS"), file(std::string("ready_") + name),
                                 file("go"), std::to_string(kPupilsEach)})
      args.push_back(a);
    others.push_back(startWorkstation(args));
  }
  // Both children have to be waiting before the go file appears; otherwise one could finish before
  // the other starts and nothing would compete.
  ASSERT_TRUE(waitForFile(file("ready_a")));
  ASSERT_TRUE(waitForFile(file("ready_b")));
  writeWhole(file("go"), "los");
  for (pid_t p : others) EXPECT_EQ(waitChild(p), 0);

  const std::vector<std::string> a = fileLines(file("a.txt")), b = fileLines(file("b.txt"));
  // Which process wins is left open, but one has to create the class and the other has to be
  // refused.
  EXPECT_TRUE((has(a, "external Created") && has(b, "external Refused")) ||
              (has(b, "external Created") && has(a, "external Refused")))
      << "a: " << a.size() << " lines, b: " << b.size() << " lines";
  const std::vector<std::string>& refused = has(a, "external Refused") ? a : b;
  EXPECT_TRUE(has(refused, "box Info|Es ist bereits eine Klasse für Schulfremde (HS) vorhanden./Eine zweite solche "
                           "Klasse kann nicht angelegt werden!"));

  const std::vector<std::string> ids = live(classes(), "ID_KLASSE");
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "9999998"), 1) << "one class";
  const std::vector<std::string> surnames = live(pupils(), "ZUNAME_S");
  EXPECT_EQ(std::count(surnames.begin(), surnames.end(), "Schulfremder_HS"), 1) << "one placeholder";
  const std::vector<std::string> barcodes = live(pupils(), "BARCODE");
  // Four pupils of the fixture, one placeholder for the new class and five from each process make
  // 15.
  EXPECT_EQ(barcodes.size(), 4u + 1u + 2u * kPupilsEach);
  EXPECT_EQ(std::set<std::string>(barcodes.begin(), barcodes.end()).size(), barcodes.size()) << "no barcode twice";
  // Five barcode lines in each report mean that every one of its additions was stored.
  for (const std::vector<std::string>* lines : {&a, &b})
    EXPECT_EQ(std::count_if(lines->begin(), lines->end(), [](const std::string& l) { return l.starts_with("barcode "); }),
              kPupilsEach);
}

}  // namespace
}  // namespace mv::testing
