// The project renderer: objects evaluated against the declared record and laid into the recording;
// card pages with rich text that continues, label cells, list pages with a table that breaks by height.
#include "platform/report/render.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/report/render_picture.h"
#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {

constexpr double kEpsilonMm = 1e-6;

// The first of count candidates (0 .. count - 1, count > 0) for which fits holds, or the last one when
// none does. The candidates are ordered so that once one fits every later one does (ever smaller
// type), so halving the range finds it with about log2(count) tries instead of one per candidate.
// Most texts fit at their own size, so the first candidate is tried first: one try for them.
size_t firstFitting(size_t count, const std::function<bool(size_t)>& fits) {
  if (count == 1 || fits(0)) return 0;
  size_t lo = 1, hi = count - 1;  // the answer lies in [lo, hi]
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}
constexpr double kDefaultPoints = 9;
const char* const kDefaultFace = "Trebuchet MS";

Status fault(const QString& why) { return Status::error(why.toStdString(), 0, kGeneralFault); }

}  // namespace

ProjectRenderer::ProjectRenderer() = default;
ProjectRenderer::~ProjectRenderer() = default;

int ProjectRenderer::fail(const Status& s) {
  error_ = QString::fromStdString(s.message());
  return s.subCode() != 0 ? s.subCode() : kGeneralFault;
}

int ProjectRenderer::failAt(const ProjectObject& o, const Status& s) {
  const int code = s.subCode() != 0 ? s.subCode() : kGeneralFault;
  const QString message = QString::fromStdString(s.message());
  error_ = message.contains(model_->formName) ? QStringLiteral("Objekt %1: %2").arg(o.id, message)
                                              : QStringLiteral("Formular %1, Objekt %2: %3").arg(model_->formName, o.id, message);
  return code;
}

int ProjectRenderer::begin(const ReportProject& project, const Declarations& data, PageRecording& recording) {
  project_ = project;
  recording_ = &recording;
  error_.clear();
  page_ = recordPage_ = cell_ = rows_ = rowsOnPage_ = 0;
  continuing_ = footerNeedsPage_ = false;
  flows_.clear();
  pictures_.clear();
  pictureFiles_.clear();
  faces_.clear();
  table_ = nullptr;
  model_.reset();
  plain_.reset();
  if (!hasObjects(project)) {
    plain_ = std::make_unique<PlainRenderer>();
    return plain_->begin(project, data, recording);
  }
  Result<ProjectModel> model = readProjectModel(project);
  if (!model) return fail(model.status());
  model_ = std::move(model.value());
  scope_.setData(&data);
  scope_.setPage(1);
  if (Status s = model_->bind(scope_); !s) return fail(s);
  for (const ProjectObject& o : model_->objects) {
    if (o.type == ProjectObject::Type::Table && !table_) table_ = &o;
    if (o.type == ProjectObject::Type::Picture && !o.file.expr()) {  // a fixed picture is checked now
      Result<QString> file = resolvePicture(model_->formsFolder, o.file.value(scope_).value().text, model_->formName);
      if (!file) return fail(file.status());
    }
  }
  if (project.type == kProjectList && !table_) {
    return fail(Status::error(QStringLiteral("Die Projektdatei %1 hat das falsche Format oder ist defekt (eine Liste ohne Tabelle).")
                                  .arg(model_->formName)
                                  .toStdString(),
                              0, kProjectDamaged));
  }
  return kOk;
}

void ProjectRenderer::newPage() {
  recording_->newPage(QSizeF(project_.page.widthMm, project_.page.heightMm));
  ++page_;
}

void ProjectRenderer::nextRecord() {
  if (plain_) return plain_->nextRecord();
  continuing_ = false;
  flows_.clear();
}

