// The class form assignment (see dlgklassenformular.h).
#include "forms/dlgklassenformular.h"

#include <QDialog>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/fenster.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "forms/form_catalogue.h"
#include "forms/list_look.h"
#include "platform/gui/help_display.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

// POSTINIT restores and PSHOK saves the window geometry under this one key, so both must keep
// using it.
constexpr std::string_view kWindowKey = "KlassenFormularFenster";
constexpr std::string_view kHintFile = "Hinweise_zur_Zeugnisvorschau.rtf";

}  // namespace

DLGKLASSENFORMULAR::DLGKLASSENFORMULAR(gui::WINDOW* owner, bool modal) : DLGKLASSENFORMULAR_VO(owner, modal) {
  // This switch is global and outlives the window. Pupil mode turns it on and PSHOK does not turn
  // it off, so each new window starts with it cleared; otherwise ROWSELECT would ignore the class
  // list.
  SETGLOBAL(key::NOROWSELECT, false);
  handle("PSHKILL", &DLGKLASSENFORMULAR::PSHKILL);
  handle("PSHOK", &DLGKLASSENFORMULAR::PSHOK);
  handle("PSHHILFE", &DLGKLASSENFORMULAR::PSHHILFE);
  handle("PSHVORSCHAU", &DLGKLASSENFORMULAR::PSHVORSCHAU);
  handle("PSHHINWEIS", &DLGKLASSENFORMULAR::PSHHINWEIS);
}

// The grids belong to the base class and live longer than the table members, so both are detached
// first. BKLASSEN may show classes or pupils at this point; detaching covers either.
DLGKLASSENFORMULAR::~DLGKLASSENFORMULAR() {
  BKLASSEN().USE(nullptr);
  BFORMULARE().USE(nullptr);
}

// The order matters: KLASSENBROWSER sets filterTrack_, which the first track filter reads, and
// GETZEUGNIS must press the period button before FORMULAREFILTER asks for the period.
void DLGKLASSENFORMULAR::POSTINIT() {
  DLGKLASSENFORMULAR_VO::POSTINIT();
  if (QDialog* d = dialog()) d->setMinimumSize(d->sizeHint());
  KLASSENBROWSER();
  // The catalogue is opened twice. This one is sorted by description, filtered and shown in the
  // list; formNames_ is ordered by id and serves the lookups of the pupil list. A lookup through
  // the shown table would move the list's row and meet its filter.
  forms_ = openDeclaredWithOrder<DBFORMULARE_VO>(formsTablePath(), "Beschreib");
  formNames_ = openDeclaredWithOrder<DBFORMULARE_VO>(formsTablePath(), "FORM", true);
  gui::BBROWSER& list = BFORMULARE();
  if (forms_) {
    // Track 0 is used when the class table could not be opened and filterTrack_ is still empty.
    setTrackFilter(*forms_, filterTrack_.value_or(0));
    if (list.USE(forms_.get(), {"BESCHREIB"})) {
      setUpList(list, gridFontSize());
      gui::BDATACOLUMN* column = list.GETOPENCOLUMN(1);
      column->CAPTION(QString::fromUtf8("Verfügbare Zeugnisformulare"));
      column->DATAVIEW().alignment = gui::ALIGNLEFT;
      list.ENABLECOLUMNRESIZE(true);
      list.AUTOWIDTHCOLUMN(1);
    }
  }
  const gui::Dimension size = SIZE();
  const FensterGeometrie g = RESTOREFENSTER(kWindowKey, {ORIGIN().x, ORIGIN().y, size.width, size.height});
  ORIGIN({g.x, g.y});
  SIZE({g.width, g.height});
  GETZEUGNIS();
  // The forms of the first class, with the period term.
  int64_t track = 0, level = 0;
  // A separate opening of the class table, so reading its first row does not move the class list.
  // With no table or no rows, track and level stay 0.
  if (auto first = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "Art_Stufe", true); first && !first->EOF()) {
    track = first->ID_BILD();
    level = first->STUFE();
  }
  FORMULAREFILTER(track, level);
}

void DLGKLASSENFORMULAR::setUpList(gui::BBROWSER& grid, int captionPoints) { setUpListLook(grid, captionPoints); }

