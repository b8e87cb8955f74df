// The sheet editing dialogs (see dlgeditsheet.h).
#include "forms/dlgeditsheet.h"

#include <filesystem>
#include <system_error>

#include "core/messages/messages.h"
#include "data/school_files.h"
#include "forms/form_catalogue.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Result;
using platform::Status;
using platform::Symbol;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
// Blanks at both ends are cut, so an edit that holds only spaces counts as empty in the checks for
// the start button.
std::string textOf(const gui::SINGLELINEEDIT& edit) { return platform::ALLTRIM(edit.TEXTVALUE().toStdString()); }

void enable(gui::CONTROL& control, bool on) {
  if (on) {
    control.ENABLE();
  } else {
    control.DISABLE();
  }
}

}  // namespace

// The base class depends on VO, so its members are reached through this->; without it the compiler
// would not look for them in the base.
template <class VO>
SheetEditDialog<VO>::SheetEditDialog(gui::WINDOW* owner, SheetKind kind) : VO(owner), kind_(kind) {
  this->handle("PSHOK", &SheetEditDialog::PSHOK);
  this->handle("PSHCANCEL", &SheetEditDialog::PSHCANCEL);
  GETDECKBLATT();
  // Both boxes get the same entries in the order of ids_, so entry i of either box belongs to
  // index i - 1 of the three lists. Position 0 stands for no choice: templateChosen and
  // sheetChosen ignore it.
  for (gui::COMBOBOX* box : {&this->CMBDECKBLATT1(), &this->CMBDECKBLATT2()}) {
    for (const std::string& description : descriptions_) box->ADDITEM(q(platform::ALLTRIM(description)));
    box->SELECTITEM(0);
  }
  this->SLEBESCHREIBUNG().TEXTLIMIT(100);
  this->SLEDATEI().TEXTLIMIT(46);
}

// The three lists run in parallel: one index means the same sheet in each of them, so they may
// only be filled together. Clearing first lets a repeated call replace the contents, but the boxes
// are filled in the constructor and would no longer match.
template <class VO>
void SheetEditDialog<VO>::GETDECKBLATT() {
  ids_.clear();
  descriptions_.clear();
  files_.clear();
  for (const SheetRow& row : readSheets(kind_)) {
    ids_.push_back(row.id);
    descriptions_.push_back(row.description);
    files_.push_back(row.file);
  }
}

// ---- the mode ----

template <class VO>
void SheetEditDialog<VO>::BUTTONCLICK(gui::ControlEvent& event) {
  VO::BUTTONCLICK(event);
  const Symbol name = event.NAMESYM();
  if (name == Symbol("RBD1")) {
    modeChosen(1);
  } else if (name == Symbol("RBD2")) {
    modeChosen(2);
  } else if (name == Symbol("RBD3")) {
    modeChosen(3);
  }
}

template <class VO>
void SheetEditDialog<VO>::modeChosen(int mode) {
  mode_ = mode;
  // What an earlier mode picked is forgotten here. Mode 3 therefore cannot start on a project
  // taken before the switch, because PSHOK refuses an empty project_ there.
  chosenId_ = 0;
  project_.clear();
  this->SLEBESCHREIBUNG().TEXTVALUE(QString());
  this->SLEDATEI().TEXTVALUE(QString());
  enable(this->CMBDECKBLATT1(), mode == 2);
  enable(this->TXTVORLAGE1(), mode == 2);
  enable(this->CMBDECKBLATT2(), mode == 3);
  enable(this->TXTVORLAGE2(), mode == 3);
  if (mode == 2) this->CMBDECKBLATT2().SELECTITEM(0);
  if (mode == 3) this->CMBDECKBLATT1().SELECTITEM(0);
  // The list type is spelled out because the pointers have different control types and the
  // compiler could not deduce a common one. In mode 3 the name and description come from the
  // catalogue, so these controls are locked.
  for (gui::CONTROL* c : std::initializer_list<gui::CONTROL*>{&this->SLEBESCHREIBUNG(), &this->TXTBESCHREIBUNG(),
                                                              &this->SLEDATEI(), &this->TXTDATEI()})
    enable(*c, mode != 3);
  // The box counts in mode 1 only; a copy takes its kind from the template in startCopy.
  if (mode != 1) this->CHKSPALTEN().CHECKED(false);
  enable(this->CHKSPALTEN(), mode == 1);
  // Both edits have just been emptied, so whichever check runs here switches the start button off
  // until text or a choice arrives.
  if (mode == 1) CHECK1();
  if (mode == 2) CHECK2();
  if (mode == 3) CHECK3();
}