int ProjectRenderer::printRecord(const Declarations& data) {
  if (plain_) return plain_->printRecord(data);
  error_.clear();
  scope_.setData(&data);
  if (project_.type == kProjectLabel) {
    const int cells = project_.label.columns * project_.label.rows;
    if (cell_ == 0) newPage();
    const int col = model_->labelDown ? cell_ / project_.label.rows : cell_ % project_.label.columns;
    const int rowIndex = model_->labelDown ? cell_ % project_.label.rows : cell_ / project_.label.columns;
    const Origin origin{project_.page.marginLeftMm + col * (model_->labelCell.width() + project_.label.gapMm),
                        project_.page.marginTopMm + rowIndex * (model_->labelCell.height() + project_.label.gapMm)};
    cell_ = (cell_ + 1) % cells;
    scope_.setPage(page_);
    flows_.clear();
    return drawObjects(data, origin, false);
  }
  if (!continuing_) {
    flows_.clear();
    recordPage_ = 0;
  }
  newPage();
  scope_.setPage(++recordPage_);
  const int r = drawObjects(data, Origin{}, continuing_);
  if (r != kOk) {
    continuing_ = false;
    flows_.clear();
    return r;
  }
  continuing_ = std::any_of(flows_.begin(), flows_.end(), [](const auto& f) { return !f.second->done(); });
  return continuing_ ? kNewPage : kOk;
}

Result<bool> ProjectRenderer::due(const ProjectObject& o) {
  if (o.layer >= 0) {
    const ProjectLayer& layer = model_->layers[static_cast<size_t>(o.layer)];
    if (layer.when) {
      Result<bool> on = layer.when->condition(scope_);
      if (!on || !on.value()) return on;
    }
  }
  if (o.visible) return o.visible->condition(scope_);
  return true;
}

int ProjectRenderer::drawObjects(const Declarations& data, Origin origin, bool continuation) {
  scope_.setData(&data);
  for (size_t i = 0; i < model_->objects.size(); ++i) {
    const ProjectObject& o = model_->objects[i];
    if (&o == table_ && project_.type == kProjectList) continue;
    if (o.type == ProjectObject::Type::RichText && flows_.count(i)) {  // a text under way goes on
      const auto& flow = flows_[i];
      if (!flow->done()) flow->layNext(*recording_, o.nextRect.value_or(o.rect).translated(origin.x, origin.y));
      continue;
    }
    Result<bool> on = due(o);
    if (!on) return failAt(o, on.status());
    if (!on.value()) continue;
    const int r = o.type == ProjectObject::Type::RichText ? drawRich(o, i, origin, continuation) : drawObject(o, i, origin);
    if (r != kOk) return r;
  }
  return kOk;
}

int ProjectRenderer::drawObject(const ProjectObject& o, size_t index, Origin origin) {
  const QRectF box = o.rect.translated(origin.x, origin.y);
  switch (o.type) {
    case ProjectObject::Type::Text: return drawText(o, origin);
    case ProjectObject::Type::RichText: return drawRich(o, index, origin, false);
    case ProjectObject::Type::Picture: return drawPicture(o, origin);
    case ProjectObject::Type::Line:
      recording_->addLine(o.from + QPointF(origin.x, origin.y), o.to + QPointF(origin.x, origin.y), o.pen.widthMm, o.pen.color);
      return kOk;
    case ProjectObject::Type::Rect:
      recording_->addRect(box, o.hasPen ? o.pen.widthMm : 0, o.pen.color, o.fill);
      return kOk;
    case ProjectObject::Type::Table: return drawTableOnce(o, origin);
  }
  return kOk;
}

