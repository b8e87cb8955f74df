// The sheet catalogue windows and record dialogs (see sheet_windows.h).
#include "forms/sheet_windows.h"

#include <QDialog>

#include "core/messages/messages.h"
#include "data/lookup_tables.h"
#include "datacheck/structure_check.h"
#include "forms/form_catalogue.h"
#include "forms/list_look.h"
#include "forms/sheet_catalogue.h"
#include "platform/gui/bbrowser.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {
// Provides the catalogue window and its record dialog as templates, each instantiated once for
// cover sheets and once for supplement sheets. The window keeps one open server in sheets_, which
// feeds the grid and is also the cursor: preview, edit and delete work on its current record and
// therefore ask hasRow first. The dialog only checks and returns what was entered; the window
// stores it when the result is 1. Adding goes through appendSheet instead of sheets_. After a
// change the grid is refreshed.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

// ---- the record dialog ----

template <class VO>
SheetRecordDialog<VO>::SheetRecordDialog(gui::WINDOW* owner) : VO(owner) {
  // The base class is a template parameter, so its members are found only through this->.
  this->handle("PSHOK", &SheetRecordDialog::PSHOK);
  this->handle("PSHCANCEL", &SheetRecordDialog::PSHCANCEL);
  this->SLEBESCHREIB().TEXTLIMIT(100);
}

template <class VO>
std::string SheetRecordDialog<VO>::BESCHREIBUNG() const {
  return platform::ALLTRIM(this->SLEBESCHREIB().TEXTVALUE().toStdString());
}
template <class VO>
void SheetRecordDialog<VO>::BESCHREIBUNG(const std::string& text) {
  this->SLEBESCHREIB().TEXTVALUE(q(text));
}
template <class VO>
std::string SheetRecordDialog<VO>::DATEI() const {
  // The setter shows the stored name as it is; the getter reduces it with FILEBASENAME, because
  // sheetFileName adds the ending anew from the two-up box.
  return FILEBASENAME(this->SLEDATEI().TEXTVALUE().toStdString());
}
template <class VO>
void SheetRecordDialog<VO>::DATEI(const std::string& file) {
  this->SLEDATEI().TEXTVALUE(q(file));
}
template <class VO>
bool SheetRecordDialog<VO>::SPALTEN() const {
  return this->CHKSPALTEN().CHECKED();
}
template <class VO>
void SheetRecordDialog<VO>::SPALTEN(bool twoUp) {
  this->CHKSPALTEN().CHECKED(twoUp);
}

template <class VO>
void SheetRecordDialog<VO>::PSHOK() {
  // A failed check shows its message and returns without ENDDIALOG, so the dialog stays open with
  // the entries kept.
  if (BESCHREIBUNG().empty()) {
    SHOWATTENTION("Die Beschreibung darf nicht leer sein.", "Hinweis");
    return;
  }
  const std::string base = platform::ALLTRIM(DATEI());
  if (base.empty()) {
    SHOWATTENTION("Sie müssen die Datei noch angeben.", "Hinweis");
    return;
  }
  // The check is made on the name with its ending, built the same way as the name the catalogue
  // window stores.
  if (const std::string file = sheetFileName(base, SPALTEN()); !isBareFormFileName(file)) {
    SHOWATTENTION(badFileNameText(file), "Hinweis");
    return;
  }
  this->ENDDIALOG(1);
}

// The member bodies stand in this .cpp, so each base class in use needs its instantiation here, or
// the program does not link.
template class SheetRecordDialog<DLGADDDECKBLATT_VO>;
template class SheetRecordDialog<DLGADDBEIBLATT_VO>;

// ---- the catalogue window ----

template <class VO, class RECORD>
SheetCatalogueWindow<VO, RECORD>::SheetCatalogueWindow(gui::WINDOW* owner, SheetKind kind) : VO(owner), kind_(kind) {
  this->handle("PSHVORSCHAU", &SheetCatalogueWindow::PSHVORSCHAU);
  this->handle("PSHEDIT", &SheetCatalogueWindow::PSHEDIT);
  this->handle("PSHKILL", &SheetCatalogueWindow::PSHKILL);
  this->handle("PSHADD", &SheetCatalogueWindow::PSHADD);
  this->handle("PSHCLOSE", &SheetCatalogueWindow::PSHCLOSE);
  this->CAPTION(q(sheetTexts(kind).catalogueWindow));
}

