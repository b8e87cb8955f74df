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

std::string textOf(const gui::SINGLELINEEDIT& edit) { return trimmedText(edit); }

}  // namespace

DLGEDITFORMULAR::DLGEDITFORMULAR(gui::WINDOW* owner) : DLGEDITFORMULAR_VO(owner) {
  handle("PSHOK", &DLGEDITFORMULAR::PSHOK);
  handle("PSHCANCEL", &DLGEDITFORMULAR::PSHCANCEL);
  fillEditClassLists(controls());
}

// Bundles pointers to this dialog's controls for the shared functions, which work on the bundle
// instead of the dialog class. The arrays count from 0, so class list 2 is lists[1]. There are
// only two assignment boxes, used by ways 1 and 2; way 3 edits a form the class already has.
EditDialogControls DLGEDITFORMULAR::controls() {
  return {{&CMBKLASSE1(), &CMBKLASSE2(), &CMBKLASSE3()},
          {&TXTVORLAGE1(), &TXTVORLAGE2(), &TXTVORLAGE3()},
          {&CHKZUORD1(), &CHKZUORD2()},
          &SLEBESCHREIBUNG(),
          &TXTBESCHREIBUNG(),
          &SLEDATEI(),
          &TXTDATEI(),
          &oDCPSHOK()};
}

std::vector<std::string> DLGEDITFORMULAR::GETKLASSEN() { return mv::GETKLASSEN(); }

std::string DLGEDITFORMULAR::DATEINAME() const {
  const std::string text = textOf(SLEDATEI());
  return way_ == 3 ? text : withoutProjectExtension(text);
}

// ---- the way ----

void DLGEDITFORMULAR::BUTTONCLICK(gui::ControlEvent& event) {
  DLGEDITFORMULAR_VO::BUTTONCLICK(event);
  // The way is told by the name of the clicked button; a click on another button, such as a check
  // box, leaves way_ unchanged.
  const Symbol name = event.NAMESYM();
  if (name == Symbol("RBD1")) wayChosen(1);
  if (name == Symbol("RBD2")) wayChosen(2);
  if (name == Symbol("RBD3")) wayChosen(3);
}

void DLGEDITFORMULAR::wayChosen(int way) {
  way_ = way;
  // Only a new form lets the user choose between one and two reports on a sheet; startCopy takes
  // the kind from the template.
  enableIf(CHKSPALTEN(), way == 1);
  enableKind(controls(), way);
}

// ---- the OK button ----

void DLGEDITFORMULAR::CHECK1() { checkOk(controls(), 1); }

void DLGEDITFORMULAR::CHECK2() { checkOk(controls(), 2); }

void DLGEDITFORMULAR::EDITCHANGE(gui::ControlEvent& event) {
  DLGEDITFORMULAR_VO::EDITCHANGE(event);
  // Passes way_ along, since the rules for enabling the OK button depend on the way.
  editsChanged(controls(), way_);
}

// ---- the classes ----

void DLGEDITFORMULAR::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGEDITFORMULAR_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBKLASSE1()) classChosen(1);
  if (event.CONTROL() == &CMBKLASSE2()) classChosen(2);
  if (event.CONTROL() == &CMBKLASSE3()) classChosen(3);
}

// Remembers the class, lets chooseEditClass find its form, and keeps what the way needs later: the
// form id, for list 2 the template's values for startCopy, for list 3 the file for PSHOK.
void DLGEDITFORMULAR::classChosen(int list) {
  const EditDialogControls c = controls();
  const int64_t classId = classIdAtPosition(c.lists[static_cast<size_t>(list - 1)]->CURRENTITEMNO());
  listClassIds_[list] = classId;
  // One class id serves all three lists, so the latest choice in any of them is the class that
  // KLASSENID and the start methods use.
  classId_ = classId;
  const ClassFormChoice choice = chooseEditClass(*this, c, list, way_, classId);
  if (choice.refused) directFile_.clear();  // nothing of an earlier class may be started on this one
  // When no form was taken, formId_ and template_ keep their former values.
  if (!choice.taken) return;
  formId_ = choice.form.id;
  if (list == 2) template_ = choice.templ;
  if (list == 3) directFile_ = platform::ALLTRIM(choice.form.file);
}

// ---- starting ----

