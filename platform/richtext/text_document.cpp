// RtfDocument <-> QTextDocument. Every format property is set explicitly on the Qt side, so what a
// run looks like never depends on the widget's default font.
#include "platform/richtext/text_document.h"

#include <cmath>

#include <QTextBlock>
#include <QTextCursor>

#include "platform/richtext/rtf_reader.h"

namespace mv::platform {

namespace {

constexpr double kTwipsPerPixel = 15.0;
// The document language travels with the QTextDocument as a dynamic property.
constexpr const char* kLanguageProperty = "mvRtfDefaultLanguage";

double toPx(int twips, double zoom) { return twips / kTwipsPerPixel * zoom; }
int toTwips(double px, double zoom) { return static_cast<int>(std::lround(px / zoom * kTwipsPerPixel)); }

QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

QTextCharFormat toQtCharFormat(const CharFormat& f, double zoom) {
  QTextCharFormat q;
  if (!f.font.empty()) q.setFontFamilies({fromUtf8(f.font)});
  q.setFontPointSize(f.halfPoints / 2.0 * zoom);
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontUnderline(f.underline);
  q.setFontStrikeOut(f.strike);
  if (f.color) q.setForeground(QColor(f.color->red, f.color->green, f.color->blue));
  return q;
}

CharFormat fromQtCharFormat(const QTextCharFormat& q, double zoom) {
  CharFormat f;
  const QStringList families = q.fontFamilies().toStringList();
  if (!families.isEmpty()) f.font = families.first().toStdString();
  if (q.hasProperty(QTextFormat::FontPointSize) && q.fontPointSize() > 0)
    f.halfPoints = static_cast<int>(std::lround(q.fontPointSize() * 2.0 / zoom));
  f.bold = q.fontWeight() >= QFont::DemiBold;
  f.italic = q.fontItalic();
  f.underline = q.fontUnderline() ||
                (q.underlineStyle() != QTextCharFormat::NoUnderline &&
                 q.underlineStyle() != QTextCharFormat::SpellCheckUnderline);
  f.strike = q.fontStrikeOut();
  if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush) {
    const QColor c = q.foreground().color();
    f.color = RtfColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                       static_cast<uint8_t>(c.blue())};
  }
  return f;
}

QTextBlockFormat toQtBlockFormat(const ParaFormat& p, double zoom) {
  QTextBlockFormat q;
  switch (p.alignment) {
    case Alignment::Left: q.setAlignment(Qt::AlignLeft); break;
    case Alignment::Center: q.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Right: q.setAlignment(Qt::AlignRight); break;
    case Alignment::Justify: q.setAlignment(Qt::AlignJustify); break;
  }
  q.setLeftMargin(toPx(p.leftIndent, zoom));
  q.setRightMargin(toPx(p.rightIndent, zoom));
  q.setTextIndent(toPx(p.firstIndent, zoom));
  q.setTopMargin(toPx(p.spaceBefore, zoom));
  q.setBottomMargin(toPx(p.spaceAfter, zoom));
  if (p.lineSpacing != 0 && p.lineMultiple)
    q.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
  else if (p.lineSpacing > 0)
    q.setLineHeight(toPx(p.lineSpacing, zoom), QTextBlockFormat::MinimumHeight);
  else if (p.lineSpacing < 0)
    q.setLineHeight(toPx(-p.lineSpacing, zoom), QTextBlockFormat::FixedHeight);
  QList<QTextOption::Tab> tabs;
  for (const TabStop& t : p.tabs) {
    QTextOption::Tab tab;
    tab.position = toPx(t.position, zoom);
    switch (t.kind) {
      case TabKind::Left: tab.type = QTextOption::LeftTab; break;
      case TabKind::Center: tab.type = QTextOption::CenterTab; break;
      case TabKind::Right: tab.type = QTextOption::RightTab; break;
      case TabKind::Decimal: tab.type = QTextOption::DelimiterTab; tab.delimiter = QChar(','); break;
    }
    tabs.append(tab);
  }
  q.setTabPositions(tabs);
  return q;
}