// ---- the lists ----

void DLGKLASSENFORMULAR::KLASSENBROWSER() {
  gui::BBROWSER& list = BKLASSEN();
  // Assigning classes_ destroys the table opened before, so the list has to let go of it first.
  list.USE(nullptr);
  classes_ = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "Art_Stufe");
  if (!classes_) return;
  // The two boxes take their state from the row the table stands on after opening; an empty table
  // leaves them unticked.
  CHKZENTRIERT().CHECKED(hasClassRow() && classes_->ZENTRIERT());
  CHKWAPPEN().CHECKED(hasClassRow() && classes_->WAPPEN());
  if (list.USE(classes_.get(), {"KLASSE", "FORMULAR"})) {
    setUpList(list, 10);
    gui::BDATACOLUMN* name = list.GETOPENCOLUMN(1);
    name->CAPTION("Klasse");
    name->DATAVIEW().alignment = gui::ALIGNCENTER;
    name->WIDTH(70);
    gui::BDATACOLUMN* form = list.GETOPENCOLUMN(2);
    form->CAPTION("Zugeordnetes Zeugnisformular");
    form->DATAVIEW().alignment = gui::ALIGNLEFT;
    list.AUTOWIDTHCOLUMN(2);
  }
  // Remembered so that a click on a period button can filter by this track before any class was
  // clicked.
  filterTrack_ = classes_->ID_BILD();
}

// Rebuilds the pupil list from scratch in the class grid, which is why callers read what they need
// from pupils_ beforehand. A recno above 0 returns to that pupil; 0 starts at the top.
void DLGKLASSENFORMULAR::SCHUELERBROWSER(int64_t classId, int64_t recno) {
  gui::BBROWSER& list = BKLASSEN();
  list.USE(nullptr);
  // Setting "1" takes the order Bestand1, any other value Bestand2.
  pupils_ = openDeclaredWithOrder<DBSCHUELER_VO>(pupilTablePath(), GETSORTIERUNG() == "1" ? "Bestand1" : "Bestand2");
  if (!pupils_) return;
  const int klasse = pupils_->FIELDPOS("ID_KLASSE");
  // Predicate and text say the same: for class 12 the text is "ID_Klasse=12". Both class id and
  // field position are copied into the predicate, which lives on after this method has returned.
  pupils_->SETFILTER([klasse, classId](const platform::ExprRecord& r) { return r.fieldGet(klasse).asInteger() == classId; },
                     "ID_Klasse=" + std::to_string(classId));
  // The filter comes after opening, so the table is moved to its first matching row before the
  // grid takes it.
  pupils_->GOTOP();
  if (!list.USE(pupils_.get(), {"ZUNAME_S", "VORNAME_S"})) return;
  // The description of each row's form, looked up in the catalogue kept open for it.
  DBFORMULARE_VO* names = formNames_.get();
  // The column computes its text whenever a row is drawn and holds a plain pointer to the
  // catalogue. That table must therefore stay open as long as the column is in use; POSTINIT opens
  // it once and it is not replaced.
  auto* form = list.ADDCOLUMN(std::make_unique<gui::BVIRTUALFIELDCOLUMN>(
      "FORMULARTEXT", [names](const platform::ExprRecord& r) {
        const int64_t id = r.fieldGet(r.fieldPos("ID_FORM")).asInteger();
        // The text stays empty when the catalogue is not open, when the pupil has no form (id 0)
        // and when the id is not found.
        if (!names || id == 0 || !names->SEEK(Usual(id)) || !names->FOUND()) return Usual(std::string());
        return Usual(platform::LEFT(platform::ALLTRIM(names->FIELDGET("BESCHREIB").asString()), 200));
      }));
  // Opened behind the two name columns, so the number 3 here and in AUTOWIDTHCOLUMN below belong
  // together.
  list.OPENCOLUMN(form, 3);
  setUpList(list, 10);
  list.GETOPENCOLUMN(1)->CAPTION("Zuname");
  list.GETOPENCOLUMN(2)->CAPTION("Vorname");
  form->CAPTION("Zugeordnetes Zeugnisformular");
  form->DATAVIEW().alignment = gui::ALIGNLEFT;
  list.GETOPENCOLUMN(1)->WIDTH(100);
  list.GETOPENCOLUMN(2)->WIDTH(100);
  list.AUTOWIDTHCOLUMN(3);
  if (recno > 0) {
    list.GOTO(recno);
  } else {
    list.GOTOP();
  }
  list.REFRESH();
}

