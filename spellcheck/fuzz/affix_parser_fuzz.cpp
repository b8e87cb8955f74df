// libFuzzer target: any bytes as an affix text, then the forms of every flag it defines. At start-up
// it also runs the 1 MB line once, which is too large to keep among the seeds.
#include "spellcheck/fuzz/affix_parser_fuzz_body.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string longLine = mv::spellcheck::affixParserLongLine();
  mv::spellcheck::runAffixParserInput(reinterpret_cast<const uint8_t*>(longLine.data()), longLine.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mv::spellcheck::runAffixParserInput(data, size);
  return 0;
}
