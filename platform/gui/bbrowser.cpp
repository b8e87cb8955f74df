// BBROWSER: the row buffer over the row source, the link that keeps the grids of one server in
// step, cell edits with their stages, and the painted view (a scroll area that paints the buffer).
#include "platform/gui/bbrowser.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/gui/boxes.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "platform/runtime/strings.h"

namespace mv::platform::gui {

namespace {

constexpr int kSelectorWidth = 14;
constexpr int kMinAutoWidth = 20;  // an auto-width column never gets narrower

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Number text with the decimal comma and the field's decimals.
QString numberText(const Usual& v, int decimals) {
  if (v.isNil()) return QString();
  // An integer for a field without decimals is printed directly, without going through a double.
  // Other values go through asFloat: 2.5 with two decimals becomes "2,50", with none it becomes
  // "2,5".
  if (v.isInteger() && decimals <= 0) return QString::number(v.asInteger());
  QString s = decimals > 0 ? QString::number(v.asFloat(), 'f', decimals) : QString::number(v.asFloat(), 'g', 15);
  s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}

QString valueText(const Usual& v, const FieldStruct* field) {
  // The field's type decides the format. A computed column has no field, so the type is taken from
  // the value itself and a float then gets two decimals. NIL falls to 'C' here.
  const char type = field ? field->type : (v.isString() ? 'C' : v.isNumber() ? 'N' : v.isDate() ? 'D' : v.isLogic() ? 'L' : 'C');
  switch (type) {
    case 'N': case 'F': case 'I': case 'Y': case 'B':
      return numberText(v, field ? field->decimals : (v.isFloat() ? 2 : 0));
    case 'D': return v.asDate().isEmpty() ? QString() : QString::fromStdString(DTOC(v.asDate()));
    case 'L': return v.asLogic() ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case 'M': {
      // A memo is cut to its first line because a grid row is one text line high. The loop below
      // then removes the trailing blanks and the carriage return that a CR/LF line end leaves
      // behind.
      QString s = QString::fromStdString(v.asString());
      const qsizetype nl = s.indexOf(QLatin1Char('\n'));
      if (nl >= 0) s.truncate(nl);
      while (!s.isEmpty() && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char('\r'))) s.chop(1);
      return s;
    }
    default: return QString::fromStdString(RTRIM(v.asString()));
  }
}

// The leading number of a text read with the decimal comma ("4-" -> 4, "2,5" -> 2.5); none when the
// text does not start with a digit (after blanks and a sign).
std::optional<double> leadingNumber(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  QString digits;
  // A sign is kept but does not count as a digit, so "-" alone gives none. The first comma or
  // point becomes the decimal point and reading stops at the first character that does not fit:
  // "12,5 kg" gives 12.5.
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) digits += t[i++];
  bool any = false;
  bool comma = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.isDigit()) {
      digits += c;
      any = true;
    } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !comma) {
      digits += QLatin1Char('.');
      comma = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  return digits.toDouble();
}

// Enter, Tab and the arrow keys take the typed text, Escape abandons it.
class EditorKeys : public QObject {
 public:
  EditorKeys(BBROWSER* grid, QObject* parent) : QObject(parent), grid_(grid) {}
  // Returning true swallows the key, so the line edit does not see it and Tab does not move the
  // focus. Enter and Tab are swallowed even when EDITCLOSE refuses the text, which leaves the
  // editor open for correction.
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab: grid_->EDITCLOSE(); return true;
      case Qt::Key_Escape: grid_->EDITABANDON(); return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // The row changes after a successful store; refused text keeps both the editor and the row
        // where they are.
        if (grid_->EDITCLOSE()) grid_->SKIP(k->key() == Qt::Key_Up ? -1 : 1);
        return true;
      default: return false;
    }
  }

 private:
  BBROWSER* grid_;
};

}  // namespace

// ---- colour conditions and columns ----

BCOLORCONDITION::BCOLORCONDITION(std::string_view condition, const RowSource& server, std::optional<COLOR> foreground,
                                 std::optional<BRUSH> background)
    : foreground_(foreground), background_(background) {
  // The expression is compiled once against the server's fields. When that fails, condition_ stays
  // empty, holds() answers false for all records, and the reason stays in status_.
  Result<Expression> compiled = Expression::compile(condition, &server);
  if (!compiled) {
    status_ = compiled.status();
    return;
  }
  // Held by shared_ptr so that copies of the condition share one compiled expression.
  auto expr = std::make_shared<Expression>(std::move(compiled).value());
  condition_ = [expr](const ExprRecord& record) {
    // A record for which the evaluation fails counts as not meeting the condition, so a bad value
    // leaves the row uncoloured.
    const Result<bool> r = expr->evaluateCondition(record);
    return r.isOk() && r.value();
  };
}

BCOLORCONDITION::BCOLORCONDITION(std::function<bool(const ExprRecord&)> condition, std::optional<COLOR> foreground,
                                 std::optional<BRUSH> background)
    : condition_(std::move(condition)), foreground_(foreground), background_(background) {}

bool BCOLORCONDITION::holds(const ExprRecord& record) const { return condition_ && condition_(record); }

BDATACOLUMN::BDATACOLUMN(std::string_view field) : field_(field), caption_(QString::fromStdString(std::string(field))) {}

Usual BDATACOLUMN::value(const RowSource& server) const {
  // Field positions count from 1. A column whose name the server does not know yields NIL, which
  // is shown as an empty cell.
  const int pos = server.FIELDPOS(field_.name());
  return pos > 0 ? server.FIELDGET(pos) : Usual();
}

BVIRTUALFIELDCOLUMN::BVIRTUALFIELDCOLUMN(std::string_view name, std::function<Usual(const ExprRecord&)> compute)
    : BDATACOLUMN(name), compute_(std::move(compute)) {
  // There is no field to write a computed value to; EDIT also refuses computed columns, whatever
  // this flag is set to later.
  EDITABLE(false);
}

Usual BVIRTUALFIELDCOLUMN::value(const RowSource& server) const { return compute_ ? compute_(server) : Usual(); }

// ---- the link of all grids on one server ----

class BBROWSER::Link : public RowObserver {
 public:
  // The link registers itself as the server's observer for its whole life, so the server must
  // outlive it. Grids hold the link by shared_ptr, and the last one to let go detaches it.
  explicit Link(RowSource& server) : server_(server) { server_.attach(this); }
  ~Link() override { server_.detach(this); }

  // Gives all grids on one server the same link, keyed by the server's address. The registry holds
  // weak pointers and so does not keep a link alive; an expired entry is replaced by a new link.
  static std::shared_ptr<Link> of(RowSource& server) {
    auto& registry = links();
    if (auto it = registry.find(&server); it != registry.end()) {
      if (auto link = it->second.lock()) return link;
    }
    auto link = std::make_shared<Link>(server);
    registry[&server] = link;
    return link;
  }

  void add(BBROWSER* grid) { grids_.push_back(grid); }
  void remove(BBROWSER* grid) {
    grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
    // The entry goes with the last grid, so the registry does not collect addresses of servers
    // that no grid shows.
    if (grids_.empty()) links().erase(&server_);
  }

  void notify(RowSource&, mv::platform::Notification what) override {
    // While one grid reads rows the server moves constantly. Reacting to that would make the grids
    // follow the reading and start further reads.
    if (reading_ > 0) return;
    const std::vector<BBROWSER*> grids = grids_;  // a grid may leave while it is told
    for (BBROWSER* g : grids) {
      // The copy may still name a grid that an earlier grid's reaction has removed, so membership
      // is checked again before the call.
      if (std::find(grids_.begin(), grids_.end(), g) != grids_.end()) g->serverNotified(what);
    }
  }

  // Holds back what the server tells while a grid reads rows; puts the server back on its record.
  class Reading {
   public:
    // The counter belongs to the shared link, so one grid's reading silences all grids of this
    // server. The record is not saved here: code that moves the server must call restorePosition
    // before this object ends.
    explicit Reading(Link& link) : link_(link) {
      ++link_.reading_;
      link_.server_.SUSPENDNOTIFICATION();
    }
    ~Reading() {
      // Notifications resume before the counter drops, so anything the server tells at that moment
      // is still ignored by notify.
      link_.server_.RESETNOTIFICATION();
      --link_.reading_;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    Link& link_;
  };