// The grid lets go before the table is destroyed. KLASSENBROWSER is expected next to fill the grid
// again.
void DLGKLASSENFORMULAR::closePupils() {
  BKLASSEN().USE(nullptr);
  pupils_.reset();
}

FormPeriod DLGKLASSENFORMULAR::period() const {
  if (RBDBEIDE().PRESSED()) return FormPeriod::Both;
  if (RBDINFO().PRESSED()) return FormPeriod::Interim;
  if (RBDZEUGNIS().PRESSED()) return FormPeriod::Annual;
  return FormPeriod::None;
}

// Builds the filter text for a track and level with the pressed period, sets it on the shown
// catalogue and moves to the first match. The text is returned; it is empty when the catalogue
// could not be opened.
std::string DLGKLASSENFORMULAR::FORMULAREFILTER(int64_t track, int64_t level) {
  if (!forms_) return std::string();
  std::string filter = formsFilterText(track, level, FilterWay::ClassRow, period());
  setFormsFilter(*forms_, track, level, period(), filter);
  BFORMULARE().GOTOP();
  BFORMULARE().REFRESH();
  return filter;
}

// ---- settings ----

void DLGKLASSENFORMULAR::GETZEUGNIS() {
  // The stored number is 0 for both, 1 for interim and 2 for annual. Any other value presses no
  // button here. SAVEZEUGNIS writes the same numbers, so the two must change together.
  switch (iniInt(schoolIniFile(), "Setup", "Abschnitt")) {
    case 0: RBDBEIDE().PRESSED(true); break;
    case 1: RBDINFO().PRESSED(true); break;
    case 2: RBDZEUGNIS().PRESSED(true); break;
    default: break;
  }
}

void DLGKLASSENFORMULAR::SAVEZEUGNIS() {
  switch (period()) {
    case FormPeriod::Both: iniWriteInt(schoolIniFile(), "Setup", "Abschnitt", 0); break;
    case FormPeriod::Interim: iniWriteInt(schoolIniFile(), "Setup", "Abschnitt", 1); break;
    case FormPeriod::Annual: iniWriteInt(schoolIniFile(), "Setup", "Abschnitt", 2); break;
    // With no button pressed the stored number stays as it was.
    case FormPeriod::None: break;
  }
}

// ---- clicks and selections ----

void DLGKLASSENFORMULAR::classRowClicked() {
  if (!classes_) return;
  // Kept for periodClicked, which filters by this track when only the period changes.
  filterTrack_ = classes_->ID_BILD();
  FORMULAREFILTER(*filterTrack_, classes_->STUFE());
}

bool DLGKLASSENFORMULAR::CELLCLICK(gui::CellEvent& event) {
  if (event.CONTROL != &BKLASSEN()) return false;
  if (!pupilMode_) {
    classRowClicked();
    return true;
  }
  // In pupil mode a click without a pupil row counts as handled but changes nothing.
  if (!hasPupilRow()) return true;
  filterTrack_ = pupilTrack_;
  // Both values are read before SCHUELERBROWSER opens the table anew, since the present row is
  // lost then. The record number brings the list back to the clicked pupil.
  const int64_t recno = pupils_->RECNO();
  const int64_t classId = pupils_->ID_KLASSE();
  FORMULAREFILTER(pupilTrack_, pupilLevel_);
  SCHUELERBROWSER(classId, recno);
  return true;
}

// The switch keeps row changes from filtering the forms while pupilLevelClicked swaps the tables.
// The pupilMode_ test in AKTUALISIEREFORMULARE alone would not cover that, because the flag
// changes at another moment than the table.
void DLGKLASSENFORMULAR::ROWSELECT(gui::CellEvent& event) {
  if (globalLogic(key::NOROWSELECT)) return;
  AKTUALISIEREFORMULARE(event);
}

void DLGKLASSENFORMULAR::AKTUALISIEREFORMULARE(gui::CellEvent& event) {
  if (event.CONTROL == &BKLASSEN() && !pupilMode_) classRowClicked();
}

