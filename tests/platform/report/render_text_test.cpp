// Text layout of the renderer: wrapping by measured width, lines placed by alignment and vertical
// position, a box that takes at least one line, and rich text handed out in pieces without loss.
#include <gtest/gtest.h>

#include "platform/report/render_text.h"

namespace mv::platform::report {
namespace {

const RecordedFont& font() {
  static const RecordedFont f = recordedFont("Arial", 10, false, false);
  return f;
}

TEST(RenderText, WrapsAtBlanksAndCutsWordsWiderThanTheLine) {
  const double w = textWidthMm("Zeugnis Zeugnis", font()) + 0.5;
  const struct {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Zeugnis Zeugnis Zeugnis", w, {"Zeugnis Zeugnis", "Zeugnis"}},
      {"Zeile eins\nZeile zwei", 200, {"Zeile eins", "Zeile zwei"}},
      {"a\r\nb\rc", 200, {"a", "b", "c"}},
      {"", 50, {""}},
  };
  for (const auto& c : cases) {
    const std::vector<LaidLine> lines = wrapText(QString::fromUtf8(c.text), font(), c.width);
    std::vector<std::string> got;
    for (const LaidLine& l : lines) got.push_back(l.text.toStdString());
    EXPECT_EQ(got, c.lines) << c.text;
    for (const LaidLine& l : lines) EXPECT_LE(textWidthMm(l.text, font()), c.width + 1e-6) << c.text;
  }
  // A word wider than the line is cut into pieces that fit, none lost.
  const double narrow = textWidthMm("Donau", font()) + 0.2;
  const std::vector<LaidLine> cut = wrapText("Donaudampfschifffahrt", font(), narrow);
  EXPECT_GE(cut.size(), 4u);
  QString joined;
  for (const LaidLine& l : cut) {
    EXPECT_LE(textWidthMm(l.text, font()), narrow);
    joined += l.text;
  }
  EXPECT_EQ(joined, "Donaudampfschifffahrt");
  EXPECT_TRUE(wrapText("a b", font(), 200).back().endsParagraph);
  EXPECT_EQ(wrapText("eins zwei drei", font(), 1, false).size(), 1u);  // no wrap: one line per paragraph
}

// A word wider than the line is cut after its longest prefix that still fits (at least one
// character), and the rest goes on in the next line. In a fixed-pitch face every character is as wide
// as any other, so "fits k characters" is a width of k characters plus a little.
TEST(RenderText, CutsAnOverLongWordAfterItsLongestFittingPrefix) {
  static const RecordedFont mono = recordedFont("Courier New", 10, false, false);
  const double one = textWidthMm("x", mono);
  const auto chars = [&](int k) { return one * k + one / 4; };
  const struct {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"abcdefghij", chars(3), {"abc", "def", "ghi", "j"}},
      {"abcdefghij", chars(5), {"abcde", "fghij"}},
      {"abcdefghij", chars(9), {"abcdefghi", "j"}},
      {"abcdefghij", chars(10), {"abcdefghij"}},
      {"ab abcdefghij", chars(4), {"ab", "abcd", "efgh", "ij"}},
      {"abcdef ghi", chars(3), {"abc", "def", "ghi"}},
      {"abcdefgh  x", chars(3), {"abc", "def", "gh ", "x"}},
      {"abc", one / 2, {"a", "b", "c"}},  // not even one character fits: one per line
      {"abcdefg\nxy", chars(2), {"ab", "cd", "ef", "g", "xy"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const LaidLine& l : wrapText(QString::fromUtf8(c.text), mono, c.width)) got.push_back(l.text.toStdString());
    EXPECT_EQ(got, c.lines) << c.text << " in " << c.width << " mm";
  }

  // A 1,500-character word in lines of 50 characters: 30 lines of 50.
  const std::vector<LaidLine> long1500 = wrapText(QString(1500, QLatin1Char('x')), mono, chars(50));
  ASSERT_EQ(long1500.size(), 30u);
  for (const LaidLine& l : long1500) EXPECT_EQ(l.text.size(), 50);
  // 1,501 characters: the last line holds the one left over, and only it ends the paragraph.
  const std::vector<LaidLine> long1501 = wrapText(QString(1501, QLatin1Char('x')), mono, chars(50));
  ASSERT_EQ(long1501.size(), 31u);
  EXPECT_EQ(long1501.back().text, "x");
  EXPECT_TRUE(long1501.back().endsParagraph);
  EXPECT_FALSE(long1501.front().endsParagraph);

  // In a proportional face: eight narrow i take the width of two W, as in the face's design.
  const double twoW = textWidthMm("WW", font()) + 0.01;
  std::vector<std::string> got;
  for (const LaidLine& l : wrapText("iiiiiiiiiiWWWW", font(), twoW)) got.push_back(l.text.toStdString());
  EXPECT_EQ(got, (std::vector<std::string>{"iiiiiiii", "iiW", "WW", "W"}));
  got.clear();
  for (const LaidLine& l : wrapText("AVAVAVAV", font(), textWidthMm("AVA", font()) + 0.01)) got.push_back(l.text.toStdString());
  EXPECT_EQ(got, (std::vector<std::string>{"AVA", "VAV", "AV"}));
}

TEST(RenderText, LinesArePlacedByAlignment) {
  const QRectF box(20, 30, 100, 50);
  const double lh = lineHeightMm(font());
  const std::vector<LaidLine> lines = wrapText("eins zwei drei vier", font(), 100);
  const struct {
    int align, valign;
    double left, top;  // of the first item
  } cases[] = {
      {0, 0, 20, 30},
      {1, 0, 20, 30},  // centred and right: the box spans the line, the replay aligns within it
      {2, 0, 20, 30},
      {0, 1, 20, 30 + (50 - lh) / 2},
      {0, 2, 20, 80 - lh},
  };
  for (const auto& c : cases) {
    PageRecording out;
    TextStyle style;
    style.font = font();
    style.align = c.align;
    style.valign = c.valign;
    EXPECT_EQ(layLines(out, box, lines, style), 1u);
    ASSERT_EQ(out.page(0).items.size(), 1u);
    const RecordedItem& item = out.page(0).items[0];
    EXPECT_EQ(item.align, c.align);
    EXPECT_NEAR(item.box.left(), c.left, 1e-6);
    EXPECT_NEAR(item.box.top(), c.top, 1e-6);
  }
  // Justified: each word its own item, the line filled from edge to edge; the paragraph's last line
  // stays left-aligned.
  const std::vector<LaidLine> two = wrapText("eins zwei drei vier fünf sechs sieben", font(), 40);
  ASSERT_GE(two.size(), 2u);
  PageRecording out;
  TextStyle style;
  style.font = font();
  style.align = 3;
  layLines(out, QRectF(0, 0, 40, 100), two, style);
  const auto& items = out.page(0).items;
  ASSERT_GT(items.size(), two.size());
  const QString firstLineLast = two[0].text.split(' ').last();
  for (const RecordedItem& i : items) {
    if (i.text == firstLineLast && i.box.top() == 0) {
      EXPECT_NEAR(i.box.right(), 40, 0.01);
    }
  }
  EXPECT_EQ(items.back().text, two.back().text);  // last line in one piece
}

TEST(RenderText, ABoxAlwaysTakesOneLineAndClipsTheRest) {
  const std::vector<LaidLine> lines = wrapText("a\nb\nc\nd", font(), 50);
  TextStyle style;
  style.font = font();
  const double lh = lineHeightMm(font());
  const struct {
    double height;
    size_t laid;
  } cases[] = {{0, 1}, {lh * 0.5, 1}, {lh * 2, 2}, {lh * 2.9, 2}, {lh * 10, 4}};
  for (const auto& c : cases) {
    PageRecording out;
    EXPECT_EQ(layLines(out, QRectF(0, 0, 50, c.height), lines, style), c.laid) << c.height;
  }
}

TEST(RenderText, RichTextIsHandedOutInPiecesWithoutLoss) {
  QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  for (int i = 0; i < 200; ++i) rtf += QString("W%1 ").arg(1000 + i);
  rtf += "{\\i kursiv} {\\b fett}\\par}";
  RichTextFlow flow(rtf, 60, font());
  EXPECT_GT(flow.heightMm(), 40);
  PageRecording out;
  int pieces = 0;
  bool more = true;
  while (more && pieces < 100) {
    out.newPage(QSizeF(210, 297));
    more = flow.layNext(out, QRectF(10, 20, 60, 20));
    ++pieces;
  }
  EXPECT_TRUE(flow.done());
  EXPECT_GT(pieces, 2);
  QStringList words;
  bool italic = false, bold = false;
  for (int p = 0; p < out.pageCount(); ++p) {
    for (const RecordedItem& item : out.page(p).items) {
      EXPECT_GE(item.box.top(), 20 - 1e-6);
      EXPECT_LE(item.box.bottom(), 40 + 1e-6);
      EXPECT_GE(item.box.left(), 10 - 1e-6);
      words += item.text.split(' ', Qt::SkipEmptyParts);
      italic = italic || (item.text.contains("kursiv") && item.font.italic);
      bold = bold || (item.text.contains("fett") && item.font.bold);
    }
  }
  ASSERT_EQ(words.size(), 202);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(words[i], QString("W%1").arg(1000 + i));
  EXPECT_TRUE(italic);
  EXPECT_TRUE(bold);
  // A box lower than one line still takes a line per piece, so the text always comes to an end.
  RichTextFlow tiny("ein zwei drei", 200, font());
  PageRecording small;
  EXPECT_FALSE(tiny.layNext(small, QRectF(0, 0, 200, 0.1)));
}

}  // namespace
}  // namespace mv::platform::report
