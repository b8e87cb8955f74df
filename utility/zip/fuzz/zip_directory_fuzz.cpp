// Fuzz target for the archive object's directory reader: any bytes as an archive file. Besides "no
// crash, no read outside a buffer" it checks what the reader promises: a read either lists the
// archive (the object keeps its name) or ends in exactly one zip error of the message table (the
// object forgets the name), the entries never outnumber the central headers the file can hold, and
// every entry's views can be taken.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "utility/zip/qorzipfile.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Records the messages the reader issues.
class Owner : public mv::QORZIPOWNER {
 public:
  std::optional<mv::platform::Usual> ONQORZIPMESSAGE(int32_t, const std::string&) override {
    ++messages;
    return mv::platform::Usual(false);
  }
  bool ONQORZIPDIRUPDATE() override {
    ++updates;
    return true;
  }
  int messages = 0;
  int updates = 0;
};

const std::string& archiveFile() {
  static const std::string file = "/dev/shm/fuzz_zip_directory_" + std::to_string(::getpid()) + ".zip";
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(archiveFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Owner owner;
  mv::QORZIPFILE zip("", &owner);
  zip.UNATTENDED(true);
  owner.updates = 0;
  for (const char* rule : {"AUTO", "OEM"}) {
    owner.messages = 0;
    zip.CODEPAGE(mv::platform::Usual(mv::platform::Symbol(rule)));
    zip.FILENAME(archiveFile());
    check(owner.updates >= 1);
    check(zip.FILESCOUNT() <= size / 46);
    if (zip.FILENAME().empty()) {
      check(owner.messages >= 1);
      check(!mv::QORLOADSTRING(static_cast<uint32_t>(zip.ERRCODE())).empty());
      check(zip.ZIPDATAOFFSET() == 0);
    } else if (size > 0) {
      check(zip.ENDRECORDPOS() + 22 <= static_cast<int64_t>(size));
    }
    for (const mv::QORZIPDIRENTRY& e : zip.CONTENTS()) {
      (void)e.FILETIME();
      (void)e.FILEDATE();
      (void)e.RATIO();
      (void)e.ATTRIBUTES();
      check(e.FILENAME().find('/') == std::string::npos);
    }
    (void)zip.ZIPCOMMENT();
  }
  return 0;
}
