// Page recording: items, replay on a painter through a scale of 1/720 inch per unit, and the preview
// file format ("MVRP", version, pages, items; strings as UTF-8 with their length; pictures as PNG
// bytes with their length, from version 2 on).
#include "platform/report/page_recording.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <optional>

#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {

constexpr quint32 kMagic = 0x4D565250;  // "MVRP"
constexpr quint32 kFileVersion = 2;  // 1: without pictures, still read
constexpr quint32 kMaxString = 64 * 1024 * 1024;

double toUnits(double mm) { return mm / kMmPerReplayUnit; }
QRectF toUnits(const QRectF& r) { return QRectF(toUnits(r.x()), toUnits(r.y()), toUnits(r.width()), toUnits(r.height())); }

void writeString(QDataStream& out, const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  out << static_cast<quint32>(utf8.size());
  out.writeRawData(utf8.constData(), static_cast<int>(utf8.size()));
}

void writeBytes(QDataStream& out, const QByteArray& bytes) {
  out << static_cast<quint32>(bytes.size());
  out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

void writeColor(QDataStream& out, const QColor& c) {
  out << static_cast<quint8>(c.isValid()) << static_cast<quint32>(c.rgba());
}

// Reads with checks against what the device still holds; any failure sets ok to false for good.
class Reader {
 public:
  explicit Reader(QIODevice& device) : in_(&device), device_(device) { in_.setVersion(QDataStream::Qt_6_0); }
  bool ok() const { return ok_ && in_.status() == QDataStream::Ok; }
  quint32 u32() { quint32 v = 0; in_ >> v; return v; }
  quint8 u8() { quint8 v = 0; in_ >> v; return v; }
  double f64() {
    double v = 0;
    in_ >> v;
    if (!std::isfinite(v) || std::fabs(v) > 1e6) ok_ = false;
    return v;
  }
  QByteArray bytes() {
    const quint32 n = u32();
    if (!ok() || n > kMaxString || n > device_.bytesAvailable()) {
      ok_ = false;
      return QByteArray();
    }
    QByteArray bytes(static_cast<qsizetype>(n), Qt::Uninitialized);
    if (in_.readRawData(bytes.data(), static_cast<int>(n)) != static_cast<int>(n)) ok_ = false;
    return bytes;
  }
  QString string() { return QString::fromUtf8(bytes()); }
  QColor color() {
    const bool valid = u8() != 0;
    const quint32 rgba = u32();
    return valid ? QColor::fromRgba(rgba) : QColor();
  }
  // A count that the remaining bytes can hold at minBytes each.
  quint32 count(quint32 max, qint64 minBytes) {
    const quint32 n = u32();
    if (!ok() || n > max || static_cast<qint64>(n) * minBytes > device_.bytesAvailable()) ok_ = false;
    return ok() ? n : 0;
  }
  void fail() { ok_ = false; }

 private:
  QDataStream in_;
  QIODevice& device_;
  bool ok_ = true;
};

// Whether text is printable Latin-1 alone: every face the forms use has these characters, so a line
// of them is drawn in the font itself (no fallback face with other metrics), and none is a line end
// or tab that a line layout would turn into a blank.
bool plainLatin1(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u > 0xff) return false;
  }
  return true;
}

Status damagedFile(const QString& file) {
  return Status::error(QStringLiteral("Die Vorschaudatei %1 ist defekt.").arg(file).toStdString(), 0, kProjectDamaged);
}

}  // namespace

QFont replayFont(const RecordedFont& font) {
  QFont f(font.family);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.points * 10))));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

RecordedPage& PageRecording::current() {
  if (pages_.empty()) newPage(QSizeF(210, 297));
  return pages_.back();
}

void PageRecording::newPage(QSizeF sizeMm) { pages_.push_back(RecordedPage{sizeMm, {}}); }

