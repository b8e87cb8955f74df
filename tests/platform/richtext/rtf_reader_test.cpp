// The RTF reader over the kinds of text stored in the verbal table and over RTF of other programs.
#include "platform/richtext/rtf_reader.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/richtext/fixtures.h"

namespace mv::platform {
namespace {

using fixtures::paragraphTexts;

using Texts = std::vector<std::string>;

struct TextCase {
  const char* name;
  std::string input;
  Texts expected;
};

// What text and which paragraphs come out of each kind of input.
TEST(RtfReader, TextAndParagraphs) {
  const std::string tmpl = "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Trebuchet;}}"
                           "\\viewkind4\\uc1\\pard\\fs20";
  const std::vector<TextCase> cases = {
      {"template raw cp1252 body", tmpl + "Der Sch\xFCler l\xE4uft \x84gut\x93.\\par}", {"Der Schüler läuft „gut“."}},
      {"template utf8 body", tmpl + "Der Schüler läuft.\\par}", {"Der Schüler läuft."}},
      {"template empty body", tmpl + "\\par}", {""}},
      {"hex escapes", "{\\rtf1 \\'e4\\'f6\\'fc\\'c4\\'d6\\'dc\\'df \\'84\\'93\\'82\\'91\\'96\\'97\\'85\\'80\\par}",
       {"äöüÄÖÜß „“‚‘–—…€"}},
      {"special symbols", "{\\rtf1 a\\~b\\-c\\_d \\\\\\{\\}\\par}", {"a\u00A0b\u00ADc\u2011d \\{}"}},
      {"special words", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\par}",
       {"—–•‘’“”"}},
      {"unicode with fallback", "{\\rtf1\\uc1 \\u8364?\\u-10179?\\u-8704? x\\uc2\\u228ae\\uc0\\u246 y\\par}",
       {"€\U0001F600 xäöy"}},
      {"lone surrogate", "{\\rtf1 a\\u-9000?b\\u-10179?c\\par}", {"a\uFFFDbc"}},
      {"control characters carry no text", "{\\rtf1 a\\uc0\\u2 \\'0a\\'01b\x01\\'09c\\par}", {"ab\tc"}},
      {"tab and line", "{\\rtf1 a\\tab b\\line c\\par}", {"a\tb\u2028c"}},
      {"empty paragraphs kept", "{\\rtf1 \\par\\par A\\par\\par\\par}", {"", "", "A", "", ""}},
      {"text after last mark", "{\\rtf1 A\\par B}", {"A", "B"}},
      {"editor ending", "{\\rtf1 A\\par\\par\\par }", {"A", "", ""}},
      {"rich-edit ending", "{\\rtf1 A\\par\r\nB\\par\r\n}\r\n", {"A", "B"}},
      {"line ends ignored", "{\\rtf1 A\r\nB\\\r\nC}", {"AB", "C"}},
      {"ignorable destination", "{\\rtf1{\\*\\generator Riched20;}{\\*\\unknown {x}y}A\\par}", {"A"}},
      {"skipped destinations", "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 89504e}A\\par}",
       {"A"}},
      {"field result kept", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}\\par}", {"Link"}},
      {"table cells", "{\\rtf1\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row C\\par}", {"A\tB\t", "C"}},
      {"binary data skipped", "{\\rtf1{\\*\\objdata\\bin6 }}{{{x}A\\par}", {"A"}},
      {"binary length beyond end", "{\\rtf1 A{\\pict\\bin99999 }}", {"A"}},
      {"hidden text", "{\\rtf1 A{\\v hidden}B\\par}", {"AB"}},
      {"cut after backslash", "{\\rtf1 Hallo\\", {"Hallo"}},
      {"cut in hex escape", "{\\rtf1 Hallo\\'e", {"Hallo"}},
      {"missing closing braces", "{\\rtf1 {\\b fett", {"fett"}},
      {"extra closing braces", "{\\rtf1 A}}}}B", {"A"}},
      {"literal backslash from old cut", "{\\rtf1 Satz.\\\\par Wort\\par}", {"Satz.\\par Wort"}},
      {"very long control word", "{\\rtf1 \\" + std::string(500, 'x') + " A\\par}", {"A"}},
      {"huge parameter", "{\\rtf1\\fs99999999999999999999 A\\u99999999999999?\\par}", {"A\uFFFF"}},
      {"deep nesting", "{\\rtf1 " + std::string(5000, '{') + "A" + std::string(5000, '}') + "\\par}", {"A"}},
      {"single blank", " ", {" "}},
      {"plain text lines", "Zeile 1\r\nZeile 2\nZeile 3", {"Zeile 1", "Zeile 2", "Zeile 3"}},
      {"plain text cp1252", "Gr\xFC\xDF" "e", {"Grüße"}},
      {"empty", "", {""}},
      {"leading blanks and bom", "\xEF\xBB\xBF \r\n{\\rtf1 A\\par}", {"A"}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paragraphTexts(readRtf(c.input)), c.expected);
  }
}

