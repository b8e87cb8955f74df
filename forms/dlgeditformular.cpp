// The report form editing dialog (see dlgeditformular.h).
#include "forms/dlgeditformular.h"

#include <filesystem>
#include <system_error>

#include "core/messages/messages.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::Result;
using platform::Status;
using platform::Symbol;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string textOf(const gui::SINGLELINEEDIT& edit) { return platform::ALLTRIM(edit.TEXTVALUE().toStdString()); }

constexpr std::string_view kNoClassForm =
    "Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
    "Siehe Menü Daten - Einrichten - Zeugnisformular";

}  // namespace

DLGEDITFORMULAR::DLGEDITFORMULAR(gui::WINDOW* owner) : DLGEDITFORMULAR_VO(owner) {
  handle("PSHOK", &DLGEDITFORMULAR::PSHOK);
  handle("PSHCANCEL", &DLGEDITFORMULAR::PSHCANCEL);
  for (gui::COMBOBOX* list : {&CMBKLASSE1(), &CMBKLASSE2(), &CMBKLASSE3()}) {
    fillClassList(*list);
    list->SELECTITEM(0);
  }
}

std::vector<std::string> DLGEDITFORMULAR::GETKLASSEN() { return mv::GETKLASSEN(); }

std::string DLGEDITFORMULAR::DATEINAME() const {
  const std::string text = textOf(SLEDATEI());
  return way_ == 3 ? text : withoutProjectExtension(text);
}

// ---- the way ----

void DLGEDITFORMULAR::BUTTONCLICK(gui::ControlEvent& event) {
  DLGEDITFORMULAR_VO::BUTTONCLICK(event);
  const Symbol name = event.NAMESYM();
  if (name == Symbol("RBD1")) {
    wayChosen(1);
  } else if (name == Symbol("RBD2")) {
    wayChosen(2);
  } else if (name == Symbol("RBD3")) {
    wayChosen(3);
  }
}

void DLGEDITFORMULAR::wayChosen(int way) {
  way_ = way;
  auto enable = [](gui::CONTROL& c, bool on) {
    if (on) {
      c.ENABLE();
    } else {
      c.DISABLE();
    }
  };
  enable(CMBKLASSE1(), way == 1);
  enable(TXTVORLAGE1(), way == 1);
  enable(CMBKLASSE2(), way == 2);
  enable(TXTVORLAGE2(), way == 2);
  enable(CMBKLASSE3(), way == 3);
  enable(TXTVORLAGE3(), way == 3);
  enable(CHKZUORD1(), way == 1);
  enable(CHKZUORD2(), way == 2);
  enable(SLEBESCHREIBUNG(), way != 3);
  enable(TXTBESCHREIBUNG(), way != 3);
  enable(SLEDATEI(), way != 3);
  enable(TXTDATEI(), way != 3);
  enable(CHKSPALTEN(), way == 1);
  if (way == 1) CHECK1();
  if (way == 2) CHECK2();
}

// ---- the OK button ----

void DLGEDITFORMULAR::enableOk(bool on) {
  if (on) {
    oDCPSHOK().ENABLE();
  } else {
    oDCPSHOK().DISABLE();
  }
}

void DLGEDITFORMULAR::CHECK1() {
  enableOk(!textOf(SLEDATEI()).empty() && !textOf(SLEBESCHREIBUNG()).empty() && !CMBKLASSE1().CURRENTITEM().isEmpty());
}

void DLGEDITFORMULAR::CHECK2() {
  enableOk(!textOf(SLEDATEI()).empty() && !textOf(SLEBESCHREIBUNG()).empty() && !CMBKLASSE2().CURRENTITEM().isEmpty());
}

void DLGEDITFORMULAR::EDITCHANGE(gui::ControlEvent& event) {
  DLGEDITFORMULAR_VO::EDITCHANGE(event);
  editsChanged();
}

void DLGEDITFORMULAR::editsChanged() {
  enableOk(!textOf(SLEDATEI()).empty() && !textOf(SLEBESCHREIBUNG()).empty());
  if (way_ == 1) CHECK1();
  if (way_ == 2) CHECK2();
}

// ---- the classes ----

void DLGEDITFORMULAR::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGEDITFORMULAR_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBKLASSE1()) classChosen(1);
  if (event.CONTROL() == &CMBKLASSE2()) classChosen(2);
  if (event.CONTROL() == &CMBKLASSE3()) classChosen(3);
}

