// Build tool: makes the ".oxd" dictionary beside a ".dic"/".aff" pair with the store's own converter
// (CreateDictionaryWithSuggestions), so every phonetic key in the file is the engine's. The converter's
// boxes are answered at once and their texts written to the standard output (errors to the standard
// error). Exit code 0 when the dictionary was written, 1 when not, 2 on a wrong call.
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/message_seam.h"
#include "spellcheck/engine/text.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  using namespace mv::spellcheck;
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: wortlux_convert <Wortliste.dic>\n");
    return 2;
  }
  SetMessageSeam([](const std::u16string& text, const std::u16string& title) {
    const std::string line = toUtf8(title.empty() ? text : title + u": " + text);
    std::fprintf(stdout, "%s\n", line.c_str());
  });
  kCollection store;
  const bool ok = store.CreateDictionaryWithSuggestions(fromUtf8(argv[1]));
  if (!ok) std::fprintf(stderr, "wortlux_convert: %s wurde nicht umgewandelt.\n", argv[1]);
  return ok ? 0 : 1;
}
