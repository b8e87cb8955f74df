// The teacher edition over a data folder of 200 MB (a pupil table of 100 MB, a text table whose memo
// file holds 100 MB): the backup to a mapped drive E (copies, the sealing of the tables in the
// private folder, their copies, the journaled swap), the restore (the staging, the opening of the
// sealed tables, the journaled swap, the reorganisation), and the log-off's enciphering with the
// log-on's deciphering at rest, with the transfer cipher at its real cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/headless_app.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "teacheredition/at_rest_key.h"
#include "teacheredition/backup.h"
#include "teacheredition/logon.h"
#include "teacheredition/registration.h"
#include "teacheredition/tablecheck.h"
#include "users/backup_sets.h"
#include "users/enciphering.h"
#include "users/registration.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using platform::DBSERVER;
using platform::Usual;

constexpr uint64_t kHalf = 100ull * 1024 * 1024;

// The program's one application, on the offscreen platform unless another is set (the school of the
// other benchmarks of this program shares it).
void application() { ::mv::bench::headlessApp("bench_teacheredition"); }

// Appends records of blanks to a table made by the engine until the file holds about bytes, and sets
// the record count in its header.
void growTable(const std::string& path, uint64_t bytes) {
  uint32_t headerLength = 0, recordLength = 0;
  {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[12] = {};
    in.read(reinterpret_cast<char*>(h), 12);
    headerLength = h[8] | (h[9] << 8);
    recordLength = h[10] | (h[11] << 8);
  }
  const uint32_t records = static_cast<uint32_t>(bytes / recordLength);
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(headerLength);
  std::string record(recordLength, ' ');
  for (uint32_t i = 0; i < records; ++i) {
    for (size_t k = 1; k < record.size(); ++k) record[k] = static_cast<char>('A' + (i + k) % 26);
    f.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  f.put(0x1A);
  f.seekp(4);
  const unsigned char n[4] = {static_cast<unsigned char>(records), static_cast<unsigned char>(records >> 8),
                              static_cast<unsigned char>(records >> 16), static_cast<unsigned char>(records >> 24)};
  f.write(reinterpret_cast<const char*>(n), 4);
}

// The edition in a fresh folder with its 200 MB data folder; the settings store pointing at it.
struct Edition {
  fs::path dir = fs::temp_directory_path() / ("mvbench_tsr_" + std::to_string(::getpid()));
  std::string data;
  Edition() {
    application();
    fs::remove_all(dir);
    AXITGLOBAL();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    const std::string prog = (dir / "Tessaron" / "").string();
    data = prog + "MRVDATEN/";
    for (const std::string& f : {data, prog + "Formulierungen/", prog + "Formulare/"}) fs::create_directories(f);
    readInstallationSettings(prog);
    SETGLOBAL(key::CPRGPFAD, prog);
    SETGLOBAL(key::CINIPFAD, prog);
    SETGLOBAL(key::CDATPFAD, data);
    SETGLOBAL(key::LTESSARON, true);
    SETGLOBAL(key::CWP, std::string("Geheim12  "));
    SETGLOBAL(key::GLUPDATERAUS, false);
    fs::create_directories(dir / "stick");
    platform::setDriveRoot('E', dir / "stick");
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 1, 12), "14:05:09"}; });
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerUsersCommands();
    registerTeacherEditionCommands();
    gui::DialogBroker::instance().setTestMode([](const std::string&) {});
    FILECHECK_TSR(nullptr);
    DBSERVER::closeAll();
    growTable(data + "Schueler.dbf", kHalf);
    {
      DBSERVER texts(data + "Verbal.dbf", false);
      const std::string text(64 * 1024, 'x');
      for (uint64_t written = 0; written < kHalf; written += text.size()) {
        texts.APPEND();
        texts.FIELDPUT("BARCODE", Usual(std::string("00001001")));
        texts.FIELDPUT("INHALT", Usual(text));
      }
      texts.CLOSE();
    }
    (void)iniWriteInt(prog + "Tessaron.ini", "Setup", "Sicherung", 1);
  }
  ~Edition() {
    DBSERVER::closeAll();
    setBackupClockForTesting({});
    gui::DialogBroker::instance().clearTestMode();
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    fs::remove_all(dir);
  }
  uint64_t bytes() const {
    uint64_t total = 0;
    for (const auto& e : fs::directory_iterator(data))
      if (e.is_regular_file()) total += e.file_size();
    return total;
  }
};

void BM_TeacherBackupAndRestore200MB(benchmark::State& state) {
  Edition edition;
  WINSHELL shell(ShellMode::Teacher);
  double backup = 0, restore = 0;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    if (!BACKUP_ZIP_TSR(shell, "E")) {
      state.SkipWithError("Die Sicherung ist fehlgeschlagen.");
      break;
    }
    backup += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    gui::DialogBroker::instance().queueDialog([](gui::DIALOGWINDOW& d) { d.ENDDIALOG(1); });
    gui::DialogBroker::instance().queueReply(gui::BOXREPLYYES);
    started = std::chrono::steady_clock::now();
    if (!RESTORE_ZIP_TSR(shell, "E")) {
      state.SkipWithError("Das Einlesen ist fehlgeschlagen.");
      break;
    }
    restore += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["Sicherung_s"] = backup / n;
  state.counters["Einlesen_s"] = restore / n;
  state.counters["MB"] = static_cast<double>(edition.bytes()) / 1e6;
}
BENCHMARK(BM_TeacherBackupAndRestore200MB)->Unit(benchmark::kSecond)->Iterations(1);

void BM_TeacherLogOffAndLogOn200MB(benchmark::State& state) {
  Edition edition;
  double off = 0, on = 0;
  for (auto _ : state) {
    forgetAtRestKeys();
    auto started = std::chrono::steady_clock::now();
    ABMELDUNG_TSR(nullptr);
    off += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!dataEnciphered(edition.data)) {
      state.SkipWithError("Die Abmeldung hat nicht verschlüsselt.");
      break;
    }
    forgetAtRestKeys();
    started = std::chrono::steady_clock::now();
    if (!ANMELDUNG_TSR()) {
      state.SkipWithError("Die Anmeldung hat nicht entschlüsselt.");
      break;
    }
    on += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["Abmeldung_s"] = off / n;
  state.counters["Anmeldung_s"] = on / n;
  state.counters["MB"] = static_cast<double>(edition.bytes()) / 1e6;
}
BENCHMARK(BM_TeacherLogOffAndLogOn200MB)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
}  // namespace mv
