// The report form catalogue window (see dlgformulare.h).
#include "forms/dlgformulare.h"

#include <QDialog>

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "forms/dlgaddformular.h"
#include "forms/form_catalogue.h"
#include "forms/form_services.h"
#include "forms/list_look.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

// Compared in capitals and without outer blanks, so a stored "leb.lst " is recognised too.
bool isLearningReport(const std::string& file) { return platform::UPPER(platform::ALLTRIM(file)) == "LEB.LST"; }

int64_t levelOf(const std::string& text) { return platform::VAL(platform::ALLTRIM(text)).asInteger(); }

}  // namespace

DLGFORMULARE::DLGFORMULARE(gui::WINDOW* owner) : DLGFORMULARE_VO(owner) {
  handle("PSHVORSCHAU", &DLGFORMULARE::PSHVORSCHAU);
  handle("PSHADD", &DLGFORMULARE::PSHADD);
  handle("PSHEDIT", &DLGFORMULARE::PSHEDIT);
  handle("PSHKILL", &DLGFORMULARE::PSHKILL);
  handle("PSHCLOSE", &DLGFORMULARE::PSHCLOSE);
  for (const std::string& name : GETBILDUNGSGANG()) CMBBILDGANG().ADDITEM(QString::fromStdString(name));
  CMBBILDGANG().SELECTITEM(0);
  RBDBEIDE().PRESSED(true);
  CHKEIGENE().CHECKED(false);
}

// The grid belongs to the base class and outlives the member forms_, which is destroyed first.
// Detaching it here keeps it from holding a table that no longer exists.
DLGFORMULARE::~DLGFORMULARE() { BFORMULARE().USE(nullptr); }

std::vector<std::string> DLGFORMULARE::GETBILDUNGSGANG() { return DLGADDFORMULAR::GETBILDUNGSGANG(); }

void DLGFORMULARE::POSTINIT() {
  DLGFORMULARE_VO::POSTINIT();
  if (QDialog* d = dialog()) d->setMinimumSize(d->sizeHint());
  forms_ = openDeclaredWithOrder<DBFORMULARE_VO>(formsTablePath(), "FORM");
  gui::BBROWSER& grid = BFORMULARE();
  // Without the table or the grid the window stays open with an empty list. The row actions then
  // stop at hasRow, the filters at their test of forms_.
  if (!forms_ || !grid.USE(forms_.get(), {"BESCHREIB", "DATEINAME", "AKTUELL"})) return;
  setUpListLook(grid, gridFontSize());
  grid.ENABLECOLUMNRESIZE(true);
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  // Editing is switched on for the whole grid and then narrowed column by column in the loop
  // below, which leaves AKTUELL as the one open column.
  grid.EDITABLE(true);
  struct Column { const char* field; const char* caption; int alignment; bool editable; };
  for (const Column& c : {Column{"BESCHREIB", "Verfügbare Zeugnisformulare", gui::ALIGNLEFT, false},
                          Column{"DATEINAME", "Dateiname", gui::ALIGNLEFT, false},
                          Column{"AKTUELL", "Aktuell", gui::ALIGNCENTER, true}}) {
    // Columns are found by field name, so the names in this list must match those handed to USE
    // above.
    gui::BDATACOLUMN* column = grid.GETCOLUMN(Symbol(c.field));
    column->CAPTION(QString::fromUtf8(c.caption));
    column->DATAVIEW().alignment = c.alignment;
    column->EDITABLE(c.editable);
  }
  grid.GETCOLUMN(Symbol("BESCHREIB"))->WIDTH(430);
  grid.GETCOLUMN(Symbol("AKTUELL"))->WIDTH(60);
  // The file name column fills the grid now and whenever the grid is laid out again.
  grid.AUTOWIDTHCOLUMN(2);
  COLUMNWIDTHAUTO(Symbol("DATEINAME"));
  grid.GOTOP();
}

