// RichTextArea: RTF in and out through the neutral document, host-text calls for the spell
// checker, marks as extra selections (double underline painted over the text, since Qt has no
// such underline style).
#include "platform/richtext/rich_text_area.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/text_document.h"

namespace mv::platform {

namespace {

const QColor kMarkColor(200, 0, 0);

std::vector<std::string> splitLines(std::string_view s) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += s[i];
    }
  }
  return lines;
}

}  // namespace

RichTextArea::RichTextArea(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  handle_ = HostTextRegistry::add(this);
  loadRtf("");
}

RichTextArea::~RichTextArea() { HostTextRegistry::remove(handle_); }

void RichTextArea::loadRtf(std::string_view rtf) {
  marks_.clear();
  toTextDocument(readRtf(rtf), *document(), zoom_);
  applyTextOptions();
  refreshMarks();
  moveCursor(QTextCursor::Start);
}

RtfDocument RichTextArea::model() const { return fromTextDocument(*document(), zoom_); }

std::string RichTextArea::saveRtf(RtfEnding ending, bool selectionOnly) const {
  if (!selectionOnly) return writeRtf(model(), ending);
  const QTextCursor c = textCursor();
  return writeRtf(fromTextDocument(*document(), zoom_, c.selectionStart(), c.selectionEnd()), ending);
}

std::string RichTextArea::plainText() const { return model().plainText("\r\n"); }

void RichTextArea::insertPlainText(std::string_view utf8) {
  QTextCursor c = textCursor();
  const QTextCharFormat format = c.charFormat();
  c.beginEditBlock();
  c.removeSelectedText();
  bool first = true;
  for (const std::string& line : splitLines(utf8)) {
    if (!first) c.insertBlock();
    first = false;
    c.insertText(QString::fromStdString(line), format);
  }
  c.endEditBlock();
  setTextCursor(c);
}

void RichTextArea::insertRtf(std::string_view rtf) {
  const RtfDocument doc = readRtf(rtf);
  QTextCursor c = textCursor();
  c.beginEditBlock();
  c.removeSelectedText();
  bool first = true;
  for (const Paragraph& p : doc.paragraphs) {
    if (!first) c.insertBlock(toQtBlockFormat(p.format, zoom_), toQtCharFormat(p.markFormat, zoom_));
    first = false;
    for (const Run& r : p.runs) c.insertText(QString::fromStdString(r.text), toQtCharFormat(r.format, zoom_));
  }
  c.endEditBlock();
  setTextCursor(c);
}

void RichTextArea::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) insertPlainText(source->text().toStdString());
}

CharFormat RichTextArea::currentFormat() const { return fromQtCharFormat(currentCharFormat(), zoom_); }

void RichTextArea::changeCharFormat(const std::function<void(CharFormat&)>& change) {
  QTextCursor c = textCursor();
  if (!c.hasSelection()) {
    CharFormat f = currentFormat();
    change(f);
    setCurrentCharFormat(toQtCharFormat(f, zoom_));
    return;
  }
  const int s = c.selectionStart(), e = c.selectionEnd();
  QTextCursor w(document());
  w.beginEditBlock();
  for (QTextBlock b = document()->findBlock(s); b.isValid() && b.position() < e; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const int from = std::max(s, frag.position()), to = std::min(e, frag.position() + frag.length());
      if (from >= to) continue;
      CharFormat f = fromQtCharFormat(frag.charFormat(), zoom_);
      change(f);
      w.setPosition(from);
      w.setPosition(to, QTextCursor::KeepAnchor);
      w.setCharFormat(toQtCharFormat(f, zoom_));
    }
  }
  w.endEditBlock();
  emit currentCharFormatChanged(currentCharFormat());
}

ParaFormat RichTextArea::currentParagraphFormat() const {
  return fromQtBlockFormat(textCursor().blockFormat(), zoom_);
}

