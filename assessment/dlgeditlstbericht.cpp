// The learning-progress layout dialog and its shell command (see dlgeditlstbericht.h).
#include "assessment/dlgeditlstbericht.h"

#include <filesystem>
#include <system_error>

#include "assessment/learning_progress.h"
#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "forms/class_forms.h"
#include "forms/editing_commands.h"
#include "forms/form_catalogue.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::Result;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string textOf(const gui::SINGLELINEEDIT& edit) { return platform::ALLTRIM(edit.TEXTVALUE().toStdString()); }

void enableIf(gui::CONTROL& control, bool on) {
  if (on) {
    control.ENABLE();
  } else {
    control.DISABLE();
  }
}

constexpr std::string_view kNoClassLayout =
    "Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
    "Siehe Menü Daten - Einrichten - Zeugnisformular";

}  // namespace

DLGEDITLSTBERICHT::DLGEDITLSTBERICHT(gui::WINDOW* owner) : DLGEDITLSTBERICHT_VO(owner) {
  handle("PSHOK", &DLGEDITLSTBERICHT::PSHOK);
  handle("PSHCANCEL", &DLGEDITLSTBERICHT::PSHCANCEL);
  for (gui::COMBOBOX* list : {&CMBKLASSE1(), &CMBKLASSE2(), &CMBKLASSE3()}) {
    fillClassList(*list);
    list->SELECTITEM(0);
  }
}

std::vector<std::string> DLGEDITLSTBERICHT::GETKLASSEN() { return mv::GETKLASSEN(); }

std::string DLGEDITLSTBERICHT::DATEINAME() const { return textOf(SLEDATEI()); }

// ---- the kind ----

void DLGEDITLSTBERICHT::BUTTONCLICK(gui::ControlEvent& event) {
  DLGEDITLSTBERICHT_VO::BUTTONCLICK(event);
  const Symbol name = event.NAMESYM();
  if (name == Symbol("RBD1")) kindChosen(1);
  if (name == Symbol("RBD2")) kindChosen(2);
  if (name == Symbol("RBD3")) kindChosen(3);
}

void DLGEDITLSTBERICHT::kindChosen(int kind) {
  kind_ = kind;
  enableIf(CMBKLASSE1(), kind == 1);
  enableIf(TXTVORLAGE1(), kind == 1);
  enableIf(CMBKLASSE2(), kind == 2);
  enableIf(TXTVORLAGE2(), kind == 2);
  enableIf(CMBKLASSE3(), kind == 3);
  enableIf(TXTVORLAGE3(), kind == 3);
  enableIf(CHKZUORD1(), kind == 1);
  enableIf(CHKZUORD2(), kind == 2);
  for (gui::CONTROL* c : std::initializer_list<gui::CONTROL*>{&SLEBESCHREIBUNG(), &TXTBESCHREIBUNG(), &SLEDATEI(), &TXTDATEI()})
    enableIf(*c, kind != 3);
  if (kind == 1) CHECK1();
  if (kind == 2) CHECK2();
}

// ---- the OK button ----

void DLGEDITLSTBERICHT::enableOk(bool on) { enableIf(oDCPSHOK(), on); }

void DLGEDITLSTBERICHT::CHECK1() {
  enableOk(!textOf(SLEDATEI()).empty() && !textOf(SLEBESCHREIBUNG()).empty() && !CMBKLASSE1().CURRENTITEM().isEmpty());
}

void DLGEDITLSTBERICHT::CHECK2() {
  enableOk(!textOf(SLEDATEI()).empty() && !textOf(SLEBESCHREIBUNG()).empty() && !CMBKLASSE2().CURRENTITEM().isEmpty());
}

void DLGEDITLSTBERICHT::EDITCHANGE(gui::ControlEvent& event) {
  DLGEDITLSTBERICHT_VO::EDITCHANGE(event);
  editsChanged();
}

void DLGEDITLSTBERICHT::editsChanged() {
  enableOk(!textOf(SLEDATEI()).empty() && !textOf(SLEBESCHREIBUNG()).empty());
  if (kind_ == 1) CHECK1();
  if (kind_ == 2) CHECK2();
}

// ---- the classes ----

void DLGEDITLSTBERICHT::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGEDITLSTBERICHT_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBKLASSE1()) classChosen(1);
  if (event.CONTROL() == &CMBKLASSE2()) classChosen(2);
  if (event.CONTROL() == &CMBKLASSE3()) classChosen(3);
}

void DLGEDITLSTBERICHT::classChosen(int list) {
  gui::COMBOBOX* lists[] = {nullptr, &CMBKLASSE1(), &CMBKLASSE2(), &CMBKLASSE3()};
  const int64_t classId = classIdAtPosition(lists[list]->CURRENTITEMNO());
  listClassIds_[list] = classId;
  classId_ = classId;
  if (list == 1) {
    SLEBESCHREIBUNG().TEXTVALUE(QString());
    SLEDATEI().TEXTVALUE(QString());
    editsChanged();
    CHECK1();
    return;
  }
  const std::optional<FormPair> form = formOfClassPupils(*this, classId);
  if (!form) return;
  const std::string base = list == 2 ? withoutExtensions(form->file, {".crd", ".lbl"}) : withoutExtensions(form->file, {".crd"});
  FormServices& services = formServices();
  if (platform::ALLTRIM(base).empty()) {
    SHOWINFO(kNoClassLayout, "Info");
    lists[list]->SELECTITEM(0);
    editsChanged();
    return;
  }
  if (list == 2) {
    formId_ = form->id;
    SLEDATEI().TEXTVALUE(q(platform::ALLTRIM(base) + "_Kopie_1"));
    SLEBESCHREIBUNG().TEXTVALUE(q("Kopie von " + services.formDescription(formId_)));
    template_ = services.formInfos(formId_);
    editsChanged();
    CHECK2();
    return;
  }
  if (services.formProtected(form->id)) {
    SHOWATTENTION("Es können nur selbst erstellte Formulare DIREKT bearbeitet werden.\r\n"
                  "Verwenden Sie bitte die Option 2, mit einem vorhanden Formular als Vorlage zu beginnen.",
                  "Hinweis");
    return;
  }
  formId_ = form->id;
  SLEDATEI().TEXTVALUE(q(platform::ALLTRIM(base)));
  SLEBESCHREIBUNG().TEXTVALUE(q(services.formDescription(formId_)));
  editsChanged();
}