Result<TextStyle> ProjectRenderer::style(const std::vector<const FontSpec*>& fonts, const std::optional<Prop>* align) {
  const auto last = [&](std::optional<Prop> FontSpec::*member) -> const Prop* {
    const Prop* p = nullptr;
    for (const FontSpec* f : fonts) {
      if (f && (f->*member)) p = &*(f->*member);
    }
    return p;
  };
  TextStyle st;
  QString face = QString::fromLatin1(kDefaultFace);
  double points = kDefaultPoints;
  bool bold = false, italic = false;
  if (const Prop* p = last(&FontSpec::family)) {
    Result<ExprValue> v = p->value(scope_);
    if (!v) return v.status();
    if (!displayOf(v.value()).trimmed().isEmpty()) face = displayOf(v.value());
  }
  if (const Prop* p = last(&FontSpec::size)) {
    Result<ExprValue> v = p->value(scope_);
    if (!v) return v.status();
    if (v->kind != ExprValue::Kind::Number) return fault(QStringLiteral("die Schriftgröße ist keine Zahl"));
    if (v->number > 0) points = std::min(v->number, 200.0);  // 0 or less: the default, as the catalogue does
  }
  for (auto [member, out, what] : {std::tuple{&FontSpec::bold, &bold, "fett"}, std::tuple{&FontSpec::italic, &italic, "kursiv"}}) {
    if (const Prop* p = last(member)) {
      Result<ExprValue> v = p->value(scope_);
      if (!v) return v.status();
      if (v->kind == ExprValue::Kind::Logic) *out = v->logic;
      else if (v->kind == ExprValue::Kind::Number) *out = v->number != 0;
      else return fault(QStringLiteral("\"%1\" ist kein Wahrheitswert").arg(QString::fromLatin1(what)));
    }
  }
  if (const Prop* p = last(&FontSpec::color)) {
    Result<ExprValue> v = p->value(scope_);
    if (!v) return v.status();
    const QString name = displayOf(v.value()).trimmed();
    if (!QColor::isValidColorName(name)) return fault(QStringLiteral("\"%1\" ist keine Farbe").arg(name.left(40)));
    st.color = QColor::fromString(name);
  }
  if (align && *align) {
    Result<ExprValue> v = (*align)->value(scope_);
    if (!v) return v.status();
    st.align = alignOfValue(v.value());
    if (st.align < 0) return fault(QStringLiteral("\"%1\" ist keine Ausrichtung").arg(displayOf(v.value()).left(40)));
  }
  st.font = recordedFont(face, points, bold, italic, &faces_);
  return st;
}

int ProjectRenderer::drawText(const ProjectObject& o, Origin origin) {
  Result<TextStyle> st = style({&model_->font, &o.font}, &o.align);
  if (!st) return failAt(o, st.status());
  QStringList paragraphs;
  for (const TextTemplate& t : o.paragraphs) {
    Result<QString> text = t.evaluate(scope_);
    if (!text) return failAt(o, text.status());
    paragraphs << text.value();
  }
  TextStyle s = st.value();
  s.valign = o.valign;
  s.spacing = o.lineSpacing;
  const QString text = paragraphs.join(QLatin1Char('\n'));
  std::vector<LaidLine> lines;
  if (o.overflow == Overflow::Shrink) {
    // The type shrinks by half a point, down to 4 points, until the wrapped text fits the box height.
    std::vector<double> points{s.font.points};
    while (points.back() > 4) points.push_back(std::max(4.0, points.back() - 0.5));
    std::map<size_t, std::vector<LaidLine>> wrapped;
    const auto linesAt = [&](size_t i) -> const std::vector<LaidLine>& {
      auto at = wrapped.find(i);
      if (at != wrapped.end()) return at->second;
      RecordedFont f = s.font;
      f.points = points[i];
      return wrapped.emplace(i, wrapText(text, f, o.rect.width(), o.wrap)).first->second;
    };
    const size_t chosen = firstFitting(points.size(), [&](size_t i) {
      RecordedFont f = s.font;
      f.points = points[i];
      return lineHeightMm(f, s.spacing) * static_cast<double>(linesAt(i).size()) <= o.rect.height() + kEpsilonMm;
    });
    s.font.points = points[chosen];
    lines = linesAt(chosen);
  } else {
    lines = wrapText(text, s.font, o.rect.width(), o.wrap);
  }
  layLines(*recording_, o.rect.translated(origin.x, origin.y), lines, s);
  return kOk;
}

int ProjectRenderer::drawRich(const ProjectObject& o, size_t index, Origin origin, bool continuation) {
  (void)continuation;
  Result<ExprValue> source = o.source.value(scope_);
  if (!source) return failAt(o, source.status());
  if (source->kind != ExprValue::Kind::Text) return failAt(o, fault(QStringLiteral("die Quelle ist kein Text")));
  Result<TextStyle> st = style({&model_->font, &o.font}, nullptr);
  if (!st) return failAt(o, st.status());
  const QRectF box = o.rect.translated(origin.x, origin.y);
  std::unique_ptr<RichTextFlow> flow;
  if (o.overflow == Overflow::Shrink) {
    // The text is laid out smaller by a tenth, down to half its size, until it fits the box height.
    std::vector<double> zooms{1.0};
    for (double zoom = 0.9; zoom > 0.45; zoom -= 0.1) zooms.push_back(zoom);
    std::vector<std::unique_ptr<RichTextFlow>> flows(zooms.size());
    const auto flowAt = [&](size_t i) -> RichTextFlow& {
      if (!flows[i]) flows[i] = std::make_unique<RichTextFlow>(source->text, o.rect.width(), st->font, zooms[i]);
      return *flows[i];
    };
    const size_t chosen =
        firstFitting(zooms.size(), [&](size_t i) { return flowAt(i).heightMm() <= o.rect.height() + kEpsilonMm; });
    flowAt(chosen);
    flow = std::move(flows[chosen]);
  } else {
    flow = std::make_unique<RichTextFlow>(source->text, o.rect.width(), st->font);
  }
  flow->layNext(*recording_, box);
  if (o.overflow == Overflow::Continue && project_.type == kProjectCard) flows_[index] = std::move(flow);
  return kOk;
}