 private:
  static std::map<RowSource*, std::weak_ptr<Link>>& links() {
    static std::map<RowSource*, std::weak_ptr<Link>> registry;
    return registry;
  }
  RowSource& server_;
  std::vector<BBROWSER*> grids_;
  int reading_ = 0;
};

// ---- the painted view ----

class BBROWSER::View : public QAbstractScrollArea {
 public:
  View(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(true);
    // The vertical bar reports actions, not values: its range stands for table positions, and
    // onVertical turns each action into a move by rows. The horizontal bar needs just a repaint,
    // because columnLeft reads its value.
    QObject::connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { onVertical(action); });
    QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
  }
  void setGrid(BBROWSER* grid) { grid_ = grid; }

  // The caption row: the height the window set, else one text row, or as many as the open columns'
  // captions take when they wrap in their widths (the widths stay as the window set them).
  int captionHeight() const { return captionHeight_ > 0 ? captionHeight_ : std::max(rowHeight() + 6, fittedCaption_); }
  // The column's own caption style wins if it has a font, then the grid's caption style, then the
  // widget's font. Measuring and painting both use this, so the measured height matches what is
  // drawn.
  QFont captionFont(const BDATACOLUMN& col) const {
    const BVIEWSTYLE& style = col.CAPTIONVIEW().font ? col.CAPTIONVIEW() : captionView_;
    return style.font ? style.font->toQFont() : font();
  }
  // The room a caption's text has (its column less 3 pixels each side) and what the text takes there.
  static int captionRoom(const BDATACOLUMN& col) { return std::max(0, col.WIDTH() - 6); }
  // The measuring box is as wide as the text's room but practically unlimited in height (1 << 20),
  // so the result tells how tall the wrapped caption becomes without a cut.
  QRect captionNeed(const BDATACOLUMN& col) const {
    return QFontMetrics(captionFont(col))
        .boundingRect(QRect(0, 0, captionRoom(col), 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, col.CAPTION());
  }
  bool captionClipped(const BDATACOLUMN& col) const {
    // Word wrap does not break inside a word. In a column 60 wide the room is 54, so a single word
    // of 70 pixels is clipped by its width even when the row is high enough.
    const QRect need = captionNeed(col);
    return col.WIDTH() > 0 && !col.CAPTION().isEmpty() && (need.width() > captionRoom(col) || need.height() > captionHeight());
  }
  // Sets the caption row's height from the captions; true when it changed.
  bool fitCaptions() {
    int h = 0;
    for (const BDATACOLUMN* col : grid_->open_)
      if (col->WIDTH() > 0 && !col->CAPTION().isEmpty()) h = std::max(h, captionNeed(*col).height() + 6);
    const bool changed = h != fittedCaption_;
    // Stored even while a height set by the window is in force; captionHeight() prefers that one,
    // and this value takes over when it is reset to 0.
    fittedCaption_ = h;
    return changed;
  }
  int rowHeight() const { return fontMetrics().height() + 4; }
  int rowsFitting() const {
    // A row that fits partly is not counted: a viewport of 200 with a caption of 24 and rows of 18
    // gives 176 / 18 = 9 rows. At least one row is reported, so the reading code has something to
    // fill.
    const int h = viewport()->height() - captionHeight();
    return std::max(1, h / std::max(1, rowHeight()));
  }
  int selectorWidth() const { return grid_ && grid_->selector_ ? kSelectorWidth : 0; }

  // x of an open column's left edge in viewport pixels, after frozen columns and scrolling.
  int columnLeft(int index) const {
    // index counts from 0. With a selector of 14, widths 50, 80 and 60, one frozen column and a
    // scroll value of 30, column 0 stays at 14 and column 2 lies at 14 + 50 + 80 - 30 = 114.
    int x = selectorWidth();
    const auto& open = grid_->open_;
    const int frozen = std::min<int>(grid_->freeze_, static_cast<int>(open.size()));
    for (int i = 0; i < index; ++i) x += open[static_cast<size_t>(i)]->WIDTH();
    if (index >= frozen) x -= horizontalScrollBar()->value();
    return x;
  }
  int frozenRight() const {
    int x = selectorWidth();
    const auto& open = grid_->open_;
    for (int i = 0; i < std::min<int>(grid_->freeze_, static_cast<int>(open.size())); ++i)
      x += open[static_cast<size_t>(i)]->WIDTH();
    return x;
  }
  QRect cellRect(int row, int column) const {  // column: open position from 1
    // Rows count from 0 and columns from 1, as in the rest of the class. The result is in viewport
    // coordinates, which is why EDIT can place the line edit with it directly.
    const int left = columnLeft(column - 1);
    return QRect(left, captionHeight() + row * rowHeight(), grid_->open_[static_cast<size_t>(column - 1)]->WIDTH(),
                 rowHeight());
  }
  // Row (0-based, -1 caption, -2 none) and column (open position, 0 selector) under a point.
  std::pair<int, int> hit(QPoint p) const {
    // Besides the row codes, the column is -1 when the point lies on no open column, for example
    // right of the last one. Callers must check both before they index rows_ or open_.
    int row = p.y() < captionHeight() ? -1 : (p.y() - captionHeight()) / rowHeight();
    if (row >= 0 && row >= static_cast<int>(grid_->rows_.size())) row = -2;
    if (p.x() < selectorWidth()) return {row, 0};
    for (int c = 1; c <= static_cast<int>(grid_->open_.size()); ++c) {
      const int left = columnLeft(c - 1);
      const int w = grid_->open_[static_cast<size_t>(c - 1)]->WIDTH();
      if (c - 1 >= grid_->freeze_ && left < frozenRight()) continue;  // hidden under the frozen part
      if (p.x() >= left && p.x() < left + w) return {row, c};
    }
    return {row, -1};
  }
  void updateHorizontal() {
    int scrollable = 0;
    const auto& open = grid_->open_;
    for (size_t i = static_cast<size_t>(std::min<int>(grid_->freeze_, static_cast<int>(open.size()))); i < open.size(); ++i)
      scrollable += open[i]->WIDTH();
    // The frozen part and the selector take their room first. With 500 pixels of scrolling
    // columns, a viewport of 400 and a frozen edge at 114, the room is 286 and the bar runs from 0
    // to 214.
    const int room = viewport()->width() - frozenRight();
    horizontalScrollBar()->setRange(0, std::max(0, scrollable - room));
    horizontalScrollBar()->setPageStep(std::max(1, room));
  }

  int captionHeight_ = 0;
  int fittedCaption_ = 0;
  BVIEWSTYLE captionView_;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!grid_) return;
    // A caption changed since the grid was laid out: it is laid out again after this paint.
    if (fitCaptions()) {
      QPointer<View> self(this);
      // Queued because RECALCULATE can re-read rows_, which the painting below is about to walk
      // through. By the time the call runs the grid may be gone, in which case grid_ is null.
      QMetaObject::invokeMethod(this, [self] { if (self && self->grid_) self->grid_->RECALCULATE(); }, Qt::QueuedConnection);
    }
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    const int frozen = std::min<int>(grid_->freeze_, static_cast<int>(grid_->open_.size()));
    // Scrolling columns first, frozen ones over them.
    for (int pass = 0; pass < 2; ++pass) {
      for (int c = 1; c <= static_cast<int>(grid_->open_.size()); ++c) {
        const bool isFrozen = c <= frozen;
        // The first pass skips the frozen columns and the second skips the others.
        if ((pass == 0) == isFrozen) continue;
        paintColumn(p, c);
      }
    }
    if (selectorWidth() > 0) {
      p.fillRect(QRect(0, 0, selectorWidth(), viewport()->height()), pal.color(QPalette::Button));
      // currentIndex_ is -1 when the server's record is scrolled out of view or the table is at
      // its end; no arrow is drawn then.
      if (grid_->currentIndex_ >= 0) {
        const int y = captionHeight() + grid_->currentIndex_ * rowHeight() + rowHeight() / 2;
        QPolygon arrow;
        arrow << QPoint(3, y - 4) << QPoint(9, y) << QPoint(3, y + 4);
        p.setBrush(pal.color(QPalette::ButtonText));
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
      }
    }
  }

  void paintColumn(QPainter& p, int c) {
    const BDATACOLUMN& col = *grid_->open_[static_cast<size_t>(c - 1)];
    // A width of 0 hides a column while it keeps its position among the open ones.
    if (col.WIDTH() <= 0) return;
    const QPalette& pal = palette();
    const bool isFrozen = c <= grid_->freeze_;
    p.save();
    // A half scrolled column starts left of the frozen edge; the clip keeps it from painting over
    // the frozen columns and the selector.
    if (!isFrozen) p.setClipRect(QRect(frozenRight(), 0, viewport()->width(), viewport()->height()));
    // Caption.
    QRect cap(columnLeft(c - 1), 0, col.WIDTH(), captionHeight());
    p.fillRect(cap, pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(cap.adjusted(0, 0, -1, -1));
    p.setFont(captionFont(col));
    p.setPen(pal.color(QPalette::ButtonText));
    const int capAlign = col.CAPTIONVIEW().alignment ? col.CAPTIONVIEW().alignment : captionView_.alignment;
    p.drawText(cap.adjusted(3, 0, -3, 0), alignmentFlags(capAlign, Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap,
               col.CAPTION());
    // Cells.
    p.setFont(col.DATAVIEW().font ? col.DATAVIEW().font->toQFont() : font());
    const Qt::Alignment defaultAlign = defaultAlignment(col);
    for (int r = 0; r < static_cast<int>(grid_->rows_.size()); ++r) {
      // Relies on a row holding one cell per open column in the order of open_. Code that changes
      // open_ must have the rows read again before the next paint, or this index points to the
      // wrong cell or past the end.
      const Cell& cell = grid_->rows_[static_cast<size_t>(r)].cells[static_cast<size_t>(c - 1)];
      const QRect rect = cellRect(r, c);
      // In #CELL mode the current column alone is marked, in other modes the whole row.
      const bool current = r == grid_->currentIndex_ &&
                           (grid_->currentMode_ != Symbol("CELL") || c == grid_->currentColumn_);
      QColor back = grid_->backgroundOf(r, c);
      QColor fore = cell.fore.isValid() ? cell.fore : pal.color(QPalette::Text);
      // With the focus, the highlight replaces the colours of conditions and styles. Without it
      // the row keeps its own colours, slightly darkened, so the user still sees where the grid
      // stands.
      if (current && hasFocus()) {
        back = pal.color(QPalette::Highlight);
        fore = pal.color(QPalette::HighlightedText);
      } else if (current) {
        back = back.darker(115);
      }
      p.fillRect(rect, back);
      p.setPen(pal.color(QPalette::Midlight));
      p.drawLine(rect.bottomLeft(), rect.bottomRight());
      p.drawLine(rect.topRight(), rect.bottomRight());
      // The box is 13 by 13 pixels in the middle of the cell, and the cell's text is skipped.
      // Without check boxes the same cell shows "Ja" or "Nein".
      if (cell.isLogic && grid_->checkBoxes_) {
        QStyleOptionButton box;
        box.rect = QRect(rect.center().x() - 6, rect.center().y() - 6, 13, 13);
        box.state = QStyle::State_Enabled | (cell.checked ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
        continue;
      }
      p.setPen(fore);
      p.drawText(rect.adjusted(3, 0, -3, 0), alignmentFlags(col.DATAVIEW().alignment, defaultAlign) | Qt::AlignVCenter,
                 cell.text);
    }
    p.restore();
  }

  Qt::Alignment defaultAlignment(const BDATACOLUMN& col) const {
    // Used when the column's style names no alignment. A computed column has no field and
    // therefore starts at the left, even if it yields numbers.
    const FieldStruct* f = grid_->fieldOf(col);
    if (f && (f->type == 'N' || f->type == 'F' || f->type == 'I')) return Qt::AlignRight;
    if (f && f->type == 'L') return Qt::AlignHCenter;
    return Qt::AlignLeft;
  }
  static Qt::Alignment alignmentFlags(int code, Qt::Alignment fallback) {
    switch (code) {
      case ALIGNLEFT: return Qt::AlignLeft;
      case ALIGNRIGHT: return Qt::AlignRight;
      case ALIGNCENTER: return Qt::AlignHCenter;
      default: return fallback;
    }
  }

  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    // A new size changes the number of rows that fit and the room for an auto-width column;
    // RECALCULATE handles both and reads again if needed.
    if (grid_) grid_->RECALCULATE();
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (!grid_ || e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    // The selector reports column 0 and passes it on, so the row is chosen without changing the
    // current column. A click right of the last column counts as one in the current column.
    const auto [row, column] = hit(e->position().toPoint());
    if (row == -1 && column > 0) grid_->clickCaption(column);
    else if (row >= 0) grid_->clickCell(row, column < 0 ? grid_->currentColumn_ : column);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!grid_ || e->button() != Qt::LeftButton) return;
    const auto [row, column] = hit(e->position().toPoint());
    if (row >= 0) grid_->clickCell(row, column < 0 ? grid_->currentColumn_ : column, true);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!grid_) return;
    // Qt reports 120 for one notch of a usual wheel. Turning it away from the user gives +1 and
    // scrolls the view three rows up, without moving the server's record.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) grid_->scrollView(-3 * steps);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!grid_) return;
    // Escape outside an edit is the window's: it goes on to the dialog, which closes or cancels.
    if (e->key() == Qt::Key_Escape) {
      e->ignore();
      return;
    }
    const Qt::KeyboardModifiers m = e->modifiers();
    const int vk = virtualKeyOf(e->key(), (m & Qt::KeypadModifier) != 0);
    grid_->pressKey(vk, Modifiers{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0},
                    e->text());
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
  }

 private:
  void onVertical(int action) {
    if (!grid_) return;
    // One row less than fits, so a row of the old page stays visible as a point of reference.
    const int page = std::max(1, rowsFitting() - 1);
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: grid_->scrollView(1); break;
      case QAbstractSlider::SliderSingleStepSub: grid_->scrollView(-1); break;
      case QAbstractSlider::SliderPageStepAdd: grid_->scrollView(page); break;
      case QAbstractSlider::SliderPageStepSub: grid_->scrollView(-page); break;
      // Unlike the scrolling cases, the two ends move the server's record as well, through GOTOP
      // and GOBOTTOM.
      case QAbstractSlider::SliderToMinimum: grid_->GOTOP(); break;
      case QAbstractSlider::SliderToMaximum: grid_->GOBOTTOM(); break;
      case QAbstractSlider::SliderMove: {
        // Qt has already moved the slider position but not yet the bar's value. With topPosition_
        // at 100 and the slider dragged to 130, the view scrolls by 30 rows.
        const int target = verticalScrollBar()->sliderPosition();
        grid_->scrollView(static_cast<int>(target - grid_->topPosition_));
        break;
      }
      default: break;
    }
    // Scrolling may stop early at an end of the table, so the bar is set back to the position
    // really reached. Qt takes over the slider position after this handler and thus finds the
    // corrected one.
    grid_->updateScrollBars();
  }

  friend std::vector<QString> clippedGridCaptions(const QWidget* root);
  BBROWSER* grid_ = nullptr;
};