// ---- the start button ----

template <class VO>
void SheetEditDialog<VO>::enableStart(bool on) {
  enable(this->oDCPSHOK(), on);
}

template <class VO>
void SheetEditDialog<VO>::CHECK1() {
  enableStart(!textOf(this->SLEDATEI()).empty() && !textOf(this->SLEBESCHREIBUNG()).empty());
}

template <class VO>
void SheetEditDialog<VO>::CHECK2() {
  enableStart(!textOf(this->SLEDATEI()).empty() && !textOf(this->SLEBESCHREIBUNG()).empty() &&
              !this->CMBDECKBLATT1().CURRENTITEM().trimmed().isEmpty());
}

// A shown entry alone is not enough: sheetChosen fills project_ only for a sheet it accepted.
template <class VO>
void SheetEditDialog<VO>::CHECK3() {
  enableStart(!textOf(this->SLEDATEI()).empty() && !textOf(this->SLEBESCHREIBUNG()).empty() &&
              !this->CMBDECKBLATT2().CURRENTITEM().trimmed().isEmpty() && !project_.empty());
}

template <class VO>
void SheetEditDialog<VO>::EDITCHANGE(gui::ControlEvent& event) {
  VO::EDITCHANGE(event);
  editsChanged();
}

template <class VO>
void SheetEditDialog<VO>::editsChanged() {
  // With no mode chosen yet (mode_ 0) this rule alone sets the button, and PSHOK still does
  // nothing. Otherwise the check of the mode replaces the result at once.
  enableStart(!textOf(this->SLEDATEI()).empty() && !textOf(this->SLEBESCHREIBUNG()).empty());
  if (mode_ == 1) CHECK1();
  if (mode_ == 2) CHECK2();
  if (mode_ == 3) CHECK3();
}

// ---- the boxes ----

template <class VO>
void SheetEditDialog<VO>::LISTBOXSELECT(gui::ControlEvent& event) {
  VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &this->CMBDECKBLATT1()) templateChosen();
  if (event.CONTROL() == &this->CMBDECKBLATT2()) sheetChosen();
}

// Box entries count from 1 and the lists from 0, so entry 3 reads index 2. A template "Wappen.crd"
// described as "Wappen" proposes "Wappen_Kopie_1" and "Kopie von Wappen"; both remain editable.
template <class VO>
void SheetEditDialog<VO>::templateChosen() {
  const int i = this->CMBDECKBLATT1().CURRENTITEMNO();
  if (i < 1 || i > static_cast<int>(ids_.size())) return;
  if (mode_ != 2) {
    enableStart(false);
    return;
  }
  const size_t at = static_cast<size_t>(i - 1);
  chosenId_ = ids_[at];
  this->SLEDATEI().TEXTVALUE(q(withoutExtensions(platform::ALLTRIM(files_[at]), {".crd"}) + "_Kopie_1"));
  this->SLEBESCHREIBUNG().TEXTVALUE(q("Kopie von " + platform::ALLTRIM(descriptions_[at])));
  CHECK2();
}

template <class VO>
void SheetEditDialog<VO>::sheetChosen() {
  const int i = this->CMBDECKBLATT2().CURRENTITEMNO();
  if (i < 1 || i > static_cast<int>(ids_.size())) return;
  if (mode_ != 3) {
    enableStart(false);
    return;
  }
  const size_t at = static_cast<size_t>(i - 1);
  const int64_t id = ids_[at];
  const std::string stored = platform::ALLTRIM(files_[at]);
  const bool bare = isBareFormFileName(stored);
  // Both refusals are tested before anything of the choice is taken over. A stored name that is
  // not bare gets its own message, even when the sheet is protected as well.
  if (GETFORMSTATUS(id) || !bare) {
    SHOWATTENTION(bare ? std::string(sheetTexts(kind_).directRefused) : badFileNameText(stored), "Hinweis");
    // Nothing of the refused choice stays, nor of an earlier one: the start would edit another sheet.
    chosenId_ = 0;
    project_.clear();
    this->SLEDATEI().TEXTVALUE(QString());
    this->SLEBESCHREIBUNG().TEXTVALUE(QString());
    this->CMBDECKBLATT2().SELECTITEM(0);
    enableStart(false);
    return;
  }
  chosenId_ = id;
  // The project keeps the stored extension, which tells the sheet's kind, while the edit shows the
  // name without ".crd".
  project_ = stored;
  this->SLEDATEI().TEXTVALUE(q(withoutExtensions(stored, {".crd"})));
  this->SLEBESCHREIBUNG().TEXTVALUE(q(GETFORMBESCHREIB(id)));
  CHECK3();
}