int ProjectRenderer::drawPicture(const ProjectObject& o, Origin origin) {
  Result<ExprValue> name = o.file.value(scope_);
  if (!name) return failAt(o, name.status());
  const QString text = displayOf(name.value());
  if (text.trimmed().isEmpty()) return kOk;  // an expression may choose no picture
  // A name is resolved and its picture read once per run; the crest of a class shows on every card.
  auto known = pictureFiles_.constFind(text);
  if (known == pictureFiles_.constEnd()) {
    Result<QString> file = resolvePicture(model_->formsFolder, text, model_->formName);
    if (!file) return failAt(o, file.status());
    known = pictureFiles_.insert(text, file.value());
  }
  auto it = pictures_.constFind(known.value());
  if (it == pictures_.constEnd()) {
    Result<QImage> image = loadPicture(known.value(), model_->formName);
    if (!image) return failAt(o, image.status());
    it = pictures_.insert(known.value(), image.value());
  }
  QRectF box = o.rect.translated(origin.x, origin.y);
  if (o.keepAspect && !it->isNull() && it->width() > 0 && it->height() > 0) {
    const double aspect = double(it->width()) / double(it->height());
    QSizeF size(box.width(), box.width() / aspect);
    if (size.height() > box.height()) size = QSizeF(box.height() * aspect, box.height());
    box = QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height());
  }
  recording_->addImage(box, it.value());
  return kOk;
}

Result<std::vector<ProjectRenderer::Cell>> ProjectRenderer::row(const ProjectObject& table, int part, int bandIndex) {
  std::vector<Cell> cells;
  cells.reserve(table.table.columns.size());
  const double pad = table.table.paddingMm;
  for (const ColumnSpec& col : table.table.columns) {
    const CellSpec& spec = part == 0 ? col.header : part == 1 ? col.body : col.footer;
    Cell cell;
    Result<TextStyle> st = style({&model_->font, &table.font, &spec.font}, &spec.align);
    if (!st) return st.status();
    cell.style = st.value();
    if (spec.present) {
      Result<QString> text = spec.text.evaluate(scope_);
      if (!text) return text.status();
      cell.text = text.value();
    }
    cell.fill = spec.fill;
    if (part == 1 && !cell.fill.isValid() && !table.table.banding.empty()) {
      cell.fill = table.table.banding[static_cast<size_t>(bandIndex) % table.table.banding.size()];
    }
    for (const CellFormat& f : spec.formats) {
      Result<bool> on = f.when.condition(scope_);
      if (!on) return on.status();
      if (!on.value()) continue;
      if (f.bold) cell.style.font.bold = *f.bold;
      if (f.italic) cell.style.font.italic = *f.italic;
      if (f.color.isValid()) cell.style.color = f.color;
      if (f.fill.isValid()) cell.fill = f.fill;
    }
    cell.lines = wrapText(cell.text, cell.style.font, col.widthMm - 2 * pad);
    cells.push_back(std::move(cell));
  }
  return cells;
}

double ProjectRenderer::rowHeight(const ProjectObject& table, const std::vector<Cell>& cells) const {
  double h = 0;
  for (const Cell& c : cells) h = std::max(h, lineHeightMm(c.style.font) * static_cast<double>(std::max<size_t>(1, c.lines.size())));
  return h + 2 * table.table.paddingMm;
}