// ---- BBROWSER ----

BBROWSER::BBROWSER(WINDOW& owner, const ControlResource& resource)
    : CONTROL(owner, resource, new View(owner.surface())) {
  view_ = static_cast<View*>(widget());
  view_->setGrid(this);
  watch(view_->viewport());
  // The whole row is marked until the window chooses another mode.
  currentMode_ = Symbol("ROW");
  applyStyle();
}

BBROWSER::~BBROWSER() {
  // The edit ends without asking the owner for a stage. The editor goes before the view loses its
  // grid, and the view stays behind with a null grid_, for which its event handlers return at
  // once.
  closeEditor();
  editor_.reset();
  if (view_ && widget()) view_->setGrid(nullptr);
  releaseServer();
}

std::unique_ptr<CONTROL> BBROWSER::create(WINDOW& owner, const ControlResource& resource) {
  return std::make_unique<BBROWSER>(owner, resource);
}

void BBROWSER::releaseServer() {
  if (!server_) return;
  // Leaving the link comes before CLOSE: the last grid's reset detaches the observer from a server
  // that is still open, and closing it can no longer notify this grid.
  if (link_) link_->remove(this);
  link_.reset();
  if (autoClose_) server_->CLOSE();
  server_ = nullptr;
}

bool BBROWSER::USE(RowSource* server, const std::vector<std::string>& fields) {
  if (editing_) EDITABANDON();
  // A server that is not open is refused before the old one is let go, so the grid keeps its
  // present table and columns. A null server is accepted and empties the grid.
  if (server && !server->USED()) return false;
  releaseServer();
  columns_.clear();
  open_.clear();
  rows_.clear();
  structure_.clear();
  currentIndex_ = -1;
  rowsRead_ = 0;
  topPosition_ = 0;
  server_ = server;
  if (!server_) {
    REDRAW();
    return true;
  }
  structure_ = server_->DBSTRUCT();
  bindColumns(fields);
  link_ = Link::of(*server_);
  link_->add(this);
  currentColumn_ = open_.empty() ? 0 : 1;
  // Blocks announceRow while the first rows are read, so binding a table is not reported as a row
  // selection.
  binding_ = true;
  RECALCULATE();
  fill(0);
  binding_ = false;
  // The starting record counts as announced. Bound on record 5, the owner gets its first ROWSELECT
  // when the grid comes to another record.
  announcedRecno_ = server_->EOF() ? 0 : server_->RECNO();
  return true;
}

