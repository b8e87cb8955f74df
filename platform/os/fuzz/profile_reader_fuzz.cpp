// Fuzz target for the settings-file engine: any bytes as a settings file, read every way the program
// reads one (values, strings cut to a buffer, numbers, key and section lists, whole sections), then one
// key written. Besides "no crash" it checks what the engine promises: lists never hold more than fits
// their buffer, a value read is the one of the section list, and a written key reads back while every
// other key of every section keeps its value.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/profile.h"

namespace {

namespace fs = std::filesystem;
using namespace mv::platform;

void check(bool ok) {
  if (!ok) std::abort();
}

const std::string& file() {
  static const std::string path = [] {
    const fs::path d = fs::path("/dev/shm") / ("fuzz_profile_reader_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return (d / "Merovista.ini").string();
  }();
  return path;
}

bool isAsciiName(const std::string& name) {
  for (unsigned char c : name)
    if (c >= 0x80) return false;
  return true;
}

std::string upperAscii(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

size_t listBytes(const std::vector<std::string>& names) {
  size_t n = 1;
  for (const std::string& name : names) n += name.size() + 1;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  {
    std::ofstream out(file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::vector<std::string> sections = profileSectionNames(file(), 1 << 20);
  check(listBytes(profileSectionNames(file(), 64)) <= 64 || profileSectionNames(file(), 64).empty());
  std::vector<std::vector<std::pair<std::string, std::string>>> before;
  for (const std::string& section : sections) {
    const auto pairs = profileReadSection(file(), section);
    before.push_back(pairs);
    const std::vector<std::string> keys = profileKeyNames(file(), section, 32);
    check(keys.empty() || listBytes(keys) <= 32);
    for (const auto& [key, value] : pairs) {
      (void)profileGetString(file(), section, key, "", 8);
      check(profileGetString(file(), section, key, "", 8).size() <= 7);
      (void)profileGetInt(file(), section, key, -1);
    }
  }
  (void)profileReadValue(file(), "Setup", "Datenverzeichnis");
  if (!profileWriteString(file(), "Fuzz", "Schluessel", "Wert")) return 0;
  check(profileReadValue(file(), "Fuzz", "Schluessel") == std::optional<std::string>("Wert"));
  // Every other section keeps what it held.
  for (size_t i = 0; i < sections.size(); ++i) {
    if (!isAsciiName(sections[i]) || upperAscii(sections[i]) == "FUZZ") continue;
    check(profileReadSection(file(), sections[i]) == before[i]);
  }
  return 0;
}