void RichTextArea::changeParagraphs(const std::function<void(ParaFormat&)>& change) {
  const QTextCursor c = textCursor();
  const QTextBlock last = document()->findBlock(c.selectionEnd());
  QTextCursor w(document());
  w.beginEditBlock();
  for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
    ParaFormat p = fromQtBlockFormat(b.blockFormat(), zoom_);
    change(p);
    w.setPosition(b.position());
    w.setBlockFormat(toQtBlockFormat(p, zoom_));
    if (b == last) break;
  }
  w.endEditBlock();
  emit cursorPositionChanged();
}

void RichTextArea::applyFont(std::string_view font, int points) {
  RtfDocument doc = model();
  auto apply = [&](CharFormat& f) {
    f.font = std::string(font);
    f.halfPoints = std::max(points, 0) * 2;
  };
  for (Paragraph& p : doc.paragraphs) {
    apply(p.markFormat);
    for (Run& r : p.runs) apply(r.format);
  }
  doc.normalize();
  reload(doc, zoom_);
}

void RichTextArea::reload(const RtfDocument& doc, double zoom) {
  const QTextCursor c = textCursor();
  const int anchor = c.anchor(), position = c.position();
  struct Saved { int start, end; MarkLayer layer; QColor color; };
  std::vector<Saved> saved;
  for (const Mark& m : marks_) saved.push_back({m.range.selectionStart(), m.range.selectionEnd(), m.layer, m.color});
  zoom_ = zoom;
  toTextDocument(doc, *document(), zoom_);
  applyTextOptions();
  marks_.clear();
  const int length = textLength();
  for (const Saved& s : saved) {
    QTextCursor r(document());
    r.setPosition(std::min(s.start, length));
    r.setPosition(std::min(s.end, length), QTextCursor::KeepAnchor);
    marks_.push_back({r, s.layer, s.color});
  }
  QTextCursor n(document());
  n.setPosition(std::min(anchor, length));
  n.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
  setTextCursor(n);
  refreshMarks();
}

void RichTextArea::setZoom(double zoom) {
  zoom = std::clamp(zoom, 0.1, 8.0);
  if (zoom == zoom_) return;
  reload(model(), zoom);
}

void RichTextArea::setShowControlCharacters(bool on) {
  controlChars_ = on;
  applyTextOptions();
}

void RichTextArea::applyTextOptions() {
  QTextOption o = document()->defaultTextOption();
  const auto flags = QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
  o.setFlags(controlChars_ ? (o.flags() | flags) : (o.flags() & ~flags));
  document()->setDefaultTextOption(o);
}

QString RichTextArea::hostText() const {
  QString out;
  out.reserve(textLength());
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    if (b != document()->begin()) out += QLatin1Char('\n');
    QString t = b.text();
    t.replace(QChar::LineSeparator, QLatin1Char('\v'));
    out += t;
  }
  return out;
}

int RichTextArea::textLength() const { return std::max(0, document()->characterCount() - 1); }

std::pair<int, int> RichTextArea::selection() const {
  const QTextCursor c = textCursor();
  return {c.selectionStart(), c.selectionEnd()};
}