void PageRecording::addText(const QRectF& boxMm, const QString& text, const RecordedFont& font, int align,
                            const QColor& color) {
  RecordedItem item;
  item.kind = RecordedItem::Kind::Text;
  item.box = boxMm;
  item.text = text;
  item.font = font;
  item.align = align;
  item.color = color;
  current().items.push_back(std::move(item));
}

void PageRecording::addLine(QPointF fromMm, QPointF toMm, double penMm, const QColor& color) {
  RecordedItem item;
  item.kind = RecordedItem::Kind::Line;
  item.from = fromMm;
  item.to = toMm;
  item.penMm = penMm;
  item.color = color;
  current().items.push_back(std::move(item));
}

void PageRecording::addRect(const QRectF& rectMm, double penMm, const QColor& pen, const QColor& fill) {
  RecordedItem item;
  item.kind = RecordedItem::Kind::Rect;
  item.box = rectMm;
  item.penMm = penMm;
  item.color = pen;
  item.fill = fill;
  current().items.push_back(std::move(item));
}

void PageRecording::addImage(const QRectF& boxMm, const QImage& image) {
  RecordedItem item;
  item.kind = RecordedItem::Kind::Picture;
  item.box = boxMm;
  item.image = image;
  current().items.push_back(std::move(item));
}

QString PageRecording::pageText(int index) const {
  QStringList lines;
  for (const RecordedItem& item : page(index).items) {
    if (item.kind == RecordedItem::Kind::Text) lines << item.text;
  }
  return lines.join(QLatin1Char('\n'));
}

void PageRecording::play(QPainter& painter, int index, double dpiX, double dpiY) const {
  painter.save();
  painter.scale(dpiX / 720.0, dpiY / 720.0);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Texts in a row mostly share font and colour; the painter is told only of a change.
  const RecordedFont* font = nullptr;
  std::optional<QFontMetricsF> metrics;
  for (const RecordedItem& item : page(index).items) {
    switch (item.kind) {
      case RecordedItem::Kind::Text: {
        if (!font || !(*font == item.font)) {
          painter.setFont(replayFont(item.font));
          metrics.emplace(painter.font());
          font = &item.font;
        }
        painter.setPen(item.color);
        const QRectF box = toUnits(item.box);
        if (item.align == 0 && plainLatin1(item.text)) {
          // Where the box's layout of one line in the font itself would put it, without that layout.
          painter.drawText(QPointF(box.left(), box.top() + metrics->ascent()), item.text);
          break;
        }
        const int h = item.align == 1 ? Qt::AlignHCenter : item.align == 2 ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawText(box, h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, item.text);
        break;
      }
      case RecordedItem::Kind::Line:
        painter.setPen(QPen(item.color, toUnits(item.penMm)));
        painter.drawLine(QPointF(toUnits(item.from.x()), toUnits(item.from.y())),
                         QPointF(toUnits(item.to.x()), toUnits(item.to.y())));
        break;
      case RecordedItem::Kind::Rect:
        painter.setPen(item.penMm > 0 ? QPen(item.color, toUnits(item.penMm)) : QPen(Qt::NoPen));
        painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(toUnits(item.box));
        break;
      case RecordedItem::Kind::Picture:
        if (!item.image.isNull()) {
          painter.setRenderHint(QPainter::SmoothPixmapTransform);
          painter.drawImage(toUnits(item.box), item.image);
        }
        break;
    }
  }
  painter.restore();
}

