// ProjectModel: what a project draws, read from the document of a project file (project_file.h) and
// checked before anything is printed: the default font, the layers, the label cell and the objects of
// kind text, rich text, picture, line, rectangle and table.
//
// In the file (units millimetres, origin the top-left corner of the sheet, or of the cell for labels):
//   "font":   {"family": "Trebuchet MS", "size": 9, "bold": false, "italic": false, "color": "#000000"}
//   "layers": [{"name": "Erste Seite", "when": "=Page() = 1"}, {"name": "Folgeseiten", "when": "=Page() > 1"}]
//   "label":  {"columns": 2, "rows": 1, "gap": 10, "cell": [width, height], "order": "across"|"down"}
//   "objects": [ {"type": "text"|"richtext"|"picture"|"line"|"rect"|"table", "id": "...",
//                 "rect": [x, y, w, h], "layer": "Erste Seite", "visible": "=Sonstiges.Wappen = 1", ...} ]
// A property that begins with "=" is an expression of the report language (report_expr.h), evaluated
// per record; any other value is a constant. Templates ("text", cell texts) carry {{expressions}}.
//   text:     "text" or "paragraphs": [templates], "font", "align" (left|center|right|justify or
//             0..3), "valign" (top|middle|bottom), "wrap" (true), "overflow" (clip|shrink),
//             "lineSpacing" (1.0)
//   richtext: "source" (an expression giving RTF or plain text), "overflow" (clip|shrink|continue),
//             "nextRect" (where a continued text goes on on the record's later pages; default "rect")
//   picture:  "file" (a name inside the forms folder, or an expression), "keepAspect" (true)
//   line:     "from": [x, y], "to": [x, y], "pen": {"width": 0.2, "color": "#000000"}
//   rect:     "pen", "fill" (colour)
//   table:    "rect" (where the table may grow on a page), "columns": [{"width", "header", "body",
//             "footer"}] with cells {"text", "font", "align", "fill", "formats": [{"when", "bold",
//             "italic", "color", "fill"}]}, "repeatHeader" (true), "banding": [colours],
//             "padding" (1), "grid" (pen)
//
// Rules it keeps:
//  - Every value is checked before use: a member of the wrong JSON type, a size or position outside the
//    page's range, an unknown type, layer, alignment or colour, an expression that does not compile,
//    more than kMaxObjects objects or kMaxColumns columns: each is refused as damaged (kProjectDamaged)
//    with a German message that names the object. A project with an empty object list is kNoObjects.
//  - The model holds compiled expressions only; it is immutable after reading and does not depend on
//    the declarations. bind() checks every name against them.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/project_file.h"
#include "platform/report/report_expr.h"

namespace mv::platform::report {

inline constexpr int kMaxObjects = 5000;
inline constexpr int kMaxColumns = 100;
inline constexpr int kMaxLayers = 32;

// A constant or, when the file gave "=...", an expression.
class Prop {
 public:
  Prop() = default;
  explicit Prop(ExprValue constant) : constant_(std::move(constant)) {}
  explicit Prop(ReportExpr expr) : expr_(std::make_shared<ReportExpr>(std::move(expr))) {}
  Result<ExprValue> value(const ExprScope& scope) const {
    return expr_ ? expr_->evaluate(scope) : Result<ExprValue>(constant_);
  }
  const ReportExpr* expr() const { return expr_.get(); }

 private:
  ExprValue constant_;
  std::shared_ptr<const ReportExpr> expr_;
};

struct FontSpec {  // unset members come from the enclosing font
  std::optional<Prop> family, size, bold, italic, color;
};

struct PenSpec {
  double widthMm = 0.2;
  QColor color = Qt::black;
};

struct CellFormat {
  ReportExpr when;
  std::optional<bool> bold, italic;
  QColor color, fill;  // invalid: unchanged
};

struct CellSpec {
  bool present = false;
  TextTemplate text;
  FontSpec font;
  std::optional<Prop> align;
  QColor fill;
  std::vector<CellFormat> formats;
};

struct ColumnSpec {
  double widthMm = 20;
  CellSpec header, body, footer;
};

struct TableSpec {
  std::vector<ColumnSpec> columns;
  bool repeatHeader = true;
  std::vector<QColor> banding;
  double paddingMm = 1;
  std::optional<PenSpec> grid;
};

enum class Overflow { Clip, Shrink, Continue };

struct ProjectObject {
  enum class Type { Text, RichText, Picture, Line, Rect, Table };
  Type type = Type::Text;
  QString id;  // the file's "id", or "#n" (1-based position) when it has none; used in messages
  QRectF rect;
  int layer = -1;  // index into layers; -1: every page
  std::optional<ReportExpr> visible;
  // text
  std::vector<TextTemplate> paragraphs;
  FontSpec font;
  std::optional<Prop> align;
  int valign = 0;  // 0 top, 1 middle, 2 bottom
  bool wrap = true;
  Overflow overflow = Overflow::Clip;
  double lineSpacing = 1.0;
  // rich text
  Prop source;
  std::optional<QRectF> nextRect;  // the box of a continued text on later pages; none: rect
  // picture
  Prop file;
  bool keepAspect = true;
  // line, rectangle
  QPointF from, to;
  PenSpec pen;
  bool hasPen = true;
  QColor fill;
  // table
  TableSpec table;
};

struct ProjectLayer {
  QString name;
  std::optional<ReportExpr> when;
};

struct ProjectModel {
  FontSpec font;  // the project's default font; what it leaves unset is "Trebuchet MS" 9, black
  std::vector<ProjectLayer> layers;
  std::vector<ProjectObject> objects;
  QSizeF labelCell;        // labels: the cell size (computed from the page and grid when not given)
  bool labelDown = false;  // labels: cells fill down the columns instead of across the rows
  QString formName;        // the project's file name, for messages
  QString formsFolder;     // the folder of the project file: pictures resolve only inside it

  // kOk when every name of every expression is declared in scope; else kProjectMismatch naming the
  // form, the object and the name.
  Status bind(const ExprScope& scope) const;
};

// The alignment a value names: "left" 0, "center" 1, "right" 2, "justify" 3 (any case) or those
// numbers; -1 for anything else.
int alignOfValue(const ExprValue& value);

// True when the document carries an "objects" member (a project laid out by objects rather than the
// plain list of declared values).
bool hasObjects(const ReportProject& project);

// Reads and checks the objects of a loaded project (rules above).
Result<ProjectModel> readProjectModel(const ReportProject& project);

}  // namespace mv::platform::report