void RichTextArea::setSelection(int start, int end) {
  const int length = textLength();
  if (end < 0) end = length;
  QTextCursor c(document());
  c.setPosition(std::clamp(start, 0, length));
  c.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void RichTextArea::mark(MarkLayer layer, std::optional<QColor> color) {
  const auto [a, b] = selection();
  if (a == b) return;
  std::vector<Mark> kept;
  auto piece = [&](const Mark& m, int s, int e) {
    QTextCursor r(document());
    r.setPosition(s);
    r.setPosition(e, QTextCursor::KeepAnchor);
    kept.push_back({r, m.layer, m.color});
  };
  for (const Mark& m : marks_) {
    const int s = m.range.selectionStart(), e = m.range.selectionEnd();
    if (m.layer != layer || e <= a || s >= b) {
      kept.push_back(m);
      continue;
    }
    if (s < a) piece(m, s, a);
    if (e > b) piece(m, b, e);
  }
  if (color) {
    QTextCursor r(document());
    r.setPosition(a);
    r.setPosition(b, QTextCursor::KeepAnchor);
    kept.push_back({r, layer, *color});
  }
  marks_ = std::move(kept);
  refreshMarks();
}

void RichTextArea::setMark(MarkKind kind, bool on) {
  mark(kind == MarkKind::WavyUnderline ? MarkLayer::Wavy : MarkLayer::Double,
       on ? std::optional<QColor>(kMarkColor) : std::nullopt);
}

void RichTextArea::setMarkTextColor(std::optional<uint32_t> ole) {
  mark(MarkLayer::TextColor, ole ? std::optional<QColor>(colorFromOle(*ole)) : std::nullopt);
}

void RichTextArea::setMarkBackColor(std::optional<uint32_t> ole) {
  mark(MarkLayer::BackColor, ole ? std::optional<QColor>(colorFromOle(*ole)) : std::nullopt);
}

void RichTextArea::clearMarks() {
  marks_.clear();
  refreshMarks();
}

std::vector<std::pair<int, int>> RichTextArea::markedRanges(MarkLayer layer) const {
  std::vector<std::pair<int, int>> out;
  for (const Mark& m : marks_) {
    const int s = m.range.selectionStart(), e = m.range.selectionEnd();
    if (m.layer == layer && s < e) out.emplace_back(s, e);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void RichTextArea::refreshMarks() {
  QList<QTextEdit::ExtraSelection> list;
  for (const Mark& m : marks_) {
    QTextEdit::ExtraSelection sel;
    sel.cursor = m.range;
    switch (m.layer) {
      case MarkLayer::Wavy:
        sel.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        sel.format.setUnderlineColor(m.color);
        break;
      case MarkLayer::Double: continue;  // painted in paintEvent
      case MarkLayer::TextColor: sel.format.setForeground(m.color); break;
      case MarkLayer::BackColor: sel.format.setBackground(m.color); break;
    }
    list.append(sel);
  }
  setExtraSelections(list);
  viewport()->update();
}

void RichTextArea::setRedraw(bool on) {
  viewport()->setUpdatesEnabled(on);
  if (on) viewport()->repaint();
}

int RichTextArea::charFromPos(QPoint pixel) const { return cursorForPosition(pixel).position(); }

void RichTextArea::keyPressEvent(QKeyEvent* e) {
  emit keyDown(e->key(), static_cast<int>(e->modifiers()));
  QTextEdit::keyPressEvent(e);
}

void RichTextArea::keyReleaseEvent(QKeyEvent* e) {
  emit keyUp(e->key(), static_cast<int>(e->modifiers()));
  QTextEdit::keyReleaseEvent(e);
}

void RichTextArea::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  emit mouseUp(static_cast<int>(e->button()), e->position().toPoint());
}

void RichTextArea::paintEvent(QPaintEvent* e) {
  QTextEdit::paintEvent(e);
  QPainter painter(viewport());
  const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  for (const Mark& m : marks_) {
    if (m.layer != MarkLayer::Double) continue;
    painter.setPen(m.color);
    const int s = m.range.selectionStart(), e2 = m.range.selectionEnd();
    for (QTextBlock b = document()->findBlock(s); b.isValid() && b.position() < e2; b = b.next()) {
      const QTextLayout* tl = b.layout();
      if (!tl) continue;
      const QPointF origin = layout->blockBoundingRect(b).topLeft() - scroll;
      for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine line = tl->lineAt(i);
        const int ls = b.position() + line.textStart();
        const int from = std::max(s, ls), to = std::min(e2, ls + line.textLength());
        if (from >= to) continue;
        const qreal x1 = origin.x() + line.cursorToX(from - b.position());
        const qreal x2 = origin.x() + line.cursorToX(to - b.position());
        const qreal y = origin.y() + line.y() + line.ascent() + 2;
        painter.drawLine(QPointF(x1, y), QPointF(x2, y));
        painter.drawLine(QPointF(x1, y + 2), QPointF(x2, y + 2));
      }
    }
  }
}

}  // namespace mv::platform