void DLGKLASSENFORMULAR::BUTTONCLICK(gui::ControlEvent& event) {
  DLGKLASSENFORMULAR_VO::BUTTONCLICK(event);
  const Symbol name = event.NAMESYM();
  if (name == Symbol("RBDZEUGNIS")) {
    periodClicked(FilterWay::AnnualButton, FormPeriod::Annual);
  } else if (name == Symbol("RBDINFO")) {
    periodClicked(FilterWay::InterimButton, FormPeriod::Interim);
  } else if (name == Symbol("RBDBEIDE")) {
    periodClicked(FilterWay::BothButton, FormPeriod::Both);
  } else if (name == Symbol("CHKSCHUELER")) {
    pupilLevelClicked();
  }
}

// Filters by the period of the clicked button, without asking period(). Track and level stay those
// of the last class or of the pupil mode, so only the period part of the filter changes.
void DLGKLASSENFORMULAR::periodClicked(FilterWay way, FormPeriod chosen) {
  if (!forms_) return;
  // In pupil mode the class table is closed, so the level kept in pupilLevel_ is used; without any
  // class table it is 0.
  const int64_t level = pupilMode_ ? pupilLevel_ : (classes_ ? classes_->STUFE() : 0);
  const int64_t track = filterTrack_.value_or(0);
  setFormsFilter(*forms_, track, level, chosen, formsFilterText(track, level, way, chosen));
  BFORMULARE().GOTOP();
  BFORMULARE().REFRESH();
}

// Switches the left grid between classes and pupils. Going to pupils, row events are blocked
// before the class table closes; coming back, they are allowed only after the class list stands
// again. The forms keep their filter either way.
void DLGKLASSENFORMULAR::pupilLevelClicked() {
  if (CHKSCHUELER().CHECKED()) {
    if (pupilMode_ || !classes_) return;
    // Class id, track and level have to be copied before classes_ is released; afterwards there is
    // no class row to ask.
    const int64_t classId = classes_->ID_KLASSE();
    if (!CHECKKLASSENEINTRAG(*classes_, classId)) {
      // The mode has not changed yet, so taking back the tick is all that is needed to match the
      // list still shown.
      CHKSCHUELER().CHECKED(false);
      SHOWATTENTION("Bevor Sie bei einzelnen Schülern ein Zeugnisformular zuordnen können, müssen Sie der "
                    "gesamten Klasse eines zuordnen.",
                    "Hinweis");
      return;
    }
    SETGLOBAL(key::NOROWSELECT, true);
    pupilTrack_ = classes_->ID_BILD();
    pupilLevel_ = classes_->STUFE();
    BKLASSEN().USE(nullptr);
    classes_.reset();
    pupilMode_ = true;
    SCHUELERBROWSER(classId, 0);
  } else {
    if (!pupilMode_) return;
    pupilMode_ = false;
    closePupils();
    KLASSENBROWSER();
    SETGLOBAL(key::NOROWSELECT, false);
  }
  if (forms_) BFORMULARE().GOTOP();
  BFORMULARE().REFRESH();
}

// ---- assignment ----

bool DLGKLASSENFORMULAR::CELLDOUBLECLICK(gui::CellEvent& event) {
  // Only a double click in the list of forms assigns. It goes to the selected pupil or class,
  // depending on the mode.
  if (event.CONTROL != &BFORMULARE()) return false;
  if (!hasFormRow()) return true;
  if (pupilMode_) {
    assignToPupil();
  } else {
    assignToClass();
  }
  return true;
}