void ProjectRenderer::layRow(const ProjectObject& table, const std::vector<Cell>& cells, double x, double y, double height) {
  const double pad = table.table.paddingMm;
  for (size_t i = 0; i < cells.size(); ++i) {
    const double w = table.table.columns[i].widthMm;
    const QRectF box(x, y, w, height);
    if (cells[i].fill.isValid()) recording_->addRect(box, 0, Qt::black, cells[i].fill);
    if (table.table.grid) recording_->addRect(box, table.table.grid->widthMm, table.table.grid->color);
    layLines(*recording_, box.adjusted(pad, pad, -pad, -pad), cells[i].lines, cells[i].style);
    x += w;
  }
}

int ProjectRenderer::drawTableOnce(const ProjectObject& o, Origin origin) {
  double y = o.rect.top() + origin.y;
  for (int part = 0; part < 3; ++part) {
    bool any = false;
    for (const ColumnSpec& c : o.table.columns) any = any || (part == 0 ? c.header : part == 1 ? c.body : c.footer).present;
    if (!any) continue;
    Result<std::vector<Cell>> cells = row(o, part, 0);
    if (!cells) return failAt(o, cells.status());
    const double h = std::min(rowHeight(o, cells.value()), std::max(0.0, o.rect.bottom() + origin.y - y));
    layRow(o, cells.value(), o.rect.left() + origin.x, y, h);
    y += h;
  }
  return kOk;
}

// ---- lists

int ProjectRenderer::listHeader() {
  bool any = false;
  for (const ColumnSpec& c : table_->table.columns) any = any || c.header.present;
  if (!any || (page_ > 1 && !table_->table.repeatHeader)) return kOk;
  Result<std::vector<Cell>> cells = row(*table_, 0, 0);
  if (!cells) return failAt(*table_, cells.status());
  const double h = rowHeight(*table_, cells.value());
  layRow(*table_, cells.value(), table_->rect.left(), y_, h);
  y_ += h;
  return kOk;
}

int ProjectRenderer::printPage(const Declarations& data) {
  if (plain_) return plain_->printPage(data);
  error_.clear();
  newPage();
  scope_.setPage(page_);
  rowsOnPage_ = 0;
  y_ = table_->rect.top();
  const int r = drawObjects(data, Origin{}, false);
  return r != kOk ? r : listHeader();
}

int ProjectRenderer::printRow(const Declarations& data) {
  if (plain_) return plain_->printRow(data);
  error_.clear();
  if (page_ == 0) {
    if (const int r = printPage(data); r != kOk) return r;
  }
  scope_.setData(&data);
  Result<std::vector<Cell>> cells = row(*table_, 1, rows_);
  if (!cells) return failAt(*table_, cells.status());
  const double bottom = table_->rect.bottom();
  double h = rowHeight(*table_, cells.value());
  if (y_ + h > bottom + kEpsilonMm) {
    if (rowsOnPage_ > 0) return kNewPage;
    h = std::max(0.0, bottom - y_);  // taller than an empty page: printed cut
  }
  layRow(*table_, cells.value(), table_->rect.left(), y_, h);
  y_ += h;
  ++rows_;
  ++rowsOnPage_;
  return kOk;
}

int ProjectRenderer::finishTable(const Declarations& data) {
  if (plain_) return plain_->finishTable(data);
  error_.clear();
  if (footerNeedsPage_ || page_ == 0) {
    footerNeedsPage_ = false;
    if (const int r = printPage(data); r != kOk) return r;
  }
  bool any = false;
  for (const ColumnSpec& c : table_->table.columns) any = any || c.footer.present;
  if (!any) return kOk;
  scope_.setData(&data);
  Result<std::vector<Cell>> cells = row(*table_, 2, 0);
  if (!cells) return failAt(*table_, cells.status());
  const double bottom = table_->rect.bottom();
  double h = rowHeight(*table_, cells.value());
  if (y_ + h > bottom + kEpsilonMm) {
    if (rowsOnPage_ > 0) {
      footerNeedsPage_ = true;
      return kNewPage;
    }
    h = std::max(0.0, bottom - y_);
  }
  layRow(*table_, cells.value(), table_->rect.left(), y_, h);
  y_ += h;
  return kOk;
}

}  // namespace mv::platform::report
