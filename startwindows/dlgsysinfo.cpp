// The system information window (see dlgsysinfo.h).
#include "startwindows/dlgsysinfo.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <vector>
#include <QString>

#include "core/common/utilities.h"
#include "core/common/web_page.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/drawing.h"
#include "platform/runtime/strings.h"
#include "startwindows/sysinfo.h"

namespace mv {

namespace gui = platform::gui;

namespace {
// Shows the system facts as aligned text and, in administrator mode, opens one of four folders in
// the file manager. The constructor builds the text once and keeps it in text_, which alignColumns
// then measures to place the tab stops. POSTINIT restores the saved geometry and fills the folder
// list, whose entries match those of folders() only by position. The two buttons end the work: one
// saves the geometry under the key below and closes, the other turns the chosen position into a
// folder.
constexpr const char* kWindowKey = "SystemInfoFenster";
}

DLGSYSINFO::DLGSYSINFO(gui::WINDOW* owner) : DLGSYSINFO_VO(owner) {
  handle("PSHOK", &DLGSYSINFO::PSHOK);
  handle("PSHEXPLORER", &DLGSYSINFO::PSHEXPLORER);
  if (QDialog* d = dialog()) d->setSizeGripEnabled(true);
  gui::anchorToGrow(*this, MLINFO());
  if (!globalLogic(key::ADMIN)) {
    oDCPSHEXPLORER().HIDE();
    CMBPFADE().HIDE();
  }
  MLINFO().BACKGROUND(gui::BRUSH(gui::COLOR(255, 255, 187)));
  // Must be set before alignColumns, which measures text_ and not the contents of the edit.
  text_ = systemInfoText(currentSystemInfoValues());
  MLINFO().TEXTVALUE(QString::fromStdString(text_));
  alignColumns();
}

// The text's lines are label, one or two tabs and value: the tab stops are set so that every value
// starts in one column, and the edit is made high enough for every line.
void DLGSYSINFO::alignColumns() {
  QPlainTextEdit* edit = MLINFO().textEdit();
  if (!edit) return;
  const QFontMetricsF metrics(edit->font());
  struct Line {
    qreal label;
    int tabs;
  };
  std::vector<Line> lines;
  qreal widest = 0;
  for (const QString& line : QString::fromStdString(text_).split(QStringLiteral("\r\n"))) {
    const qsizetype tab = line.indexOf(QChar('\t'));
    // Lines without a tab have no value column and take no part in the search, though they still
    // count for the height.
    if (tab < 0) continue;
    int tabs = 0;
    while (tab + tabs < line.size() && line[tab + tabs] == QChar('\t')) ++tabs;
    lines.push_back({metrics.horizontalAdvance(line.left(tab)), tabs});
    widest = std::max(widest, lines.back().label);
  }
  // The smallest stop distance at which all lines reach the same stop, at least a blank's width after
  // the longest label.
  const qreal gap = metrics.horizontalAdvance(QChar(' '));
  // A label passes floor(label / distance) stops, and each tab moves one stop further. Example:
  // labels 50 wide with two tabs and 90 wide with one, gap 4. Distance 23 puts both values at 92,
  // only 2 after the longer label, so it is rejected; 24 puts both at 96 and is taken. When no
  // distance fits, the edit keeps its own.
  for (int distance = 8; distance <= 2 * static_cast<int>(widest) + 64 && !lines.empty(); ++distance) {
    qreal column = -1;
    bool aligned = true;
    for (const Line& l : lines) {
      const qreal stop = (std::floor(l.label / distance) + l.tabs) * distance;
      if (stop - l.label < gap || (column >= 0 && stop != column)) {
        aligned = false;
        break;
      }
      column = stop;
    }
    if (aligned) {
      edit->setTabStopDistance(distance);
      break;
    }
  }
  // One line more than the text holds: a long path may wrap.
  const int count = static_cast<int>(QString::fromStdString(text_).count(QStringLiteral("\r\n"))) + 2;
  const qreal margins = 2 * (edit->document()->documentMargin() + edit->frameWidth()) + 4;
  edit->setMinimumHeight(static_cast<int>(std::ceil(count * metrics.lineSpacing() + margins)));
}

void DLGSYSINFO::POSTINIT() {
  DLGSYSINFO_VO::POSTINIT();
  if (QDialog* d = dialog()) {
    const FensterGeometrie current{d->x(), d->y(), d->width(), d->height()};
    const FensterGeometrie kept = RESTOREFENSTER(kWindowKey, current);
    if (kept != current) d->setGeometry(kept.x, kept.y, kept.width, kept.height);
  }
  // Keep this order in step with folders(): PSHEXPLORER finds the folder by position alone.
  for (const char* item : {"Programm-Pfad", "Stamm-Pfad", "Daten-Pfad", "Formulierungen"})
    CMBPFADE().ADDITEM(QString::fromUtf8(item));
  // Position 0 lies before the first entry, so PSHEXPLORER opens nothing until the user chooses.
  CMBPFADE().SELECTITEM(0);
  oDCPSHOK().SETFOCUS();
}

std::vector<std::string> DLGSYSINFO::folders() {
  return {globalString(key::CPRGPFAD), globalString(key::CINIPFAD), globalString(key::CDATPFAD),
          GETROOT(globalString(key::CDATPFAD)) + "Formulierungen/"};
}

void DLGSYSINFO::PSHOK() {
  if (QDialog* d = dialog()) SAVEFENSTER(kWindowKey, FensterGeometrie{d->x(), d->y(), d->width(), d->height()});
  ENDDIALOG();
}

void DLGSYSINFO::PSHEXPLORER() {
  const int chosen = CMBPFADE().CURRENTITEMNO();
  const std::vector<std::string> list = folders();
  if (chosen < 1 || chosen > static_cast<int>(list.size())) return;
  // Positions count from 1, the vector from 0: choice 3 takes list[2], the data folder. A setting
  // left blank opens nothing.
  const std::string folder = platform::ALLTRIM(list[chosen - 1]);
  if (folder.empty()) return;
  openDocument(folder, "Systeminfo");
}

}  // namespace mv
