// Speed of the enciphering at rest: the log-out's run and the log-in's run over a data folder whose
// pupil and text tables hold 200 MB (a pupil table of 100 MB, a memo file of 100 MB), each file read
// and written in blocks of 512 bytes through a temporary copy that is flushed to disk and renamed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "platform/table/table_settings.h"
#include "users/enciphering.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr uint64_t kTableBytes = 100 * kMegabyte;
constexpr uint32_t kRecordLength = 255;

// A table file of one C 254 field with as many records as fit into bytes.
void writeTable(const fs::path& file, uint64_t bytes) {
  const uint32_t records = static_cast<uint32_t>((bytes - 66) / kRecordLength);
  unsigned char header[65] = {0x03, 125, 8, 1};
  std::memcpy(header + 4, &records, 4);
  header[8] = 65;
  header[10] = kRecordLength & 0xFF;
  header[11] = kRecordLength >> 8;
  std::memcpy(header + 32, "ZUNAME_S", 8);
  header[32 + 11] = 'C';
  header[32 + 16] = 254;
  header[64] = 0x0D;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  std::string record(kRecordLength, ' ');
  for (uint32_t i = 0; i < records; ++i) {
    std::memcpy(record.data() + 1, &i, sizeof i);
    out.write(record.data(), record.size());
  }
  out.put(0x1A);
}

void writeBytes(const fs::path& file, uint64_t bytes) {
  std::ofstream out(file, std::ios::binary);
  std::string block(64 * 1024, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
  for (uint64_t done = 0; done < bytes; done += block.size()) out.write(block.data(), block.size());
}

class DataFolder {
 public:
  DataFolder() {
    root_ = fs::temp_directory_path() / ("mvbench_users_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "001" / "MRVDaten");
    const std::string ini = (root_ / "Installation.ini").string();
    for (const auto& [k, v] : {std::pair{"Schluesseltext",
                                         "Schluessel fuer die Messung der Verschluesselung: dreiundachtzig Zeichen, fest!!!!!"},
                               std::pair{"Schluesselzusatz", "Bench202"}, std::pair{"Schluesselstart", "99"},
                               std::pair{"Schluesselfaktor", "1000000"}, std::pair{"Schluesselzeichen", "B"}})
      (void)iniWriteString(ini, "Installation", k, v);
    readInstallationSettings((root_ / "").string());
    platform::setExclusiveDefault(false);
    data_ = (root_ / "001" / "MRVDaten" / "").string();
    SETGLOBAL(key::CINIPFAD, (root_ / "001" / "").string());
    SETGLOBAL(key::CDATPFAD, data_);
    writeTable(data_ + "Schueler.dbf", kTableBytes);
    writeTable(data_ + "Verbal.dbf", kMegabyte / 4);
    writeBytes(data_ + "Verbal.fpt", kTableBytes);
  }
  ~DataFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& data() const { return data_; }

 private:
  fs::path root_;
  std::string data_;
};

void BM_EncipherAndDecipher200MB(benchmark::State& state) {
  DataFolder folder;
  const uint64_t bytes = fs::file_size(folder.data() + "Schueler.dbf") + fs::file_size(folder.data() + "Verbal.dbf") +
                         fs::file_size(folder.data() + "Verbal.fpt");
  for (auto _ : state) {
    if (!ZU(kEncipher) || !ZU(kDecipher)) {
      state.SkipWithError("Der Lauf ist fehlgeschlagen.");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(BM_EncipherAndDecipher200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv
