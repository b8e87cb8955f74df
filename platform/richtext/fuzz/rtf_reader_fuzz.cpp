// Fuzz target for the RTF reader and what is built on it. Besides "no crash, no read outside the
// input" it checks the writer's promise on every input: what was read, written and read again is
// the same document, and writing it again gives the same bytes. Small inputs also go through the
// editor's QTextDocument and the paragraph append.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>

#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "platform/richtext/rtf_writer.h"
#include "platform/richtext/text_document.h"

using namespace mv::platform;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

QGuiApplication* application() {
  static int argc = 1;
  static char name[] = "fuzz_rtf_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (RtfTextEncoding enc : {RtfTextEncoding::Utf8OrCp1252, RtfTextEncoding::Cp1252}) {
    RtfReadInfo info;
    const RtfDocument doc = readRtf(input, &info, enc);
    check(!doc.paragraphs.empty());
    check(info.bodyEnd <= size);
    for (RtfEnding ending : {RtfEnding::WordProcessor, RtfEnding::RichEdit}) {
      const std::string written = writeRtf(doc, ending);
      for (unsigned char c : written) check(c < 0x80);
      const RtfDocument again = readRtf(written);
      check(again == doc);
      check(writeRtf(again, ending) == written);
    }
  }
  if (size <= 4096) {
    application();
    QTextDocument q;
    loadRtf(q, input);
    (void)saveRtf(q, RtfEnding::WordProcessor);
    const std::string appended = appendRtfParagraph(input, "Versetzt", "Arial", 10);
    // The appended paragraph is the last one of the result, whatever the text was.
    check(readRtf(appended).paragraphs.back().text() == "Versetzt");
    (void)RTF2STRING(appended);
  }
  return 0;
}