void DLGFORMULARE::COLUMNWIDTHAUTO(Symbol field) { BFORMULARE().COLUMNWIDTHAUTO(field); }

// ---- filters ----

DLGFORMULARE::Kind DLGFORMULARE::pressedKind() const {
  // Without a pressed button the kind is None, which is not the same as Both: None drops the base
  // filter too, while Both keeps it.
  if (RBDZEUGNIS().PRESSED()) return Kind::Annual;
  if (RBDINFO().PRESSED()) return Kind::Interim;
  if (RBDBEIDE().PRESSED()) return Kind::Both;
  return Kind::None;
}

std::string DLGFORMULARE::baseFilter() const {
  switch (base_) {
    case Base::All: return std::string();
    case Base::Track: return "ID_bild=" + std::to_string(track_);
    case Base::Own: return "System=.F.";
    case Base::Delivered: return "System=.T.";
  }
  return std::string();
}

std::string DLGFORMULARE::GETBUTTONFILTER(const std::string& base) const { return kindFilter(pressedKind(), base); }

// Joins the condition for the kind to the base text. Base "ID_bild=3" with Interim gives
// "ID_bild=3.and. J_Zeugnis=.F."; with an empty base only "J_Zeugnis=.F." remains. Both returns
// the base as it is, and None returns an empty text whatever the base.
std::string DLGFORMULARE::kindFilter(Kind kind, const std::string& base) {
  switch (kind) {
    case Kind::Annual: return base.empty() ? "J_Zeugnis=.T." : base + ".and. J_Zeugnis=.T.";
    case Kind::Interim: return base.empty() ? "J_Zeugnis=.F." : base + ".and. J_Zeugnis=.F.";
    case Kind::Both: return base;
    case Kind::None: return std::string();
  }
  return std::string();
}

// Puts one filter on the table in two forms: the text from kindFilter and the predicate below,
// which does the actual comparing. They must express the same conditions, so a new kind or base
// has to be added to both.
void DLGFORMULARE::applyFilter(Kind kind) {
  if (!forms_) return;
  const std::string text = kindFilter(kind, baseFilter());
  // An empty text arises for all rows with both kinds, and for kind None over any base.
  if (text.empty()) {
    forms_->CLEARFILTER();
    return;
  }
  // Field positions are looked up once, and base and track are copied. The predicate holds these
  // copies, so a later change of base_ or track_ has no effect until applyFilter runs again.
  const int track = forms_->FIELDPOS("ID_BILD"), system = forms_->FIELDPOS("SYSTEM"), annual = forms_->FIELDPOS("J_ZEUGNIS");
  const Base b = base_;
  const int64_t id = track_;
  forms_->SETFILTER(
      [=](const platform::ExprRecord& r) {
        if (b == Base::Track && r.fieldGet(track).asInteger() != id) return false;
        if (b == Base::Own && r.fieldGet(system).asLogic()) return false;
        if (b == Base::Delivered && !r.fieldGet(system).asLogic()) return false;
        if (kind == Kind::Annual && !r.fieldGet(annual).asLogic()) return false;
        if (kind == Kind::Interim && r.fieldGet(annual).asLogic()) return false;
        return true;
      },
      text);
}

void DLGFORMULARE::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGFORMULARE_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CMBBILDGANG()) return;
  // Choosing a track replaces an ownership filter, while the pressed kind still applies. With
  // track 3 and the annual button the text becomes "ID_bild=3.and. J_Zeugnis=.T.".
  base_ = Base::Track;
  track_ = GETBILDUNGSGANGID(CMBBILDGANG().CURRENTITEMNO());
  applyFilter(pressedKind());
  // An unticked box does not by itself mean delivered forms: it is also unticked at the start and
  // after a choice of track. What is filtered is told by base_.
  CHKEIGENE().CHECKED(false);
  BFORMULARE().GOTOP();
  BFORMULARE().REFRESH();
}