TEST(RtfReader, RawBytesAsCodePage1252) {
  // A byte pair that happens to be valid UTF-8 is still two characters when the bytes are cp1252.
  const std::string rtf = "{\\rtf1 \xC3\xA4\\par}";
  EXPECT_EQ(readRtf(rtf).paragraphs[0].text(), "ä");
  EXPECT_EQ(readRtf(rtf, nullptr, RtfTextEncoding::Cp1252).paragraphs[0].text(), "Ã¤");
}

struct FormatCase {
  const char* name;
  std::string input;
  std::function<void(const RtfDocument&)> check;
};

TEST(RtfReader, Formats) {
  const std::string fonts = "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman{\\*\\panose 0}Times New Roman;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}";
  const std::vector<FormatCase> cases = {
      {"character attributes", fonts + "\\f1\\fs30\\b\\i\\ul\\strike\\cf2 X\\par}",
       [](const RtfDocument& d) {
         const CharFormat& f = d.paragraphs[0].runs[0].format;
         EXPECT_EQ(f.font, "Times New Roman");
         EXPECT_EQ(f.halfPoints, 30);
         EXPECT_TRUE(f.bold && f.italic && f.underline && f.strike);
         EXPECT_EQ(f.color, (RtfColor{0, 128, 255}));
       }},
      {"default font and size", fonts + "X\\par}",
       [](const RtfDocument& d) {
         const CharFormat& f = d.paragraphs[0].runs[0].format;
         EXPECT_EQ(f.font, "Arial");
         EXPECT_EQ(f.halfPoints, 24);
         EXPECT_FALSE(f.bold || f.italic || f.underline || f.strike || f.color);
       }},
      {"switching off", fonts + "\\b\\i\\ul\\strike\\cf1 A\\b0\\i0\\ulnone\\strike0\\cf0 B\\par}",
       [](const RtfDocument& d) {
         ASSERT_EQ(d.paragraphs[0].runs.size(), 2u);
         const CharFormat& a = d.paragraphs[0].runs[0].format;
         const CharFormat& b = d.paragraphs[0].runs[1].format;
         EXPECT_TRUE(a.bold && a.italic && a.underline && a.strike);
         EXPECT_EQ(a.color, (RtfColor{255, 0, 0}));
         EXPECT_FALSE(b.bold || b.italic || b.underline || b.strike || b.color);
       }},
      {"group restores, plain resets", fonts + "{\\b A}B\\i\\f1\\fs40 C\\plain D\\par}",
       [](const RtfDocument& d) {
         const auto& r = d.paragraphs[0].runs;
         ASSERT_EQ(r.size(), 4u);
         EXPECT_TRUE(r[0].format.bold);
         EXPECT_FALSE(r[1].format.bold);
         EXPECT_EQ(r[2].format.font, "Times New Roman");
         EXPECT_EQ(r[3].format, r[1].format);
       }},
      {"underline kinds", fonts + "\\uldb A\\ulnone B\\ulwave C\\ul0 D\\par}",
       [](const RtfDocument& d) {
         const auto& r = d.paragraphs[0].runs;
         ASSERT_EQ(r.size(), 4u);
         EXPECT_TRUE(r[0].format.underline);
         EXPECT_FALSE(r[1].format.underline);
         EXPECT_TRUE(r[2].format.underline);
         EXPECT_FALSE(r[3].format.underline);
       }},
      {"paragraph format", fonts + "\\qc\\li567\\ri100\\fi-283\\sb120\\sa240\\sl360\\slmult1\\tqr\\tx5000\\tx1134\\tqc\\tx3000 X\\par}",
       [](const RtfDocument& d) {
         const ParaFormat& p = d.paragraphs[0].format;
         EXPECT_EQ(p.alignment, Alignment::Center);
         EXPECT_EQ(p.leftIndent, 567);
         EXPECT_EQ(p.rightIndent, 100);
         EXPECT_EQ(p.firstIndent, -283);
         EXPECT_EQ(p.spaceBefore, 120);
         EXPECT_EQ(p.spaceAfter, 240);
         EXPECT_EQ(p.lineSpacing, 360);
         EXPECT_TRUE(p.lineMultiple);
         EXPECT_EQ(p.tabs, (std::vector<TabStop>{{1134, TabKind::Left}, {3000, TabKind::Center}, {5000, TabKind::Right}}));
       }},
      {"pard resets, format per paragraph", fonts + "\\qr\\li100 A\\par B\\par\\pard\\qj C\\par\\pard D\\par}",
       [](const RtfDocument& d) {
         ASSERT_EQ(d.paragraphs.size(), 4u);
         EXPECT_EQ(d.paragraphs[0].format.alignment, Alignment::Right);
         EXPECT_EQ(d.paragraphs[1].format.leftIndent, 100);
         EXPECT_EQ(d.paragraphs[2].format.alignment, Alignment::Justify);
         EXPECT_EQ(d.paragraphs[2].format.leftIndent, 0);
         EXPECT_EQ(d.paragraphs[3].format, ParaFormat());
       }},
      {"empty paragraph keeps its size", fonts + "\\fs40\\par\\fs20 A\\par}",
       [](const RtfDocument& d) {
         ASSERT_EQ(d.paragraphs.size(), 2u);
         EXPECT_EQ(d.paragraphs[0].markFormat.halfPoints, 40);
       }},
      {"template font and size", "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                                 "\\viewkind4\\uc1\\pard\\fs24Text\\par}",
       [](const RtfDocument& d) {
         EXPECT_EQ(d.paragraphs[0].runs[0].text, "Text");
         EXPECT_EQ(d.paragraphs[0].runs[0].format.font, "Arial");
         EXPECT_EQ(d.paragraphs[0].runs[0].format.halfPoints, 24);
         EXPECT_EQ(d.defaultLanguage, 1031);
       }},
      {"font names with unicode and damage", "{\\rtf1{\\fonttbl{\\f0 \\u321?\\u-9000?d\\tab z;}{\\f1 Arial}}\\f1 X\\f0 Y\\par}",
       [](const RtfDocument& d) {
         ASSERT_EQ(d.paragraphs[0].runs.size(), 2u);
         EXPECT_EQ(d.paragraphs[0].runs[0].format.font, "Arial");  // ';' missing before '}'
         EXPECT_EQ(d.paragraphs[0].runs[1].format.font, "Ł\uFFFDdz");
       }},
      {"lengths cut at 22 inches", "{\\rtf1\\li99999999\\fi-99999\\tx40000 X\\par}",
       [](const RtfDocument& d) {
         EXPECT_EQ(d.paragraphs[0].format.leftIndent, 31680);
         EXPECT_EQ(d.paragraphs[0].format.firstIndent, -31680);
         EXPECT_EQ(d.paragraphs[0].format.tabs.at(0).position, 31680);
       }},
      {"unknown font and colour numbers", fonts + "\\f9\\cf9 A\\par}",
       [](const RtfDocument& d) {
         EXPECT_EQ(d.paragraphs[0].runs[0].format.font, "");
         EXPECT_FALSE(d.paragraphs[0].runs[0].format.color);
       }},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(readRtf(c.input));
  }
}

