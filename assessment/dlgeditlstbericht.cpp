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

// Collects a class, a form and a layout name for the report designer and, for new and copied
// layouts, writes the catalogue row before the dialog ends. The radio buttons set the kind, the
// class lists set class and form, and PSHOK hands over to startNew or startCopy, which keep the
// dialog open when they fail. The shared edit-dialog functions do the enabling and proposing on
// the controls passed to them. LERNSTANDSBERICHT then reads the results from the ended dialog and
// opens the designer.
DLGEDITLSTBERICHT::DLGEDITLSTBERICHT(gui::WINDOW* owner) : DLGEDITLSTBERICHT_VO(owner) {
  handle("PSHOK", &DLGEDITLSTBERICHT::PSHOK);
  handle("PSHCANCEL", &DLGEDITLSTBERICHT::PSHCANCEL);
  fillEditClassLists(controls());
}

// Gathers pointers to the dialog's own controls for the shared functions. The order matters:
// lists[0] to lists[2] stand for kinds 1 to 3, and there are two assignment boxes because kind 3
// assigns nothing.
EditDialogControls DLGEDITLSTBERICHT::controls() {
  return {{&CMBKLASSE1(), &CMBKLASSE2(), &CMBKLASSE3()},
          {&TXTVORLAGE1(), &TXTVORLAGE2(), &TXTVORLAGE3()},
          {&CHKZUORD1(), &CHKZUORD2()},
          &SLEBESCHREIBUNG(),
          &TXTBESCHREIBUNG(),
          &SLEDATEI(),
          &TXTDATEI(),
          &oDCPSHOK()};
}

// The mv:: qualifier is needed: without it the name would find this static method and call itself
// without end.
std::vector<std::string> DLGEDITLSTBERICHT::GETKLASSEN() { return mv::GETKLASSEN(); }

std::string DLGEDITLSTBERICHT::DATEINAME() const { return trimmedText(SLEDATEI()); }

// The names RBD1 to RBD3 are built from the kind number, so another button's click leaves kind_ as
// it was.
void DLGEDITLSTBERICHT::BUTTONCLICK(gui::ControlEvent& event) {
  DLGEDITLSTBERICHT_VO::BUTTONCLICK(event);
  const Symbol name = event.NAMESYM();
  for (int kind = 1; kind <= 3; ++kind) {
    if (name == Symbol("RBD" + std::to_string(kind))) {
      kind_ = kind;
      enableKind(controls(), kind);
    }
  }
}

void DLGEDITLSTBERICHT::CHECK1() { checkOk(controls(), 1); }

void DLGEDITLSTBERICHT::CHECK2() { checkOk(controls(), 2); }

void DLGEDITLSTBERICHT::EDITCHANGE(gui::ControlEvent& event) {
  DLGEDITLSTBERICHT_VO::EDITCHANGE(event);
  editsChanged(controls(), kind_);
}

void DLGEDITLSTBERICHT::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGEDITLSTBERICHT_VO::LISTBOXSELECT(event);
  const EditDialogControls c = controls();
  for (int list = 1; list <= 3; ++list) {
    if (event.CONTROL() != c.lists[static_cast<size_t>(list - 1)]) continue;
    // Lists count from 1 and the array from 0: list 2 is c.lists[1], while its class id goes to
    // listClassIds_[2].
    classId_ = listClassIds_[list] = classIdAtPosition(c.lists[static_cast<size_t>(list - 1)]->CURRENTITEMNO());
    const ClassFormChoice choice = chooseEditClass(*this, c, list, kind_, classId_);
    if (!choice.taken) return;
    formId_ = choice.form.id;
    // Only list 2 supplies a template; startCopy later takes levels and font from it.
    if (list == 2) template_ = choice.templ;
  }
}

// ---- starting ----

Status DLGEDITLSTBERICHT::KOPIEREN2(int64_t formId, const std::string& target) {
  return copyFormFile(formServices().formOf(formId).file, target);
}

Status DLGEDITLSTBERICHT::ZUORDNEN(int64_t classId, int64_t formId, const std::string& formName) {
  return assignFormToClass(classId, formId, formName);
}

// The start functions have already shown their reason when they return false, so PSHOK just leaves
// the dialog open for another try.
void DLGEDITLSTBERICHT::PSHOK() {
  if (kind_ == 1 && !startNew()) return;
  if (kind_ == 2 && !startCopy()) return;
  if (kind_ == 3 && trimmedText(SLEDATEI()).empty()) return;  // no layout of list 3 was taken
  ENDDIALOG(1);
}

// The length is tested before the name goes to newProjectName. An empty optional means that the
// user has been told, so callers show no second message.
std::optional<std::string> DLGEDITLSTBERICHT::layoutName(bool fromTemplate) {
  const std::string typed = trimmedText(SLEDATEI());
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

// Members are set only after the row has been appended, so a refused attempt leaves formId_ and
// project_ unchanged.
bool DLGEDITLSTBERICHT::startNew() {
  const std::optional<std::string> name = layoutName(false);
  if (!name) return false;
  const int64_t level = GETSTUFE(classId_);
  NewFormRow row;
  row.SCHULART = GETSCHULART(classId_);
  row.ID_BILD = GETBILDUNGSGANGFROMKLASSENID(classId_);
  row.BESCHREIB = trimmedText(SLEBESCHREIBUNG());
  row.DATEINAME = *name;
  // A new layout covers just the level of its class: for level 7 both VON and BIS become 7.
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
  // By now the row exists, so a failed assignment is shown but does not stop the start.
  if (CHKZUORD1().CHECKED()) {
    if (const Status s = ZUORDNEN(classId_, *id, row.BESCHREIB); !s) SHOWATTENTION(s.message(), "Info");
  }
  return true;
}

// On entry formId_ is the template's form, the source of the copy. It is replaced by the new row's
// id only at the end, so a retry after a failure still copies from the template.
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
  row.BESCHREIB = trimmedText(SLEBESCHREIBUNG());
  row.DATEINAME = *name;
  row.VON = template_.VON;
  row.BIS = template_.BIS;
  row.FONTNAME = template_.FONTNAME;
  row.FONTSIZE = template_.FONTSIZE;
  const Result<int64_t> id = appendForm(row);
  if (!id) {
    // No layout without its row either.
    std::error_code ec;
    // The overload with an error code does not throw, so a failed removal cannot keep the message
    // about the row from being shown.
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
  // The dialog object lives until the command returns, so its results can still be read after
  // SHOW.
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
  // The table is filled only when the class name was found; if either step fails, designed stays
  // false and control still reaches the release below.
  if (name && services.fillPrintTable(*table, *name, classId, false)) {
    const int kind = dialog.EDITART();
    // project_ is set only by startNew and startCopy, so kind 3 takes its file from the edit
    // instead.
    const std::string file = kind == 3 ? dialog.DATEINAME() : dialog.PROJEKTDATEI();
    // Kind 1 passes class id 0 and kind 2 the real id; the flag before it is true for kind 3
    // alone.
    designed = LLDESIGNLIST_LERNSTAND(shell, *name, kind == 3, kind == 1 ? 0 : classId, file).outcome ==
               DesignOutcome::Designed;
  }
  table->release();
  return Usual(designed);
}

}  // namespace mv
