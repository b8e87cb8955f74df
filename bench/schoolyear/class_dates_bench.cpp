// Benchmark of "Schließen" of the report-date window with Yes: the class dates copied into the pupils,
// 2,000 pupils in 70 classes (a large school). Each run gives the classes other dates first, so that
// every pupil is written.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/window.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "schoolyear/dlgzeugdatum.h"
#include "bench/support/headless_app.h"

namespace {

namespace fs = std::filesystem;
namespace gui = mv::platform::gui;
using mv::platform::Date;
using mv::platform::DBSERVER;
using mv::platform::Usual;

constexpr int kClasses = 70;
constexpr int kPupils = 2000;

QApplication& app() { return mv::bench::headlessApp("bench_schoolyear"); }

// A data folder in the current folder with the class and pupil tables, the settings store on it.
std::string makeSchool() {
  const fs::path dir = ::mv::bench::scratchFolder("bench_schoolyear_") / "001" / "MRVDaten";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = dir.string() + "/";
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(dir.parent_path().string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  mv::createDeclaredTable(mv::DBKLASSEN_VO::declaration(), data + "Klassen.dbf");
  mv::createDeclaredTable(mv::DBSCHUELER_VO::declaration(), data + "Schueler.dbf");
  {
    DBSERVER classes(data + "Klassen.dbf", true, false);
    for (int c = 1; c <= kClasses; ++c) {
      classes.APPEND();
      classes.FIELDPUT("ID_KLASSE", Usual(int64_t{c}));
      classes.FIELDPUT("KLASSE", Usual(std::to_string(5 + c % 6) + static_cast<char>('a' + c % 12)));
      classes.FIELDPUT("ART", Usual(std::to_string(1 + c % 5)));
      classes.FIELDPUT("STUFE", Usual(int64_t{5 + c % 6}));
    }
  }
  DBSERVER pupils(data + "Schueler.dbf", true, false);
  for (int p = 1; p <= kPupils; ++p) {
    char barcode[8];
    std::snprintf(barcode, sizeof barcode, "%07d", p);
    pupils.APPEND();
    pupils.FIELDPUT("BARCODE", Usual(std::string(barcode)));
    pupils.FIELDPUT("ID_KLASSE", Usual(int64_t{1 + p % kClasses}));
    pupils.FIELDPUT("ZUNAME_S", Usual("Name " + std::to_string(p)));
  }
  return data;
}

void setClassDates(const std::string& data, Date date) {
  DBSERVER classes(data + "Klassen.dbf", true, false);
  for (classes.GOTOP(); !classes.EOF(); classes.SKIP()) classes.FIELDPUT("Z_DATUM", Usual(date));
}

void BM_ReportDateClose(benchmark::State& state) {
  app();
  const std::string data = makeSchool();
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.setTestMode([](const std::string&) {});
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setClassDates(data, Date::fromYmd(2025, 7, 1 + run++ % 2));
    auto window = gui::createWindow<mv::DLGZEUGDATUM>(nullptr);
    broker.clearShown();
    broker.queueReply(gui::BOXREPLYYES);
    broker.queueReply(gui::BOXREPLYOKAY);
    state.ResumeTiming();
    window->PSHCLOSE();
    state.PauseTiming();
    if (broker.shown().size() != 2 || broker.pendingAnswers() != 0) state.SkipWithError("the boxes differ");
    window.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPupils);
  broker.clearTestMode();
}
BENCHMARK(BM_ReportDateClose)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
