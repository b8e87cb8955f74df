// Plain text, the new-text template, appending a paragraph, one font for a whole text, and the
// endings that the text operations of the entry window count on.
#include "platform/richtext/rtf_text.h"

#include <gtest/gtest.h>

#include "platform/richtext/rtf_reader.h"
#include "platform/runtime/strings.h"
#include "tests/platform/richtext/fixtures.h"

namespace mv::platform {
namespace {

std::vector<std::string> texts(std::string_view rtf) { return fixtures::paragraphTexts(readRtf(rtf)); }

const std::string kHead = "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 ";

TEST(RtfText, PlainText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {kHead + "Arial;}}\\viewkind4\\uc1\\pard\\fs24\\par}", ""},
      {kHead + "Arial;}}\\viewkind4\\uc1\\pard\\fs24Gut gemacht.\\par}", "Gut gemacht."},
      {"{\\rtf1 A\\par\\par B\\par}", "A\r\n\r\nB"},
      {"{\\rtf1 A\\line B\\tab C\\par}", "A\r\nB\tC"},
      {"{\\rtf1 \\par\\par }", "\r\n"},
      {" ", " "},
      {"", ""},
      {"Zeile\nZeile", "Zeile\r\nZeile"},
  };
  for (const auto& [rtf, plain] : cases) EXPECT_EQ(RTF2STRING(rtf), plain) << rtf;
}

TEST(RtfText, NewTextTemplate) {
  struct Case {
    std::string font;
    int points;
    std::string body;
    std::string tail;  // after "\fs"
  };
  const std::vector<Case> cases = {
      {"Arial", 12, "", "24\\par}"},
      {"Arial", 11, "Wort", "22Wort\\par}"},
      {"Trebuchet", 10, "3 mal gefehlt", "20 3 mal gefehlt\\par}"},
      {"Trebuchet", 10, "-5 Grad", "20 -5 Grad\\par}"},
      {"Trebuchet", 10, " eingerückt", "20  einger\\'fcckt\\par}"},
      {"Trebuchet", 10, "a\\b{c}", "20a\\\\b\\{c\\}\\par}"},
      {"Trebuchet", 10, "Zeile 1\r\nZeile 2", "20Zeile 1\\par Zeile 2\\par}"},
      {"Trebuchet", 9, "Versetzt", "18Versetzt\\par}"},
      {"Arial", -3, "x", "0x\\par}"},
  };
  for (const Case& c : cases) {
    const std::string rtf = newTextRtf(c.font, c.points, c.body);
    EXPECT_EQ(rtf, kHead + c.font + ";}}\\viewkind4\\uc1\\pard\\fs" + c.tail);
    // The body reads back exactly, in the given font and size.
    const RtfDocument d = readRtf(rtf);
    EXPECT_EQ(d.plainText("\r\n"), c.body.empty() ? "" : c.body) << rtf;
    if (!d.paragraphs[0].runs.empty()) {
      EXPECT_EQ(d.paragraphs[0].runs[0].format.font, c.font);
      EXPECT_EQ(d.paragraphs[0].runs[0].format.halfPoints, c.points > 0 ? 2 * c.points : 24);
    }
  }
}

TEST(RtfText, AppendParagraphExactly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      // the template ending and the editor's ending give the documented result
      {"{\\rtf1 Satz.\\par}", "{\\rtf1 Satz.\\par Wort\\par}"},
      {"{\\rtf1 Satz.\\par }", "{\\rtf1 Satz.\\par Wort\\par}"},
      // the view's ending keeps its line ends
      {"{\\rtf1 Satz.\\par\r\n}\r\n", "{\\rtf1 Satz.\\par\r\nWort\\par}\r\n"},
      // an open last paragraph is closed first
      {"{\\rtf1 Satz.}", "{\\rtf1 Satz.\\par Wort\\par}"},
      // damaged texts: open groups closed, a cut-off escape dropped
      {"{\\rtf1 {\\b Satz.", "{\\rtf1 {\\b Satz.}\\par Wort\\par}"},
      {"{\\rtf1 Satz.\\", "{\\rtf1 Satz.\\par Wort\\par}"},
      {"{\\rtf1 Satz.\\'e", "{\\rtf1 Satz.\\par Wort\\par}"},
      {"{\\rtf1{\\fonttbl{\\f0 Ari", "{\\rtf1{\\fonttbl{\\f0 Ari}}Wort\\par}"},
      // the new paragraph is neither hidden nor swallowed as a fallback character
      {"{\\rtf1 A\\v}", "{\\rtf1 A\\v\\v0\\par Wort\\par}"},
      {"{\\rtf1 A\\u228}", "{\\rtf1 A\\u228{}\\par Wort\\par}"},
      {"{\\rtf1 A{\\pict\\bin99 xx", "{\\rtf1 A{\\pict}\\par Wort\\par}"},
      // not RTF: a new text in the given font
      {" ", kHead + "Arial;}}\\viewkind4\\uc1\\pard\\fs20Wort\\par}"},
      {"", kHead + "Arial;}}\\viewkind4\\uc1\\pard\\fs20Wort\\par}"},
      {"Alt", kHead + "Arial;}}\\viewkind4\\uc1\\pard\\fs20Alt\\par Wort\\par}"},
  };
  for (const auto& [before, after] : cases) {
    EXPECT_EQ(appendRtfParagraph(before, "Wort", "Arial", 10), after) << before;
    EXPECT_EQ(texts(after).back(), "Wort") << after;
  }
}