Status PageRecording::save(const QString& file) const {
  QSaveFile f(file);
  if (!f.open(QIODevice::WriteOnly)) {
    return Status::error(QStringLiteral("Die Vorschaudatei %1 kann nicht geschrieben werden.").arg(file).toStdString(),
                         0, kExportError);
  }
  QDataStream out(&f);
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kFileVersion << static_cast<quint32>(pages_.size());
  QHash<qint64, QByteArray> encoded;  // a picture shown on many pages is encoded once
  for (const RecordedPage& p : pages_) {
    out << p.sizeMm.width() << p.sizeMm.height() << static_cast<quint32>(p.items.size());
    for (const RecordedItem& item : p.items) {
      out << static_cast<quint8>(item.kind);
      out << item.box.x() << item.box.y() << item.box.width() << item.box.height();
      out << item.from.x() << item.from.y() << item.to.x() << item.to.y();
      writeString(out, item.text);
      writeString(out, item.font.family);
      out << item.font.points << static_cast<quint8>(item.font.bold) << static_cast<quint8>(item.font.italic);
      writeColor(out, item.color);
      out << item.penMm;
      writeColor(out, item.fill);
      out << static_cast<qint32>(item.align);
      if (item.kind == RecordedItem::Kind::Picture) {
        auto it = encoded.constFind(item.image.cacheKey());
        if (it == encoded.constEnd()) {
          QByteArray png;
          QBuffer buffer(&png);
          buffer.open(QIODevice::WriteOnly);
          if (!item.image.isNull()) item.image.save(&buffer, "PNG");
          it = encoded.insert(item.image.cacheKey(), png);
        }
        writeBytes(out, it.value());
      }
    }
  }
  if (out.status() != QDataStream::Ok || !f.commit()) {
    return Status::error(QStringLiteral("Die Vorschaudatei %1 kann nicht geschrieben werden.").arg(file).toStdString(),
                         0, kExportError);
  }
  return Status::ok();
}

Result<PageRecording> PageRecording::load(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    return Status::error(QStringLiteral("Die Vorschaudatei %1 ist nicht vorhanden.").arg(file).toStdString(), 0,
                         kProjectMissing);
  }
  Reader in(f);
  const quint32 magic = in.u32(), version = in.u32();
  if (magic != kMagic || version < 1 || version > kFileVersion || !in.ok()) return damagedFile(file);
  PageRecording r;
  constexpr qint64 kPageBytes = 20, kItemBytes = 90;  // smallest page and item on disk
  const quint32 pages = in.count(kMaxPages, kPageBytes);
  for (quint32 i = 0; in.ok() && i < pages; ++i) {
    const double w = in.f64(), h = in.f64();
    if (!(w > 0 && h > 0)) in.fail();
    r.newPage(QSizeF(w, h));
    const quint32 items = in.count(kMaxItemsPerPage, kItemBytes);
    for (quint32 k = 0; in.ok() && k < items; ++k) {
      RecordedItem item;
      const quint8 kind = in.u8();
      if (kind < 1 || kind > (version >= 2 ? 4 : 3)) in.fail();
      item.kind = static_cast<RecordedItem::Kind>(kind);
      const double x = in.f64(), y = in.f64(), bw = in.f64(), bh = in.f64();
      item.box = QRectF(x, y, bw, bh);
      const double fx = in.f64(), fy = in.f64(), tx = in.f64(), ty = in.f64();
      item.from = QPointF(fx, fy);
      item.to = QPointF(tx, ty);
      item.text = in.string();
      item.font.family = in.string();
      item.font.points = in.f64();
      item.font.bold = in.u8() != 0;
      item.font.italic = in.u8() != 0;
      item.color = in.color();
      item.penMm = in.f64();
      item.fill = in.color();
      item.align = static_cast<int>(in.u32());
      if (item.font.points < 0 || item.font.points > 1000 || item.penMm < 0 || item.penMm > 100) in.fail();
      if (in.ok() && item.kind == RecordedItem::Kind::Picture) {
        const QByteArray png = in.bytes();
        if (in.ok() && !png.isEmpty()) {
          item.image = QImage::fromData(png, "PNG");
          if (item.image.isNull()) in.fail();
        }
      }
      r.pages_.back().items.push_back(std::move(item));
    }
  }
  if (!in.ok() || !f.atEnd()) return damagedFile(file);
  return r;
}

}  // namespace mv::platform::report