void BBROWSER::bindColumns(const std::vector<std::string>& fields) {
  // All fields get a column, but just the requested ones are opened, in the requested order.
  // Unknown names and repeats are passed over: for fields A, B, C the list C, A, C opens C and A.
  for (const FieldStruct& f : structure_) columns_.push_back(std::make_unique<BDATACOLUMN>(f.name));
  auto openByName = [this](std::string_view name) {
    if (BDATACOLUMN* c = GETCOLUMN(Symbol(name)); c && std::find(open_.begin(), open_.end(), c) == open_.end())
      open_.push_back(c);
  };
  if (fields.empty()) {
    for (const FieldStruct& f : structure_) openByName(f.name);
  } else {
    for (const std::string& f : fields) openByName(f);
  }
}

// Finds the field by name without regard to case. The pointer leads into structure_, which USE
// replaces, so it must not be kept across a call of USE. Null for a computed column.
const FieldStruct* BBROWSER::fieldOf(const BDATACOLUMN& column) const {
  if (column.computed()) return nullptr;
  const std::string wanted = upperAscii(column.FIELDSYM().name());
  for (const FieldStruct& f : structure_) {
    if (upperAscii(f.name) == wanted) return &f;
  }
  return nullptr;
}

BDATACOLUMN* BBROWSER::GETCOLUMN(Symbol name) const {
  for (const auto& c : columns_) {
    if (c->FIELDSYM() == name) return c.get();
  }
  return nullptr;
}

BDATACOLUMN* BBROWSER::GETOPENCOLUMN(int position) const {
  if (position < 1 || position > OPENCOLUMNCOUNT()) return nullptr;
  return open_[static_cast<size_t>(position - 1)];
}

BDATACOLUMN* BBROWSER::GETOPENCOLUMN(Symbol name) const {
  for (BDATACOLUMN* c : open_) {
    if (c->FIELDSYM() == name) return c;
  }
  return nullptr;
}

BDATACOLUMN* BBROWSER::ADDCOLUMN(std::unique_ptr<BDATACOLUMN> column) {
  // A column whose name is already taken is refused and destroyed with the argument. An accepted
  // one belongs to the grid until USE clears the columns, and it stays invisible until it is
  // opened.
  if (!column || GETCOLUMN(column->FIELDSYM())) return nullptr;
  columns_.push_back(std::move(column));
  return columns_.back().get();
}

bool BBROWSER::OPENCOLUMN(BDATACOLUMN* column, int position) {
  // The column must be one of this grid's own and not open yet, because open_ holds plain pointers
  // into columns_. A position outside the open range appends: with three open columns, 0 and 4
  // both mean the end.
  const bool mine = std::any_of(columns_.begin(), columns_.end(), [column](const auto& c) { return c.get() == column; });
  if (!mine || std::find(open_.begin(), open_.end(), column) != open_.end()) return false;
  if (position < 1 || position > OPENCOLUMNCOUNT()) open_.push_back(column);
  else open_.insert(open_.begin() + (position - 1), column);
  // 0 stands for "no open column"; the first column to be opened becomes the current one.
  if (currentColumn_ == 0) currentColumn_ = 1;
  RECALCULATE();
  REFRESH();
  return true;
}

bool BBROWSER::OPENCOLUMNS(const std::vector<BDATACOLUMN*>& columns) {
  // The whole list is checked before anything is opened, including repeats within the list itself,
  // so a refusal leaves the grid unchanged. The rows are then read once for all the new columns.
  for (size_t i = 0; i < columns.size(); ++i) {
    BDATACOLUMN* column = columns[i];
    const bool mine = std::any_of(columns_.begin(), columns_.end(), [column](const auto& c) { return c.get() == column; });
    if (!mine || std::find(open_.begin(), open_.end(), column) != open_.end() ||
        std::find(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(i), column) != columns.begin() + static_cast<std::ptrdiff_t>(i))
      return false;
  }
  if (columns.empty()) return true;
  open_.insert(open_.end(), columns.begin(), columns.end());
  if (currentColumn_ == 0) currentColumn_ = 1;
  RECALCULATE();
  REFRESH();
  return true;
}

bool BBROWSER::REMOVECOLUMN(BDATACOLUMN* column) {
  const auto it = std::find(open_.begin(), open_.end(), column);
  if (it == open_.end()) return false;
  // The editor stands on a cell position that may no longer exist after the removal, so the edit
  // is dropped, not stored.
  if (editing_) EDITABANDON();
  open_.erase(it);
  // The column object stays in columns_ and can be opened again. With three open columns and the
  // third current, removing one makes 2 current; with none left both bounds are 0.
  currentColumn_ = std::clamp(currentColumn_, open_.empty() ? 0 : 1, OPENCOLUMNCOUNT());
  RECALCULATE();
  REFRESH();
  return true;
}

void BBROWSER::CURRENTCOLUMN(int position) {
  // Positions outside the open columns are ignored, which lets pressKey pass currentColumn_ - 1 or
  // + 1 without checking the edges.
  if (position < 1 || position > OPENCOLUMNCOUNT()) return;
  if (editing_ && position != currentColumn_) EDITCLOSE();
  currentColumn_ = position;
  REDRAW();
}

int BBROWSER::GETNEWEDITABLECOLUMN(int from, Symbol direction) const {
  auto editable = [this](int pos) {
    // Hidden and computed columns are passed over along with locked ones. The search does not wrap
    // around: with columns 1 and 3 editable, NEXT from 1 gives 3 and NEXT from 3 gives 0, meaning
    // none.
    const BDATACOLUMN* c = GETOPENCOLUMN(pos);
    return c && c->EDITABLE() && !c->computed() && c->WIDTH() > 0;
  };
  const std::string dir = direction.name();
  if (dir == "FIRST") {
    for (int p = 1; p <= OPENCOLUMNCOUNT(); ++p)
      if (editable(p)) return p;
  } else if (dir == "LAST") {
    for (int p = OPENCOLUMNCOUNT(); p >= 1; --p)
      if (editable(p)) return p;
  } else if (dir == "NEXT") {
    for (int p = from + 1; p <= OPENCOLUMNCOUNT(); ++p)
      if (editable(p)) return p;
  } else if (dir == "PREVIOUS") {
    for (int p = from - 1; p >= 1; --p)
      if (editable(p)) return p;
  }
  return 0;
}

