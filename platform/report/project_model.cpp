// Reading the objects of a project: every member is type- and range-checked, expressions are compiled,
// and the first fault ends the reading with a message naming the form and the object.
#include "platform/report/project_model.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {

constexpr double kMaxCoordMm = 2000;

// Thrown-free reading: the first fault is kept and every later step is skipped.
class Reader {
 public:
  Reader(const ReportProject& project, ProjectModel& model) : project_(project), model_(model) {}

  bool ok() const { return why_.isEmpty(); }
  Status failure() const {
    return Status::error(QStringLiteral("Die Projektdatei %1 hat das falsche Format oder ist defekt (%2).")
                             .arg(model_.formName, why_)
                             .toStdString(),
                         0, code_);
  }

  void fail(const QString& why, int code = kProjectDamaged) {
    if (!why_.isEmpty()) return;
    why_ = where_.isEmpty() ? why : QStringLiteral("Objekt %1: %2").arg(where_, why);
    code_ = code;
  }
  void failStatus(const Status& s) { fail(QString::fromStdString(s.message())); }

  void read() {
    const QJsonObject& doc = project_.document;
    model_.font = font(doc.value(QLatin1String("font")), "font");
    layers(doc.value(QLatin1String("layers")));
    if (project_.type == kProjectLabel) label(doc.value(QLatin1String("label")).toObject());
    const QJsonValue objects = doc.value(QLatin1String("objects"));
    if (!objects.isArray()) return fail(QStringLiteral("\"objects\" ist keine Liste"));
    const QJsonArray list = objects.toArray();
    if (list.isEmpty()) return fail(QStringLiteral("das Projekt enthält keine Objekte"), kNoObjects);
    if (list.size() > kMaxObjects) return fail(QStringLiteral("mehr als %1 Objekte").arg(kMaxObjects));
    model_.objects.reserve(static_cast<size_t>(list.size()));
    for (qsizetype i = 0; i < list.size() && ok(); ++i) {
      if (!list[i].isObject()) {
        fail(QStringLiteral("Objekt %1 ist kein JSON-Objekt").arg(i + 1));
        break;
      }
      object(list[i].toObject(), static_cast<int>(i));
    }
    where_.clear();
  }

 private:
  // ---- values

