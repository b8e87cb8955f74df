// The wording library window on a library of 5,000 wordings: opening it (twelve pages, each with a
// table server of its own filtered to its kind, built at once) and a jump of the jump field to the
// last area of a page, which walks the page from its first wording; and "Im-/Export" reading a text
// file of 98 lines into one area with the window open (an append and a grid redraw per line).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/gui/dialog_broker.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "texts/text_areas.h"
#include "texts/dlgtextimexport.h"
#include "wording/dtaformulierung.h"
#include "bench/support/headless_app.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::Usual;

constexpr int kWordings = 5000;
constexpr int kAreasPerKind = 20;

QApplication& app() { return mv::bench::headlessApp("bench_wording"); }

// A school root with the wording folder and 5,000 wordings spread over the twelve kinds, each kind in
// 20 areas of about 20 wordings. Made once per run.
void makeLibrary() {
  static bool made = false;
  if (made) return;
  made = true;
  const fs::path root = ::mv::bench::scratchFolder("bench_wording_") / "001";
  fs::remove_all(root);
  fs::create_directories(root / "MRVDaten");
  fs::create_directories(root / "Formulierungen");
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual((root / "MRVDaten").string() + "/"));
  mv::SETGLOBAL(mv::key::CPRGPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::ADMIN, true);
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  const mv::TableClassEntry* entry = mv::findTableClass(mv::platform::Symbol("DBMRVTEXTE"));
  mv::createDeclaredTable(*entry->info, mv::wordingTablePath());
  mv::DBMRVTEXTE_VO t(Usual(mv::wordingTablePath()), Usual(true));
  for (int i = 0; i < kWordings; ++i) {
    const int kind = 1 + i % 12;
    const int area = 1 + (i / 12) % kAreasPerKind;
    const int rank = 1 + (i / 12 / kAreasPerKind) % 99;
    t.APPEND();
    t.TEXTE_ID(kind);
    t.BEREICHNR(mv::twoDigits(area));
    t.RANG(mv::twoDigits(rank));
    t.SORTER(mv::threeDigits(area));
    t.BEREICH("Bereich " + std::to_string(area));
    t.TEXTE("Der Schüler arbeitet im Bereich " + std::to_string(area) + " sorgfältig mit (" + std::to_string(i) + ").");
    t.NOTE(std::to_string(1 + i % 6));
  }
  t.COMMIT();
}

void BM_OpenLibraryWindow(benchmark::State& state) {
  app();
  makeLibrary();
  for (auto _ : state) {
    auto window = std::make_unique<mv::DTAFORMULIERUNG>(nullptr);
    if (!window->isReady()) {
      state.SkipWithError("the wording tables did not open");
      break;
    }
    window->SHOW();
    QApplication::processEvents();
    window.reset();
    mv::SETGLOBAL(mv::key::FORMULIERUNGSFENSTER, false);
  }
}
BENCHMARK(BM_OpenLibraryWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_JumpToTheLastArea(benchmark::State& state) {
  app();
  makeLibrary();
  auto window = std::make_unique<mv::DTAFORMULIERUNG>(nullptr);
  window->SHOW();
  QApplication::processEvents();
  mv::WordingPage& page = *window->page(2);
  const std::string last = mv::twoDigits(kAreasPerKind) + "-";
  for (auto _ : state) {
    page.BROWSER().GOTOP();
    page.jumpField()->typedText(QString::fromStdString(last), 3);
    if (page.SERVER()->BEREICHNR() != mv::twoDigits(kAreasPerKind)) {
      state.SkipWithError("the jump did not reach the last area");
      break;
    }
  }
}
BENCHMARK(BM_JumpToTheLastArea)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Import98Lines(benchmark::State& state) {
  app();
  makeLibrary();
  const fs::path file = ::mv::bench::scratchFolder("bench_wording_") / "import98.txt";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 1; i <= 98; ++i) out << "Eingelesene Formulierung Nummer " << i << " f\xFCr den Bereich\r\n";
  }
  auto window = std::make_unique<mv::DTAFORMULIERUNG>(nullptr);
  window->SHOW();
  QApplication::processEvents();
  window->TABTEXT().tabWidget()->setCurrentIndex(1);
  mv::WordingPage& page = *window->page(2);
  const int64_t row = page.GETRECNO();
  auto& broker = mv::platform::gui::DialogBroker::instance();
  broker.setTestMode([&state](const std::string& message) { state.SkipWithError(message.c_str()); });
  for (auto _ : state) {
    page.BROWSER().GOTO(row);
    broker.queueDialog([](mv::platform::gui::DIALOGWINDOW& d) { dynamic_cast<mv::DLGTEXTIMEXPORT&>(d).PSHOK(); });
    broker.queueFiles({QString::fromStdString(file.string())});
    broker.queueReply(mv::platform::gui::BOXREPLYYES);
    window->PSHIMEXPORT();
  }
  broker.clearTestMode();
  window.reset();
  mv::SETGLOBAL(mv::key::FORMULIERUNGSFENSTER, false);
}
BENCHMARK(BM_Import98Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
