// The plain renderer: lines of "Name: value" measured in the replay font, page breaks by height.
#include "platform/report/run_renderer.h"

#include <QFontMetricsF>
#include <algorithm>

#include "platform/report/render_text.h"
#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {

const RecordedFont& listFont() {
  static const RecordedFont font{QStringLiteral("Arial"), 10, false, false};
  return font;
}

const QFontMetricsF& metrics() {
  static const QFontMetricsF m(replayFont(listFont()));
  return m;
}

QString fieldText(const Declared& d) { return d.name + QStringLiteral(": ") + displayText(d); }

}  // namespace

QStringList PlainRenderer::wrap(const QString& text, double width) {
  QStringList out;
  for (const LaidLine& line : wrapText(text, listFont(), width)) out << line.text;
  return out;
}

int PlainRenderer::begin(const ReportProject& project, const Declarations&, PageRecording& recording) {
  project_ = project;
  recording_ = &recording;
  lineMm_ = metrics().lineSpacing() * kMmPerReplayUnit * 1.15;
  y_ = 0;
  pageNumber_ = 0;
  pending_.clear();
  cell_ = 0;
  rows_ = 0;
  rowsOnPage_ = 0;
  footerNeedsPage_ = false;
  return kOk;
}

double PlainRenderer::bottom() const {
  return project_.page.heightMm - project_.page.marginBottomMm - lineMm_ * 1.5;  // room for "Seite n"
}

void PlainRenderer::newPage() {
  const PageSetup& s = project_.page;
  recording_->newPage(QSizeF(s.widthMm, s.heightMm));
  ++pageNumber_;
  rowsOnPage_ = 0;
  const double width = s.widthMm - s.marginLeftMm - s.marginRightMm;
  recording_->addText(QRectF(s.marginLeftMm, s.heightMm - s.marginBottomMm - lineMm_, width, lineMm_),
                      QStringLiteral("Seite %1").arg(pageNumber_), listFont(), 2);
  y_ = s.marginTopMm;
}

void PlainRenderer::putLine(double x, double width, const QString& text, bool bold) {
  RecordedFont font = listFont();
  font.bold = bold;
  recording_->addText(QRectF(x, y_, width, lineMm_), text, font);
  y_ += lineMm_;
}

QStringList PlainRenderer::variableLines(const Declarations& data, double width) const {
  QStringList lines;
  for (const Declared& d : data.list(DeclKind::Variable)) lines << wrap(fieldText(d), width);
  return lines;
}

int PlainRenderer::printRecord(const Declarations& data) {
  if (project_.type == kProjectLabel) {
    printLabelCell(data);
    return kOk;
  }
  const PageSetup& s = project_.page;
  const double width = s.widthMm - s.marginLeftMm - s.marginRightMm;
  if (pending_.isEmpty()) {
    pending_ = variableLines(data, width);
    if (pending_.isEmpty()) pending_ << QString();  // a record without variables still gets its page
  }
  newPage();
  // At least one line per page, so a record always comes to an end.
  do {
    putLine(s.marginLeftMm, width, pending_.takeFirst());
  } while (!pending_.isEmpty() && y_ + lineMm_ <= bottom());
  return pending_.isEmpty() ? kOk : kNewPage;
}

void PlainRenderer::printLabelCell(const Declarations& data) {
  const PageSetup& s = project_.page;
  const LabelGrid& g = project_.label;
  const int cells = g.columns * g.rows;
  if (cell_ == 0) newPage();
  const double areaW = s.widthMm - s.marginLeftMm - s.marginRightMm;
  const double areaH = s.heightMm - s.marginTopMm - s.marginBottomMm - lineMm_ * 1.5;
  const double cellW = (areaW - g.gapMm * (g.columns - 1)) / g.columns;
  const double cellH = (areaH - g.gapMm * (g.rows - 1)) / g.rows;
  const int col = cell_ % g.columns, row = cell_ / g.columns;
  const QRectF cell(s.marginLeftMm + col * (cellW + g.gapMm), s.marginTopMm + row * (cellH + g.gapMm), cellW, cellH);
  recording_->addRect(cell, 0.1, QColor(160, 160, 160));
  const double pad = 2;
  y_ = cell.top() + pad;
  for (const QString& line : variableLines(data, cellW - 2 * pad)) {
    if (y_ + lineMm_ > cell.bottom() - pad) break;  // the cell is full: the rest is cut off
    putLine(cell.left() + pad, cellW - 2 * pad, line);
  }
  cell_ = (cell_ + 1) % cells;
}

int PlainRenderer::printPage(const Declarations& data) {
  const PageSetup& s = project_.page;
  const double width = s.widthMm - s.marginLeftMm - s.marginRightMm;
  newPage();
  for (const QString& line : variableLines(data, width)) {
    if (y_ + lineMm_ > bottom() - lineMm_ * 2) break;  // keep room for rows
    putLine(s.marginLeftMm, width, line, true);
  }
  recording_->addLine(QPointF(s.marginLeftMm, y_ + 0.5), QPointF(s.widthMm - s.marginRightMm, y_ + 0.5));
  y_ += 1.5;
  return kOk;
}

int PlainRenderer::printRow(const Declarations& data) {
  const PageSetup& s = project_.page;
  const double width = s.widthMm - s.marginLeftMm - s.marginRightMm;
  if (pageNumber_ == 0) printPage(data);
  QStringList parts;
  for (const Declared& d : data.list(DeclKind::Field)) parts << fieldText(d);
  const QStringList lines = wrap(parts.join(QStringLiteral("; ")), width);
  const double height = lines.size() * lineMm_;
  if (y_ + height > bottom() && rowsOnPage_ > 0) return kNewPage;
  for (const QString& line : lines) {
    if (y_ + lineMm_ > bottom()) break;  // taller than an empty page: cut off
    putLine(s.marginLeftMm, width, line);
  }
  ++rows_;
  ++rowsOnPage_;
  return kOk;
}

int PlainRenderer::finishTable(const Declarations& data) {
  const PageSetup& s = project_.page;
  const double width = s.widthMm - s.marginLeftMm - s.marginRightMm;
  if (pageNumber_ == 0 || footerNeedsPage_) {
    printPage(data);
    footerNeedsPage_ = false;
  } else if (y_ + 1.5 + lineMm_ > bottom()) {
    footerNeedsPage_ = true;
    return kNewPage;
  }
  recording_->addLine(QPointF(s.marginLeftMm, y_ + 0.5), QPointF(s.widthMm - s.marginRightMm, y_ + 0.5));
  y_ += 1.5;
  putLine(s.marginLeftMm, width, QStringLiteral("Zeilen: %1").arg(rows_));
  return kOk;
}

}  // namespace mv::platform::report
