// The not-promoted list of a class (see dlgversetzung.h).
#include "assessment/dlgversetzung.h"

#include <QDialog>

#include "assessment/promotion_tables.h"
#include "core/messages/messages.h"
#include "data/school_files.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/bbrowser.h"
#include "platform/report/rpreport.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {

// Shows a class's list table in a grid and prints it through a report. POSTINIT opens the table
// and binds the grid to it; the table object stays with the dialog, and the grid works on a plain
// pointer to it. The ways of closing therefore all go through closeTable, which may run more than
// once. Printing does not use the open table but names its file to the report.
struct ListColumn {
  const char* field;
  const char* caption;
  int width;  // 0: the width left
};
constexpr ListColumn kColumns[] = {{"ZUNAME_S", "Zuname", 120}, {"VORNAME_S", "Vorname", 120}, {"GRUND", "Grund", 0}};

}  // namespace

DLGVERSETZUNG::DLGVERSETZUNG(gui::WINDOW* owner, std::string_view className)
    : DLGVERSETZUNG_VO(owner), className_(className) {
  handle("PSHCLOSE", &DLGVERSETZUNG::PSHCLOSE);
  handle("PSHDRUCKEN", &DLGVERSETZUNG::PSHDRUCKEN);
  gui::anchorToGrow(*this, BBROWSER1());
}

// Covers a dialog destroyed without a close; after a normal close table_ is already empty and the
// call does nothing.
DLGVERSETZUNG::~DLGVERSETZUNG() { closeTable(); }

void DLGVERSETZUNG::POSTINIT() {
  DLGVERSETZUNG_VO::POSTINIT();
  // The opening size is the smallest the window can be given.
  if (QDialog* d = dialog()) d->setMinimumSize(d->sizeHint());
  table_ = std::make_unique<platform::DBSERVER>(notPromotedTablePath(className_), /*shared=*/true);
  if (!table_->USED()) {
    // Dropping the unopened table makes table() return null and closeTable a no-op.
    table_.reset();
    return;
  }
  table_->GOTOP();
  gui::BBROWSER& grid = BBROWSER1();
  if (!grid.USE(table_.get(), {"ZUNAME_S", "VORNAME_S", "GRUND"})) return;
  grid.AUTOWIDTHCOLUMN(3);
  // Two brushes, which the rows take in turn.
  grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
  const gui::FONT font(gui::FONTSWISS, 11, "Arial");
  grid.FONT(font);
  for (const ListColumn& c : kColumns) {
    gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(Symbol(c.field));
    if (!column) continue;
    column->CAPTION(QString::fromUtf8(c.caption));
    column->DATAVIEW().alignment = gui::ALIGNLEFT;
    column->DATAVIEW().font = font;
    if (c.width > 0) column->WIDTH(c.width);
  }
  grid.REFRESH();
  // Comes after the fixed widths are set, because "GRUND" gets what the other columns leave.
  COLUMNWIDTHAUTO(Symbol("GRUND"));
}

bool DLGVERSETZUNG::COLUMNWIDTHAUTO(Symbol field) { return BBROWSER1().COLUMNWIDTHAUTO(field); }

void DLGVERSETZUNG::closeTable() {
  if (!table_) return;
  // The grid lets go first; otherwise it would still point to a table that is closed and
  // destroyed.
  BBROWSER1().USE(nullptr);
  table_->CLOSE();
  table_.reset();
}

// Never refuses the close; it only uses the moment to free the table.
bool DLGVERSETZUNG::QUERYCLOSE() {
  closeTable();
  return true;
}

void DLGVERSETZUNG::PSHCLOSE() {
  closeTable();
  ENDDIALOG(0);
}

void DLGVERSETZUNG::PSHDRUCKEN() { VERSETZUNGSDRUCK(); }

void DLGVERSETZUNG::VERSETZUNGSDRUCK() {
  namespace report = platform::report;
  // The report gets the list as a file name relative to the data folder, bound to the alias it
  // expects.
  const QString list = QString::fromStdString(notPromotedBaseName(className_) + ".DBF");
  report::RPREPORT rp(this, QString::fromStdString(reportFolder() + std::string(kPromotionReportFile)),
                      QString::fromStdString(dataFolder()), {{QStringLiteral("Nichtversetzung"), list}});
  if (rp.ISVALID()) {
    rp.PRINTERDEVICE().SETPRINTERTODEFAULT();
    rp.SETVARIABLEVALUE(QStringLiteral("Klasse"), platform::Usual(className_));
    rp.PRINTPREVIEW(QStringLiteral("Liste Nichtversetzung drucken "), QStringLiteral("Nichtversetzung.PRN"),
                    QStringLiteral("Nichtversetzung "), QStringLiteral("Es wird gedruckt..."));
  } else {
    SHOWATTENTION(kReportMissingText, "Hinweis");
  }
  // Reached on both paths, so a report that failed to load is closed too.
  rp.CLOSE();
}

}  // namespace mv
