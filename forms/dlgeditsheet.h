// The modal dialogs that prepare the report designer for a sheet: DLGEDITDECKBLATT "Deckblatt
// bearbeiten" over "Deckblaetter.dbf" and DLGEDITBEIBLATT "Beiblatt bearbeiten" over "Beiblaetter.dbf".
// Three modes, one per radio button: 1 a new sheet (description, file name, two-up box), 2 a new sheet
// copied from a sheet of the catalogue as template (the template box; proposals "<file>_Kopie_1" and
// "Kopie von <description>"), 3 an own sheet edited directly (the sheet box). Every switch of mode
// empties both edits and clears the other box; "Bearbeitung starten" follows CHECK1, CHECK2 and CHECK3.
// Both boxes list the catalogue's descriptions in record order (GETDECKBLATT, read when the dialog is
// built). Results: EDITART (1, 2, 3) and DATEI (the project file with its extension, no folder);
// "Abbrechen" ends with 2, the close box with 0.
//
// What "Bearbeitung starten" does, and where it differs from taking everything as it comes:
//  - modes 1 and 2: the typed file name loses a typed ".crd"/".lbl", must be a bare name ("..\x",
//    "a/b", "C:x" are refused) and must not exist in the forms folder in any letter case; the
//    catalogued name is the name with its extension in capitals, and DATEI is that same name, so the
//    project the designer writes and the catalogue row always meet;
//  - mode 1 writes nothing yet: its row waits for storeNewSheet, which the shell command calls once the
//    designer has saved the new project (a sheet left unsaved leaves no row);
//  - mode 2 copies the template's project first (KOPIEREN) and appends the row only after the copy
//    succeeded; a row that cannot be written takes the copy back. The new sheet keeps the template's
//    kind (".lbl" stays two-up), for cover sheets as for supplement sheets;
//  - mode 3 writes nothing; a delivered sheet is refused while [Setup] "FreeDesigner" is 0
//    (GETFORMSTATUS), and after a refusal the box, both edits and the project name are cleared and
//    "Bearbeitung starten" is off, so the start never edits a sheet other than the one shown; a stored
//    name that is not a bare file name is refused the same way;
//  - new ids come from appendSheet: drawn under the catalogue's file lock, never reused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/dlgeditbeiblatt_vo.h"
#include "forms/dlgeditdeckblatt_vo.h"
#include "forms/sheet_catalogue.h"
#include "platform/runtime/status.h"

namespace mv {

template <class VO>
class SheetEditDialog : public VO {
 public:
  SheetEditDialog(platform::gui::WINDOW* owner, SheetKind kind);

  // Reads the catalogue's ids, descriptions and file names in record order.
  void GETDECKBLATT();

  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;

  // "Bearbeitung starten" enabled when both edits hold text (CHECK1), and the template box (CHECK2) or
  // the sheet box with an accepted sheet (CHECK3) shows an entry.
  void CHECK1();
  void CHECK2();
  void CHECK3();
  // The project of the template with that id copied to target in the forms folder.
  platform::Status KOPIEREN(int64_t id, const std::string& target);
  // GETFORMBESCHREIB and GETFORMSTATUS of the dialog's catalogue.
  std::string GETFORMBESCHREIB(int64_t id) const { return sheetDescription(kind_, id); }
  bool GETFORMSTATUS(int64_t id) const { return sheetProtected(kind_, id); }
  void PSHOK();
  void PSHCANCEL() { this->ENDDIALOG(2); }

  int EDITART() const { return mode_; }
  const std::string& DATEI() const { return project_; }
  SheetKind kind() const { return kind_; }
  // The id of the template or sheet last taken (0: none); after mode 2, the new row's id.
  int64_t chosenId() const { return chosenId_; }

  // Mode 1 after the designer saved the project: appends the waiting row; returns its id. Fails
  // without a waiting row.
  platform::Result<int64_t> storeNewSheet();
  bool hasWaitingSheet() const { return waiting_.has_value(); }

 private:
  struct NewSheet {
    std::string description;
    std::string file;
  };
  void modeChosen(int mode);
  void templateChosen();
  void sheetChosen();
  // The rules that follow a change of an edit's text.
  void editsChanged();
  void enableStart(bool on);
  // The clean name of a new sheet of that extension, or nothing after the warning.
  std::optional<std::string> newName(std::string_view extension, std::string_view existsText);
  bool startNew();
  bool startCopy();

  SheetKind kind_;
  std::vector<int64_t> ids_;
  std::vector<std::string> descriptions_;
  std::vector<std::string> files_;
  int mode_ = 0;
  int64_t chosenId_ = 0;
  std::string project_;
  std::optional<NewSheet> waiting_;
};

class DLGEDITDECKBLATT : public SheetEditDialog<DLGEDITDECKBLATT_VO> {
 public:
  explicit DLGEDITDECKBLATT(platform::gui::WINDOW* owner) : SheetEditDialog(owner, SheetKind::Cover) {}
};
class DLGEDITBEIBLATT : public SheetEditDialog<DLGEDITBEIBLATT_VO> {
 public:
  explicit DLGEDITBEIBLATT(platform::gui::WINDOW* owner) : SheetEditDialog(owner, SheetKind::Supplement) {}
};

}  // namespace mv