// ---- starting ----

template <class VO>
Status SheetEditDialog<VO>::KOPIEREN(int64_t id, const std::string& target) {
  // The row is looked up by id at the start instead of being taken from files_, which dates from
  // the building of the dialog. A template that is gone ends in an error before anything is
  // copied.
  const std::optional<SheetRow> row = findSheet(kind_, id);
  if (!row) return Status::error("Die Vorlage ist nicht mehr im Katalog vorhanden.");
  return copyFormFile(platform::ALLTRIM(row->file), target);
}

// Each failing way returns before ENDDIALOG, so the dialog stays open with its input. Result 1
// thus means that project_ names the project to edit.
template <class VO>
void SheetEditDialog<VO>::PSHOK() {
  if (mode_ == 1 && !startNew()) return;
  if (mode_ == 2 && !startCopy()) return;
  if (mode_ == 3 && project_.empty()) return;
  if (mode_ < 1 || mode_ > 3) return;
  this->ENDDIALOG(1);
}

template <class VO>
bool SheetEditDialog<VO>::startNew() {
  const Result<std::string> name =
      newProjectName(textOf(this->SLEDATEI()), this->CHKSPALTEN().CHECKED() ? ".lbl" : ".crd", false);
  if (!name) {
    SHOWATTENTION(name.status().message(), "Info");
    return false;
  }
  // Description and name are kept together, so storeNewSheet can append the row later without
  // reading the edits again.
  waiting_ = NewSheet{textOf(this->SLEBESCHREIBUNG()), *name};
  project_ = *name;
  return true;
}

template <class VO>
bool SheetEditDialog<VO>::startCopy() {
  const std::optional<SheetRow> templ = findSheet(kind_, chosenId_);
  // The template's kind stays: a two-up template makes a two-up sheet.
  const std::string extension = templ && isTwoUpFile(templ->file) ? ".lbl" : ".crd";
  const Result<std::string> name = newProjectName(textOf(this->SLEDATEI()), extension, true);
  if (!name) {
    SHOWATTENTION(name.status().message(), "Info");
    return false;
  }
  // The copy first: a failed copy leaves no row behind.
  if (const Status copied = KOPIEREN(chosenId_, *name); !copied) {
    SHOWATTENTION(copied.message(), "Info");
    return false;
  }
  const Result<int64_t> id = appendSheet(kind_, textOf(this->SLEBESCHREIBUNG()), *name);
  if (!id) {
    // No project without its row either.
    std::error_code ec;
    // The overload with an error code does not throw when the removal fails, so the user still
    // sees why the row could not be written.
    std::filesystem::remove(platform::nativePath(inFormsFolder(*name)), ec);
    SHOWATTENTION(id.status().message(), "Info");
    return false;
  }
  chosenId_ = *id;
  project_ = *name;
  return true;
}

// The waiting row is dropped only after it was appended: a failed call can be repeated, and a
// second call after a success fails instead of adding the sheet twice.
template <class VO>
Result<int64_t> SheetEditDialog<VO>::storeNewSheet() {
  if (!waiting_) return Status::error("Es wartet kein neues Blatt auf die Aufnahme in den Katalog.");
  const Result<int64_t> id = appendSheet(kind_, waiting_->description, waiting_->file);
  if (!id) return id;
  chosenId_ = *id;
  waiting_.reset();
  return id;
}

// The method bodies stand in this source file, so both dialogs must be instantiated here or they
// would not link. A dialog over a further VO class needs its own line.
template class SheetEditDialog<DLGEDITDECKBLATT_VO>;
template class SheetEditDialog<DLGEDITBEIBLATT_VO>;

}  // namespace mv