void BBROWSER::FREEZE(int columns) {
  // May exceed the number of open columns; the layout code takes the smaller of the two.
  freeze_ = std::max(0, columns);
  RECALCULATE();
}

void BBROWSER::CURRENTMODE(Symbol mode) {
  currentMode_ = mode;
  REDRAW();
}

void BBROWSER::CURRENTMODE(int mode) { CURRENTMODE(Symbol(mode == kCurrentModeRow ? "ROW" : "CELL")); }

void BBROWSER::ENABLESELECTOR(bool on) {
  selector_ = on;
  RECALCULATE();
}

void BBROWSER::VIEWLOGICAS(Symbol mode) {
  checkBoxes_ = mode == Symbol("CHECKBOX");
  REFRESH();
}

void BBROWSER::CAPTIONHEIGHT(int pixels) {
  // 0 returns to the height computed from the captions. The rows are then placed anew, since a
  // higher caption leaves room for fewer of them.
  if (view_) view_->captionHeight_ = std::max(0, pixels);
  RECALCULATE();
  REFRESH();
}

int BBROWSER::CAPTIONHEIGHT() const { return view_ ? view_->captionHeight() : 0; }

void BBROWSER::CAPTIONVIEW(const BVIEWSTYLE& style) {
  if (view_) view_->captionView_ = style;
  REDRAW();
}

void BBROWSER::BACKGROUNDLIST(std::vector<BRUSH> brushes) {
  backgrounds_ = std::move(brushes);
  REFRESH();
}

void BBROWSER::ADDCOLORCONDITION(BCOLORCONDITION condition) {
  rowConditions_.push_back(std::move(condition));
  REFRESH();
}

int BBROWSER::visibleRowCount() const { return view_ && widget() ? view_->rowsFitting() : 0; }

int BBROWSER::DATAAREAWIDTH() const { return view_ && widget() ? view_->viewport()->width() - view_->selectorWidth() : 0; }

void BBROWSER::REDRAW() {
  if (view_ && widget()) view_->viewport()->update();
}

void BBROWSER::AUTOWIDTHCOLUMN(int position) {
  autoWidthColumn_ = std::max(0, position);
  RECALCULATE();
}

bool BBROWSER::COLUMNWIDTHAUTO(Symbol field) {
  BDATACOLUMN* column = GETOPENCOLUMN(field);
  if (!column) return false;
  int others = 0;
  for (const BDATACOLUMN* open : open_)
    if (open->FIELDSYM() != field) others += open->WIDTH();
  // Sets the width once, while AUTOWIDTHCOLUMN repeats its fitting at each RECALCULATE. With a
  // data area of 400 and the other open columns taking 250, the column gets 149; it does not go
  // below 10.
  column->WIDTH(std::max(10, DATAAREAWIDTH() - others - 1));
  RECALCULATE();
  return true;
}

void BBROWSER::RECALCULATE() {
  if (!view_ || !widget()) return;
  // The order in this method matters: the widths decide how captions wrap, the caption height
  // decides how many rows fit, and that number decides whether rows must be read again.
  if (autoWidthColumn_ > 0 && autoWidthColumn_ <= OPENCOLUMNCOUNT()) {
    int others = 0;
    for (int c = 1; c <= OPENCOLUMNCOUNT(); ++c)
      if (c != autoWidthColumn_) others += open_[static_cast<size_t>(c - 1)]->WIDTH();
    open_[static_cast<size_t>(autoWidthColumn_ - 1)]->WIDTH(std::max(kMinAutoWidth, DATAAREAWIDTH() - others));
  }
  view_->fitCaptions();
  view_->updateHorizontal();
  // During an edit the buffer stays as it is, since the editor sits on a cell of it. Otherwise the
  // current row keeps its place in the view as far as the new height allows.
  if (server_ && static_cast<int>(rows_.size()) != view_->rowsFitting() && !editing_) {
    fill(std::max(0, currentIndex_));
  }
  REDRAW();
}

std::vector<QString> clippedGridCaptions(const QWidget* root) {
  std::vector<QString> out;
  if (!root) return out;
  for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
    // Grids are picked out of all scroll areas below root by their view class; those hidden
    // relative to root do not count.
    const auto* view = dynamic_cast<const BBROWSER::View*>(area);
    if (!view || !view->grid_ || !view->isVisibleTo(root)) continue;
    for (const BDATACOLUMN* col : view->grid_->open_)
      if (view->captionClipped(*col)) out.push_back(col->CAPTION());
  }
  return out;
}

void BBROWSER::REFRESH() {
  // While a cell is edited the rows are not read again, only painted. Code that wants fresh rows
  // after an edit must therefore call closeEditor first.
  if (!server_ || editing_) {
    REDRAW();
    return;
  }
  fill(std::max(0, currentIndex_));
}

// ---- reading rows ----

BBROWSER::Cell BBROWSER::readCell(const BDATACOLUMN& column) {
  Cell cell;
  const FieldStruct* field = fieldOf(column);
  // Reads from the record the server stands on; the caller has to position it.
  const Usual v = column.value(*server_);
  cell.isLogic = field ? field->type == 'L' : v.isLogic();
  cell.checked = cell.isLogic && v.asLogic();
  cell.text = valueText(v, field);
  auto apply = [&cell](const BCOLORCONDITION& c) {
    // Fills in just the colours that are still missing. Column conditions run first and so win
    // over row conditions, but if the column's condition sets only a text colour, a row condition
    // can still supply the background.
    if (!cell.fore.isValid() && c.foreground()) cell.fore = c.foreground()->toQColor();
    if (!cell.back.isValid() && c.background() && !c.background()->isClear())
      cell.back = c.background()->color().toQColor();
  };
  for (const BCOLORCONDITION& c : column.COLORCONDITION()) {
    if (c.holds(*server_)) {
      apply(c);
      // Within a list the first condition that holds decides; later ones are not looked at, so
      // their order matters.
      break;
    }
  }
  for (const BCOLORCONDITION& c : rowConditions_) {
    if (c.holds(*server_)) {
      apply(c);
      break;
    }
  }
  // The column's own text colour comes after the conditions. Its background is left to
  // backgroundOf, because the row background list ranks before it and depends on the row's place
  // in the table.
  if (!cell.fore.isValid() && column.DATAVIEW().foreground) cell.fore = column.DATAVIEW().foreground->toQColor();
  return cell;
}

BBROWSER::Row BBROWSER::readRow() {
  Row row;
  row.recno = server_->RECNO();
  for (const BDATACOLUMN* c : open_) row.cells.push_back(readCell(*c));
  return row;
}

// Reads rows forward from the server's record until the view is full or the table ends.
void BBROWSER::readRows() {
  // Leaves the server one record past the last row read, or at the end of the table. Callers put
  // it back with restorePosition.
  const int wanted = visibleRowCount();
  while (static_cast<int>(rows_.size()) < wanted && !server_->EOF()) {
    rows_.push_back(readRow());
    server_->SKIP(1);
    countRead();
  }
}

// When fewer rows than fit were read (the end of the table), reads rows above the first one until the
// view is full or the table starts; returns how many were added.
int BBROWSER::prependRows() {
  const int wanted = visibleRowCount();
  // With room for 10 rows and 4 read, up to 6 are added above.
  if (rows_.empty() || static_cast<int>(rows_.size()) >= wanted) return 0;
  int added = 0;
  server_->GOTO(rows_.front().recno);
  countRead();
  while (static_cast<int>(rows_.size()) < wanted) {
    const int64_t before = server_->RECNO();
    server_->SKIP(-1);
    countRead();
    // Both signs of the table's start are checked: the BOF flag, and a SKIP that did not change
    // the record. Without a stop here the first record would be inserted again and again.
    if (server_->BOF() || server_->RECNO() == before) break;
    rows_.insert(rows_.begin(), readRow());
    ++added;
  }
  return added;
}

// Puts the server back on the record it stood on before the rows were read.
void BBROWSER::restorePosition(int64_t recno, bool atEnd) {
  // The end of the table is not a record that can be remembered by number, so it is reached by
  // going one past the count: with 20 records, GOTO(21).
  server_->GOTO(atEnd ? server_->RECCOUNT() + 1 : recno);
  countRead();
}

