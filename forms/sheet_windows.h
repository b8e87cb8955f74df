// The catalogue windows of the cover and supplement sheets and their record dialogs. Both kinds share
// one design: the window lists its catalogue ("Deckblaetter.dbf" or "Beiblaetter.dbf" of the forms
// folder, order "FORM") in a read-only grid of description and file name, and offers "Vorschau",
// "Bearbeiten", "Löschen", "Hinzufügen" and "Schließen"; the record dialog takes a description, a
// project file (browse button, all files) and whether the sheet is two-up (two sheets on one A4 page).
//  - DLGDECKBLAETTER "Zeugnis-Deckblätter" with DLGADDDECKBLATT "Deckblatt hinzufügen";
//  - DLGBEIBLAETTER "Zeugnis-Beiblätter" with DLGADDBEIBLATT "Beiblatt hinzufügen".
// "Vorschau" builds the kind's sample table "Temp" (cover sheets CREATEZEUGDBF_DUMMY2, supplement sheets
// CREATEZEUGDBF_DUMMY with 0 and 0) and asks the owner for the preview (FormServices). "Hinzufügen"
// registers a project file as a new own row, "Bearbeiten" rewrites the selected row's description and
// file name (delivered rows too), "Löschen" marks an own row deleted after a question; no project file
// is created, copied or removed here.
//
// Where it differs from taking everything as it comes:
//  - the record dialog refuses an empty description, an empty file name and a name that is not a bare
//    file name of the forms folder, and stays open;
//  - "Bearbeiten" presets the two-up box from the stored extension, so OK alone keeps a ".lbl" row;
//  - a new row's id is drawn under the catalogue's file lock and never reused (appendSheet);
//  - the preview refuses a stored name that is not a bare name in the forms folder (it counts as
//    missing) and hands the row's print values on in memory.
#pragma once

#include <memory>
#include <string>

#include "forms/dlgaddbeiblatt_vo.h"
#include "forms/dlgadddeckblatt_vo.h"
#include "forms/dlgbeiblaetter_vo.h"
#include "forms/dlgdeckblaetter_vo.h"
#include "forms/form_services.h"
#include "platform/table/dbserver.h"

namespace mv {

// The record dialog over the generated class VO of its kind. BESCHREIBUNG is the description edit's
// text trimmed; DATEI the file edit's base name (FILEBASENAME: no folder, no extension); SPALTEN the
// two-up box. OK ends with 1 once the fields pass the checks above, "Abbrechen" with 2.
template <class VO>
class SheetRecordDialog : public VO {
 public:
  explicit SheetRecordDialog(platform::gui::WINDOW* owner);

  void PSHOK();
  void PSHCANCEL() { this->ENDDIALOG(2); }

  std::string BESCHREIBUNG() const;
  void BESCHREIBUNG(const std::string& text);
  std::string DATEI() const;
  // Puts the text into the file edit unchanged.
  void DATEI(const std::string& file);
  bool SPALTEN() const;
  void SPALTEN(bool twoUp);
};

class DLGADDDECKBLATT : public SheetRecordDialog<DLGADDDECKBLATT_VO> {
 public:
  using SheetRecordDialog::SheetRecordDialog;
};
class DLGADDBEIBLATT : public SheetRecordDialog<DLGADDBEIBLATT_VO> {
 public:
  using SheetRecordDialog::SheetRecordDialog;
};

// The catalogue window over the generated class VO, with RECORD its record dialog.
template <class VO, class RECORD>
class SheetCatalogueWindow : public VO {
 public:
  SheetCatalogueWindow(platform::gui::WINDOW* owner, SheetKind kind);
  ~SheetCatalogueWindow() override;

  void POSTINIT() override;
  // Widens the column of the field to what the other columns leave of the grid, at least 10.
  void COLUMNWIDTHAUTO(platform::Symbol field);

  void PSHVORSCHAU();
  void PSHEDIT();
  void PSHKILL();
  void PSHADD();
  void PSHCLOSE() { this->ENDDIALOG(0); }
  // The kind's sample table built and the preview of the project file asked of the owner.
  void ZEUGNISVORSCHAU(const std::string& file);

  SheetKind kind() const { return kind_; }
  // The grid's catalogue table (null when it did not open).
  platform::DBSERVER* sheetTable() const { return sheets_.get(); }

 private:
  bool hasRow() const { return sheets_ && sheets_->USED() && !sheets_->EOF(); }

  SheetKind kind_;
  std::unique_ptr<platform::DBSERVER> sheets_;
};

class DLGDECKBLAETTER : public SheetCatalogueWindow<DLGDECKBLAETTER_VO, DLGADDDECKBLATT> {
 public:
  explicit DLGDECKBLAETTER(platform::gui::WINDOW* owner) : SheetCatalogueWindow(owner, SheetKind::Cover) {}
};
class DLGBEIBLAETTER : public SheetCatalogueWindow<DLGBEIBLAETTER_VO, DLGADDBEIBLATT> {
 public:
  explicit DLGBEIBLAETTER(platform::gui::WINDOW* owner) : SheetCatalogueWindow(owner, SheetKind::Supplement) {}
};

}  // namespace mv
