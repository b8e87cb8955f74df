// DisplayListPrinter: one object is both the print engine (page layout, resolution, pages) and the
// paint engine (recording) of the printer.
#include "platform/gui/display_list.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QPrintEngine>
#include <QTextItem>
#include <QTransform>
#include <QVariant>
#include <climits>
#include <cmath>

namespace mv::platform::gui {

QStringList DisplayPage::texts() const {
  QStringList out;
  for (const DisplayItem& item : items)
    if (item.kind == DisplayItem::Kind::Text) out << item.text;
  return out;
}

std::vector<const DisplayItem*> DisplayPage::find(const QString& text) const {
  std::vector<const DisplayItem*> out;
  for (const DisplayItem& item : items)
    if (item.kind == DisplayItem::Kind::Text && item.text == text) out.push_back(&item);
  return out;
}

std::vector<const DisplayItem*> DisplayPage::ofKind(DisplayItem::Kind kind) const {
  std::vector<const DisplayItem*> out;
  for (const DisplayItem& item : items)
    if (item.kind == kind) out.push_back(&item);
  return out;
}

namespace detail {

class DisplayListEngine : public QPaintEngine, public QPrintEngine {
 public:
  explicit DisplayListEngine(int dpi)
      : QPaintEngine(QPaintEngine::AllFeatures),
        dpi_(dpi > 0 ? dpi : 600),
        layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)) {}

  int dpi() const { return dpi_; }
  const std::vector<DisplayPage>& pages() const { return pages_; }

  // ---- paint engine ----
  bool begin(QPaintDevice*) override {
    pages_.assign(1, DisplayPage());
    state_ = QPrinter::Active;
    return true;
  }
  bool end() override {
    state_ = QPrinter::Idle;
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyPen) pen_ = state.pen();
    if (dirty & DirtyBrush) brush_ = state.brush();
    if (dirty & DirtyTransform) transform_ = state.transform();
  }

  void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
    DisplayItem item;
    item.kind = DisplayItem::Kind::Text;
    item.text = textItem.text();
    item.font = textItem.font();
    item.origin = transform_.map(p);
    item.width = textItem.width() * transform_.m11();
    item.ascent = textItem.ascent() * transform_.m22();
    item.pen = pen_;
    add(std::move(item));
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) {
      DisplayItem item;
      item.kind = DisplayItem::Kind::Line;
      item.line = transform_.map(lines[i]);
      item.pen = pen_;
      add(std::move(item));
    }
  }
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i) {
      const QLineF line(lines[i]);
      drawLines(&line, 1);
    }
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      DisplayItem item;
      item.kind = DisplayItem::Kind::Rect;
      item.rect = transform_.mapRect(rects[i]);
      item.pen = pen_;
      item.brush = brush_;
      add(std::move(item));
    }
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRectF rect(rects[i]);
      drawRects(&rect, 1);
    }
  }
  using QPaintEngine::drawPolygon;
  void drawPath(const QPainterPath& path) override { addShape(path.boundingRect()); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    addShape(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
  }
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { addShape(r); }
  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { addShape(r); }

  // ---- print engine ----
  void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
    if (key == PPK_QPageLayout) {
      const QPageLayout layout = value.value<QPageLayout>();
      if (layout.isValid()) layout_ = layout;
    } else if (key == PPK_Orientation) {
      layout_.setOrientation(QPageLayout::Orientation(value.toInt()));
    } else if (key == PPK_QPageSize) {
      layout_.setPageSize(value.value<QPageSize>());
    } else if (key == PPK_FullPage) {
      fullPage_ = value.toBool();
    } else if (key == PPK_DocumentName) {
      documentName_ = value.toString();
    }
  }
  QVariant property(PrintEnginePropertyKey key) const override {
    switch (key) {
      case PPK_QPageLayout: return QVariant::fromValue(layout_);
      case PPK_QPageSize: return QVariant::fromValue(layout_.pageSize());
      case PPK_Orientation: return int(layout_.orientation());
      case PPK_FullPage: return fullPage_;
      case PPK_Resolution: return dpi_;
      case PPK_SupportedResolutions: return QList<QVariant>{dpi_};
      case PPK_DocumentName: return documentName_;
      case PPK_OutputFileName: return QString();
      case PPK_CopyCount:
      case PPK_NumberOfCopies: return 1;
      case PPK_SupportsMultipleCopies: return false;
      case PPK_PageRect: return QRect(QPoint(0, 0), sheetDots());
      case PPK_PaperRect: return QRect(QPoint(0, 0), sheetDots());
      default: return QVariant();
    }
  }
  bool newPage() override {
    pages_.emplace_back();
    return true;
  }
  bool abort() override {
    state_ = QPrinter::Aborted;
    return true;
  }
  int metric(QPaintDevice::PaintDeviceMetric m) const override {
    const QSize dots = sheetDots();
    const QSizeF mm = layout_.fullRect(QPageLayout::Millimeter).size();
    switch (m) {
      case QPaintDevice::PdmWidth: return dots.width();
      case QPaintDevice::PdmHeight: return dots.height();
      case QPaintDevice::PdmWidthMM: return int(std::lround(mm.width()));
      case QPaintDevice::PdmHeightMM: return int(std::lround(mm.height()));
      case QPaintDevice::PdmNumColors: return INT_MAX;
      case QPaintDevice::PdmDepth: return 32;
      case QPaintDevice::PdmDpiX:
      case QPaintDevice::PdmDpiY:
      case QPaintDevice::PdmPhysicalDpiX:
      case QPaintDevice::PdmPhysicalDpiY: return dpi_;
      case QPaintDevice::PdmDevicePixelRatio: return 1;
      case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }
  QPrinter::PrinterState printerState() const override { return state_; }

 private:
  QSize sheetDots() const {
    const QSizeF inches = layout_.fullRect(QPageLayout::Inch).size();
    return QSize(int(std::lround(inches.width() * dpi_)), int(std::lround(inches.height() * dpi_)));
  }
  void add(DisplayItem item) {
    if (pages_.empty()) pages_.emplace_back();
    pages_.back().items.push_back(std::move(item));
  }
  void addShape(const QRectF& r) {
    DisplayItem item;
    item.kind = DisplayItem::Kind::Shape;
    item.rect = transform_.mapRect(r);
    item.pen = pen_;
    item.brush = brush_;
    add(std::move(item));
  }

  int dpi_;
  QPageLayout layout_;
  bool fullPage_ = true;
  QString documentName_;
  QPrinter::PrinterState state_ = QPrinter::Idle;
  QPen pen_;
  QBrush brush_;
  QTransform transform_;
  std::vector<DisplayPage> pages_;
};

DisplayListEngineHolder::DisplayListEngineHolder(int dotsPerInch)
    : engine(std::make_unique<DisplayListEngine>(dotsPerInch)) {}

DisplayListEngineHolder::~DisplayListEngineHolder() = default;

}  // namespace detail

DisplayListPrinter::DisplayListPrinter(int dotsPerInch)
    : detail::DisplayListEngineHolder(dotsPerInch), QPrinter(QPrinter::HighResolution) {
  setEngines(engine.get(), engine.get());
}

DisplayListPrinter::~DisplayListPrinter() = default;

int DisplayListPrinter::dotsPerInch() const { return engine->dpi(); }

const std::vector<DisplayPage>& DisplayListPrinter::pages() const { return engine->pages(); }

}  // namespace mv::platform::gui