// Finds the server's record among the rows read and shows them.
void BBROWSER::showRows() {
  // Stays -1 when the server's record is not among the rows, which is normal after scrolling.
  // Painting, editing and announcing all check for it.
  currentIndex_ = -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].recno == server_->RECNO() && !server_->EOF()) currentIndex_ = static_cast<int>(i);
  }
  updateScrollBars();
  REDRAW();
  announceRow();
}

void BBROWSER::announceRow() {
  // A record outside the view is not announced; it is once it is shown.
  if (binding_ || !server_ || server_->EOF() || currentIndex_ < 0) return;
  const int64_t recno = server_->RECNO();
  if (recno == announcedRecno_) return;
  // Noted before the owner is called, so a handler that refreshes the grid does not receive the
  // same row again.
  announcedRecno_ = recno;
  if (GridEventReceiver* r = receiver()) {
    CellEvent event{this, currentColumn_, recno};
    r->ROWSELECT(event);
  }
}

void BBROWSER::announceCheck(const BDATACOLUMN& column) {
  ControlEvent event;
  // The owner hears of a tick as if a button with the column's name had been pressed.
  event.control = this;
  event.name = column.FIELDSYM();
  OWNER().BUTTONCLICK(event);
}

// Fills the buffer so that the server's record is row `offset` (or as near as the table allows).
void BBROWSER::fill(int offset) {
  if (!server_ || !link_) return;
  {
    // The braces end the reading before showRows, so an owner that moves the server in its
    // ROWSELECT handler is noticed by the grids again.
    Link::Reading reading(*link_);
    const int64_t current = server_->RECNO();
    const bool atEnd = server_->EOF();
    const int wanted = visibleRowCount();
    rows_.clear();
    offset = std::clamp(offset, 0, std::max(0, wanted - 1));
    int back = 0;
    if (atEnd) {
      server_->GOBOTTOM();
      countRead();
      back = 0;
      offset = wanted;  // show the end of the table
    }
    // Walks up from the current record to find the first row. For record 50 and offset 4 it stops
    // on 46, so reading forward puts 50 at index 4. For record 3 it meets the table's start after
    // two steps and 3 lands at index 2.
    while (!server_->EOF() && back < offset) {
      const int64_t before = server_->RECNO();
      server_->SKIP(-1);
      countRead();
      if (server_->BOF() || server_->RECNO() == before) break;
      ++back;
    }
    // Fewer steps than wanted mean that the walk met the start of the table; there is nothing
    // above to prepend then, and the first row's position is 0.
    const bool startsAtTop = server_->BOF() || back < offset;
    if (!server_->EOF()) readRows();
    // At the end of the table: fill the view from above.
    if (!startsAtTop) prependRows();
    restorePosition(current, atEnd);
    // Where the first row stands in the table: exact in natural order without filter, else estimated.
    if (startsAtTop) {
      // topPosition_ counts the rows above the view. In record order a first row with record 51
      // gives 50; in another order or under a filter the last known value is kept as the estimate.
      topPosition_ = 0;
    } else if (!rows_.empty() && server_->rowsInRecordOrder()) {
      topPosition_ = rows_.front().recno - 1;
    } else if (!rows_.empty()) {
      topPosition_ = std::max<int64_t>(0, topPosition_);
    }
  }
  showRows();
}

// Fills the buffer starting delta rows from topRecno; the server's record stays as it is.
void BBROWSER::fillFromTop(int64_t topRecno, int delta) {
  if (!server_ || !link_) return;
  {
    Link::Reading reading(*link_);
    const int64_t current = server_->RECNO();
    const bool atEnd = server_->EOF();
    // The walk starts at the row now on top, not at the server's record. That record is restored
    // afterwards, so scrolling moves the view and leaves the selection alone.
    server_->GOTO(topRecno);
    countRead();
    int moved = 0;
    const int step = delta > 0 ? 1 : -1;
    while (moved != delta) {
      const int64_t before = server_->RECNO();
      server_->SKIP(step);
      countRead();
      // Past the last record there is nothing to show on top, so the walk returns to the last one
      // and moved holds the steps that really succeeded.
      if (server_->EOF()) {
        server_->SKIP(-1);
        countRead();
        break;
      }
      if (server_->BOF() || server_->RECNO() == before) break;
      moved += step;
    }
    topPosition_ = std::max<int64_t>(0, topPosition_ + moved);
    rows_.clear();
    readRows();
    restorePosition(current, atEnd);
    if (server_->rowsInRecordOrder() && !rows_.empty())
      topPosition_ = rows_.front().recno - 1;
  }
  // Near the end fewer rows than fit: read the view again from the bottom up.
  if (topPosition_ > 0) {
    Link::Reading reading(*link_);
    const int64_t current = server_->RECNO();
    const bool atEnd = server_->EOF();
    topPosition_ = std::max<int64_t>(0, topPosition_ - prependRows());
    // prependRows has moved the server again, so the record needs restoring a second time.
    restorePosition(current, atEnd);
  }
  showRows();
}

void BBROWSER::scrollView(int rows) {
  if (!server_ || rows == 0 || rows_.empty()) return;
  if (editing_) EDITCLOSE();
  // Counts from the first row shown, so repeated scrolling works even when the server's record is
  // far outside the view.
  fillFromTop(rows_.front().recno, rows);
}

void BBROWSER::updateScrollBars() {
  if (!view_ || !widget()) return;
  QScrollBar* bar = view_->verticalScrollBar();
  // The scroll area listens to its bars; without the blocker these settings would be taken for
  // scrolling by the user.
  const QSignalBlocker block(bar);
  const int64_t count = server_ ? server_->RECCOUNT() : 0;
  const int page = visibleRowCount();
  // The bar's value is the number of rows above the view, so it ends where the last page begins:
  // 100 records and 10 rows give a range of 0 to 90. RECCOUNT also counts records that a filter
  // hides.
  const int64_t maximum = std::max<int64_t>(0, count - page);
  bar->setRange(0, static_cast<int>(std::min<int64_t>(maximum, INT32_MAX)));
  bar->setPageStep(std::max(1, page));
  bar->setValue(static_cast<int>(std::clamp<int64_t>(topPosition_, 0, maximum)));
}

// The server moved: keep the buffer when its record is shown, else read the view around it.
void BBROWSER::follow() {
  if (!server_) return;
  // The typed text belongs to the record the server has just left, so it is dropped; storing it
  // now would write it into the new record.
  if (editing_) EDITABANDON();
  const int64_t recno = server_->RECNO();
  const int previous = currentIndex_;
  // A record already in the buffer needs no reading: the mark moves to its row and the view stays
  // still.
  if (!server_->EOF()) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].recno == recno) {
        currentIndex_ = static_cast<int>(i);
        REDRAW();
        announceRow();
        return;
      }
    }
  }
  // Off the view: below it the record becomes the last row, above it the first.
  int offset = 0;
  // The direction is judged from where the old row stood. In a view of 10 rows, leaving from index
  // 9 suggests a move down and puts the new record last; leaving from index 2 puts it first.
  if (!rows_.empty() && previous >= static_cast<int>(rows_.size()) / 2) offset = visibleRowCount() - 1;
  if (previous < 0) offset = 0;
  fill(offset);
}

void BBROWSER::serverNotified(mv::platform::Notification what) {
  using N = mv::platform::Notification;
  switch (what) {
    case N::RecordMoved: follow(); break;
    case N::FieldChanged:
      // Just the current row is read again, from the record the server already stands on, so no
      // move and no Reading guard is needed. This works during an edit too, as the number of rows
      // stays the same.
      if (currentIndex_ >= 0 && !server_->EOF()) {
        const size_t at = static_cast<size_t>(currentIndex_);
        Row row;
        row.recno = server_->RECNO();
        for (const BDATACOLUMN* c : open_) row.cells.push_back(readCell(*c));
        rows_[at] = std::move(row);
        REDRAW();
      }
      break;
    case N::RecordAppended:
    case N::RecordDeleted:
    case N::FileChanged:
      // New, deleted or reloaded records can shift all rows, so the view is read anew around the
      // current row. An open edit postpones this until EDITCLOSE refreshes.
      if (!editing_) fill(std::max(0, currentIndex_));
      break;
  }
}

