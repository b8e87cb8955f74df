// Read, write, read: every stored kind of text comes back as the same document, and our own
// output is a fixed point of read + write, also through the editor's QTextDocument.
#include <QTextDocument>

#include <gtest/gtest.h>

#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"
#include "platform/richtext/text_document.h"
#include "tests/platform/richtext/fixtures.h"

namespace mv::platform {
namespace {

using fixtures::paragraphTexts;

bool isAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

TEST(RtfRoundTrip, StoredTextsSurviveReadWriteRead) {
  for (const auto& f : fixtures::storedTexts()) {
    SCOPED_TRACE(f.name);
    const RtfDocument first = readRtf(f.rtf);
    EXPECT_EQ(paragraphTexts(first), f.paragraphs);
    for (RtfEnding ending : {RtfEnding::WordProcessor, RtfEnding::RichEdit}) {
      const std::string written = writeRtf(first, ending);
      EXPECT_TRUE(isAscii(written)) << written;
      const RtfDocument second = readRtf(written);
      EXPECT_EQ(second, first) << written;
      EXPECT_EQ(writeRtf(second, ending), written);
    }
  }
}

TEST(RtfRoundTrip, ThroughTheEditorsDocument) {
  for (const auto& f : fixtures::storedTexts()) {
    SCOPED_TRACE(f.name);
    const RtfDocument doc = readRtf(f.rtf);
    for (double zoom : {1.0, 1.5, 0.75}) {
      QTextDocument q;
      toTextDocument(doc, q, zoom);
      EXPECT_EQ(fromTextDocument(q, zoom), doc) << "zoom " << zoom;
    }
    // Loading our own save into the editor and saving unchanged gives the same bytes.
    const std::string saved = writeRtf(doc, RtfEnding::WordProcessor);
    QTextDocument q;
    loadRtf(q, saved);
    EXPECT_EQ(saveRtf(q, RtfEnding::WordProcessor), saved);
  }
}

TEST(RtfRoundTrip, FormatsSurviveTheEditorsDocument) {
  RtfDocument doc;
  Paragraph p;
  p.format.alignment = Alignment::Justify;
  p.format.leftIndent = 283;
  p.format.rightIndent = 17;
  p.format.firstIndent = -141;
  p.format.spaceBefore = 1;
  p.format.spaceAfter = 59;
  p.format.lineSpacing = 250;
  p.format.lineMultiple = true;
  p.format.tabs = {{7, TabKind::Left}, {1001, TabKind::Center}, {2003, TabKind::Right}, {4000, TabKind::Decimal}};
  CharFormat f;
  f.font = "Trebuchet MS";
  f.halfPoints = 21;
  f.bold = f.italic = f.underline = f.strike = true;
  f.color = RtfColor{1, 2, 3};
  p.runs = {{f, "x"}, {CharFormat(), "y"}};
  doc.paragraphs = {p, Paragraph()};
  doc.paragraphs[1].format.lineSpacing = -333;
  doc.paragraphs[1].markFormat.halfPoints = 40;
  doc.normalize();
  QTextDocument q;
  toTextDocument(doc, q, 1.25);
  EXPECT_EQ(fromTextDocument(q, 1.25), doc);
  EXPECT_EQ(readRtf(writeRtf(doc)), doc);
}

TEST(RtfRoundTrip, PartOfTheEditorsDocument) {
  QTextDocument q;
  loadRtf(q, "{\\rtf1{\\fonttbl{\\f0 Arial;}}Erster {\\b Absatz}\\par Zweiter\\par}");
  // Positions: "Erster Absatz" 0..12, separator 13, "Zweiter" 14..20.
  const RtfDocument part = fromTextDocument(q, 1.0, 7, 17);
  ASSERT_EQ(part.paragraphs.size(), 2u);
  EXPECT_EQ(part.paragraphs[0].text(), "Absatz");
  EXPECT_TRUE(part.paragraphs[0].runs[0].format.bold);
  EXPECT_EQ(part.paragraphs[1].text(), "Zwe");
}

}  // namespace
}  // namespace mv::platform