  std::optional<double> number(const QJsonValue& v, const char* key, double min, double max) {
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min || v.toDouble() > max) {
      fail(QStringLiteral("\"%1\" muss eine Zahl von %2 bis %3 sein").arg(QLatin1String(key)).arg(min).arg(max));
      return std::nullopt;
    }
    return v.toDouble();
  }

  bool flag(const QJsonObject& o, const char* key, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) fail(QStringLiteral("\"%1\" muss true oder false sein").arg(QLatin1String(key)));
    return v.toBool();
  }

  QString text(const QJsonObject& o, const char* key, const QString& fallback = QString()) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isString()) fail(QStringLiteral("\"%1\" muss ein Text sein").arg(QLatin1String(key)));
    return v.toString();
  }

  QColor color(const QJsonValue& v, const char* key) {
    if (v.isUndefined() || v.isNull()) return QColor();
    if (!v.isString() || !QColor::isValidColorName(v.toString())) {
      fail(QStringLiteral("\"%1\" ist keine Farbe").arg(QLatin1String(key)));
      return QColor();
    }
    return QColor::fromString(v.toString());
  }

  std::optional<ReportExpr> expr(const QString& source) {
    Result<ReportExpr> e = ReportExpr::compile(source);
    if (!e) {
      failStatus(e.status());
      return std::nullopt;
    }
    return std::move(e.value());
  }

  // A condition: "=expression" (or a bare expression), or true/false.
  std::optional<ReportExpr> condition(const QJsonValue& v, const char* key) {
    if (v.isUndefined()) return std::nullopt;
    if (v.isBool()) return expr(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    if (!v.isString()) {
      fail(QStringLiteral("\"%1\" muss eine Bedingung sein").arg(QLatin1String(key)));
      return std::nullopt;
    }
    QString s = v.toString().trimmed();
    if (s.startsWith(QLatin1Char('='))) s.remove(0, 1);
    return expr(s);
  }

  std::optional<Prop> prop(const QJsonValue& v, const char* key) {
    if (v.isUndefined()) return std::nullopt;
    if (v.isString() && v.toString().trimmed().startsWith(QLatin1Char('='))) {
      std::optional<ReportExpr> e = expr(v.toString().trimmed().mid(1));
      if (!e) return std::nullopt;
      return Prop(std::move(*e));
    }
    if (v.isString()) return Prop(ExprValue::ofText(v.toString()));
    if (v.isBool()) return Prop(ExprValue::ofLogic(v.toBool()));
    if (v.isDouble() && std::isfinite(v.toDouble())) return Prop(ExprValue::ofNumber(v.toDouble()));
    fail(QStringLiteral("\"%1\" hat einen ungültigen Wert").arg(QLatin1String(key)));
    return std::nullopt;
  }

  // A constant property is checked now, so a typo shows when the project is read, not mid-run.
  std::optional<Prop> alignProp(const QJsonValue& v) {
    std::optional<Prop> p = prop(v, "align");
    if (p && !p->expr()) {
      const ExprValue c = p->value(DeclarationScope()).value();
      if (alignOf(c) < 0) fail(QStringLiteral("\"align\" muss left, center, right oder justify sein"));
    }
    return p;
  }

 public:
  // left 0, center 1, right 2, justify 3; -1 for anything else.
  static int alignOf(const ExprValue& v) {
    if (v.kind == ExprValue::Kind::Number) {
      const double n = v.number;
      return n == 0 || n == 1 || n == 2 || n == 3 ? static_cast<int>(n) : -1;
    }
    const QString t = v.text.trimmed().toLower();
    if (t == QLatin1String("left")) return 0;
    if (t == QLatin1String("center")) return 1;
    if (t == QLatin1String("right")) return 2;
    if (t == QLatin1String("justify")) return 3;
    return -1;
  }

 private:
  FontSpec font(const QJsonValue& v, const char* key) {
    FontSpec f;
    if (v.isUndefined()) return f;
    if (!v.isObject()) {
      fail(QStringLiteral("\"%1\" muss ein Objekt sein").arg(QLatin1String(key)));
      return f;
    }
    const QJsonObject o = v.toObject();
    f.family = prop(o.value(QLatin1String("family")), "family");
    f.size = prop(o.value(QLatin1String("size")), "size");
    if (f.size && !f.size->expr()) {
      const ExprValue c = f.size->value(DeclarationScope()).value();
      if (c.kind != ExprValue::Kind::Number || c.number < 1 || c.number > 200) fail(QStringLiteral("\"size\" muss 1 bis 200 sein"));
    }
    f.bold = prop(o.value(QLatin1String("bold")), "bold");
    f.italic = prop(o.value(QLatin1String("italic")), "italic");
    f.color = prop(o.value(QLatin1String("color")), "color");
    if (f.color && !f.color->expr() && !QColor::isValidColorName(f.color->value(DeclarationScope()).value().text)) {
      fail(QStringLiteral("\"color\" ist keine Farbe"));
    }
    return f;
  }

  PenSpec pen(const QJsonValue& v) {
    PenSpec p;
    if (v.isUndefined()) return p;
    if (!v.isObject()) {
      fail(QStringLiteral("\"pen\" muss ein Objekt sein"));
      return p;
    }
    const QJsonObject o = v.toObject();
    if (o.contains(QLatin1String("width"))) {
      if (auto w = number(o.value(QLatin1String("width")), "width", 0, 20)) p.widthMm = *w;
    }
    const QColor c = color(o.value(QLatin1String("color")), "color");
    if (c.isValid()) p.color = c;
    return p;
  }

  std::optional<QRectF> rect(const QJsonValue& v, bool required) {
    if (v.isUndefined() && !required) return std::nullopt;
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4) {
      fail(QStringLiteral("\"rect\" muss [x, y, Breite, Höhe] sein"));
      return std::nullopt;
    }
    double r[4] = {};
    for (int i = 0; i < 4; ++i) {
      const auto n = number(a[i], "rect", i < 2 ? -kMaxCoordMm : 0, kMaxCoordMm);
      if (!n) return std::nullopt;
      r[i] = *n;
    }
    return QRectF(r[0], r[1], r[2], r[3]);
  }

  std::optional<QPointF> point(const QJsonValue& v, const char* key) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 2) {
      fail(QStringLiteral("\"%1\" muss [x, y] sein").arg(QLatin1String(key)));
      return std::nullopt;
    }
    const auto x = number(a[0], key, -kMaxCoordMm, kMaxCoordMm);
    const auto y = number(a[1], key, -kMaxCoordMm, kMaxCoordMm);
    if (!x || !y) return std::nullopt;
    return QPointF(*x, *y);
  }

  std::optional<TextTemplate> templ(const QJsonValue& v, const char* key) {
    if (!v.isString()) {
      fail(QStringLiteral("\"%1\" muss ein Text sein").arg(QLatin1String(key)));
      return std::nullopt;
    }
    Result<TextTemplate> t = TextTemplate::compile(v.toString());
    if (!t) {
      failStatus(t.status());
      return std::nullopt;
    }
    return std::move(t.value());
  }

  // ---- structure

  void layers(const QJsonValue& v) {
    if (v.isUndefined()) return;
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() > kMaxLayers) return fail(QStringLiteral("\"layers\" muss eine Liste von höchstens %1 Ebenen sein").arg(kMaxLayers));
    for (const QJsonValue& item : a) {
      if (!item.isObject()) return fail(QStringLiteral("eine Ebene ist kein Objekt"));
      ProjectLayer layer;
      layer.name = text(item.toObject(), "name");
      if (layer.name.trimmed().isEmpty()) return fail(QStringLiteral("eine Ebene hat keinen Namen"));
      for (const ProjectLayer& other : model_.layers) {
        if (other.name.compare(layer.name, Qt::CaseInsensitive) == 0) return fail(QStringLiteral("die Ebene \"%1\" gibt es zweimal").arg(layer.name));
      }
      layer.when = condition(item.toObject().value(QLatin1String("when")), "when");
      if (!ok()) return;
      model_.layers.push_back(std::move(layer));
    }
  }

  void label(const QJsonObject& o) {
    const PageSetup& s = project_.page;
    const LabelGrid& g = project_.label;
    const double areaW = s.widthMm - s.marginLeftMm - s.marginRightMm;
    const double areaH = s.heightMm - s.marginTopMm - s.marginBottomMm;
    model_.labelCell = QSizeF((areaW - g.gapMm * (g.columns - 1)) / g.columns, (areaH - g.gapMm * (g.rows - 1)) / g.rows);
    if (o.contains(QLatin1String("cell"))) {
      const QJsonArray c = o.value(QLatin1String("cell")).toArray();
      if (c.size() != 2) return fail(QStringLiteral("\"cell\" muss [Breite, Höhe] sein"));
      const auto w = number(c[0], "cell", 5, kMaxCoordMm), h = number(c[1], "cell", 5, kMaxCoordMm);
      if (!w || !h) return;
      model_.labelCell = QSizeF(*w, *h);
    }
    if (model_.labelCell.width() < 5 || model_.labelCell.height() < 5) return fail(QStringLiteral("Etikettenzellen sind zu klein"));
    const QString order = text(o, "order", QStringLiteral("across"));
    if (order != QLatin1String("across") && order != QLatin1String("down")) return fail(QStringLiteral("\"order\" muss across oder down sein"));
    model_.labelDown = order == QLatin1String("down");
  }

  int layerIndex(const QString& name) {
    for (size_t i = 0; i < model_.layers.size(); ++i) {
      if (model_.layers[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    fail(QStringLiteral("die Ebene \"%1\" ist nicht beschrieben").arg(name));
    return -1;
  }

  CellSpec cell(const QJsonValue& v, const char* key) {
    CellSpec c;
    if (v.isUndefined()) return c;
    if (!v.isObject()) {
      fail(QStringLiteral("\"%1\" muss ein Objekt sein").arg(QLatin1String(key)));
      return c;
    }
    const QJsonObject o = v.toObject();
    c.present = true;
    if (auto t = templ(o.value(QLatin1String("text")).isUndefined() ? QJsonValue(QString()) : o.value(QLatin1String("text")), "text")) {
      c.text = std::move(*t);
    }
    c.font = font(o.value(QLatin1String("font")), "font");
    c.align = alignProp(o.value(QLatin1String("align")));
    c.fill = color(o.value(QLatin1String("fill")), "fill");
    const QJsonValue formats = o.value(QLatin1String("formats"));
    if (!formats.isUndefined()) {
      if (!formats.isArray() || formats.toArray().size() > 32) {
        fail(QStringLiteral("\"formats\" muss eine Liste sein"));
        return c;
      }
      for (const QJsonValue& f : formats.toArray()) {
        if (!f.isObject()) {
          fail(QStringLiteral("ein Format ist kein Objekt"));
          return c;
        }
        const QJsonObject fo = f.toObject();
        std::optional<ReportExpr> when = condition(fo.value(QLatin1String("when")), "when");
        if (!ok()) return c;
        if (!when) {
          fail(QStringLiteral("ein Format hat keine Bedingung \"when\""));
          return c;
        }
        CellFormat cf{std::move(*when), std::nullopt, std::nullopt, QColor(), QColor()};
        if (fo.contains(QLatin1String("bold"))) cf.bold = flag(fo, "bold", false);
        if (fo.contains(QLatin1String("italic"))) cf.italic = flag(fo, "italic", false);
        cf.color = color(fo.value(QLatin1String("color")), "color");
        cf.fill = color(fo.value(QLatin1String("fill")), "fill");
        c.formats.push_back(std::move(cf));
      }
    }
    return c;
  }

  void table(const QJsonObject& o, ProjectObject& obj) {
    const QJsonValue columns = o.value(QLatin1String("columns"));
    const QJsonArray list = columns.toArray();
    if (!columns.isArray() || list.isEmpty() || list.size() > kMaxColumns) {
      return fail(QStringLiteral("\"columns\" muss 1 bis %1 Spalten haben").arg(kMaxColumns));
    }
    for (const QJsonValue& cv : list) {
      if (!cv.isObject()) return fail(QStringLiteral("eine Spalte ist kein Objekt"));
      const QJsonObject co = cv.toObject();
      ColumnSpec col;
      const auto w = number(co.value(QLatin1String("width")), "width", 1, kMaxCoordMm);
      if (!w) return;
      col.widthMm = *w;
      col.header = cell(co.value(QLatin1String("header")), "header");
      col.body = cell(co.value(QLatin1String("body")), "body");
      col.footer = cell(co.value(QLatin1String("footer")), "footer");
      if (!ok()) return;
      obj.table.columns.push_back(std::move(col));
    }
    obj.table.repeatHeader = flag(o, "repeatHeader", true);
    if (o.contains(QLatin1String("padding"))) {
      if (auto p = number(o.value(QLatin1String("padding")), "padding", 0, 20)) obj.table.paddingMm = *p;
    }
    const QJsonValue banding = o.value(QLatin1String("banding"));
    if (!banding.isUndefined()) {
      if (!banding.isArray() || banding.toArray().size() > 8) return fail(QStringLiteral("\"banding\" muss eine Liste von Farben sein"));
      for (const QJsonValue& b : banding.toArray()) obj.table.banding.push_back(color(b, "banding"));
    }
    if (o.contains(QLatin1String("grid"))) obj.table.grid = pen(o.value(QLatin1String("grid")));
  }

  void object(const QJsonObject& o, int index) {
    ProjectObject obj;
    obj.id = o.value(QLatin1String("id")).isString() ? o.value(QLatin1String("id")).toString().left(64)
                                                      : QStringLiteral("#%1").arg(index + 1);
    where_ = obj.id;
    const QString type = text(o, "type");
    static const std::pair<const char*, ProjectObject::Type> types[] = {
        {"text", ProjectObject::Type::Text},       {"richtext", ProjectObject::Type::RichText},
        {"picture", ProjectObject::Type::Picture}, {"line", ProjectObject::Type::Line},
        {"rect", ProjectObject::Type::Rect},       {"table", ProjectObject::Type::Table}};
    bool known = false;
    for (const auto& [name, t] : types) {
      if (type == QLatin1String(name)) {
        obj.type = t;
        known = true;
      }
    }
    if (!known) return fail(QStringLiteral("unbekannte Objektart \"%1\"").arg(type.left(40)));
    if (o.contains(QLatin1String("layer"))) obj.layer = layerIndex(text(o, "layer"));
    obj.visible = condition(o.value(QLatin1String("visible")), "visible");
    if (!ok()) return;

    if (obj.type == ProjectObject::Type::Line) {
      const auto from = point(o.value(QLatin1String("from")), "from");
      const auto to = point(o.value(QLatin1String("to")), "to");
      if (!from || !to) return;
      obj.from = *from;
      obj.to = *to;
      obj.pen = pen(o.value(QLatin1String("pen")));
    } else {
      const auto r = rect(o.value(QLatin1String("rect")), true);
      if (!r) return;
      obj.rect = *r;
    }
    switch (obj.type) {
      case ProjectObject::Type::Text: {
        const QJsonValue paragraphs = o.value(QLatin1String("paragraphs"));
        if (!paragraphs.isUndefined()) {
          if (!paragraphs.isArray() || paragraphs.toArray().size() > 1000) return fail(QStringLiteral("\"paragraphs\" muss eine Liste von Texten sein"));
          for (const QJsonValue& p : paragraphs.toArray()) {
            if (auto t = templ(p, "paragraphs")) obj.paragraphs.push_back(std::move(*t));
          }
        } else if (auto t = templ(o.value(QLatin1String("text")), "text")) {
          obj.paragraphs.push_back(std::move(*t));
        }
        obj.font = font(o.value(QLatin1String("font")), "font");
        obj.align = alignProp(o.value(QLatin1String("align")));
        const QString valign = text(o, "valign", QStringLiteral("top"));
        obj.valign = valign == QLatin1String("middle") ? 1 : valign == QLatin1String("bottom") ? 2 : 0;
        if (valign != QLatin1String("top") && obj.valign == 0) fail(QStringLiteral("\"valign\" muss top, middle oder bottom sein"));
        obj.wrap = flag(o, "wrap", true);
        overflow(o, obj, false);
        if (o.contains(QLatin1String("lineSpacing"))) {
          if (auto ls = number(o.value(QLatin1String("lineSpacing")), "lineSpacing", 0.5, 5)) obj.lineSpacing = *ls;
        }
        break;
      }
      case ProjectObject::Type::RichText: {
        std::optional<Prop> source = prop(o.value(QLatin1String("source")), "source");
        if (!source) return fail(QStringLiteral("\"source\" fehlt"));
        obj.source = std::move(*source);
        obj.font = font(o.value(QLatin1String("font")), "font");
        overflow(o, obj, true);
        if (o.contains(QLatin1String("nextRect"))) obj.nextRect = rect(o.value(QLatin1String("nextRect")), true);
        break;
      }
      case ProjectObject::Type::Picture: {
        std::optional<Prop> file = prop(o.value(QLatin1String("file")), "file");
        if (!file) return fail(QStringLiteral("\"file\" fehlt"));
        obj.file = std::move(*file);
        obj.keepAspect = flag(o, "keepAspect", true);
        break;
      }
      case ProjectObject::Type::Rect:
        obj.hasPen = !o.value(QLatin1String("pen")).isNull();
        if (obj.hasPen) obj.pen = pen(o.value(QLatin1String("pen")));
        obj.fill = color(o.value(QLatin1String("fill")), "fill");
        break;
      case ProjectObject::Type::Table:
        table(o, obj);
        obj.font = font(o.value(QLatin1String("font")), "font");
        break;
      case ProjectObject::Type::Line: break;
    }
    if (ok()) model_.objects.push_back(std::move(obj));
  }

  void overflow(const QJsonObject& o, ProjectObject& obj, bool mayContinue) {
    const QString v = text(o, "overflow", QStringLiteral("clip"));
    if (v == QLatin1String("clip")) obj.overflow = Overflow::Clip;
    else if (v == QLatin1String("shrink")) obj.overflow = Overflow::Shrink;
    else if (v == QLatin1String("continue") && mayContinue) obj.overflow = Overflow::Continue;
    else fail(QStringLiteral("\"overflow\" \"%1\" ist hier nicht möglich").arg(v.left(20)));
  }

  const ReportProject& project_;
  ProjectModel& model_;
  QString where_;
  QString why_;
  int code_ = kProjectDamaged;
};

Status bindOne(const ExprScope& scope, const ReportExpr* e) { return e ? e->bind(scope) : Status::ok(); }
Status bindOne(const ExprScope& scope, const std::optional<ReportExpr>& e) { return e ? e->bind(scope) : Status::ok(); }
Status bindOne(const ExprScope& scope, const std::optional<Prop>& p) { return p ? bindOne(scope, p->expr()) : Status::ok(); }
Status bindOne(const ExprScope& scope, const TextTemplate& t) { return t.bind(scope); }
Status bindOne(const ExprScope& scope, const FontSpec& f) {
  for (const std::optional<Prop>* p : {&f.family, &f.size, &f.bold, &f.italic, &f.color}) {
    Status s = bindOne(scope, *p);
    if (!s) return s;
  }
  return Status::ok();
}
Status bindOne(const ExprScope& scope, const CellSpec& c) {
  Status s = bindOne(scope, c.text);
  if (s) s = bindOne(scope, c.font);
  if (s) s = bindOne(scope, c.align);
  for (const CellFormat& f : c.formats) {
    if (s) s = f.when.bind(scope);
  }
  return s;
}

Status bindObject(const ExprScope& scope, const ProjectObject& o) {
  Status s = bindOne(scope, o.visible);
  for (const TextTemplate& t : o.paragraphs) {
    if (s) s = bindOne(scope, t);
  }
  if (s) s = bindOne(scope, o.font);
  if (s) s = bindOne(scope, o.align);
  if (s) s = bindOne(scope, o.source.expr());
  if (s) s = bindOne(scope, o.file.expr());
  for (const ColumnSpec& c : o.table.columns) {
    for (const CellSpec* cell : {&c.header, &c.body, &c.footer}) {
      if (s) s = bindOne(scope, *cell);
    }
  }
  return s;
}

}  // namespace

Status ProjectModel::bind(const ExprScope& scope) const {
  const auto mismatch = [&](const QString& where, const Status& s) {
    return Status::error(QStringLiteral("Das Formular %1 passt nicht zu den Daten: %2%3")
                             .arg(formName, where, QString::fromStdString(s.message()))
                             .toStdString(),
                         0, s.subCode());
  };
  for (const ProjectLayer& l : layers) {
    Status s = bindOne(scope, l.when);
    if (!s) return mismatch(QStringLiteral("Ebene %1, ").arg(l.name), s);
  }
  for (const ProjectObject& o : objects) {
    Status s = bindObject(scope, o);
    if (!s) return mismatch(QStringLiteral("Objekt %1, ").arg(o.id), s);
  }
  Status s = bindOne(scope, font);
  return s ? s : mismatch(QString(), s);
}

bool hasObjects(const ReportProject& project) { return project.document.contains(QLatin1String("objects")); }

Result<ProjectModel> readProjectModel(const ReportProject& project) {
  ProjectModel model;
  const QFileInfo info(project.path);
  model.formName = info.fileName().isEmpty() ? project.path : info.fileName();
  model.formsFolder = info.absolutePath();
  Reader reader(project, model);
  reader.read();
  if (!reader.ok()) return reader.failure();
  return model;
}

int alignOfValue(const ExprValue& v) { return Reader::alignOf(v); }

}  // namespace mv::platform::report