TEST(RtfText, AppendParagraphToEveryStoredText) {
  for (const auto& f : fixtures::storedTexts()) {
    SCOPED_TRACE(f.name);
    for (const std::string wording : {"Versetzt", "a\\b {c} \xC3\xA4\xE2\x82\xAC", "Zeile 1\nZeile 2"}) {
      const std::string result = appendRtfParagraph(f.rtf, wording, "Arial", 10);
      std::vector<std::string> expected = f.paragraphs;
      if (wording == "Zeile 1\nZeile 2") {
        expected.push_back("Zeile 1");
        expected.push_back("Zeile 2");
      } else {
        expected.push_back(wording);
      }
      EXPECT_EQ(texts(result), expected) << result;
      // Everything before the outer closing brace is kept byte for byte.
      RtfReadInfo info;
      readRtf(f.rtf, &info);
      EXPECT_EQ(result.substr(0, info.bodyEnd), f.rtf.substr(0, info.bodyEnd));
    }
  }
}

// The editor's save is shortened at its end by replacing k = 11 ... 3 times "\par" followed by
// " }" with "\par\par }"; that rule only works when the save ends in a run of "\par" and " }".
TEST(RtfText, EditorEndingMeetsTheShorteningRule) {
  auto shorten = [](std::string s) {
    for (int k = 11; k >= 3; --k) s = STRTRAN(s, REPLICATE("\\par", k) + " }", "\\par\\par }");
    return s;
  };
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {4, 1}, {11, 1}, {40, 1}};
  for (const auto& [emptyAtEnd, left] : cases) {
    RtfDocument d;
    d.paragraphs.resize(1 + emptyAtEnd);
    d.paragraphs[0].runs = {{CharFormat(), "Text"}};
    const std::string saved = shorten(writeRtf(d, RtfEnding::WordProcessor));
    EXPECT_EQ(texts(saved).size(), static_cast<size_t>(1 + left)) << emptyAtEnd << ": " << saved;
  }
}

// "Alle versetzt" as first written cut nine characters off the view's text; the view's ending is
// exactly those nine characters, so the old text stays whole.
TEST(RtfText, ViewEndingIsNineCharacters) {
  for (const auto& f : fixtures::storedTexts()) {
    const std::string value = writeRtf(readRtf(f.rtf), RtfEnding::RichEdit);
    ASSERT_EQ(value.substr(value.size() - 9), "\\par\r\n}\r\n");
    std::vector<std::string> expected = f.paragraphs;
    expected.push_back("Versetzt");
    EXPECT_EQ(texts(value.substr(0, value.size() - 9) + "\r\n\\par Versetzt\\par}"), expected) << f.name;
  }
}

TEST(RtfText, OneFontForTheWholeText) {
  for (const auto& f : fixtures::storedTexts()) {
    SCOPED_TRACE(f.name);
    const std::string rtf = withRtfFont(f.rtf, "Trebuchet MS", 10);
    const RtfDocument d = readRtf(rtf);
    std::vector<std::string> got;
    for (const Paragraph& p : d.paragraphs) {
      got.push_back(p.text());
      EXPECT_EQ(p.markFormat.font, "Trebuchet MS");
      EXPECT_EQ(p.markFormat.halfPoints, 20);
      for (const auto& r : p.runs) {
        EXPECT_EQ(r.format.font, "Trebuchet MS");
        EXPECT_EQ(r.format.halfPoints, 20);
      }
    }
    EXPECT_EQ(got, f.paragraphs);
  }
}

}  // namespace
}  // namespace mv::platform