// ---- navigation ----

bool BBROWSER::GOTOP() {
  if (!server_) return false;
  if (editing_) EDITCLOSE();
  const bool ok = server_->GOTOP();
  topPosition_ = 0;
  // The server's own move may have left the record lower in the view; this puts it in the first
  // row.
  fill(0);
  return ok;
}

bool BBROWSER::GOBOTTOM() {
  if (!server_) return false;
  if (editing_) EDITCLOSE();
  const bool ok = server_->GOBOTTOM();
  // Set before fill, which keeps this value as its estimate when the rows are not in record order.
  // With 100 records and 10 rows it is 90.
  topPosition_ = std::max<int64_t>(0, server_->RECCOUNT() - visibleRowCount());
  fill(visibleRowCount() - 1);
  return ok;
}

bool BBROWSER::GOTO(int64_t recno) {
  if (!server_) return false;
  if (editing_) EDITCLOSE();
  // Nothing is painted here; the view changes when the server's notification arrives in follow.
  return server_->GOTO(recno);
}

bool BBROWSER::SKIP(int64_t rows) {
  if (!server_ || rows == 0) return false;
  // If the edit cannot be closed the record does not change, so the editor stays on the row it
  // belongs to.
  if (editing_ && !EDITCLOSE()) return false;
  const int previous = currentIndex_;
  (void)previous;
  const bool ok = server_->SKIP(rows);
  // False here means that the end was met, not that nothing moved: from record 98 of 100, SKIP(9)
  // ends on record 100 and returns false.
  if (server_->EOF()) {
    server_->SKIP(-1);  // the grid stays on the last row
    return false;
  }
  return ok;
}

