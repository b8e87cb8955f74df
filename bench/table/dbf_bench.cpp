// Speed of the record layer on a table shaped like the pupil table (85 fields, 1,389 bytes per
// record): appending 100,000 records with five fields written, reading all of them, and updating each
// one, with the table opened exclusively and shared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/scratch_folder.h"
#include "platform/table/dbf_file.h"
#include "platform/table/dbserver.h"
#include "platform/table/file_io.h"

using namespace mv::platform;

namespace {

// Times table work done through DBSERVER beside floors that push the same bytes through a bare
// TableFile. The append benchmarks recreate the table in each round with the clock paused, while
// reading and updating use one table built by makeTable before their loop. fill and formImages
// must stay in step, since a floor is comparable only if its images hold what fill stores. The
// benchmarks reuse the one path from benchFile, so each creates the table anew and two of them
// cannot run side by side.
constexpr int kRecords = 100000;

// fill and formImages address fields 1 to 5 by position, so new fields belong behind them. The
// widths add up to 1,388 bytes, and the deletion flag that begins a dBase record makes 1,389.
DbStruct pupilStruct() {
  DbStruct s = {{"BARCODE", 'C', 8, 0},    {"ZUNAME_S", 'C', 50, 0},   {"VORNAME_S", 'C', 100, 0},
                {"GESCHLECHT", 'C', 1, 0}, {"ID_KLASSE", 'N', 8, 0},   {"GEB_DATUM", 'D', 8, 0},
                {"GEBURTSORT", 'C', 100, 0}, {"GEBURTSLAN", 'C', 100, 0}, {"STAATSANGE", 'C', 100, 0},
                {"BEKENNTNIS", 'C', 30, 0}, {"RELUNTER", 'C', 20, 0},   {"SCHNITT", 'N', 5, 2},
                {"LOB", 'L', 1, 0},        {"PREIS", 'L', 1, 0},       {"ETHIK", 'L', 1, 0}};
  for (int i = 1; i <= 50; ++i) {
    std::string n = std::to_string(i);
    // Pads to two digits: 7 gets one zero and becomes NOTE07, 10 gets none. With three digits 2 -
    // n.size() would wrap around, so the loop has to end below 100.
    s.push_back({"NOTE" + std::string(2 - n.size(), '0') + n, 'C', 4, 0});
  }
  DbStruct tail = {{"GESPRAECH", 'L', 1, 0},  {"SPRACHE1", 'C', 20, 0},  {"SPRACHE2", 'C', 20, 0},
                   {"SPRACHE3", 'C', 20, 0},  {"SPRACHE4", 'C', 20, 0},  {"BESTE_MSG", 'C', 15, 0},
                   {"PROJEKTDEZ", 'N', 3, 1}, {"SCHNITT_HS", 'N', 3, 1}, {"RELU_ART", 'N', 1, 0},
                   {"SF_PAR16", 'L', 1, 0},   {"PRAESDEZ", 'N', 3, 1},   {"ID_FORM", 'N', 8, 0},
                   {"GMS_DATEN", 'C', 50, 0}, {"RELIGION_U", 'C', 80, 0}, {"WAHLPF", 'C', 80, 0},
                   {"PROFIL", 'C', 80, 0},    {"Z_DATUM", 'D', 8, 0},    {"GMS_ELT_N", 'N', 1, 0},
                   {"NIVEAU", 'C', 1, 0},     {"VORNAMEN_S", 'C', 240, 0}};
  s.insert(s.end(), tail.begin(), tail.end());
  return s;
}

// Callers create the table with one call and open it with another, so the path has to be the same
// each time. create_directories accepts a folder that is already there.
std::string benchFile() {
  auto dir = ::mv::bench::scratchFolder("merovista_dbf_bench_");
  std::filesystem::create_directories(dir);
  return (dir / "Schueler.dbf").string();
}

// Barcodes run from 1000000 to 1099999, seven digits in a field of eight, and the class cycles
// through 0 to 39. COMMIT belongs to the work, so a caller that times fill times it too.
void fill(DBSERVER& db) {
  for (int i = 0; i < kRecords; ++i) {
    db.APPEND();
    db.FIELDPUT(1, std::to_string(1000000 + i));
    db.FIELDPUT(2, "Mustermann");
    db.FIELDPUT(3, "Erika");
    db.FIELDPUT(4, i % 2 ? "w" : "m");
    db.FIELDPUT(5, i % 40);
  }
  db.COMMIT();
}

// db goes out of scope on return, which leaves the caller free to open the file in the mode it
// measures.
void makeTable() {
  DBSERVER::DBCREATE(benchFile(), pupilStruct());
  DBSERVER db(benchFile(), false);
  fill(db);
}

void BM_Append(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  for (auto _ : state) {
    // Creating and opening stay out of the measured time. db is destroyed at the end of the loop
    // body, after ResumeTiming, so that part is timed.
    state.PauseTiming();
    DBSERVER::DBCREATE(benchFile(), pupilStruct());
    DBSERVER db(benchFile(), shared);
    state.ResumeTiming();
    // Read after the table is open, so the counter covers fill and, when shared, the unlock. Each
    // round overwrites it and the report shows the last round's figure.
    const uint64_t calls = tableSystemCalls();
    fill(db);
    if (shared) db.UNLOCK();
    state.counters["calls/record"] = static_cast<double>(tableSystemCalls() - calls) / kRecords;
  }
  // The library multiplies this by the number of rounds and divides by the measured time: 3 rounds
  // in 2 seconds give 150,000 records/s.
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(shared ? "shared" : "exclusive");
}

// The record images BM_Append writes, formed beforehand on a fresh table: each followed by the end
// marker (stride len + 1) when withEnd, back to back otherwise.
struct Images {
  uint16_t headerLength = 0, len = 0;
  std::vector<char> bytes;
};
Images formImages(bool withEnd) {
  DBSERVER::DBCREATE(benchFile(), pupilStruct());
  Images out;
  DBSERVER db(benchFile(), false);
  const DbfLayout& layout = db.dbfFile()->layout();
  out.headerLength = db.dbfFile()->headerLength();
  out.len = layout.recordLength();
  // With the marker the stride is 1,390: image 2 starts at 2,780 and its marker sits at 2,780 +
  // 1,389 = 4,169.
  const size_t stride = out.len + (withEnd ? 1u : 0u);
  out.bytes.resize(size_t{kRecords} * stride);
  const std::string blank = layout.blankRecord();
  for (int i = 0; i < kRecords; ++i) {
    char* image = out.bytes.data() + size_t(i) * stride;
    // Starting from the blank record gives the 80 fields not encoded below their empty content.
    std::memcpy(image, blank.data(), out.len);
    layout.encode(1, Usual(std::to_string(1000000 + i)), image, nullptr);
    layout.encode(2, Usual("Mustermann"), image, nullptr);
    layout.encode(3, Usual("Erika"), image, nullptr);
    layout.encode(4, Usual(i % 2 ? "w" : "m"), image, nullptr);
    layout.encode(5, Usual(i % 40), image, nullptr);
    if (withEnd) image[out.len] = 0x1A;
  }
  return out;
}

// The floor of BM_Append in the same run: the same 100,000 record images (formed beforehand) written
// with one write each (record and end marker), then the header's count once.
void BM_AppendFloor(benchmark::State& state) {
  const Images formed = formImages(true);
  const uint16_t headerLength = formed.headerLength, len = formed.len;
  const std::vector<char>& images = formed.bytes;
  for (auto _ : state) {
    state.PauseTiming();
    DBSERVER::DBCREATE(benchFile(), pupilStruct());
    TableFile file;
    TableFile::open(benchFile(), TableFile::Mode::ReadWrite, file);
    state.ResumeTiming();
    // The file offset advances by len but the source by len + 1, so each record overwrites the end
    // marker of the one before and a single marker remains at the end.
    for (int i = 0; i < kRecords; ++i)
      if (!file.writeAll(headerLength + uint64_t(i) * len, images.data() + size_t(i) * (len + 1u), len + 1u))
        state.SkipWithError("write failed");
    // The record count is stored at offset 4 with the low byte first: 100,000 is 0x0186A0 and
    // becomes A0 86 01 00. The fixed top byte limits kRecords to less than 2^24.
    unsigned char count[4] = {kRecords & 0xFF, (kRecords >> 8) & 0xFF, (kRecords >> 16) & 0xFF, 0};
    file.writeAll(4, count, 4);
    file.sync();
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

// The floor of the exclusive BM_Append in the same run: the same 100,000 record images (formed
// beforehand) written back to back in pieces of piece bytes, then the end marker, the header's count
// and the sync.
void appendFloorInPieces(benchmark::State& state, size_t piece) {
  const Images formed = formImages(false);
  const uint16_t headerLength = formed.headerLength;
  const std::vector<char>& images = formed.bytes;
  for (auto _ : state) {
    state.PauseTiming();
    DBSERVER::DBCREATE(benchFile(), pupilStruct());
    TableFile file;
    TableFile::open(benchFile(), TableFile::Mode::ReadWrite, file);
    state.ResumeTiming();
    // Pieces may cut through records, since the images lie back to back. At 64 KB the 138,900,000
    // bytes take 2,120 writes, the last of 29,216 bytes, which std::min keeps inside the buffer. A
    // piece of 0 would never end the loop.
    for (size_t at = 0; at < images.size(); at += piece)
      if (!file.writeAll(headerLength + at, images.data() + at, std::min(piece, images.size() - at)))
        state.SkipWithError("write failed");
    const char eof = 0x1A;
    file.writeAll(headerLength + images.size(), &eof, 1);
    unsigned char count[4] = {kRecords & 0xFF, (kRecords >> 8) & 0xFF, (kRecords >> 16) & 0xFF, 0};
    file.writeAll(4, count, 4);
    file.sync();
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

// In 64 KB writes.
void BM_AppendFloor64KBWrites(benchmark::State& state) {
  appendFloorInPieces(state, 64 * 1024);
  state.SetLabel("floor: 64 KB writes");
}

// In writes of the size the engine gathers exclusive appends to (256 KB): the floor of the engine's own
// write pattern.
void BM_AppendFloorEngineSizedWrites(benchmark::State& state) {
  appendFloorInPieces(state, DbfFile::kGatherBytes);
  state.SetLabel("floor: " + std::to_string(DbfFile::kGatherBytes / 1024) + " KB writes, the engine's gather size");
}

void BM_FullRead(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  makeTable();
  DBSERVER db(benchFile(), shared);
  // Positions are looked up once, so the rounds do not time the search by name.
  int pos[] = {db.FIELDPOS("BARCODE"), db.FIELDPOS("ZUNAME_S"), db.FIELDPOS("VORNAME_S"), db.FIELDPOS("GESCHLECHT"),
               db.FIELDPOS("ID_KLASSE")};
  for (auto _ : state) {
    int64_t sum = 0;
    for (db.GOTOP(); !db.EOF(); db.SKIP(1))
      for (int p : pos) sum += static_cast<int64_t>(db.FIELDGET(p).isString() ? 1 : db.FIELDGET(p).asInteger());
    // Keeps the compiler from dropping the reads, whose results are used nowhere else.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Update(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  makeTable();
  DBSERVER db(benchFile(), shared);
  int note = db.FIELDPOS("NOTE03");
  int round = 0;
  for (auto _ : state) {
    // The grade changes from round to round (1, 2, 3 and so on, back to 1 after 6), so a round
    // never writes the value the previous one left.
    std::string grade = std::to_string(1 + round++ % 6);
    for (db.GOTOP(); !db.EOF(); db.SKIP(1)) db.FIELDPUT(note, grade);
    db.COMMIT();
  }
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// The fixed count of 3 rounds replaces the library's own search for a suitable number, which would
// repeat the setup and the writing of about 139 MB per round.
BENCHMARK(BM_Append)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendFloor64KBWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendFloorEngineSizedWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullRead)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Update)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