bool DLGEDITFORMULAR::ISLABEL2(int64_t formId) const {
  // The test is for a missing ".CRD", not for ".LBL", so a name without an extension counts as a
  // label project too.
  return platform::UPPER(formServices().formOf(formId).file).find(".CRD") == std::string::npos;
}

Status DLGEDITFORMULAR::KOPIEREN2(int64_t formId, const std::string& target) {
  return copyFormFile(formServices().formOf(formId).file, target);
}

Status DLGEDITFORMULAR::ZUORDNEN(int64_t classId, int64_t formId, const std::string& description) {
  return assignFormToClass(classId, formId, description);
}

// The start methods show their own message and return false, which keeps the dialog open. Only a
// complete preparation reaches ENDDIALOG, with project_ set for the designer.
void DLGEDITFORMULAR::PSHOK() {
  if (way_ == 1 && !startNewForm()) return;
  if (way_ == 2 && !startCopy()) return;
  if (way_ == 3 && directFile_.empty()) return;  // no form of list 3 was taken
  if (way_ == 3) project_ = directFile_;
  ENDDIALOG(1);
}

// Checks the name and collects the catalogue row in memory. Nothing is stored here, so a design
// that is never saved leaves no row.
bool DLGEDITFORMULAR::startNewForm() {
  // The kind's extension goes into the check, which returns the finished name or an error whose
  // message is shown as it is.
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
  // Both ends get the level of the class: a class of level 7 makes a form valid from 7 to 7.
  row.VON = level;
  row.BIS = level;
  row.FONTNAME = "Trebuchet MS";
  row.FONTSIZE = 10;
  waiting_ = row;
  // The tick is noted now and acted on in storeNewForm, after the row has received its id.
  assignWaiting_ = CHKZUORD1().CHECKED();
  project_ = name;
  return true;
}

// Order matters: check the name, copy the project, append the row, then assign. Each step needs
// the result of the one before, and a failure up to the row returns false with the dialog open.
bool DLGEDITFORMULAR::startCopy() {
  const bool label = ISLABEL2(formId_);
  const Result<std::string> checked = newProjectName(textOf(SLEDATEI()), label ? ".lbl" : ".crd", true);
  if (!checked) {
    SHOWATTENTION(checked.status().message(), "Info");
    return false;
  }
  // Brings the disabled box in line with the template, so SPALTEN() reports the right kind after
  // OK.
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
  // Unlike in way 1, levels and font come from the template form and not from the class, which
  // supplies only track and school type.
  row.VON = template_.VON;
  row.BIS = template_.BIS;
  row.FONTNAME = template_.FONTNAME;
  row.FONTSIZE = template_.FONTSIZE;
  const Result<int64_t> id = appendForm(row);
  if (!id) {
    // No project without its row either.
    std::error_code ec;
    // The error_code keeps a failed removal from throwing, so the message of the failed append
    // still reaches the user.
    std::filesystem::remove(platform::nativePath(inFormsFolder(name)), ec);
    SHOWATTENTION(id.status().message(), "Info");
    return false;
  }
  // Until here formId_ was the template's id, which ISLABEL2 and KOPIEREN2 needed; from now on it
  // is the new form.
  formId_ = *id;
  project_ = name;
  // The new form is made either way; a class that cannot take it whole keeps its former form, and the
  // user is told why (the designer then opens on the new form).
  if (CHKZUORD2().CHECKED()) {
    if (const Status s = ZUORDNEN(classId_, *id, row.BESCHREIB); !s) SHOWATTENTION(s.message(), "Info");
  }
  return true;
}

Result<int64_t> DLGEDITFORMULAR::storeNewForm() {
  if (!waiting_) return Status::error("Es wartet kein neues Formular auf die Aufnahme in den Katalog.");
  const Result<int64_t> id = appendForm(*waiting_);
  // The waiting row is kept when the append fails, so the call can be repeated.
  if (!id) return id;
  // Set before the assignment, so FORMID() names the new row even if assigning it fails.
  formId_ = *id;
  if (assignWaiting_) {
    if (Status s = ZUORDNEN(classId_, *id, waiting_->BESCHREIB); !s) return s;
  }
  // Once row and assignment are done nothing waits any more: a further call returns the error
  // above instead of adding the form twice.
  waiting_.reset();
  return id;
}

}  // namespace mv