ParaFormat fromQtBlockFormat(const QTextBlockFormat& q, double zoom) {
  ParaFormat p;
  const Qt::Alignment a = q.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) p.alignment = Alignment::Center;
  else if (a & Qt::AlignJustify) p.alignment = Alignment::Justify;
  else if (a & (Qt::AlignRight | Qt::AlignTrailing)) p.alignment = Alignment::Right;
  p.leftIndent = toTwips(q.leftMargin(), zoom);
  p.rightIndent = toTwips(q.rightMargin(), zoom);
  p.firstIndent = toTwips(q.textIndent(), zoom);
  p.spaceBefore = toTwips(q.topMargin(), zoom);
  p.spaceAfter = toTwips(q.bottomMargin(), zoom);
  switch (q.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
      p.lineSpacing = static_cast<int>(std::lround(q.lineHeight() * 240.0 / 100.0));
      p.lineMultiple = true;
      break;
    case QTextBlockFormat::MinimumHeight: p.lineSpacing = toTwips(q.lineHeight(), zoom); break;
    case QTextBlockFormat::FixedHeight: p.lineSpacing = -toTwips(q.lineHeight(), zoom); break;
    default: break;
  }
  for (const QTextOption::Tab& t : q.tabPositions()) {
    TabStop s;
    s.position = toTwips(t.position, zoom);
    switch (t.type) {
      case QTextOption::CenterTab: s.kind = TabKind::Center; break;
      case QTextOption::RightTab: s.kind = TabKind::Right; break;
      case QTextOption::DelimiterTab: s.kind = TabKind::Decimal; break;
      default: break;
    }
    p.tabs.push_back(s);
  }
  return p;
}

void toTextDocument(const RtfDocument& doc, QTextDocument& target, double zoom) {
  target.clear();
  target.setUndoRedoEnabled(false);
  QTextCursor cur(&target);
  bool first = true;
  for (const Paragraph& p : doc.paragraphs) {
    const QTextBlockFormat block = toQtBlockFormat(p.format, zoom);
    const QTextCharFormat mark = toQtCharFormat(p.markFormat, zoom);
    if (first) {
      cur.setBlockFormat(block);
      cur.setBlockCharFormat(mark);
    } else {
      cur.insertBlock(block, mark);
    }
    first = false;
    for (const Run& r : p.runs) cur.insertText(fromUtf8(r.text), toQtCharFormat(r.format, zoom));
  }
  target.setUndoRedoEnabled(true);
  target.setModified(false);
  target.setProperty(kLanguageProperty, doc.defaultLanguage);
}

RtfDocument fromTextDocument(const QTextDocument& source, double zoom, int from, int to) {
  RtfDocument doc;
  const QVariant language = source.property(kLanguageProperty);
  if (language.isValid()) doc.defaultLanguage = language.toInt();
  if (to < 0) to = INT32_MAX;
  for (QTextBlock b = source.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    Paragraph p;
    p.format = fromQtBlockFormat(b.blockFormat(), zoom);
    p.markFormat = fromQtCharFormat(b.charFormat(), zoom);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const int start = std::max(frag.position(), from);
      const int end = std::min(frag.position() + frag.length(), to);
      if (end <= start) continue;
      QString text = frag.text().mid(start - frag.position(), end - start);
      text.remove(QChar::ObjectReplacementCharacter);
      Run r;
      r.format = fromQtCharFormat(frag.charFormat(), zoom);
      r.text = text.toStdString();
      p.runs.push_back(std::move(r));
    }
    doc.paragraphs.push_back(std::move(p));
  }
  doc.normalize();
  return doc;
}

void loadRtf(QTextDocument& target, std::string_view rtf, double zoom) {
  toTextDocument(readRtf(rtf), target, zoom);
}

std::string saveRtf(const QTextDocument& source, RtfEnding ending, double zoom) {
  return writeRtf(fromTextDocument(source, zoom), ending);
}

}  // namespace mv::platform
