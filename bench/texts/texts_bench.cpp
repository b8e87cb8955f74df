// "ALLE Texte" of the text format dialog over 10,000 verbal texts: every INHALT of "Verbal.dbf" read,
// given the school's font (face and size only) and written back under its own record lock. Each
// round switches between two fonts, so every record is really rewritten.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/scratch_folder.h"
#include "bench/support/declared_table.h"
#include "core/settings/globals.h"
#include "data/school_files.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "texts/verbal_font.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::Usual;

constexpr int kTexts = 10000;

// A school with 10,000 texts of about 600 characters in "Verbal.dbf", bold and italic runs and umlauts
// among them. Made once per run.
void makeTexts() {
  static bool made = false;
  if (made) return;
  made = true;
  const fs::path root = ::mv::bench::scratchFolder("bench_texts_") / "001";
  fs::remove_all(root);
  fs::create_directories(root / "MRVDaten");
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual((root / "MRVDaten").string() + "/"));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  mv::bench::declared("DBGESAMTVERBAL", mv::verbalTablePath());
  mv::platform::DBSERVER t(mv::verbalTablePath(), true);
  for (int i = 0; i < kTexts; ++i) {
    std::string body;
    for (int s = 0; s < 6; ++s)
      body += "Sch\\'fcler " + std::to_string(i) + " arbeitet \\b sorgf\\'e4ltig\\b0  und \\i zuverl\\'e4ssig\\i0 ; er "
              "beteiligt sich rege am Unterricht.\\par\r\n";
    t.APPEND();
    t.FIELDPUT("BARCODE", Usual(std::to_string(10000000 + i)));
    t.FIELDPUT("INHALT", Usual("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n\\viewkind4\\uc1"
                               "\\pard\\f0\\fs20 " + body + "}\r\n"));
  }
  t.COMMIT();
}

void BM_AllTextsInTheSchoolFont(benchmark::State& state) {
  makeTexts();
  bool second = false;
  for (auto _ : state) {
    const mv::VerbalFont font = second ? mv::VerbalFont{"Verdana", 11} : mv::VerbalFont{"Trebuchet MS", 10};
    second = !second;
    const mv::FontRewrite done = mv::rewriteTextsInFont(mv::verbalTablePath(), font);
    if (done.rewritten != kTexts) {
      state.SkipWithError("not every text was rewritten");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_AllTextsInTheSchoolFont)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
