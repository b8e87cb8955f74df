// The error report on a QPrinter. Positions are device units of a 300 dpi page; the header's gaps are
// the report's own layout. Every text printed passes maskSecrets.
#include "core/rptclass.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <mutex>

#include "core/conventions.h"
#include "core/errorlog.h"
#include "core/globals.h"
#include "core/installation.h"
#include "core/secrets.h"
#include "core/utilities.h"
#include "platform/runtime/strings.h"

namespace mv {
namespace {

constexpr int kLeft = 200;

std::mutex& fileMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

QString& reportFile() {
  static QString* f = new QString;
  return *f;
}

QString masked(const QString& text) {
  return QString::fromStdString(maskSecrets(text.toStdString()));
}

QString programLine() {
  return QString::fromStdString(globalString(key::XQPRGNAME) + " " + globalString(key::XQVERSION));
}

// The error text cut into rows of at most 80 characters (at CR LF and where a row is full).
QStringList wrapped(const QString& text) {
  QStringList rows;
  for (const QString& line : QString(text).replace("\r\n", "\n").split('\n')) {
    if (line.isEmpty()) continue;
    for (int at = 0; at < line.size(); at += 80) rows << line.mid(at, 80);
  }
  return rows;
}

}  // namespace

void setErrorReportFile(const QString& pdfFile) {
  std::lock_guard lock(fileMutex());
  reportFile() = pdfFile;
}

RPTCLASS::RPTCLASS(const QString& jobTitle) {
  QString file;
  {
    std::lock_guard lock(fileMutex());
    file = reportFile();
  }
  if (file.isEmpty()) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return;
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  } else {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(file);
  }
  printer_->setResolution(300);
  printer_->setDocName(jobTitle);
  if (!printer_->isValid()) return;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer_.get())) return;
  painter_ = std::move(painter);
  auto font = [](const char* face, int points, bool bold) {
    QFont f(face, points);
    f.setBold(bold);
    return f;
  };
  TITELFONT = font("Arial", 16, true);
  FETTFONT = font("Arial", 11, true);
  BIGFONT = font("Arial", 20, true);
  DATUMFONT = font("Arial", 10, false);
  LISTFONT = font("Courier New", 9, false);
}

RPTCLASS::~RPTCLASS() { finish(); }

int RPTCLASS::lineHeight(const QFont& font) const {
  return painter_ ? QFontMetrics(font, printer_.get()).height() : 0;
}

void RPTCLASS::print(int x, int y, const QString& text, const QFont& font) {
  if (!painter_) return;
  painter_->setFont(font);
  painter_->drawText(x, y + QFontMetrics(font, printer_.get()).ascent(), masked(text));
}

int RPTCLASS::pageBottom() const {
  return painter_ ? printer_->pageLayout().paintRectPixels(printer_->resolution()).height() - 100 : 0;
}

void RPTCLASS::newPage() {
  if (painter_) printer_->newPage();
}

void RPTCLASS::finish() {
  if (painter_) painter_->end();
  painter_.reset();
}

int LISTENKOPF(RPTCLASS& r, const QString& title, const QString& errorText) {
  int y = 100;
  auto row = [&](const QString& text, const QFont& font, int gap) {
    r.print(kLeft, y, text, font);
    y += r.lineHeight(font) + gap;
  };
  const SystemFacts facts = systemFacts();
  auto mb = [](uint64_t bytes) { return QString::number(bytes / 1048576 + 1); };
  row(title + "  " + programLine(), r.TITELFONT, 20);
  y += 20;
  row("Dieses Systemprotokoll hilft uns, den bei Ihnen aufgetretenen", r.FETTFONT, 40);
  row("Fehler schneller zu beheben.", r.FETTFONT, 80);
  row("1. Tragen Sie Ihre Telefon- und FAX-Nummer ein.", r.FETTFONT, 40);
  row("2. Notieren Sie unten auf dem Blatt,", r.FETTFONT, 40);
  row("   unter welchen Umständen der Fehler auftrat.", r.FETTFONT, 40);
  row("3. Faxen Sie bitte dieses Protokoll an folgende Nummer:", r.FETTFONT, 100);
  row(QString(24, ' ') + QString::fromStdString(installationSettings().supportFax), r.BIGFONT, 80);
  row("Datum    : " + QString::fromStdString(dateToText(platform::Date::today())), r.DATUMFONT, 20);
  row("Uhrzeit  : " + QString::fromStdString(timeOfDay()), r.DATUMFONT, 60);
  row("Ihre Tel-Nr.: ______________________  Ihre FAX-Nr.: ______________________", r.FETTFONT, 60);
  row("Programmname: " + programLine(), r.DATUMFONT, 20);
  row("Erstellungsdatum: " + QString::fromStdString(globalString(key::ERSTELLUNGSDATUM)), r.DATUMFONT, 20);
  row("Programmdatei: " + QString::fromStdString(globalString(key::XQEXE)), r.DATUMFONT, 20);
  row("Betriebssystem: " + QString::fromStdString(facts.os), r.DATUMFONT, 20);
  row("Prozessortyp: " + QString::number(facts.processorType), r.DATUMFONT, 20);
  row("Arbeitsspeicher: " + mb(facts.memTotal) + " MB / " + mb(facts.memFree) + " MB", r.DATUMFONT, 20);
  y += 40 + 40;
  bool first = true;
  for (const QString& line : wrapped(errorText)) {
    row(line, r.DATUMFONT, 40);
    if (first) {
      row(QString(70, '='), r.DATUMFONT, 60);
      first = false;
    }
  }
  y += 40;
  row("Protokoll: ", r.DATUMFONT, 40);
  row(QString(70, '='), r.DATUMFONT, 60);
  return y;
}

bool DRUCKERROR(RPTCLASS& r, const QString& errorText, const QStringList& callStack) {
  if (!r.isValid()) return false;
  int y = LISTENKOPF(r, "Systemprotokoll", errorText);
  for (const QString& line : callStack) {
    if (y + r.lineHeight(r.LISTFONT) > r.pageBottom()) {
      r.newPage();
      y = 100;
    }
    r.print(kLeft, y, line, r.LISTFONT);
    y += r.lineHeight(r.LISTFONT);
  }
  r.finish();
  return true;
}

}  // namespace mv