// Gives the selected form to one class or to all matching classes of its level. The values of the
// selected class are copied first, because the walk below moves the same table.
void DLGKLASSENFORMULAR::assignToClass() {
  if (!hasClassRow()) return;
  DBKLASSEN_VO& c = *classes_;
  const int64_t level = c.STUFE(), classId = c.ID_KLASSE(), recno = c.RECNO();
  const std::string art = c.ART();
  const std::string description = platform::ALLTRIM(fieldText(*forms_, "BESCHREIB"));
  const int64_t formId = fieldInt(*forms_, "ID_FORM"), formTrack = fieldInt(*forms_, "ID_BILD");
  // These classes go through specialLevel, where the pupils' forms depend on level and half-year.
  // The question about the whole level is not asked for them.
  if ((level == 9 || level == 10) && art == "7") {
    if (level == 9) {
      GMSSTUFE9(description, formId, classId);
    } else {
      GMSSTUFE10(description, formId, classId);
    }
    BKLASSEN().GOTO(recno);
    return;
  }
  const int answer = ASKYESNOCANCEL("Soll diese Auswahl für alle Klassen der Stufe " + std::to_string(level) +
                                        "\r\nund der gleichen Schulart eingetragen werden?",
                                    "Abfrage", 3);
  if (answer == kAskCancel) return;
  // A class takes the form with all its pupils or not at all (a pupil held elsewhere keeps the class as
  // it was); each class that could not take it is named.
  std::string refused;
  // The inner step writes to the row the class table stands on, so the table must already be on
  // the class whose id is passed. A failure is added to the text and the walk goes on with the
  // next class.
  auto write = [&](int64_t id) {
    const platform::Status s = SCHUELERFORMULAREINTRAGEN(id, formId, nullptr, [&]() {
      c.FORMULAR(description);
      c.ID_FORM(static_cast<int32_t>(formId));
      return c.COMMIT();
    });
    if (!s) refused += "\r\n\r\n" + platform::ALLTRIM(c.KLASSE()) + ": " + s.message();
  };
  if (answer == kAskYes) {
    c.SUSPENDNOTIFICATION();  // the list stays on the class while the table is walked
    for (c.GOTOP(); !c.EOF(); c.SKIP()) {
      // Level and school type must equal those of the selected class, and the track must equal
      // that of the form. For a form of track 3 chosen at level 5, a level 5 class of the same
      // type with track 3 takes it, one with track 4 is passed over.
      if (c.STUFE() == level && c.ART() == art && c.ID_BILD() == formTrack) write(c.ID_KLASSE());
    }
    // The table returns to the selected class before notifications resume, so the list does not
    // follow it to the end of the walk.
    c.GOTO(recno);
    c.RESETNOTIFICATION();
  } else {
    write(classId);
  }
  BKLASSEN().GOTO(recno);
  BKLASSEN().REFRESH();
  // All refusals appear in one message after the walk, so the user is not stopped at each class.
  if (!refused.empty()) SHOWATTENTION("Das Formular konnte nicht zugeordnet werden:" + refused, "Hinweis");
}

void DLGKLASSENFORMULAR::assignToPupil() {
  if (!hasPupilRow()) return;
  const int64_t recno = pupils_->RECNO(), classId = pupils_->ID_KLASSE();
  pupils_->ID_FORM(static_cast<int32_t>(fieldInt(*forms_, "ID_FORM")));
  const platform::Status s = pupils_->COMMIT();
  // The list is built again and returns to the same pupil, whether or not the write succeeded; the
  // failure is reported after that.
  SCHUELERBROWSER(classId, recno);
  if (!s) SHOWATTENTION("Das Formular konnte dem Schüler nicht zugeordnet werden.\r\n" + s.message(), "Hinweis");
}

void DLGKLASSENFORMULAR::PSHKILL() {
  if (pupilMode_) {
    if (!hasPupilRow()) return;
    if (!ASKCHOICE("Soll die Formularzuordnung für den Schüler " + platform::ALLTRIM(pupils_->ZUNAME_S()) + ", " +
                       platform::ALLTRIM(pupils_->VORNAME_S()) + " gelöscht werden?",
                   "Abfrage", 2))
      return;
    // Form id 0 means no form: the pupil list then shows an empty text for this row.
    pupils_->ID_FORM(0);
    const platform::Status s = pupils_->COMMIT();
    BKLASSEN().REFRESH();
    if (!s) SHOWATTENTION("Die Formularzuordnung konnte nicht gelöscht werden.\r\n" + s.message(), "Hinweis");
    return;
  }
  // A class without a form text has nothing to delete, so no question is asked.
  if (!hasClassRow() || platform::ALLTRIM(classes_->FORMULAR()).empty()) return;
  if (!ASKCHOICE("Soll die Formularzuordnung für die Klasse " + platform::ALLTRIM(classes_->KLASSE()) +
                     " gelöscht werden?",
                 "Abfrage", 2))
    return;
  DBKLASSEN_VO& c = *classes_;
  // The same routine as for assigning, with form id 0: the class fields are cleared in the inner
  // step, and its status decides with the rest whether a warning follows.
  const platform::Status s = SCHUELERFORMULAREINTRAGEN(c.ID_KLASSE(), 0, nullptr, [&]() {
    c.ID_FORM(0);
    c.FORMULAR("");
    return c.COMMIT();
  });
  BKLASSEN().REFRESH();
  if (!s) SHOWATTENTION("Die Formularzuordnung konnte nicht gelöscht werden.\r\n" + s.message(), "Hinweis");
}

