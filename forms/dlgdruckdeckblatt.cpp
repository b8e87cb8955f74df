// The sheet print choice (see dlgdruckdeckblatt.h).
#include "forms/dlgdruckdeckblatt.h"

#include "core/settings/settingsfiles.h"
#include "data/lookups_classes.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;

DLGDRUCKDECKBLATT::DLGDRUCKDECKBLATT(gui::WINDOW* owner, int64_t kind)
    : DLGDRUCKDECKBLATT_VO(owner), kind_(sheetKindOf(kind)) {
  handle("PSHPRINT", &DLGDRUCKDECKBLATT::PSHPRINT);
  handle("PSHCANCEL", &DLGDRUCKDECKBLATT::PSHCANCEL);
  // Has to run before the loop below, which fills the sheet list from sheets_. Entry n of that
  // list is sheets_[n - 1], and followChoice and PSHPRINT rely on it.
  GETDECKBLATT();
  fillClassList(CMBKLASSE());
  CMBKLASSE().SELECTITEM(0);
  for (const SheetRow& row : sheets_) CMBDECKBLATT().ADDITEM(QString::fromStdString(row.description));
  CMBDECKBLATT().SELECTITEM(0);
  oDCPSHPRINT().DISABLE();
  const SheetTexts& texts = sheetTexts(kind_);
  // The length is passed along with the data, so the conversion does not depend on a terminating
  // zero.
  CAPTION(QString::fromUtf8(texts.printCaption.data(), static_cast<qsizetype>(texts.printCaption.size())));
  TXTBLATT().CAPTION(QString::fromUtf8(texts.label.data(), static_cast<qsizetype>(texts.label.size())));
}

std::vector<std::string> DLGDRUCKDECKBLATT::GETKLASSEN() { return mv::GETKLASSEN(); }

// Replaces sheets_ only; the entries of the drop-down list are added by the constructor.
void DLGDRUCKDECKBLATT::GETDECKBLATT() { sheets_ = readSheets(kind_); }

void DLGDRUCKDECKBLATT::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGDRUCKDECKBLATT_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBKLASSE()) {
    const int n = CMBKLASSE().CURRENTITEMNO();
    auto cache = classCache();
    // The list position serves directly as record number. No selection, no cache or a failed GOTO
    // all end in the branch that forgets the class.
    if (n >= 1 && cache && cache->GOTO(static_cast<uint32_t>(n))) {
      klassenId_ = cache->FIELDGET(1).asFloat();
      klasse_ = cache->FIELDGET(2).asString();
    } else {
      klassenId_ = 0;
      klasse_.clear();
      // Clearing the selection makes followChoice see no class and disable "Drucken".
      CMBKLASSE().SELECTITEM(0);
    }
    followChoice();
  } else if (event.CONTROL() == &CMBDECKBLATT()) {
    followChoice();
  }
}

// Runs after a change in either list, so the order of choosing does not matter. When one choice is
// absent, only the button changes; formular_ keeps its last value.
void DLGDRUCKDECKBLATT::followChoice() {
  const int sheet = CMBDECKBLATT().CURRENTITEMNO();
  if (CMBKLASSE().CURRENTITEMNO() >= 1 && sheet >= 1 && sheet <= static_cast<int>(sheets_.size())) {
    formular_ = sheets_[static_cast<size_t>(sheet - 1)].file;
    oDCPSHPRINT().ENABLE();
  } else {
    oDCPSHPRINT().DISABLE();
  }
}

void DLGDRUCKDECKBLATT::PSHPRINT() {
  const int sheet = CMBDECKBLATT().CURRENTITEMNO();
  // Repeats the condition of followChoice, because sheet - 1 is used as an index next: entry 1
  // reads sheets_[0].
  if (CMBKLASSE().CURRENTITEMNO() < 1 || sheet < 1 || sheet > static_cast<int>(sheets_.size())) return;
  const SheetRow& row = sheets_[static_cast<size_t>(sheet - 1)];
  formular_ = row.file;
  // Kept in values_ and written to the ini file from there, so both hold the same values when the
  // dialog ends.
  values_ = sheetPrintValues(row);
  writeTempPrintValues(schoolIniFile(), values_);
  ENDDIALOG(1);
}

}  // namespace mv
