// Entry of the program merovista. Until the shell window exists, the program lays out the demo
// folder it is given and reports what this build can do.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/runtime/date.h"

int main(int argc, char** argv) {
  std::string demo;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--demo" && i + 1 < argc) demo = argv[++i];
  }
  if (!demo.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(demo, ec);
    if (ec) {
      std::fprintf(stderr, "Der Ordner \"%s\" kann nicht angelegt werden: %s\n", demo.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  std::printf("Merovista %s\n", mv::platform::DTOC(mv::platform::TODAY()).c_str());
  std::printf("Diese Ausgabe hat noch kein Fenster: gebaut sind die Laufzeitdienste.\n");
  return 0;
}