// ---- OK, help ----

void DLGKLASSENFORMULAR::ZENTRIEREN() {
  // No class id goes along, so the two ticks are stored as one setting for the classes and not for
  // the selected row.
  const platform::Status s = storeClassOptions(CHKZENTRIERT().CHECKED(), CHKWAPPEN().CHECKED());
  if (!s) SHOWATTENTION("Die Druckeinstellungen der Klassen konnten nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
}

// Form assignments were already written at the double click, so this saves only the print options,
// the window geometry and the period. A failure to store the options is reported, but the window
// still closes with 1.
void DLGKLASSENFORMULAR::PSHOK() {
  ZENTRIEREN();
  const gui::Dimension size = SIZE();
  SAVEFENSTER(kWindowKey, {ORIGIN().x, ORIGIN().y, size.width, size.height});
  SAVEZEUGNIS();
  ENDDIALOG(1);
}

void DLGKLASSENFORMULAR::PSHHILFE() {
  const platform::Status shown =
      gui::HELPDISPLAY(globalString(key::CPRGPFAD) + "Merovista.chm").SHOW("Zeugnisformular festlegen");
  if (!shown) SHOWINFO(shown.message(), "Hilfe");
}

// ---- preview and hint ----

void DLGKLASSENFORMULAR::PSHVORSCHAU() {
  // The class table is closed at pupil level, so there would be no class row to take the preview
  // data from.
  if (CHKSCHUELER().CHECKED()) {
    SHOWINFO("Bitte zuvor 'Zuordnung auf Schülerebene' ausschalten.");
    return;
  }
  FormPrintValues form;
  if (hasFormRow()) form = formServices().formOf(fieldInt(*forms_, "ID_FORM"));
  if (!form.found || !formFileExists(form.file)) {
    SHOWATTENTION("Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!",
                  "Hinweis");
    return;
  }
  // The ticks are stored before the preview data is built, so whatever reads the stored options
  // finds the state shown in the window.
  ZENTRIEREN();
  const int64_t classId = hasClassRow() ? classes_->ID_KLASSE() : 0;
  // Both ways end in preview; they differ only in the flag that is passed on when the print table
  // is created and filled.
  if (ISTGMSSONDERFALL(classId)) {
    ZEUGNISVORSCHAU_GMS(classId, form);
  } else {
    ZEUGNISVORSCHAU(classId, form);
  }
}

void DLGKLASSENFORMULAR::ZEUGNISVORSCHAU(int64_t classId, const FormPrintValues& form) { preview(classId, form, false); }
void DLGKLASSENFORMULAR::ZEUGNISVORSCHAU_GMS(int64_t classId, const FormPrintValues& form) {
  preview(classId, form, true);
}

// Without a class the preview runs on the sample table "Temp". With one, a print table is created,
// filled for that class and handed over by its base name.
void DLGKLASSENFORMULAR::preview(int64_t classId, const FormPrintValues& form, bool communitySchool) {
  FormServices& services = formServices();
  if (classId == 0) {
    if (services.createSampleTable(0, 0)) services.preview(previewOwner(), {form.file, "Temp", form});
    return;
  }
  std::optional<PrintTable> table = services.createPrintTable(classId, communitySchool);
  if (!table) return;
  // The class's name from the cached class list: the first row of that id.
  const std::string name = cachedClassName(classId).value_or(std::string());
  // An empty class name or a failed filling skips the preview, but the table is still released
  // below. The release comes last because the preview works with the table by name.
  if (!name.empty() && services.fillPrintTable(*table, name, classId, communitySchool))
    services.preview(previewOwner(), {form.file, table->baseName, form});
  table->release();
}

void DLGKLASSENFORMULAR::PSHHINWEIS() { formServices().showHints(*this, schoolRoot() + std::string(kHintFile)); }

// ---- community-school levels ----

void DLGKLASSENFORMULAR::GMSSTUFE9(const std::string& description, int64_t formId, int64_t classId) {
  specialLevel(9, description, formId, classId);
}

void DLGKLASSENFORMULAR::GMSSTUFE10(const std::string& description, int64_t formId, int64_t classId) {
  specialLevel(10, description, formId, classId);
}

// Everything that can be refused is checked before the first write: the half-year must have a set
// of forms, and each form of that set must be in the catalogue. Only then are class and pupils
// written.
void DLGKLASSENFORMULAR::specialLevel(int64_t level, const std::string& description, int64_t formId, int64_t classId) {
  if (!hasClassRow()) return;
  const int64_t halfYear = globalInteger(key::NHALBJAHR);
  const std::optional<SpecialLevelForms> forms = specialLevelForms(level, halfYear);
  if (!forms) {
    SHOWATTENTION("Das Halbjahr des aktiven Zeugnisabschnitts ist weder 1 noch 2.\r\n"
                  "Die Zeugnisformulare der Gemeinschaftsschule wurden deshalb nicht eingetragen.",
                  "Hinweis");
    return;
  }
  // Without this check pupils could be given ids that no catalogue row explains.
  const std::vector<int64_t> missing = missingFormIds(forms->ids());
  if (!missing.empty()) {
    std::string ids;
    // The separator is left out before the first id, so 12 and 15 become "12, 15".
    for (int64_t id : missing) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    SHOWATTENTION("Im Formularverzeichnis fehlen die Zeugnisformulare mit der ID " + ids +
                      ".\r\nDie Zeugnisformulare der Gemeinschaftsschule wurden deshalb nicht eingetragen.",
                  "Hinweis");
    return;
  }
  DBKLASSEN_VO& c = *classes_;
  // The class row takes the form the user chose, while the set in forms is passed on for the
  // pupils. The inner step writes to the current class row, which has not moved since classId was
  // read.
  const platform::Result<SpecialLevelCounts> counts = writeSpecialLevelForms(classId, level, *forms, [&]() {
    c.FORMULAR(description);
    c.ID_FORM(static_cast<int32_t>(formId));
    return c.COMMIT();
  });
  BKLASSEN().REFRESH();
  if (!counts) {
    SHOWATTENTION("Die Zeugnisformulare der Gemeinschaftsschule wurden nicht eingetragen.\r\n" + counts.status().message(),
                  "Hinweis");
    return;
  }
  const std::string hs = std::to_string(counts->hs), rs = std::to_string(counts->rs);
  // The level 9 text names one count, the level 10 text both. The wording depends on the
  // half-year, and anything but 1 can be read as 2 here because other values were turned away
  // above.
  if (level == 9) {
    SHOWINFO("Den Schülern, die den HS-Abschluss als Abschluss gewählt haben (Anzahl: " + hs + "), " +
                 (halfYear == 1 ? "wurde das Halbjahreszeugnis zugeordnet. Den anderen Schülern jeweils der "
                                  "Lernentwicklungsbericht."
                                : "wurde das Abschlusszeugnis zugeordnet. Den anderen Schülern jeweils der "
                                  "Lernentwicklungsbericht."),
             "Info");
  } else {
    SHOWINFO("Den Schülern, die den HS-Abschluss (Anzahl: " + hs + ") bzw. RS-Abschluss (Anzahl: " + rs +
                 ") als Abschluss gewählt haben, " +
                 (halfYear == 1 ? "wurde das jeweilige Halbjahreszeugnis zugeordnet. Den anderen Schülern jeweils "
                                  "die Halbjahresinformation."
                                : "wurde das jeweilige Abschlusszeugnis zugeordnet. Den anderen Schülern jeweils "
                                  "das Zeugnis der Gemeinschaftsschule."),
             "Info");
  }
}

}  // namespace mv