void DLGEDITFORMULAR::classChosen(int list) {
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
  const std::string rest = list == 2 ? withoutExtensions(form->file, {".crd", ".lbl"}) : withoutExtensions(form->file, {".crd"});
  FormServices& services = formServices();
  if (platform::ALLTRIM(rest).empty()) {
    SHOWINFO(kNoClassForm, "Info");
    lists[list]->SELECTITEM(0);
    if (way_ == 2) CHECK2();
    return;
  }
  if (list == 2) {
    formId_ = form->id;
    SLEDATEI().TEXTVALUE(q(rest + "_Kopie_1"));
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
  directFile_ = platform::ALLTRIM(form->file);
  SLEDATEI().TEXTVALUE(q(rest));
  SLEBESCHREIBUNG().TEXTVALUE(q(services.formDescription(formId_)));
  editsChanged();
}

// ---- starting ----

bool DLGEDITFORMULAR::ISLABEL2(int64_t formId) const {
  return platform::UPPER(formServices().formOf(formId).file).find(".CRD") == std::string::npos;
}

Status DLGEDITFORMULAR::KOPIEREN2(int64_t formId, const std::string& target) {
  return copyFormFile(formServices().formOf(formId).file, target);
}

Status DLGEDITFORMULAR::ZUORDNEN(int64_t classId, int64_t formId, const std::string& description) {
  return assignFormToClass(classId, formId, description);
}

void DLGEDITFORMULAR::PSHOK() {
  if (way_ == 1 && !startNewForm()) return;
  if (way_ == 2 && !startCopy()) return;
  if (way_ == 3) project_ = directFile_;
  ENDDIALOG(1);
}

bool DLGEDITFORMULAR::startNewForm() {
  const Result<std::string> checked = newProjectName(textOf(SLEDATEI()), CHKSPALTEN().CHECKED() ? ".lbl" : ".crd", false);
  if (!checked) {
    SHOWATTENTION(checked.status().message(), "Info");
    return false;
  }
  const std::string name = *checked;
  const int64_t level = GETSTUFE(classId_);
  NewFormRow row;
  row.ID_BILD = GETBILDUNGSGANGFROMKLASSENID(classId_);
  row.SCHULART = GETSCHULART(classId_);
  row.BESCHREIB = textOf(SLEBESCHREIBUNG());
  row.DATEINAME = name;
  row.VON = level;
  row.BIS = level;
  row.FONTNAME = "Trebuchet MS";
  row.FONTSIZE = 10;
  waiting_ = row;
  assignWaiting_ = CHKZUORD1().CHECKED();
  project_ = name;
  return true;
}

bool DLGEDITFORMULAR::startCopy() {
  const bool label = ISLABEL2(formId_);
  const Result<std::string> checked = newProjectName(textOf(SLEDATEI()), label ? ".lbl" : ".crd", true);
  if (!checked) {
    SHOWATTENTION(checked.status().message(), "Info");
    return false;
  }
  CHKSPALTEN().CHECKED(label);
  const std::string name = *checked;
  // The copy first: a failed copy leaves no row behind.
  if (const Status copied = KOPIEREN2(formId_, name); !copied) {
    SHOWATTENTION(copied.message(), "Info");
    return false;
  }
  NewFormRow row;
  row.ID_BILD = GETBILDUNGSGANGFROMKLASSENID(classId_);
  row.SCHULART = GETSCHULART(classId_);
  row.BESCHREIB = textOf(SLEBESCHREIBUNG());
  row.DATEINAME = name;
  row.VON = template_.VON;
  row.BIS = template_.BIS;
  row.FONTNAME = template_.FONTNAME;
  row.FONTSIZE = template_.FONTSIZE;
  const Result<int64_t> id = appendForm(row);
  if (!id) {
    // No project without its row either.
    std::error_code ec;
    std::filesystem::remove(platform::nativePath(inFormsFolder(name)), ec);
    SHOWATTENTION(id.status().message(), "Info");
    return false;
  }
  formId_ = *id;
  project_ = name;
  if (CHKZUORD2().CHECKED()) ZUORDNEN(classId_, *id, row.BESCHREIB);
  return true;
}

Result<int64_t> DLGEDITFORMULAR::storeNewForm() {
  if (!waiting_) return Status::error("Es wartet kein neues Formular auf die Aufnahme in den Katalog.");
  const Result<int64_t> id = appendForm(*waiting_);
  if (!id) return id;
  formId_ = *id;
  if (assignWaiting_) {
    if (Status s = ZUORDNEN(classId_, *id, waiting_->BESCHREIB); !s) return s;
  }
  waiting_.reset();
  return id;
}

}  // namespace mv
