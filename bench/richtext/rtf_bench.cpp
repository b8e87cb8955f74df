// Speed of the RTF reader and writer on a typical assessment text (about 1,500 characters in a few
// paragraphs) and on a long one (a whole class's texts in one document), and of the helpers the
// entry window runs once per pupil (plain text, appending a paragraph).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "platform/richtext/rtf_writer.h"

namespace {

using namespace mv::platform;

std::string assessment(int paragraphs) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Trebuchet MS;}"
                    "{\\f1\\fnil\\fcharset0 Arial;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
  for (int i = 0; i < paragraphs; ++i) {
    rtf += "Paul arbeitet im Unterricht aufmerksam mit und beteiligt sich {\\b regelm\\'e4\\'dfig} am "
           "Gespr\\'e4ch. Seine schriftlichen Arbeiten sind sorgf\\'e4ltig und \\i meist\\i0  fehlerfrei.\\tab "
           "Er hilft anderen gern.\\par\r\n";
  }
  return rtf + "}\r\n";
}

void BM_Read(benchmark::State& state) {
  const std::string rtf = assessment(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(readRtf(rtf));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_Read)->Arg(6)->Arg(3000);

void BM_Write(benchmark::State& state) {
  const RtfDocument doc = readRtf(assessment(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(writeRtf(doc));
}
BENCHMARK(BM_Write)->Arg(6)->Arg(3000);

void BM_PlainText(benchmark::State& state) {
  const std::string rtf = assessment(6);
  for (auto _ : state) benchmark::DoNotOptimize(RTF2STRING(rtf));
}
BENCHMARK(BM_PlainText);

void BM_AppendParagraph(benchmark::State& state) {
  const std::string rtf = assessment(6);
  for (auto _ : state) benchmark::DoNotOptimize(appendRtfParagraph(rtf, "Versetzt", "Trebuchet MS", 9));
}
BENCHMARK(BM_AppendParagraph);

}  // namespace
