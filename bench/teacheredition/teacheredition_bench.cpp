// Speed of the teacher edition's exchange over 50 MB of tables: a school of 1,000 pupils in 40
// classes, each pupil with five texts of 10 KB, builds its package onto drive "E" (not timed); then
// the teacher edition reads it, keeping every class (IMPORT_MEROVISTA), and sends the return set at
// closing (EXPORT_MEROVISTA, mode 1), each with its boxes and dialogs answered through the dialog
// broker, at the cipher's real cost (Argon2id MODERATE) and with the replacement's flushes.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <cstdio>

#include "bench/support/package_school.h"
#include "exchange/transfer_cipher.h"
#include "teacheredition/registration.h"
#include "teacheredition/selection_dialogs.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::Usual;

// The school with 50 MB of texts, and afterwards the teacher edition's settings store in "Lehrer/".
class School : public bench::School {
 public:
  School() : bench::School("bench_teacheredition", "mvbench_teacher_", 5, 10000) {}
  // After the package: the settings store is the teacher edition's in "Lehrer/".
  void useTeacherEdition() {
    const std::string teacher = root() + "Lehrer/";
    fs::create_directories(teacher + "MRVDATEN");
    SETGLOBAL(key::CINIPFAD, teacher);
    SETGLOBAL(key::CPRGPFAD, teacher);
    SETGLOBAL(key::ADMIN, false);
    SETGLOBAL(key::CWP, Usual(std::string("Bench26x  ")));
    setDataFolder(teacher + "MRVDATEN/");
    registerTeacherEditionCommands();
  }
  // The answers of one reading: Yes, drive E, every class taken over, Yes, the closing box.
  static void queueReading() {
    auto& broker = gui::DialogBroker::instance();
    broker.queueReply(gui::BOXREPLYYES);
    broker.queueDialog([](gui::DIALOGWINDOW& d) {
      auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
      chooser.LSTDRIVES().SELECTITEM(chooser.LSTDRIVES().FINDITEM("E:\\"));
      chooser.oDCPSHOK().CLICK();
    });
    broker.queueDialog([](gui::DIALOGWINDOW& d) {
      auto& choice = dynamic_cast<DLGSELEKTION&>(d);
      // One item selected enables "<< Auswahl"; selecting all keeps it enabled.
      choice.LSTVORRAT().listWidget()->item(0)->setSelected(true);
      choice.LSTVORRAT().listWidget()->selectAll();
      choice.oDCPSHAUSWAHL().CLICK();
      choice.oDCPSHOK().CLICK();
    });
    broker.queueReply(gui::BOXREPLYYES);
    broker.queueReply(gui::BOXREPLYOKAY);
  }
  bool read() const { return fs::exists(root() + "Lehrer/MRVDATEN/Verbal_Original.fpt"); }
  bool returned() const { return fs::exists(root() + "Stick/XQ-Export/TessaronTransfer/Verbal_Trans.ex3"); }
};

School& teacherSchool() {
  static School school;
  static bool made = false;
  if (!made) {
    made = true;
    WINSHELL shell(ShellMode::Admin);
    School::queueAnswers();
    shell.dispatch("TESSARONKOMPLETT1");
    school.useTeacherEdition();
  }
  return school;
}

void BM_ReadClassPackage50MB(benchmark::State& state) {
  School& school = teacherSchool();
  if (!school.packaged()) {
    state.SkipWithError("the package was not written");
    return;
  }
  WINSHELL shell(ShellMode::Teacher);
  for (auto _ : state) {
    forgetTransferKeys();  // a reading in a run of its own derives the package's key
    School::queueReading();
    shell.dispatch("IMPORT_MEROVISTA");
    if (!school.read() || gui::DialogBroker::instance().pendingAnswers() != 0) {
      for (const auto& shown : gui::DialogBroker::instance().shown()) std::fprintf(stderr, "%s\n", shown.text.toStdString().c_str());
      state.SkipWithError("the package was not read");
      break;
    }
  }
}
BENCHMARK(BM_ReadClassPackage50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ClosingExport50MB(benchmark::State& state) {
  School& school = teacherSchool();
  WINSHELL shell(ShellMode::Teacher);
  if (!school.read()) {
    School::queueReading();
    shell.dispatch("IMPORT_MEROVISTA");
  }
  for (auto _ : state) {
    // A closing in a run of its own: the sealing's key is derived again (the school's package, built
    // in this process, would otherwise have left it in memory).
    forgetTransferKeys();
    gui::DialogBroker::instance().queueReply(gui::BOXREPLYOKAY);
    shell.dispatch("EXPORT_MEROVISTA", Usual(int64_t{1}));
    if (!school.returned() || gui::DialogBroker::instance().pendingAnswers() != 0) {
      state.SkipWithError("the return set was not written");
      break;
    }
  }
}
BENCHMARK(BM_ClosingExport50MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace mv