template <class VO, class RECORD>
SheetCatalogueWindow<VO, RECORD>::~SheetCatalogueWindow() {
  // The grid holds a plain pointer to the server in sheets_. It belongs to the base class and
  // outlives that member, so it must let go before sheets_ is destroyed.
  this->BFORMULARE().USE(nullptr);
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::POSTINIT() {
  VO::POSTINIT();
  if (QDialog* d = this->dialog()) d->setMinimumSize(d->sizeHint());
  sheets_ = openSheets(kind_, /*ordered=*/true);
  gui::BBROWSER& grid = this->BFORMULARE();
  // sheets_ keeps the ownership of the server. If the table did not open or the grid did not take
  // it, the column setup below is skipped.
  if (!sheets_ || !grid.USE(sheets_.get(), {"BESCHREIB", "DATEINAME"})) return;
  setUpListLook(grid, gridFontSize());
  // setUpListLook has just switched resizing off, so this must come after it.
  grid.ENABLECOLUMNRESIZE(true);
  gui::BDATACOLUMN* description = grid.GETCOLUMN(Symbol("BESCHREIB"));
  description->CAPTION(q(sheetTexts(kind_).column));
  description->DATAVIEW().alignment = gui::ALIGNLEFT;
  description->EDITABLE(false);
  description->WIDTH(430);
  gui::BDATACOLUMN* file = grid.GETCOLUMN(Symbol("DATEINAME"));
  file->CAPTION(QStringLiteral("Dateiname"));
  file->DATAVIEW().alignment = gui::ALIGNLEFT;
  file->EDITABLE(false);
  // The file name column fills the grid now and whenever the grid is laid out again.
  grid.AUTOWIDTHCOLUMN(2);
  COLUMNWIDTHAUTO(Symbol("DATEINAME"));
  grid.GOTOP();
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::COLUMNWIDTHAUTO(Symbol field) {
  this->BFORMULARE().COLUMNWIDTHAUTO(field);
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::PSHVORSCHAU() {
  if (!hasRow()) return;
  const std::string file = platform::ALLTRIM(fieldText(*sheets_, "DATEINAME"));
  if (!formFileExists(file)) {
    SHOWATTENTION("Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!", "Hinweis");
    return;
  }
  ZEUGNISVORSCHAU(file);
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::ZEUGNISVORSCHAU(const std::string& file) {
  FormServices& services = formServices();
  FormPrintValues values = sheetPrintValues(sheetRowOf(*sheets_));
  // The font, size and print value come from the current row; the file is the one the caller has
  // found to exist.
  values.file = file;
  const bool sample = kind_ == SheetKind::Cover ? services.createCoverSample() : services.createSampleTable(0, 0);
  // The preview reads the sample table "Temp", so it is left out when that could not be built.
  if (sample) services.preview(this->OWNER() ? *this->OWNER() : *this, {file, "Temp", values});
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::PSHEDIT() {
  if (!hasRow()) return;
  const std::string file = platform::ALLTRIM(fieldText(*sheets_, "DATEINAME"));
  RECORD dialog(this);
  dialog.BESCHREIBUNG(platform::ALLTRIM(fieldText(*sheets_, "BESCHREIB")));
  dialog.DATEI(file);
  // The box follows the stored kind, so that OK alone keeps a two-up row two-up.
  dialog.SPALTEN(isTwoUpFile(file));
  dialog.CAPTION(QStringLiteral("Formularangaben bearbeiten"));
  dialog.SHOW();
  // Asked again after the dialog, because the writes below go to whatever record the shared cursor
  // stands on by then.
  if (dialog.RESULT() != 1 || !hasRow()) return;
  sheets_->FIELDPUT("BESCHREIB", Usual(dialog.BESCHREIBUNG()));
  // Changing the two-up box changes only the ending of the stored name: "Blatt1.crd" becomes
  // "Blatt1.lbl", while the project file itself is not renamed here.
  sheets_->FIELDPUT("DATEINAME", Usual(sheetFileName(dialog.DATEI(), dialog.SPALTEN())));
  sheets_->COMMIT();
  this->BFORMULARE().REFRESH();
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::PSHKILL() {
  if (!hasRow()) return;
  // Delivered rows are refused before the question is asked; only own rows can be deleted.
  if (fieldLogic(*sheets_, "SYSTEM")) {
    SHOWATTENTION(sheetTexts(kind_).deliveredDelete, "Hinweis");
    return;
  }
  const std::string description = platform::ALLTRIM(fieldText(*sheets_, "BESCHREIB"));
  if (!ASKCHOICE("Das Formular " + description + "\r\nTatsächlich löschen?", "Abfrage", 2)) return;
  sheets_->DELETE();
  // Off the deleted row, so that the grid no longer starts from it.
  sheets_->SKIP(1);
  // After the last row SKIP ends at EOF, where there is no record to act on; GOBOTTOM goes back to
  // the row that is now last.
  if (sheets_->EOF()) sheets_->GOBOTTOM();
  this->BFORMULARE().REFRESH();
}

template <class VO, class RECORD>
void SheetCatalogueWindow<VO, RECORD>::PSHADD() {
  RECORD dialog(this);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const platform::Result<int64_t> id =
      appendSheet(kind_, dialog.BESCHREIBUNG(), sheetFileName(dialog.DATEI(), dialog.SPALTEN()));
  if (!id) SHOWATTENTION(id.status().message(), "Hinweis");
  this->BFORMULARE().REFRESH();
}

// The record dialog is paired with its window here, but the table and texts follow the kind given
// to the constructor, so the two must agree.
template class SheetCatalogueWindow<DLGDECKBLAETTER_VO, DLGADDDECKBLATT>;
template class SheetCatalogueWindow<DLGBEIBLAETTER_VO, DLGADDBEIBLATT>;

}  // namespace mv