void BBROWSER::clickCell(int row, int column, bool doubleClick) {
  if (!server_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  if (editing_ && !EDITCLOSE()) return;
  if (column > 0 && column <= OPENCOLUMNCOUNT()) currentColumn_ = column;
  // Copied before the GOTO, because the notification it causes can rebuild rows_ and give the same
  // index another record.
  const int64_t recno = rows_[static_cast<size_t>(row)].recno;
  // At the end of the table the record number alone does not prove that the server stands on this
  // row, so EOF forces the move.
  if (server_->RECNO() != recno || server_->EOF()) server_->GOTO(recno);
  REDRAW();
  CellEvent event{this, column, recno};
  GridEventReceiver* r = receiver();
  const BDATACOLUMN* clicked = column > 0 ? GETOPENCOLUMN(column) : nullptr;
  const bool checkBox = clicked && isCheckColumn(*clicked);
  // The owner is asked on a single click in all columns, and the check box comes second. An owner
  // that answers true keeps the box from being toggled.
  if (!doubleClick) {
    // A click on a check box ticks it, unless the owner took the click.
    if ((!r || !r->CELLCLICK(event)) && checkBox) EDIT();
    return;
  }
  if (r && r->CELLDOUBLECLICK(event)) return;
  if (!checkBox) EDIT();  // the press of the double click has ticked the box already
}

void BBROWSER::clickCaption(int column) {
  if (column < 1 || column > OPENCOLUMNCOUNT()) return;
  CellEvent event{this, column, server_ ? server_->RECNO() : 0};
  if (GridEventReceiver* r = receiver()) r->CAPTIONCLICK(event);
}

void BBROWSER::pressKey(int vk, const Modifiers& modifiers, const QString& text) {
  if (!server_) return;
  // Page keys keep one row of the old page, like the scroll bar, but they move the record and not
  // just the view.
  const int page = std::max(1, visibleRowCount() - 1);
  switch (vk) {
    case VK_DOWN: SKIP(1); return;
    case VK_UP: SKIP(-1); return;
    case VK_NEXT: SKIP(page); return;
    case VK_PRIOR: SKIP(-page); return;
    case VK_HOME:
      if (modifiers.ctrl) GOTOP();
      else CURRENTCOLUMN(1);
      return;
    case VK_END:
      if (modifiers.ctrl) GOBOTTOM();
      else CURRENTCOLUMN(OPENCOLUMNCOUNT());
      return;
    case VK_LEFT: CURRENTCOLUMN(currentColumn_ - 1); return;
    case VK_RIGHT: CURRENTCOLUMN(currentColumn_ + 1); return;
    case VK_TAB: CURRENTCOLUMN(currentColumn_ + (modifiers.shift ? -1 : 1)); return;
    case VK_RETURN:
    case VK_F2: EDIT(); return;
    case VK_SPACE:
      // Space toggles a check box; in other columns it leaves the switch and can start an edit as
      // a typed character.
      if (const BDATACOLUMN* c = GETOPENCOLUMN(currentColumn_); c && isCheckColumn(*c)) {
        EDIT();
        return;
      }
      break;
    default: break;
  }
  // Typing starts an edit in #EXCEL mode; the typed character replaces the cell's text.
  if (autoEdit_ == Symbol("EXCEL") && !text.isEmpty() && text[0].isPrint() && !modifiers.ctrl && !modifiers.alt) {
    if (EDIT() && editor_ && editor_->lineEdit()) {
      editor_->lineEdit()->setText(text);
    }
  }
}

// ---- edits ----

GridEventReceiver* BBROWSER::receiver() const {
  // The nearest window in the owner chain that implements the receiver gets the events, so a grid
  // inside a sub-window may report to the window around it. Null when none does.
  for (WINDOW* w = &OWNER(); w; w = w->OWNER()) {
    if (auto* r = dynamic_cast<GridEventReceiver*>(w)) return r;
  }
  return nullptr;
}

std::optional<bool> BBROWSER::askStage(int stage) {
  GridEventReceiver* r = receiver();
  if (!r) return std::nullopt;
  CellEditEvent event{stage, editor_.get(), this, currentColumn_};
  // While the owner answers, EDIT and EDITCLOSE refuse to run. A handler that calls them would
  // otherwise start a second round of stages inside the first.
  inStage_ = true;
  const std::optional<bool> answer = r->CELLEDIT(event);
  inStage_ = false;
  return answer;
}

bool BBROWSER::stageAllowed(int stage) {
  const std::optional<bool> answer = askStage(stage);
  // Silence means consent: without a receiver, or with one that gives no answer, the stage goes
  // on. An explicit false stops it.
  return !answer.has_value() || *answer;
}

bool BBROWSER::isCheckColumn(const BDATACOLUMN& column) const {
  const FieldStruct* f = fieldOf(column);
  return checkBoxes_ && f && f->type == 'L';
}

bool BBROWSER::EDIT() {
  // An edit that is already open counts as success. Otherwise the grid needs a record in view and
  // an open, visible, editable column that is bound to a field.
  if (editing_) return true;
  if (!server_ || server_->EOF() || currentIndex_ < 0 || !editable_ || inStage_) return false;
  BDATACOLUMN* column = GETOPENCOLUMN(currentColumn_);
  const FieldStruct* field = column ? fieldOf(*column) : nullptr;
  if (!column || !column->EDITABLE() || column->computed() || !field || column->WIDTH() <= 0) return false;
  if (!editor_) {
    ControlResource r;
    r.kind = ControlKind::SingleLineEdit;
    r.name = "BBROWSEREDIT";
    editor_ = std::make_unique<SINGLELINEEDIT>(OWNER(), r);
    if (QLineEdit* e = editor_->lineEdit()) {
      // The one editor is made at the first edit and reused. It becomes a child of the viewport so
      // that the coordinates of cellRect apply to it; its key filter is a child of the line edit
      // and is deleted with it.
      e->setParent(view_->viewport());
      e->hide();
      e->setFrame(false);
      e->installEventFilter(new EditorKeys(this, e));
    }
  }
  // A copy: the answer to a stage may move the server and re-read the rows.
  const Cell cell = rows_[static_cast<size_t>(currentIndex_)].cells[static_cast<size_t>(currentColumn_ - 1)];
  if (!stageAllowed(EDITSTAGE_OPEN)) return false;
  QLineEdit* line = editor_->lineEdit();
  if (!line) return false;
  const bool checkBox = isCheckColumn(*column);
  // Text fields limit the typing to the field's length; other types are checked by valueOfText
  // when the edit closes.
  line->setMaxLength(field->type == 'C' ? std::max(1, field->length) : 32767);
  editor_->TEXTVALUE(checkBox ? (cell.checked ? QStringLiteral("T") : QStringLiteral("F")) : cell.text);
  // Set before the owner hears of the start, so that a refresh from its handler paints and does
  // not read the rows again.
  editing_ = true;
  if (!stageAllowed(EDITSTAGE_STARTED)) {
    closeEditor();
    askStage(EDITSTAGE_ABANDONED);
    return false;
  }
  if (checkBox) {
    // A check box toggles at once: the new state is the editor's text.
    editor_->TEXTVALUE(cell.checked ? QStringLiteral("F") : QStringLiteral("T"));
    // The toggle goes through the same stages and the same store as typed text. If it is refused
    // there is no visible editor to return to, so the edit is abandoned at once.
    if (!EDITCLOSE()) EDITABANDON();
    return true;
  }
  line->setGeometry(view_->cellRect(currentIndex_, currentColumn_));
  line->setFont(view_->font());
  line->show();
  line->setFocus(Qt::OtherFocusReason);
  line->selectAll();
  return true;
}

Result<Usual> BBROWSER::valueOfText(const BDATACOLUMN& column, const QString& text) const {
  const FieldStruct* f = fieldOf(column);
  if (!f) return Status::error("Die Spalte ist an kein Feld gebunden.");
  switch (f->type) {
    case 'N': case 'F': case 'I': case 'Y': case 'B': {
      // An emptied number field is stored as NIL, not as 0.
      if (text.trimmed().isEmpty()) return Usual();
      const std::optional<double> n = leadingNumber(text);
      if (!n) return Status::error("Bitte eine Zahl eingeben.");
      // A whole number for a field without decimals becomes an integer: "12" gives 12, while "2,5"
      // stays a float. Below 1e15 a double holds whole numbers exactly, so the conversion loses
      // nothing.
      if (f->decimals == 0 && std::floor(*n) == *n && std::fabs(*n) < 1e15) return Usual(static_cast<int64_t>(*n));
      return Usual(*n);
    }
    case 'D': {
      // Two points with blanks between them are what remains of a date whose digits were all
      // removed, so this counts as an empty date and not as an error.
      if (text.trimmed().isEmpty() || text.trimmed() == QStringLiteral(".  .")) return Usual(Date());
      const Date d = CTOD(text.trimmed().toStdString());
      if (d.isEmpty()) return Status::error("Bitte ein gültiges Datum eingeben (TT.MM.JJJJ).");
      return Usual(d);
    }
    case 'L': {
      // "T", "J", "Y", ".T." and "JA" in either case mean true; other text, including an empty
      // one, means false. EDIT supplies "T" or "F" for check boxes.
      const QString t = text.trimmed().toUpper();
      return Usual(t == QStringLiteral("T") || t == QStringLiteral("J") || t == QStringLiteral("Y") ||
                   t == QStringLiteral(".T.") || t == QStringLiteral("JA"));
    }
    default: return Usual(text.toStdString());
  }
}

bool BBROWSER::EDITCLOSE() {
  if (!editing_ || inStage_) return false;
  BDATACOLUMN* column = GETOPENCOLUMN(currentColumn_);
  if (!column || !server_) {
    EDITABANDON();
    return false;
  }
  // Asking, converting and writing come in this order, and the editor is still open during the
  // first two. A refusal or unreadable text therefore leaves the typing in place for correction.
  if (!stageAllowed(EDITSTAGE_TAKE)) return false;  // the editor stays open with the typed text
  const Result<Usual> value = valueOfText(*column, editor_->TEXTVALUE());
  if (!value) {
    WARNINGBOX(&OWNER(), QStringLiteral("Hinweis"), QString::fromStdString(value.status().message())).SHOW();
    return false;
  }
  const Status written = server_->FIELDPUT(std::string(column->FIELDSYM().name()), value.value());
  // Closed whether or not the write succeeded, and before REFRESH, which would not read the rows
  // while editing_ is set.
  closeEditor();
  if (!written) {
    // The server has reported the failure (for example a record another workstation holds).
    askStage(EDITSTAGE_ABANDONED);
    REFRESH();
    return false;
  }
  askStage(EDITSTAGE_WRITTEN);
  REFRESH();
  // A tick goes to the file before the owner hears of it, so its handler reads what is stored.
  if (isCheckColumn(*column) && server_->COMMIT()) announceCheck(*column);
  // Comes last because it may open the next edit, which needs this one finished and the rows up to
  // date.
  moveAfterStore();
  return true;
}

void BBROWSER::EDITABANDON() {
  if (!editing_) return;
  // Closed before the owner is told, so a handler that abandons again finds no open edit and the
  // call returns at once.
  closeEditor();
  askStage(EDITSTAGE_ABANDONED);
  REDRAW();
}

void BBROWSER::closeEditor() {
  editing_ = false;
  if (editor_ && editor_->lineEdit()) {
    // The editor is hidden, not destroyed, and the view takes the focus back so that the arrow
    // keys work on the grid again.
    editor_->lineEdit()->hide();
    if (view_ && widget()) view_->setFocus(Qt::OtherFocusReason);
  }
}

void BBROWSER::moveAfterStore() {
  // #EXCEL goes on to the next row without opening an edit. #PERMANENT opens the next editable
  // column of the same row and stops after the last one; other settings leave the grid where it
  // is.
  if (autoEdit_ == Symbol("EXCEL")) {
    SKIP(1);
  } else if (autoEdit_ == Symbol("PERMANENT")) {
    const int next = GETNEWEDITABLECOLUMN(currentColumn_, Symbol("NEXT"));
    if (next > 0) {
      currentColumn_ = next;
      EDIT();
    }
  }
}

bool BBROWSER::cellChecked(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 1 || column > OPENCOLUMNCOUNT()) return false;
  return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column - 1)].checked;
}

QString BBROWSER::cellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 1 || column > OPENCOLUMNCOUNT()) return QString();
  return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column - 1)].text;
}

QColor BBROWSER::cellForeground(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 1 || column > OPENCOLUMNCOUNT()) return QColor();
  const QColor c = rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column - 1)].fore;
  // Cells without a colour of their own report the palette's text colour, the same one paintColumn
  // uses.
  return c.isValid() ? c : view_->palette().color(QPalette::Text);
}

QColor BBROWSER::cellBackground(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 1 || column > OPENCOLUMNCOUNT()) return QColor();
  return backgroundOf(row, column);
}

// Conditions, then the row background list by the row's place in the table, then the column's own
// background, then the grid's.
QColor BBROWSER::backgroundOf(int row, int column) const {
  const Cell& cell = rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column - 1)];
  if (cell.back.isValid()) return cell.back;
  if (!backgrounds_.empty()) {
    // The list repeats by the row's place in the table, not in the view, so stripes travel with
    // their rows when scrolling. With 50 rows above, two brushes and row 3, 53 % 2 picks the
    // second brush.
    const int64_t pos = topPosition_ + row;
    const BRUSH& b = backgrounds_[static_cast<size_t>(pos % static_cast<int64_t>(backgrounds_.size()))];
    // A clear brush in the list sets no colour and lets the column's background show through.
    if (!b.isClear()) return b.color().toQColor();
  }
  const BDATACOLUMN* c = open_[static_cast<size_t>(column - 1)];
  if (c->DATAVIEW().background && !c->DATAVIEW().background->isClear()) return c->DATAVIEW().background->color().toQColor();
  return view_->palette().color(QPalette::Base);
}

std::vector<int64_t> BBROWSER::shownRecords() const {
  std::vector<int64_t> out;
  for (const Row& r : rows_) out.push_back(r.recno);
  return out;
}

}  // namespace mv::platform::gui
