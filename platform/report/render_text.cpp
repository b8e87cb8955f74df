// Text layout: wrapping by measured width, placing lines with alignment, and rich text through
// QTextDocument laid out at 1/720 inch per unit (the replay scale), split into lines and fragments.
#include "platform/report/render_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/gui/drawing.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/text_document.h"

namespace mv::platform::report {

namespace {

// The rich-text reader lays out at 96 dots per inch; zoom 7.5 makes one of its pixels 1/720 inch.
constexpr double kRichZoom = 7.5;
constexpr double kRichDpi = 96;

// The metrics of a recorded font, with the widths of the whole texts measured in it. A run measures
// the same few fonts thousands of times (every word tried on a line, every line height) and the same
// texts on every card (captions, subjects, grade words), so each thread keeps the fonts it measured
// last instead of making the font anew each time; Qt renews a font's engines itself when the
// installed fonts change.
struct Measured {
  RecordedFont font;
  QFontMetricsF metrics;
  QHash<QString, double> widths;  // a text -> its advance

  double width(const QString& text) {
    auto known = widths.constFind(text);
    if (known != widths.constEnd()) return known.value();
    if (widths.size() >= 4096) widths.clear();
    return widths.insert(text, metrics.horizontalAdvance(text)).value();
  }
};

Measured& measuredOf(const RecordedFont& font) {
  thread_local std::vector<std::unique_ptr<Measured>> measured;
  for (const std::unique_ptr<Measured>& m : measured) {
    if (m->font == font) return *m;
  }
  if (measured.size() >= 32) measured.erase(measured.begin());
  measured.push_back(std::make_unique<Measured>(Measured{font, QFontMetricsF(replayFont(font)), {}}));
  return *measured.back();
}

QFontMetricsF metricsOf(const RecordedFont& font) { return measuredOf(font).metrics; }

// Cuts a line wider than width into lines that fit: each takes the longest prefix that fits, at least
// one character. A prefix is never narrower than a shorter one, so the cut is found by doubling a
// prefix until it no longer fits and then halving the gap: a few measurements of prefixes about a
// line long per line, whatever the length of the word.
void cutWord(QString& line, std::vector<LaidLine>& out, const QFontMetricsF& m, double width) {
  const auto fits = [&](qsizetype n) { return m.horizontalAdvance(line.left(n)) <= width; };
  while (line.size() > 1) {
    const qsizetype size = line.size();
    qsizetype good = 1, bad = 2;  // good: the cut if nothing longer fits; bad: a prefix too wide
    while (bad < size && fits(bad)) {
      good = bad;
      bad *= 2;
    }
    if (bad >= size) {
      if (m.horizontalAdvance(line) <= width) return;
      bad = size;
    }
    while (bad - good > 1) {
      const qsizetype mid = good + (bad - good) / 2;
      (fits(mid) ? good : bad) = mid;
    }
    out.push_back({line.left(good), false});
    line = line.mid(good);
  }
}

}  // namespace

RecordedFont recordedFont(const QString& face, double points, bool bold, bool italic, QHash<QString, QString>* faces) {
  const auto map = [&] { return gui::mapFontFace(face.trimmed().isEmpty() ? QStringLiteral("Trebuchet MS") : face.trimmed()); };
  RecordedFont f;
  if (faces) {
    auto known = faces->constFind(face);
    if (known == faces->constEnd()) known = faces->insert(face, map());
    f.family = known.value();
  } else {
    f.family = map();
  }
  f.points = std::clamp(points, 1.0, 200.0);
  f.bold = bold;
  f.italic = italic;
  return f;
}

double textWidthMm(const QString& text, const RecordedFont& font) {
  return measuredOf(font).width(text) * kMmPerReplayUnit;
}

double lineHeightMm(const RecordedFont& font, double spacing) {
  return metricsOf(font).lineSpacing() * kMmPerReplayUnit * spacing;
}

std::vector<LaidLine> wrapText(const QString& text, const RecordedFont& font, double widthMm, bool wrap) {
  Measured& measured = measuredOf(font);
  const QFontMetricsF& m = measured.metrics;
  const double width = std::max(widthMm, 0.1) / kMmPerReplayUnit;
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  normal.replace(QLatin1Char('\t'), QLatin1Char(' '));
  std::vector<LaidLine> out;
  for (const QString& para : normal.split(QLatin1Char('\n'))) {
    if (!wrap) {
      out.push_back({para, true});
      continue;
    }
    // A paragraph that fits as a whole is its own line: no prefix of it is wider, so trying it word
    // by word would end the same way. Most texts of a form are such short paragraphs.
    if (measured.width(para) <= width) {
      out.push_back({para, true});
      continue;
    }
    QString line;
    for (const QString& word : para.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
      const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (line.isEmpty() || m.horizontalAdvance(tried) <= width) {
        line = tried;
      } else {
        out.push_back({line, false});
        line = word;
      }
      cutWord(line, out, m, width);
    }
    out.push_back({line, true});
  }
  return out;
}

size_t layLines(PageRecording& out, const QRectF& box, const std::vector<LaidLine>& lines, const TextStyle& style) {
  if (lines.empty()) return 0;
  const double lh = lineHeightMm(style.font, style.spacing);
  const size_t fit = std::clamp<size_t>(static_cast<size_t>(std::floor(box.height() / lh + 1e-6)), 1, lines.size());
  const double used = lh * static_cast<double>(fit);
  double y = box.top();
  if (style.valign == 1) y += std::max(0.0, (box.height() - used) / 2);
  if (style.valign == 2) y += std::max(0.0, box.height() - used);
  const double textH = lineHeightMm(style.font);
  for (size_t i = 0; i < fit; ++i, y += lh) {
    const LaidLine& line = lines[i];
    const QString trimmed = style.align == 0 ? line.text : line.text.trimmed();
    if (trimmed.isEmpty()) continue;
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (style.align == 3 && !line.endsParagraph && words.size() > 1) {
      double wordsW = 0;
      for (const QString& w : words) wordsW += textWidthMm(w, style.font);
      const double gap = (box.width() - wordsW) / static_cast<double>(words.size() - 1);
      double x = box.left();
      for (const QString& w : words) {
        const double ww = textWidthMm(w, style.font);
        out.addText(QRectF(x, y, ww, textH), w, style.font, 0, style.color);
        x += ww + gap;
      }
      continue;
    }
    out.addText(QRectF(box.left(), y, box.width(), textH), trimmed, style.font, style.align == 3 ? 0 : style.align,
                style.color);
  }
  return fit;
}

RichTextFlow::RichTextFlow(const QString& rtf, double widthMm, const RecordedFont& base, double zoom) {
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(static_cast<int>(std::lround(kRichDpi / 0.0254)));
  device.setDotsPerMeterY(static_cast<int>(std::lround(kRichDpi / 0.0254)));
  // The layout is made on the empty document with its device and width, and the text goes in as one
  // edit: the layout lays it out once, when the edit ends, not after every piece the reader inserts
  // (nor once for a default width and again for the box's).
  QTextDocument doc;
  doc.setDocumentMargin(0);
  QFont baseFont(base.family);
  baseFont.setPointSizeF(base.points * kRichZoom * zoom);
  baseFont.setBold(base.bold);
  baseFont.setItalic(base.italic);
  doc.setDefaultFont(baseFont);
  doc.documentLayout()->setPaintDevice(&device);
  doc.setTextWidth(std::max(widthMm, 1.0) / kMmPerReplayUnit);
  const std::string bytes = rtf.toStdString();
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  if (isRtfText(bytes)) {
    loadRtf(doc, bytes, kRichZoom * zoom);
  } else {
    doc.setPlainText(rtf);
  }
  edit.endEditBlock();

  const double pointScale = 1.0 / (kRichZoom * zoom);
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (!layout) continue;
    const QPointF origin = doc.documentLayout()->blockBoundingRect(block).topLeft();
    const QString blockText = block.text();
    const bool justified = (block.blockFormat().alignment() & Qt::AlignJustify) != 0;
    for (int li = 0; li < layout->lineCount(); ++li) {
      const QTextLine tl = layout->lineAt(li);
      Line line;
      line.topMm = (origin.y() + tl.y()) * kMmPerReplayUnit;
      line.heightMm = tl.height() * kMmPerReplayUnit;
      const int lineStart = tl.textStart(), lineEnd = tl.textStart() + tl.textLength();
      const double baseline = tl.y() + tl.ascent();
      for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid()) continue;
        const int fs = frag.position() - block.position(), fe = fs + frag.length();
        const int s = std::max(fs, lineStart), e = std::min(fe, lineEnd);
        if (s >= e) continue;
        const QTextCharFormat cf = frag.charFormat();
        const QFont qf = cf.font();
        const double pts = (cf.fontPointSize() > 0 ? cf.fontPointSize() : qf.pointSizeF()) * pointScale;
        const RecordedFont rf = recordedFont(qf.family(), pts > 0 ? pts : base.points, qf.bold(), qf.italic());
        const QColor color = cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black);
        const double ascent = metricsOf(rf).ascent();
        // Runs between tabs, line separators and, in justified text, blanks are placed one by one at
        // the positions the layout gave them.
        int runStart = s;
        for (int i = s; i <= e; ++i) {
          const bool cut = i == e || blockText[i] == QLatin1Char('\t') || blockText[i] == QChar::LineSeparator ||
                           blockText[i] == QChar::ParagraphSeparator || (justified && blockText[i] == QLatin1Char(' '));
          if (!cut) continue;
          if (i > runStart) {
            const QString run = blockText.mid(runStart, i - runStart);
            const double x0 = tl.cursorToX(runStart), x1 = tl.cursorToX(i);
            RecordedItem item;
            item.kind = RecordedItem::Kind::Text;
            item.text = run;
            item.font = rf;
            item.color = color;
            item.box = QRectF((origin.x() + x0) * kMmPerReplayUnit, line.topMm + (baseline - tl.y() - ascent) * kMmPerReplayUnit,
                              std::max(0.1, (x1 - x0) * kMmPerReplayUnit), line.heightMm);
            line.items.push_back(std::move(item));
          }
          runStart = i + 1;
        }
      }
      lines_.push_back(std::move(line));
    }
  }
}

RichTextFlow::~RichTextFlow() = default;

double RichTextFlow::heightMm() const {
  if (lines_.empty()) return 0;
  return lines_.back().topMm + lines_.back().heightMm;
}

bool RichTextFlow::layNext(PageRecording& out, const QRectF& box) {
  if (done()) return false;
  const double start = lines_[next_].topMm;
  size_t i = next_;
  for (; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (i > next_ && line.topMm + line.heightMm - start > box.height() + 1e-6) break;
    for (const RecordedItem& item : line.items) {
      QRectF b = item.box;
      b.translate(box.left(), box.top() - start);
      out.addText(b, item.text, item.font, 0, item.color);
    }
  }
  next_ = i;
  return !done();
}

}  // namespace mv::platform::report