void DLGFORMULARE::BUTTONCLICK(gui::ControlEvent& event) {
  DLGFORMULARE_VO::BUTTONCLICK(event);
  if (!forms_) return;
  const int64_t recno = forms_->RECNO();
  const Symbol name = event.NAMESYM();
  if (name == Symbol("RBDZEUGNIS")) {
    // The clicked button names the kind directly, and base_ stays, so a chosen track or ownership
    // remains in force.
    applyFilter(Kind::Annual);
  } else if (name == Symbol("RBDINFO")) {
    applyFilter(Kind::Interim);
  } else if (name == Symbol("RBDBEIDE")) {
    applyFilter(Kind::Both);
  } else if (name == Symbol("CHKEIGENE")) {
    // The ownership filter starts afresh: the kind goes back to both and the track box is cleared,
    // so the controls show what is filtered. Ticked gives "System=.F.", unticked "System=.T.".
    RBDBEIDE().PRESSED(true);
    CMBBILDGANG().SELECTITEM(0);
    base_ = CHKEIGENE().CHECKED() ? Base::Own : Base::Delivered;
    applyFilter(Kind::Both);
  } else if (name == Symbol("AKTUELL")) {
    // The tick is written; the row the user ticked stays selected.
    BFORMULARE().GOTO(recno);
    BFORMULARE().REFRESH();
    return;
  } else {
    // Other controls leave the filter and the selected row as they are.
    return;
  }
  BFORMULARE().GOTOP();
  BFORMULARE().REFRESH();
}

// Column 3 is AKTUELL, the third field given to USE. A double click there puts the grid back on
// the table's current row.
bool DLGFORMULARE::CELLDOUBLECLICK(gui::CellEvent& event) {
  if (event.CONTROL == &BFORMULARE() && event.column == 3 && forms_) BFORMULARE().GOTO(forms_->RECNO());
  return true;
}

// ---- preview ----

void DLGFORMULARE::PSHVORSCHAU() {
  if (!hasRow()) return;
  const int64_t id = fieldInt(*forms_, "ID_FORM");
  const std::string file = platform::ALLTRIM(fieldText(*forms_, "DATEINAME"));
  // Checked before the settings file is written, so a refused preview leaves no trace.
  if (!formFileExists(file)) {
    SHOWATTENTION("Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!", "Hinweis");
    return;
  }
  iniWriteInt(schoolIniFile(), "TEMP", "Ausdruck", fieldInt(*forms_, "AUSDRUCK"));
  ZEUGNISVORSCHAU(0, file, GETBGANGFROMFORMID(id), GETSTUFEFROMFORMID(id));
}

// The print values come from the row the table stands on, so the caller must not move it first;
// only the file name is replaced by the trimmed one. The class id is not used, since the data is a
// sample made for track and level. If the sample table cannot be created, no preview opens.
void DLGFORMULARE::ZEUGNISVORSCHAU(int64_t, const std::string& file, int64_t track, int64_t level) {
  FormServices& services = formServices();
  FormPrintValues values = printValuesOfRow(*forms_);
  values.file = file;
  if (services.createSampleTable(track, level)) services.preview(previewOwner(), {file, "Temp", values});
}

// ---- add, edit, delete ----

void DLGFORMULARE::PSHADD() {
  DLGADDFORMULAR dialog(this);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  NewFormRow row;
  row.BESCHREIB = platform::ALLTRIM(dialog.BESCHREIBUNG());
  // The dialog gives the name without extension and the tick decides the kind: "Zeugnis5" becomes
  // "Zeugnis5.lbl" when ticked, otherwise "Zeugnis5.crd".
  row.DATEINAME = platform::ALLTRIM(dialog.DATEI()) + (dialog.SPALTEN() ? ".lbl" : ".crd");
  row.SCHULART = dialog.SCHULART();
  row.J_ZEUGNIS = dialog.ZEUGNIS();
  row.ID_BILD = dialog.BILDGANG();
  row.VON = levelOf(dialog.VON());
  row.BIS = levelOf(dialog.BIS());
  const platform::Result<int64_t> id = appendForm(row);
  if (!id) SHOWATTENTION(id.status().message(), "Hinweis");
  BFORMULARE().REFRESH();
}

