// Grid over a table of 100,000 records: paging down and jumping to the ends, reading only the rows shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "bench/support/scratch_folder.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/window_kinds.h"
#include "bench/support/headless_app.h"

namespace {

using namespace mv::platform;
using namespace mv::platform::gui;

// Measures how a browser control moves through a large table opened read from disk. bigTable
// writes the file byte by byte in dBASE format, and each benchmark opens it, puts a grid into a
// shown window and attaches the table with USE. The loop then sends the grid keys or jumps, and
// the grid is detached before table and window go out of scope.
QApplication& app() { return mv::bench::headlessApp("bench_gui"); }

std::string bigTable(uint32_t n) {
  const auto dir = ::mv::bench::scratchFolder("mv_bench_grid_");
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "gross.dbf").string();
  std::ofstream out(file, std::ios::binary);
  // The header is 32 bytes, two field descriptors of 32 and one end byte, together 97. A record is
  // the deletion mark plus 6 and 10 characters, together 17.
  const uint16_t headerLength = 32 + 2 * 32 + 1, recordLength = 17;
  unsigned char header[32] = {0x03, 126, 1, 1};
  // The format stores its numbers with the low byte first; copying them straight from memory
  // relies on a machine that does the same.
  std::memcpy(header + 4, &n, 4);
  std::memcpy(header + 8, &headerLength, 2);
  std::memcpy(header + 10, &recordLength, 2);
  out.write(reinterpret_cast<const char*>(header), 32);
  auto field = [&out](const char* fname, char type, unsigned char length, uint32_t offset) {
    unsigned char d[32] = {};
    std::memcpy(d, fname, std::strlen(fname));
    d[11] = static_cast<unsigned char>(type);
    std::memcpy(d + 12, &offset, 4);
    d[16] = length;
    out.write(reinterpret_cast<const char*>(d), 32);
  };
  // Offsets count from the start of the record: the deletion mark is at 0, so NR begins at 1 and
  // NAME at 1 + 6 = 7.
  field("NR", 'N', 6, 1);
  field("NAME", 'C', 10, 7);
  out.put(0x0D);
  // One byte more than a record, for the closing zero of snprintf, which is not written to the
  // file.
  char record[recordLength + 1];
  for (uint32_t r = 1; r <= n; ++r) {
    // The leading blank marks the record as not deleted. Record 42 becomes the number padded left
    // to 6 and "Name42" padded right to 10. Both fit up to 999,999 records.
    std::snprintf(record, sizeof record, " %6u%-10s", r, ("Name" + std::to_string(r)).c_str());
    out.write(record, recordLength);
  }
  out.put(0x1A);
  return file;
}

void BM_GridPageDown100k(benchmark::State& state) {
  app();
  // Static, so repeated calls of the benchmark do not write the table again.
  static const std::string file = bigTable(100000);
  DBSERVER server(file, true);
  DATAWINDOW window;
  ControlResource r;
  r.id = 100;
  r.kind = ControlKind::CustomControl;
  r.name = "BBROWSER1";
  auto& grid = static_cast<BBROWSER&>(window.addControl(BBROWSER::create(window, r)));
  grid.widget()->setGeometry(0, 0, 400, 500);
  window.SHOW();
  QApplication::processEvents();
  grid.USE(&server);
  for (auto _ : state) {
    grid.pressKey(VK_NEXT);
    // Goes back to the top before the end is reached, so paging always has rows ahead.
    if (server.EOF() || server.RECNO() >= 99000) grid.GOTOP();
  }
  // Divides the rows read by the number of passes; the first filling of the grid and the jumps to
  // the top are included.
  state.counters["rows_read_per_page"] =
      benchmark::Counter(static_cast<double>(grid.rowsRead()), benchmark::Counter::kAvgIterations);
  grid.USE(nullptr);
}
BENCHMARK(BM_GridPageDown100k);

void BM_GridEnds100k(benchmark::State& state) {
  app();
  static const std::string file = bigTable(100000);
  DBSERVER server(file, true);
  DATAWINDOW window;
  ControlResource r;
  r.id = 100;
  r.kind = ControlKind::CustomControl;
  r.name = "BBROWSER1";
  auto& grid = static_cast<BBROWSER&>(window.addControl(BBROWSER::create(window, r)));
  grid.widget()->setGeometry(0, 0, 400, 500);
  window.SHOW();
  QApplication::processEvents();
  grid.USE(&server);
  for (auto _ : state) {
    // One pass is both jumps, so the reported time covers the pair.
    grid.GOBOTTOM();
    grid.GOTOP();
  }
  grid.USE(nullptr);
}
BENCHMARK(BM_GridEnds100k);

}  // namespace