// ---- starting ----

Status DLGEDITLSTBERICHT::KOPIEREN2(int64_t formId, const std::string& target) {
  return copyFormFile(formServices().formOf(formId).file, target);
}

Status DLGEDITLSTBERICHT::ZUORDNEN(int64_t classId, int64_t formId, const std::string& formName) {
  return assignFormToClass(classId, formId, formName);
}

void DLGEDITLSTBERICHT::PSHOK() {
  if (kind_ == 1 && !startNew()) return;
  if (kind_ == 2 && !startCopy()) return;
  ENDDIALOG(1);
}

std::optional<std::string> DLGEDITLSTBERICHT::layoutName(bool fromTemplate) {
  const std::string typed = textOf(SLEDATEI());
  if (typed.size() > kLayoutNameLength) {
    SHOWATTENTION("Der Dateiname \"" + typed + "\" ist zu lang.\r\nErlaubt sind höchstens " +
                      std::to_string(kLayoutNameLength) + " Zeichen.",
                  "Info");
    return std::nullopt;
  }
  const Result<std::string> checked = newProjectName(typed, ".lst", fromTemplate);
  if (!checked) {
    SHOWATTENTION(checked.status().message(), "Info");
    return std::nullopt;
  }
  return *checked;
}

bool DLGEDITLSTBERICHT::startNew() {
  const std::optional<std::string> name = layoutName(false);
  if (!name) return false;
  const int64_t level = GETSTUFE(classId_);
  NewFormRow row;
  row.SCHULART = GETSCHULART(classId_);
  row.ID_BILD = GETBILDUNGSGANGFROMKLASSENID(classId_);
  row.BESCHREIB = textOf(SLEBESCHREIBUNG());
  row.DATEINAME = *name;
  row.VON = level;
  row.BIS = level;
  row.FONTNAME = "Trebuchet MS";
  row.FONTSIZE = 10;
  const Result<int64_t> id = appendForm(row);
  if (!id) {
    SHOWATTENTION(id.status().message(), "Info");
    return false;
  }
  formId_ = *id;
  project_ = *name;
  if (CHKZUORD1().CHECKED()) {
    if (const Status s = ZUORDNEN(classId_, *id, row.BESCHREIB); !s) SHOWATTENTION(s.message(), "Info");
  }
  return true;
}

bool DLGEDITLSTBERICHT::startCopy() {
  const std::optional<std::string> name = layoutName(true);
  if (!name) return false;
  // The copy first: a failed copy leaves no row behind.
  if (const Status copied = KOPIEREN2(formId_, *name); !copied) {
    SHOWATTENTION(copied.message(), "Info");
    return false;
  }
  NewFormRow row;
  row.SCHULART = GETSCHULART(classId_);
  row.ID_BILD = GETBILDUNGSGANGFROMKLASSENID(classId_);
  row.BESCHREIB = textOf(SLEBESCHREIBUNG());
  row.DATEINAME = *name;
  row.VON = template_.VON;
  row.BIS = template_.BIS;
  row.FONTNAME = template_.FONTNAME;
  row.FONTSIZE = template_.FONTSIZE;
  const Result<int64_t> id = appendForm(row);
  if (!id) {
    // No layout without its row either.
    std::error_code ec;
    std::filesystem::remove(platform::nativePath(inFormsFolder(*name)), ec);
    SHOWATTENTION(id.status().message(), "Info");
    return false;
  }
  formId_ = *id;
  project_ = *name;
  if (CHKZUORD2().CHECKED()) {
    if (const Status s = ZUORDNEN(classId_, *id, row.BESCHREIB + ".lst"); !s) SHOWATTENTION(s.message(), "Info");
  }
  return true;
}

// ---- the shell command ----

Usual LERNSTANDSBERICHT(WINSHELL& shell) {
  DLGEDITLSTBERICHT dialog(&shell);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return Usual(false);
  const int64_t classId = dialog.KLASSENID();
  if (classId == 0) {
    SHOWATTENTION(kClassIdZeroText, "Bitte beachten");
    return Usual(false);
  }
  FormServices& services = formServices();
  std::optional<PrintTable> table = services.createPrintTable(classId, false);
  if (!table) return Usual(false);
  const std::optional<std::string> name = cachedClassName(classId);
  bool designed = false;
  if (name && services.fillPrintTable(*table, *name, classId, false)) {
    const int kind = dialog.EDITART();
    const std::string file = kind == 3 ? dialog.DATEINAME() : dialog.PROJEKTDATEI();
    designed = LLDESIGNLIST_LERNSTAND(shell, *name, kind == 3, kind == 1 ? 0 : classId, file).outcome ==
               DesignOutcome::Designed;
  }
  table->release();
  return Usual(designed);
}

}  // namespace mv