struct InfoCase {
  const char* name;
  std::string input;
  size_t bodyEnd;
  int openGroups;
  bool endsInControlWord;
  bool openParagraphHasText;
};

// What an append needs to know about a text's end.
TEST(RtfReader, EndInfo) {
  const std::vector<InfoCase> cases = {
      {"template ending", "{\\rtf1 A\\par}", 12, 0, true, false},
      {"editor ending", "{\\rtf1 A\\par }", 13, 0, false, false},
      {"rich-edit ending", "{\\rtf1 A\\par\r\n}\r\n", 14, 0, false, false},
      {"open paragraph", "{\\rtf1 A}", 8, 0, false, true},
      {"unclosed nested group", "{\\rtf1 {\\b A", 12, 2, false, true},
      {"cut after backslash", "{\\rtf1 A\\", 8, 1, false, true},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    RtfReadInfo info;
    readRtf(c.input, &info);
    EXPECT_TRUE(info.isRtf);
    EXPECT_EQ(info.bodyEnd, c.bodyEnd);
    EXPECT_EQ(info.openGroups, c.openGroups);
    EXPECT_EQ(info.endsInControlWord, c.endsInControlWord);
    EXPECT_EQ(info.openParagraphHasText, c.openParagraphHasText);
  }
  RtfReadInfo info;
  readRtf(" ", &info);
  EXPECT_FALSE(info.isRtf);
}

}  // namespace
}  // namespace mv::platform
