// Build-time tool: renders an HTML help document as the PDF manual beside it, with Qt's text layout,
// on A4 pages with margins and page numbers. help_pdf <document.html> <manual.pdf>. The PDF is written
// under a temporary name and renamed, so an interrupted build never leaves half a manual.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: help_pdf <Hilfe.html> <Handbuch.pdf>\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "Die Hilfe %s kann nicht gelesen werden.\n", argv[1]);
    return 1;
  }
  QTextDocument document;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  document.setDefaultFont(font);
  const QByteArray html = in.readAll();

  const QString target = QString::fromLocal8Bit(argv[2]);
  const QString part = target + QStringLiteral(".part");
  QFile::remove(part);
  {
    QPdfWriter writer(part);
    writer.setCreator(QStringLiteral("MEROVISTA"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                     QPageLayout::Millimeter));
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    const qreal footer = writer.resolution() * 0.35;  // room for the page number
    // Laid out on the writer itself, in its pixels, one page high less the footer.
    document.documentLayout()->setPaintDevice(&writer);
    document.setHtml(QString::fromUtf8(html));
    document.setPageSize(QSizeF(page.width(), page.height() - footer));
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    QPainter painter(&writer);
    const int pages = document.pageCount();
    const qreal height = document.pageSize().height();
    for (int p = 0; p < pages; ++p) {
      if (p > 0) writer.newPage();
      painter.save();
      const QRectF shown(0, p * height, page.width(), height);
      painter.translate(0, -shown.top());
      painter.setClipRect(shown);
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = shown;
      document.documentLayout()->draw(&painter, context);
      painter.restore();
      QFont small = font;
      small.setPointSizeF(8);
      painter.setFont(small);
      painter.drawText(QRectF(0, page.height() - footer, page.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages));
    }
    if (!painter.end()) {
      std::fprintf(stderr, "Das Handbuch %s kann nicht geschrieben werden.\n", argv[2]);
      return 1;
    }
  }
  QFile::remove(target);
  if (!QFile::rename(part, target)) {
    std::fprintf(stderr, "Das Handbuch %s kann nicht angelegt werden.\n", argv[2]);
    return 1;
  }
  return 0;
}