// The delivered mark is tested first, so a delivered learning-progress report gets the
// delivered-form warning and only an own one gets the information text.
bool DLGFORMULARE::ownRow(std::string_view deliveredText, std::string_view learningReportText) {
  if (!hasRow()) return false;
  if (fieldLogic(*forms_, "SYSTEM")) {
    SHOWATTENTION(deliveredText, "Hinweis");
    return false;
  }
  if (isLearningReport(fieldText(*forms_, "DATEINAME"))) {
    SHOWINFO(learningReportText, "Info");
    return false;
  }
  return true;
}

void DLGFORMULARE::PSHEDIT() {
  if (!ownRow("Es können nur selbst erstellte Formulare bearbeitet werden.",
              "Bearbeiten eines Lernentwicklungsberichts an dieser Stelle (noch) nicht möglich."))
    return;
  const std::string description = platform::ALLTRIM(fieldText(*forms_, "BESCHREIB"));
  const std::string file = platform::ALLTRIM(fieldText(*forms_, "DATEINAME"));
  DLGADDFORMULAR dialog(this);
  dialog.BESCHREIBUNG(description);
  dialog.DATEI(file);
  dialog.ZEUGNIS(fieldLogic(*forms_, "J_ZEUGNIS"));
  dialog.BILDGANG(fieldInt(*forms_, "ID_BILD"));
  dialog.CAPTION(QStringLiteral("Formularangaben bearbeiten"));
  dialog.VON(std::to_string(fieldInt(*forms_, "VON")));
  dialog.BIS(std::to_string(fieldInt(*forms_, "BIS")));
  dialog.SHOW();
  // The row is checked again after the modal dialog, because the fields below are written to
  // whatever row the table stands on then.
  if (dialog.RESULT() != 1 || !hasRow()) return;
  // The project file and its kind stay as stored: the dialog cannot change them.
  DBFORMULARE_VO& f = *forms_;
  f.BESCHREIB(Usual(platform::ALLTRIM(dialog.BESCHREIBUNG())));
  f.SCHULART(Usual(dialog.SCHULART()));
  f.J_ZEUGNIS(Usual(dialog.ZEUGNIS()));
  f.ID_BILD(Usual(dialog.BILDGANG()));
  f.VON(Usual(levelOf(dialog.VON())));
  f.BIS(Usual(levelOf(dialog.BIS())));
  f.COMMIT();
  BFORMULARE().REFRESH();
}

// Deleting passes up to three gates: the row must be an own one, the user confirms, and a form
// still in use needs a second confirmation. One class and no pupils is enough for that question;
// with none of either the row goes at once.
void DLGFORMULARE::PSHKILL() {
  if (!ownRow("Sie können nur eigen erstellte Zeugnisformulare löschen!",
              "Löschen eines Lernentwicklungsberichts an dieser Stelle (noch) nicht möglich."))
    return;
  const std::string description = platform::ALLTRIM(fieldText(*forms_, "BESCHREIB"));
  if (!ASKCHOICE("Das Formular " + description + "\r\ntatsächlich löschen?", "Abfrage", 2)) return;
  // A form still carried by classes or pupils would leave them without their form.
  const FormUse use = formUse(fieldInt(*forms_, "ID_FORM"));
  if ((use.classes > 0 || use.pupils > 0) &&
      !ASKCHOICE("Das Formular " + description + " ist noch zugeordnet (Klassen: " + std::to_string(use.classes) +
                     ", Schüler: " + std::to_string(use.pupils) + ").\r\nSoll es trotzdem gelöscht werden?",
                 "Abfrage", 2))
    return;
  // Only the catalogue row is deleted here. The project file stays in its folder, and classes or
  // pupils that carry the id are not changed.
  forms_->DELETE();
  BFORMULARE().REFRESH();
}

}  // namespace mv
