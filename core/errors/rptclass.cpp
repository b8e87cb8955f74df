// The error report on the printer device. Positions are the device's logical units; the header keeps a
// left edge of 200 units and its own gaps between rows.
#include "core/errors/rptclass.h"

#include <algorithm>
#include <mutex>

#include "core/startup/conventions.h"
#include "core/errors/errorlog.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/settings/secrets.h"
#include "core/common/utilities.h"

namespace mv {
namespace {

using platform::gui::DeviceFont;

// Prints the error report or exports it as a PDF. DRUCKERROR stores the content and starts the
// output, for which PRINTSTART and PRINTPAGEBODY are the page callbacks. PRINTPAGEBODY puts
// LISTENKOPF on the first page and fills the remaining space with call-stack rows, and nextRow_
// carries the position from page to page. Text goes through RPTCLASS::row, which masks secrets and
// returns the y for the next row. The PDF file name is shared by the whole process behind a mutex
// and, when set, takes the place of the printer.
constexpr int kLeft = 200;

std::mutex& fileMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// Returns a bare reference, so callers must hold fileMutex while they use it.
QString& reportFile() {
  static QString* f = new QString;
  return *f;
}

// Returns a copy made under the lock, which stays valid when another thread changes the name.
QString currentReportFile() {
  std::lock_guard lock(fileMutex());
  return reportFile();
}

QString programLine() {
  return QString::fromStdString(globalString(key::XQPRGNAME) + " " + globalString(key::XQVERSION));
}

// The error text cut into rows of at most 80 characters (at line ends and where a row is full).
QStringList wrapped(const QString& text) {
  QStringList rows;
  for (const QString& line : QString(text).replace("\r\n", "\n").split('\n')) {
    if (line.isEmpty()) continue;
    // A line of 200 characters becomes rows of 80, 80 and 40. Empty lines were dropped above, so
    // the report has no blank rows from the text.
    for (int at = 0; at < line.size(); at += 80) rows << line.mid(at, 80);
  }
  return rows;
}

DeviceFont makeFont(const char* face, double points, bool bold) {
  DeviceFont f;
  f.face = face;
  f.points = points;
  f.bold = bold;
  return f;
}

}  // namespace

// An empty name switches back to the printer.
void setErrorReportFile(const QString& pdfFile) {
  std::lock_guard lock(fileMutex());
  reportFile() = pdfFile;
}

RPTCLASS::RPTCLASS(platform::gui::WINDOW* owner) : PrinterDevice(owner, this) {
  TITELFONT = makeFont("Arial", 16, true);
  FETTFONT = makeFont("Arial", 11, true);
  BIGFONT = makeFont("Arial", 20, true);
  DATUMFONT = makeFont("Arial", 10, false);
  LISTFONT = makeFont("Courier New", 9, false);
}

// With a PDF file set, no valid printer is needed.
bool RPTCLASS::canPrint() const { return !currentReportFile().isEmpty() || ISVALID(); }

// The font is set first because the line height is read from the current font. With y 100, a line
// height of 30 and a gap of 20 the next row starts at 150.
int RPTCLASS::row(int x, int y, const QString& text, const DeviceFont& f, int gap) {
  setFont(f);
  textOut(x, y, QString::fromStdString(maskSecrets(text.toStdString())));
  return y + static_cast<int>(metrics().lineHeight()) + gap;
}

void RPTCLASS::setContent(const QString& errorText, const QStringList& callStack) {
  errorText_ = errorText;
  callStack_ = callStack;
}

// Resets the position so that a second run of the same object starts at the first stack row again.
int RPTCLASS::PRINTSTART(platform::gui::PrinterDevice&) {
  nextRow_ = 0;
  return -1;
}

int RPTCLASS::PRINTPAGEBODY(platform::gui::PrinterDevice&, bool) {
  int y = 0;
  if (CURRENTPAGENUMBER() <= 1) {
    nextRow_ = 0;
    y = LISTENKOPF(*this, "Systemprotokoll", errorText_);
  }
  // LISTENKOPF leaves another font behind, and the step must be measured with the font of the
  // stack rows.
  setFont(LISTFONT);
  const int step = std::max(1, static_cast<int>(metrics().lineHeight()));
  while (nextRow_ < callStack_.size()) {
    // With y 980, a step of 30 and a page length of 1000 the row would end at 1010, so it waits
    // for the next page; nextRow_ still points at it. The test for y > 0 lets at least one row
    // onto each page, otherwise a page shorter than a row would never make progress.
    if (y + step > LOGPRINTAREALENGTH() && y > 0) return -1;  // the rest goes on the next page
    y = row(kLeft, y, callStack_[nextRow_++], LISTFONT, 0);
  }
  return -2;
}

// Each call takes the y of the one before, so the order of the calls is the order on paper. The
// result is where the first stack row goes.
int LISTENKOPF(RPTCLASS& r, const QString& title, const QString& errorText) {
  const SystemFacts facts = systemFacts();
  auto mb = [](uint64_t bytes) { return QString::number(bytes / 1048576 + 1); };
  int y = 0;
  y = r.row(kLeft, y, title + "  " + programLine(), r.TITELFONT, 20) + 20;
  y = r.row(kLeft, y, "Dieses Systemprotokoll hilft uns, den bei Ihnen aufgetretenen", r.FETTFONT, 40);
  y = r.row(kLeft, y, "Fehler schneller zu beheben.", r.FETTFONT, 80);
  y = r.row(kLeft, y, "1. Tragen Sie Ihre Telefon- und FAX-Nummer ein.", r.FETTFONT, 40);
  y = r.row(kLeft, y, "2. Notieren Sie unten auf dem Blatt,", r.FETTFONT, 40);
  y = r.row(kLeft, y, "   unter welchen Umständen der Fehler auftrat.", r.FETTFONT, 40);
  y = r.row(kLeft, y, "3. Faxen Sie bitte dieses Protokoll an folgende Nummer:", r.FETTFONT, 100);
  y = r.row(kLeft, y, QString(24, ' ') + QString::fromStdString(installationSettings().supportFax), r.BIGFONT, 80);
  y = r.row(kLeft, y, "Datum    : " + QString::fromStdString(dateToText(platform::Date::today())), r.DATUMFONT, 20);
  y = r.row(kLeft, y, "Uhrzeit  : " + QString::fromStdString(timeOfDay()), r.DATUMFONT, 60);
  y = r.row(kLeft, y, "Ihre Tel-Nr.: ______________________  Ihre FAX-Nr.: ______________________", r.FETTFONT, 60);
  y = r.row(kLeft, y, "Programmname: " + programLine(), r.DATUMFONT, 20);
  y = r.row(kLeft, y, "Erstellungsdatum: " + QString::fromStdString(globalString(key::ERSTELLUNGSDATUM)), r.DATUMFONT, 20);
  y = r.row(kLeft, y, "Programmdatei: " + QString::fromStdString(globalString(key::XQEXE)), r.DATUMFONT, 20);
  y = r.row(kLeft, y, "Betriebssystem: " + QString::fromStdString(facts.os), r.DATUMFONT, 20);
  y = r.row(kLeft, y, "Prozessortyp: " + QString::number(facts.processorType), r.DATUMFONT, 20);
  y = r.row(kLeft, y, "Arbeitsspeicher: " + mb(facts.memTotal) + " MB / " + mb(facts.memFree) + " MB", r.DATUMFONT,
            20) + 40 + 40;
  // Only the first row of the error text, its heading, is underlined. An empty text gives neither
  // rows nor rule.
  bool first = true;
  for (const QString& line : wrapped(errorText)) {
    y = r.row(kLeft, y, line, r.DATUMFONT, 40);
    if (first) {
      y = r.row(kLeft, y, QString(70, '='), r.DATUMFONT, 60);
      first = false;
    }
  }
  y = r.row(kLeft, y + 40, "Protokoll: ", r.DATUMFONT, 40);
  return r.row(kLeft, y, QString(70, '='), r.DATUMFONT, 60);
}

bool DRUCKERROR(RPTCLASS& r, const QString& errorText, const QStringList& callStack) {
  if (!r.canPrint()) return false;
  // Must come before the output starts, because the page callbacks draw from the stored text and
  // rows.
  r.setContent(errorText, callStack);
  const QString file = currentReportFile();
  if (!file.isEmpty()) return r.exportPdf(file).isOk();
  return r.PRINT();
}

}  // namespace mv
