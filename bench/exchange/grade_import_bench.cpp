// Speed of writing one delivered grade set of 30 whole grades into a pupil table of 65,000 records
// (the import button of the grade-import dialog, after the confirmation): each grade looks its pupil
// up from the first record (ISDA) and is written under the record's lock. The 30 pupils are the last
// records of the table, so every look-up reads it whole. The boxes are answered by the broker's queue.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QComboBox>
#include <filesystem>
#include <string>

#include "bench/support/declared_table.h"
#include "bench/support/bench_school.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "exchange/dlgnotenimport.h"
#include "exchange/grade_import.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/window.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::Usual;

// Runs the import command of one dialog three times against a school built once per run. School
// writes a class, a subject, the pupils and the delivered work table into a scratch folder, then
// fills the class cache and the list of delivered grade sets. Both must stand before the dialog is
// created, because the dialog gets only the work folder. Each pass selects the set, queues the box
// replies and presses the button; the boxes shown afterwards tell whether the import succeeded.
constexpr int kPupils = 65000;
constexpr int kGrades = 30;

class School {
 public:
  School() {
    root_ = bench::benchSchoolRoot("grades");
    data_ = root_ + "MRVDaten/";
    work_ = data_ + ".mvnoten-bench/";
    fs::create_directories(work_);
    bench::declared("DBKLASSEN", data_ + "Klassen.dbf");
    bench::declared("DBFAECHERKANON", data_ + "FaecherKanon.dbf");
    bench::declared("DBSCHUELER", data_ + "Schueler.dbf");
    {
      DBKLASSEN_VO k(Usual(data_ + "Klassen.dbf"), Usual(false));
      k.APPEND();
      k.ID_KLASSE(100);
      k.KLASSE("5a");
      k.ES_KLASSE("5a");
      k.ID_BILD(592);
      k.STUFE(5);
      k.CLOSE();
    }
    {
      DBFAECHERKANON_VO c(Usual(data_ + "FaecherKanon.dbf"), Usual(false));
      c.APPEND();
      c.FACH_NR(1);
      c.KURZ("M");
      c.BEZEICH("Mathematik");
      c.TYP("N");
      c.STUFE(5);
      c.ID_BILD(592);
      c.NOTE_NR(8);
      c.CLOSE();
    }
    {
      DBSCHUELER_VO s(Usual(data_ + "Schueler.dbf"), Usual(false));
      for (int i = 0; i < kPupils; ++i) {
        s.APPEND();
        // Indexes 64970 to 64999 go to class 100 and all others to classes 200 to 599, so class
        // 100 holds exactly the 30 delivered pupils.
        const bool ours = i >= kPupils - kGrades;
        s.ID_KLASSE(ours ? 100 : 200 + i % 400);
        s.ZUNAME_S("Name" + std::to_string(i));
        s.VORNAME_S("Vorname");
      }
      s.CLOSE();
    }
    {
      platform::DBSERVER::DBCREATE(work_ + "ZEUG_EXP.DBF", gradeWorkTableFields());
      platform::DBSERVER w(work_ + "ZEUG_EXP.DBF", false);
      for (int i = kPupils - kGrades; i < kPupils; ++i) {
        w.APPEND();
        w.FIELDPUT("KLASSE", Usual("5a"));
        // Name and first name must be spelled as in the pupil table above. All first names are the
        // same, so the numbered surname alone tells the pupils apart.
        w.FIELDPUT("ZUNAME_S", Usual("Name" + std::to_string(i)));
        w.FIELDPUT("VORNAME_S", Usual("Vorname"));
        w.FIELDPUT("FACH", Usual("Mathematik"));
        // Cycles through the grades 1 to 6: pupil 64970 gets 1 + 2 = 3, pupil 64971 gets 4.
        w.FIELDPUT("ZEUGNIS", Usual(int64_t{1 + i % 6}));
        w.FIELDPUT("ZEITPUNKT", Usual("Ganze Note"));
      }
      w.CLOSE();
    }
    HOLEKLASSEN();
    SETGLOBAL(key::NOTENVORRAT, Usual(std::make_shared<platform::UsualArray>(
                                    platform::UsualArray{Usual(gradeLine("5a", "Mathematik", "Ganze Note"))})));
  }
  ~School() {
    // Tables are closed before their folder is deleted. The error code keeps a failed removal from
    // throwing out of the destructor.
    platform::DBSERVER::closeAll();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& work() const { return work_; }

 private:
  std::string root_, data_, work_;
};

void BM_GradeSetInto65000Pupils(benchmark::State& state) {
  School school;
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  // The handler holds a reference to state, so test mode has to be cleared before this function
  // returns.
  broker.setTestMode([&state](const std::string& what) { state.SkipWithError(what.c_str()); });
  auto dialog = gui::createWindow<DLGNOTENIMPORT>(nullptr, std::string("E"), school.work());
  QComboBox* combo = dialog->CMBKLASSE().comboBox();
  for (auto _ : state) {
    state.PauseTiming();
    combo->setCurrentIndex(0);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand to make the dialog react.
    emit combo->activated(0);
    // Boxes of the pass before are dropped, since the check below expects exactly two.
    broker.clearShown();
    broker.queueReply(gui::BOXREPLYYES);
    broker.queueReply(gui::BOXREPLYOKAY);
    state.ResumeTiming();
    dialog->PSHIMPORT();
    state.PauseTiming();
    // The count is tested first, so the second entry is read only when it exists.
    if (broker.shown().size() != 2 || broker.shown()[1].text != QStringLiteral("Die Noten wurden eingelesen!"))
      state.SkipWithError("the import did not write every grade");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kGrades);
  // The dialog goes while test mode is still on and before the school's destructor deletes the
  // folder.
  dialog.reset();
  broker.clearTestMode();
}
BENCHMARK(BM_GradeSetInto65000Pupils)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv
