// Fuzz target for the whole unpack of an archive from outside: any bytes as an archive, unpacked with
// FolderUnZip into a fresh folder beside a folder of its own. Besides "no crash, no leak" it checks what
// the unpack promises: nothing is written outside the target; a refusal leaves the target as it was;
// what an unpack writes keeps to the limits (entries, depth, bytes against the archive's size and the
// room) and holds no link and no staging folder; FolderProtected and FolderTest answer without harm.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/zip/folder_zip.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::zip::FolderResult;

constexpr uint64_t kMaxEntries = 500;
constexpr uint32_t kMaxRatio = 200;
constexpr uint64_t kRoom = 4 << 20;

void check(bool ok) {
  if (!ok) std::abort();
}

const fs::path& work() {
  static const fs::path dir = [] {
    const fs::path d = fs::path("/dev/shm") / ("fuzz_folder_unzip_" + std::to_string(::getpid()));
    fs::create_directories(d);
    mv::platform::zip::setFreeRoomForTesting([](const fs::path&) { return kRoom; });
    return d;
  }();
  return dir;
}

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path archive = work() / "feind.zip";
  const fs::path target = work() / "ziel";
  const fs::path beside = work() / "daneben";
  std::error_code ec;
  fs::remove_all(target, ec);
  fs::remove_all(beside, ec);
  fs::create_directories(target / "Vorlagen");
  fs::create_directories(beside);
  write(target / "vorher.txt", "vorher");
  write(target / "Vorlagen" / "Zeugnis.crd", "Formular");
  write(beside / "bleibt.txt", "bleibt");
  write(archive, std::string(reinterpret_cast<const char*>(data), size));

  mv::platform::zip::UnpackLimits limits;
  limits.maxEntries = kMaxEntries;
  limits.maxRatio = kMaxRatio;
  const FolderResult r = mv::platform::zip::FolderUnZip(archive.string(), target.string(), "Abcde12", false, {}, limits);
  check(r.ok() || !r.detail.empty());

  // Nothing beside the target.
  size_t top = 0;
  for (const auto& e : fs::directory_iterator(work())) {
    const std::string name = e.path().filename().string();
    check(name == "feind.zip" || name == "ziel" || name == "daneben");
    ++top;
  }
  check(top == 3);
  check(read(archive).size() == size);
  size_t besideCount = 0;
  for (const auto& e : fs::recursive_directory_iterator(beside)) besideCount += e.is_regular_file() ? 1 : 100;
  check(besideCount == 1 && read(beside / "bleibt.txt") == "bleibt");

  // The target: as it was after a refusal; within the limits after an unpack.
  uint64_t files = 0, bytes = 0;
  for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
    check(!it->is_symlink());
    check(it.depth() < 64);
    check(!it->path().filename().string().starts_with(".mvstage-"));
    if (it->is_regular_file()) {
      ++files;
      bytes += it->file_size();
    } else {
      check(it->is_directory());
    }
  }
  if (!r.ok()) {
    check(files == 2 && read(target / "vorher.txt") == "vorher" && read(target / "Vorlagen" / "Zeugnis.crd") == "Formular");
  } else {
    check(files <= kMaxEntries + 2);
    check(bytes <= std::min<uint64_t>(kRoom, uint64_t(kMaxRatio) * size) + 14);
  }

  (void)mv::platform::zip::FolderProtected(archive.string(), "Abcde12");
  if (size < 4096) (void)mv::platform::zip::FolderTest(archive.string(), "Abcde12");
  return 0;
}
